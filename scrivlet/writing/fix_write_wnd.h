// The fixed writing window "书写窗" and its writing boxes. A box captures the pen while a
// character is written in it, draws the ink, stores the points, and finishes the character when
// the pen rests for the writing pace or leaves the box; the finished character goes to a
// recognition worker whose candidates reach the main window.
#pragma once
#include <windows.h>

#include "popup_wnd.h"
#include "writing/ink_rules.h"

namespace scv {

class CAppSettings;
class CBoardWindow;
class CInkStore;

class CWriteWindow : public toolwin::CPopupWnd {
 public:
  enum { kPauseTimer = 100 };
  CWriteWindow(CAppSettings& settings, CInkStore& store);

  bool Create(HWND parent, const RECT& rect, UINT id, HWND mainWindow);
  bool Captured() const { return m_captured != 0; }
  bool PenDown() const { return m_penDown != 0; }
  // Forgets a character being written (its box is about to go).
  void Abandon();

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void PenDownAt(POINT p);
  void MoveTo(POINT p);
  void PenUpAt(POINT p);
  void Finish();
  bool Inside(POINT p) const;
  void DrawSegment(POINT from, POINT to);

  CAppSettings& m_settings;
  CInkStore& m_store;
  HWND m_mainWindow = nullptr;
  int m_captured = 0;
  int m_penDown = 0;
  POINT m_last = {0, 0};
  int m_previousWidth = 0;
  InkColourCycle m_colours;
  // The pause timer runs since the pen-up at this time (the event's own).
  bool m_pausing = false;
  DWORD m_penUpTime = 0;
};

class CFixWriteWnd : public toolwin::CPopupWnd {
 public:
  enum { kMaxBoxes = 3, kAlwaysOnTopCommand = 100, kFirstBoxId = 500 };
  CFixWriteWnd(CAppSettings& settings, CInkStore& store);
  ~CFixWriteWnd() override;

  // Created hidden at (200, 200), 300 x 300; `mainWindow` receives UM_NOTIFY.
  bool Create(CBoardWindow* board, HWND mainWindow);
  // Makes n boxes (1..3) and keeps n as the setting.
  void SetBoxCount(int n);
  void Relayout();
  int BoxCount() const { return m_boxCount; }
  CWriteWindow& Box(int i) { return *m_boxes[i]; }
  const RECT& Rect(int i) const { return m_boxRects[i]; }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnCreated() override;

 private:
  void EditSystemMenu();
  void ToggleAlwaysOnTop();
  // The system menu's mark on the item of n boxes.
  void CheckBoxCountItem(int n);

  CAppSettings& m_settings;
  CInkStore& m_store;
  CBoardWindow* m_board = nullptr;
  HWND m_mainWindow = nullptr;
  CWriteWindow* m_boxes[kMaxBoxes];
  RECT m_boxRects[kMaxBoxes] = {};
  int m_boxCount = 0;
  int m_gap = 2;
  int m_boxWidth = 0, m_boxHeight = 0;
};

}  // namespace scv
