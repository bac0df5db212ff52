// CScreenWriter: screen writing's window side. The main bar hands it the hook library's mouse
// records and its timers 1-3; it asks ScreenWriting what they mean and carries the answer out:
// ink straight on the screen, the timers on the main bar, injected clicks, beeps, the erase of
// the ink and the recognition of the run.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "screen/screen_rules.h"
#include "fw_wnd.h"

namespace scv {

class CAppSettings;
class CInkStore;

class CScreenWriter {
 public:
  // `mainBar` runs the timers and receives the recognised characters (UM_NOTIFY 3); `eraseWindow`
  // is shown and hidden over finished ink; `showBoard` shows the result board.
  CScreenWriter(CAppSettings& settings, CInkStore& store, HWND mainBar, HWND eraseWindow,
                std::function<void()> showBoard);
  ~CScreenWriter();

  // A WM_COPYDATA from the hook library, not yet looked at: only a whole mouse record (kind 1,
  // its exact size) is read. Returns the answer: 1 consumes the event.
  LRESULT OnCopyData(const COPYDATASTRUCT* data);
  // One record already taken apart.
  LRESULT OnRecord(UINT message, int x, int y, DWORD flags);
  // Timers 1-3 of the main bar; true when `id` was one of them.
  bool OnTimer(UINT_PTR id);

  const ScreenWriting& Rules() const { return m_rules; }

 private:
  // Injected clicks wait until the hook call that asked for them has returned, so they reach the
  // hook library as events of their own.
  class Injector : public fw::CWnd {
   public:
    CScreenWriter* owner = nullptr;

   protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  };
  // A run completed inside a hook call (a press after the pace) is recognised once the call has
  // returned: the hook library's caller must not wait for the recogniser. Its strokes are kept
  // apart from the next run's meanwhile.
  void RecognizeLater();
  void RecognizePending();

  ScreenSettings Settings() const;
  void Carry(const ScreenActions& actions);
  void DrawSegment(const ScreenAction& a) const;
  void Erase(const ScreenAction& a) const;

  CAppSettings& m_settings;
  CInkStore& m_store;
  HWND m_mainBar;
  HWND m_eraseWindow;
  std::function<void()> m_showBoard;
  ScreenWriting m_rules;
  Injector m_injector;
  bool m_inRecord = false;
  std::vector<std::unique_ptr<CInkStore>> m_pending;
};

}  // namespace scv
