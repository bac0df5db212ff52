#include "board_options_dlg.h"

#include "dialog_rules.h"
#include "bar/writing_target_guard.h"
#include "res/resource.h"
#include "results/board_window.h"
#include "settings_schema.h"

namespace scv {

CBoardOptionsDlg::CBoardOptionsDlg(HWND board, const BoardOptions& current)
    : fw::CDialog(IDD_BOARD_OPTIONS), m_board(board), m_values(current) {}

BOOL CBoardOptionsDlg::OnInitDialog() {
  ShowValues();
  return TRUE;
}

void CBoardOptionsDlg::ShowValues() {
  auto check = [this](int control, int on) {
    CheckDlgButton(m_hWnd, control, on ? BST_CHECKED : BST_UNCHECKED);
  };
  check(IDC_OPT_TWO_CHAR, m_values.assocState == 1);
  check(IDC_OPT_MULTI, m_values.multiAssocState == 1);
  check(IDC_OPT_ADJUST, m_values.adjustByAssocState == 1);
  check(IDC_OPT_PINYIN, m_values.pinyinMode == 1);
  check(IDC_OPT_FOLLOW, m_values.follow == 1);
  check(IDC_OPT_HINTS, m_values.hints == 1);
  check(IDC_OPT_SEND_FIRST, m_values.sendMode == 0);
  check(IDC_OPT_SEND_ALL, m_values.sendMode == 1);
  check(IDC_OPT_CLEAR, m_values.sendMode == 2);
  EnableWindow(GetDlgItem(m_hWnd, IDC_OPT_PINYIN), m_values.adjustByAssocState == 1);
}

void CBoardOptionsDlg::Report(int code) {
  if (code) SendMessageA(m_board, WM_COMMAND, IDN_BOARD_OPTION, code);
}

INT_PTR CBoardOptionsDlg::DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_COMMAND || HIWORD(wParam) != BN_CLICKED || LOWORD(wParam) == IDOK)
    return fw::CDialog::DialogProc(msg, wParam, lParam);
  const int control = LOWORD(wParam);
  const bool checked = IsDlgButtonChecked(m_hWnd, control) == BST_CHECKED;
  switch (control) {
    case IDC_OPT_TWO_CHAR:
      m_values.assocState = checked;
      break;
    case IDC_OPT_MULTI:
      m_values.multiAssocState = checked;
      break;
    case IDC_OPT_ADJUST:
      m_values.adjustByAssocState = checked;
      EnableWindow(GetDlgItem(m_hWnd, IDC_OPT_PINYIN), checked);
      break;
    case IDC_OPT_PINYIN:
      m_values.pinyinMode = checked;
      break;
    case IDC_OPT_FOLLOW:
      m_values.follow = checked;
      break;
    case IDC_OPT_HINTS:
      m_values.hints = checked;
      break;
    case IDC_OPT_SEND_FIRST:
    case IDC_OPT_SEND_ALL:
    case IDC_OPT_CLEAR:
      m_values.sendMode = control - IDC_OPT_SEND_FIRST;
      break;
    case IDC_OPT_DEFAULTS:
      m_values.sendMode = SettingDefault(ini::kBoard, ini::kSendMode);
      m_values.follow = SettingDefault(ini::kBoard, ini::kBoardFollow);
      m_values.hints = SettingDefault(ini::kBoard, ini::kBoardHints);
      m_values.assocState = SettingDefault(ini::kBoard, ini::kAssoc);
      m_values.multiAssocState = SettingDefault(ini::kBoard, ini::kMultiAssoc);
      m_values.adjustByAssocState = SettingDefault(ini::kBoard, ini::kAdjustAssoc);
      m_values.pinyinMode = SettingDefault(ini::kBoard, ini::kPinyinMode);
      ShowValues();
      for (int code : kBoardDefaultCodes) Report(code);
      return TRUE;
    default:
      return FALSE;
  }
  Report(BoardOptionCode(control, checked));
  return TRUE;
}

bool RunBoardOptionsDialog(HWND board, HWND owner, const BoardOptions& current) {
  static CBoardOptionsDlg* open = nullptr;
  if (open) {
    if (HWND hwnd = open->GetSafeHwnd()) SetForegroundWindow(hwnd);
    return false;
  }
  CBoardOptionsDlg dialog(board, current);
  open = &dialog;
  WritingTargetGuard keepTarget;
  dialog.DoModal(owner);
  open = nullptr;
  return true;
}

}  // namespace scv
