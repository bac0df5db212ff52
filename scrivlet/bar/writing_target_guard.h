// Keeps the application the user writes into as the writing target across one of our modal
// dialogs: while it runs, the dialog and its message boxes are the foreground and the target
// tracking would take them for that application, so the next character would go nowhere.
#pragma once
#include <windows.h>

#include <initializer_list>

#include "popup_wnd.h"

namespace scv {

class WritingTargetGuard {
 public:
  WritingTargetGuard()
      : m_popup(toolwin::CPopupWnd::Family().targetWindow),
        m_view(toolwin::CPopupView::Family().targetWindow) {}
  // The target from before the dialog is the target again and gets the foreground back.
  ~WritingTargetGuard() {
    Restore(toolwin::CPopupWnd::Family(), m_popup);
    Restore(toolwin::CPopupView::Family(), m_view);
    for (HWND target : {m_view, m_popup}) {
      if (target && IsWindow(target)) {
        SetForegroundWindow(target);
        break;
      }
    }
  }
  WritingTargetGuard(const WritingTargetGuard&) = delete;
  WritingTargetGuard& operator=(const WritingTargetGuard&) = delete;

 private:
  static void Restore(toolwin::ToolFamily& family, HWND before) {
    if (before && IsWindow(before)) family.targetWindow = before;
  }
  HWND m_popup, m_view;
};

}  // namespace scv
