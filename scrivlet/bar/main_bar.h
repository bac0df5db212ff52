// CMainBar: the program's main window (class "ZaveDedAdo", title "Scrivlet"), a command bar that
// carries the result board and owns the fixed writing window. It is the hub of the program: the
// bar's buttons, the menus, the hot keys and mouse records of the hook library, the notifications
// of the other windows and libraries, the tray icon, help and the ways out.
#pragma once
#include <windows.h>

#include <memory>

#include "bar/fly_bar.h"
#include "mode_policy.h"
#include "writing/recognition.h"

namespace scv {

class CAppSettings;
class CBoardWindow;
class CFixWriteWnd;
class CInkStore;
class CScreenWriter;
class CSignatureWnd;

class CMainBar : public CFlyBar {
 public:
  enum : UINT {
    kTrayIconId = 5,
    // Posted to itself after UM_NOTIFY 0 or 1 (wParam the code, lParam the window named): any
    // program can send those numbers, so what they announce is done only once that window has
    // gone.
    kWindowClosed = WM_APP + 2,
  };

  CMainBar(CAppSettings& settings, CInkStore& store, HICON icon);
  ~CMainBar() override;

  bool Create();
  // Which way of writing the splash's end chose: the fixed writing window or the screen.
  bool FixedWritingChosen() const { return m_mode.FixedWritingChosen(); }
  // The fixed writing window, or null while the user has it closed.
  CFixWriteWnd* WritingWindow() const { return m_writing.get(); }
  CBoardWindow* Board() const { return m_board.get(); }
  // Whether the bar is hidden with its icon in the tray.
  bool InTray() const { return m_mode.InTray(); }
  CScreenWriter* ScreenWriter() const { return m_screen.get(); }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnBarButton(int index) override;
  void OnCreated() override;

 private:
  // One event for the mode policy, its actions carried out.
  void On(ModeEvent::Kind kind, bool fact = false);
  // The only place that switches the hooks, shows and hides what the modes decide.
  void Carry(const ModeActions& actions);
  // Returns true when `id` was a command of the main bar.
  bool OnCommand(UINT id);
  void OnNotify(WPARAM code, LPARAM lParam);
  // UM_NOTIFY 0 or 1 once the window it named has really gone.
  void OnWindowClosed(WPARAM code, HWND window);
  // UM_NOTIFY 1 from inside a window's destruction: the signature window's own goes on as such.
  void OnSignatureClosing(HWND window);
  // The answer to a hook record: 1 swallows the event.
  LRESULT OnCopyData(const COPYDATASTRUCT* data);
  LRESULT OnHotKey(const COPYDATASTRUCT* data);
  LRESULT OnSysCommand(WPARAM wParam, LPARAM lParam);
  void OpenWritingWindow();
  void OpenSignature();
  bool WritingShown() const;
  void RunLearning();
  void RunAbout();
  void RunSplash();
  void ToggleSymbolBox();
  void SetPenState(int penState);
  void RefreshPenButton();
  // Popup `index` of the main menu at a screen point; the choice comes back as a command.
  void ShowMainMenu(int index, POINT at);
  // The keyboard popup of the main menu at the bar's corner.
  void ShowKeyboardMenu();
  bool TrayIcon(DWORD operation);
  // Puts the icon into the tray; `report`: the policy hears whether the shell took it.
  void AddTrayIcon(bool report);
  // The board places itself beside the writing window again.
  void RedockWriting();
  void RefocusTarget();
  void KeepOnScreen();
  // The items of the bar's system menu, and the menu itself at a screen point.
  void AddSystemMenuItems();
  void ShowSystemMenu(POINT at);
  // The tray icon's menu at the pointer (a right click on the icon).
  void ShowTrayMenu();

  CInkStore& m_store;
  HICON m_icon;
  ModePolicy m_mode;
  // The open signature window (it deletes itself when closed).
  CSignatureWnd* m_signature = nullptr;
  HWND m_signatureWindow = nullptr;  // the signature window said it closes
  HWND m_targetBeforeTray = nullptr;
  // Sent to every top-level window when the shell (and its tray) starts again.
  UINT m_taskbarCreated = 0;
  // Set once leaving has been carried out, before the windows below go.
  bool m_left = false;
  // The windows the bar owns go in the reverse order of these lines, before the bar's own
  // window: the screen writer (its timers are the bar's), then the writing window (it writes
  // to the board), then the board.
  std::unique_ptr<CBoardWindow> m_board;
  std::unique_ptr<CFixWriteWnd> m_writing;
  std::unique_ptr<CScreenWriter> m_screen;
};

}  // namespace scv
