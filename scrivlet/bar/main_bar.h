// CMainBar: the program's main window (class "ZaveDedAdo", title "Scrivlet"), the hub that
// receives commands, hook records and notifications. This stage carries the window itself, the
// end of the splash (which way of writing to start) and the orderly exit.
#pragma once
#include <windows.h>

#include <memory>

#include "popup_wnd.h"
#include "writing/recognition.h"

namespace scv {

class CAppSettings;
class CBoardWindow;
class CFixWriteWnd;
class CInkStore;
class CScreenWriter;
class CSignatureWnd;

class CMainBar : public toolwin::CPopupWnd {
 public:
  CMainBar(CAppSettings& settings, CInkStore& store, HICON icon);
  ~CMainBar() override;

  bool Create();
  // Which way of writing the splash's end chose: the fixed writing window or the screen.
  bool FixedWritingChosen() const { return m_fixedWriting; }
  // The fixed writing window, or null while the user has it closed.
  CFixWriteWnd* WritingWindow() const { return m_writing.get(); }
  CBoardWindow* Board() const { return m_board.get(); }
  CScreenWriter* ScreenWriter() const { return m_screen.get(); }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  // Returns true when `id` was a command of the main bar.
  bool OnCommand(UINT id);
  void SaveBarPosition();
  void OnNotify(WPARAM code, LPARAM lParam);
  CAppSettings& m_settings;
  CInkStore& m_store;
  std::unique_ptr<CBoardWindow> m_board;
  std::unique_ptr<CFixWriteWnd> m_writing;
  std::unique_ptr<CScreenWriter> m_screen;
  // The open signature window (it deletes itself when closed), and the hook state it replaced.
  CSignatureWnd* m_signature = nullptr;
  int m_savedHookState = 0;
  // A closed writing window's object goes once its destruction has run to the end.
  std::unique_ptr<CFixWriteWnd> m_closedWriting;
  bool m_learningOpen = false;
  HICON m_icon;
  bool m_fixedWriting = false;
};

}  // namespace scv
