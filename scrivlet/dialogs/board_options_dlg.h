// CBoardOptionsDlg, the result board's options "结果板": association, reverse pinyin, window
// following, button hints and what a full result buffer does. Every click is reported to the
// board at once as IDN_BOARD_OPTION; the board applies and keeps the values.
#pragma once
#include <windows.h>

#include "fw_dialog.h"
#include "results/board_rules.h"

namespace scv {

class CBoardOptionsDlg : public fw::CDialog {
 public:
  CBoardOptionsDlg(HWND board, const BoardOptions& current);

 protected:
  BOOL OnInitDialog() override;
  INT_PTR DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowValues();
  void Report(int code);

  HWND m_board;
  BoardOptions m_values;
};

// Command 32875: runs the dialog modally over `owner`, reporting to `board`; true when it ran,
// false when one was already open (it is brought forward instead).
bool RunBoardOptionsDialog(HWND board, HWND owner, const BoardOptions& current);

}  // namespace scv
