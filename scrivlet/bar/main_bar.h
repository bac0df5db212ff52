// CMainBar: the program's main window (class "ZaveDedAdo", title "Scrivlet"), a command bar that
// carries the result board and owns the fixed writing window. It is the hub of the program: the
// bar's buttons, the menus, the hot keys and mouse records of the hook library, the notifications
// of the other windows and libraries, the tray icon, help and the ways out.
#pragma once
#include <windows.h>

#include <memory>

#include "bar/fly_bar.h"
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
  enum { kTrayIconId = 5 };

  CMainBar(CAppSettings& settings, CInkStore& store, HICON icon);
  ~CMainBar() override;

  bool Create();
  // Which way of writing the splash's end chose: the fixed writing window or the screen.
  bool FixedWritingChosen() const { return m_fixedWriting; }
  // The fixed writing window, or null while the user has it closed.
  CFixWriteWnd* WritingWindow() const { return m_writing.get(); }
  CBoardWindow* Board() const { return m_board.get(); }
  // Whether the bar is hidden with its icon in the tray.
  bool InTray() const { return m_inTray; }
  CScreenWriter* ScreenWriter() const { return m_screen.get(); }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnBarButton(int index) override;

 private:
  // Returns true when `id` was a command of the main bar.
  bool OnCommand(UINT id);
  void OnNotify(WPARAM code, LPARAM lParam);
  // UM_NOTIFY 0 or 1 once the window it named has really gone.
  void OnWindowClosed(WPARAM code, HWND window);
  // The answer to a hook record: 1 swallows the event.
  LRESULT OnCopyData(const COPYDATASTRUCT* data);
  LRESULT OnHotKey(const COPYDATASTRUCT* data);
  void Quit();
  void OpenWritingWindow();
  void ToggleSymbolBox();
  void SetPenState(int penState);
  void RefreshPenButton();
  // Popup `index` of the main menu at a screen point; the choice comes back as a command.
  void ShowMainMenu(int index, POINT at);
  void MinimiseToTray();
  void RestoreFromTray();
  bool TrayIcon(DWORD operation);
  void KeepOnScreen();
  // The items of the bar's system menu, and the menu itself at a screen point.
  void AddSystemMenuItems();
  void ShowSystemMenu(POINT at);
  // The tray icon's menu at the pointer (a right click on the icon).
  void ShowTrayMenu();
  // The way of writing the system page chose: the writing window, or screen writing.
  void SwitchWritingWay();

  CInkStore& m_store;
  std::unique_ptr<CBoardWindow> m_board;
  std::unique_ptr<CFixWriteWnd> m_writing;
  std::unique_ptr<CScreenWriter> m_screen;
  // The open signature window (it deletes itself when closed).
  CSignatureWnd* m_signature = nullptr;
  HWND m_signatureWindow = nullptr;  // the signature window said it closes
  // A closed writing window's object goes once its destruction has run to the end.
  std::unique_ptr<CFixWriteWnd> m_closedWriting;
  bool m_learningOpen = false;
  HICON m_icon;
  bool m_fixedWriting = false;
  // The hooks' state when the tray or the signature window took them away.
  int m_savedHookState = 0;
  bool m_inTray = false;
  HWND m_targetBeforeTray = nullptr;
  // Sent to every top-level window when the shell (and its tray) starts again.
  UINT m_taskbarCreated = 0;
};

}  // namespace scv
