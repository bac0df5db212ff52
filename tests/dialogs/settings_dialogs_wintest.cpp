// The settings sheets and the board options dialog through their real controls: the delay edits'
// digit filter, the spin arrows, the range message, the defaults, storing into the settings and
// into the ini file at once, the speech program, UM_NOTIFY 2 and the option codes to the board.
#include <gtest/gtest.h>
#include <windows.h>
#include <colordlg.h>
#include <commctrl.h>

#include <memory>
#include <vector>

#include "app_settings.h"
#include "board_options_dlg.h"
#include "dialog_rules.h"
#include "bar/main_bar.h"
#include "private_profile.h"
#include "settings_pages.h"
#include "bar/speech_link.h"
#include "foreign_editor.h"
#include "fw_res.h"
#include "fw_wnd.h"
#include "popup_wnd.h"
#include "real_input.h"
#include "resource.h"
#include "results/board_window.h"
#include "scrivlet_shared.h"
#include "screcog.h"
#include "systap32.h"
#include "win_test_util.h"
#include "writing/fix_write_wnd.h"
#include "writing/ink_store.h"

namespace {

const char kIni[] = "scv_dialogs_wintest.ini";
const char kSheetTitle[] = "参数设置";
const int kApplyButton = 0x3021;  // the sheet's apply button

// Stands in for the main bar and the board: records what the dialogs tell them.
class RecordingWnd : public fw::CWnd {
 public:
  std::vector<WPARAM> notifications;  // UM_NOTIFY wParam
  std::vector<LPARAM> options;        // IDN_BOARD_OPTION codes

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == UM_NOTIFY) notifications.push_back(wParam);
    if (msg == WM_COMMAND && LOWORD(wParam) == IDN_BOARD_OPTION) options.push_back(lParam);
    return Default(msg, wParam, lParam);
  }
};

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    Remove();
    profile_ = std::make_unique<scv::PrivateProfile>(kIni);
    std::vector<std::string> names;
    for (int i = 0; i < 7; ++i) names.push_back(fw::LoadResString(IDS_HOTKEY_FIRST + i));
    settings_ = std::make_unique<scv::CAppSettings>(*profile_, scv::Rect{0, 0, 1024, 768}, names);
    ASSERT_TRUE(owner_.CreateEx(0, fw::CWnd::DefaultClassName(), "owner", WS_POPUP, 0, 0, 10, 10,
                                nullptr, nullptr));
  }
  void TearDown() override {
    settings_.reset();
    owner_.DestroyWindow();
    Remove();
  }
  static void Remove() {
    char dir[MAX_PATH];
    GetWindowsDirectoryA(dir, sizeof dir);
    DeleteFileA((std::string(dir) + "\\" + kIni).c_str());
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, kIni);
  }
  static std::string Read(const char* section, const char* key) {
    char value[256];
    GetPrivateProfileStringA(section, key, "<missing>", value, sizeof value, kIni);
    return value;
  }
  // Runs a sheet and gives its page to `script`, which ends it.
  bool Sheet(scv::SettingsSheet which, const std::function<void(HWND sheet, HWND page)>& script) {
    return scvtest::DriveModal(
        kSheetTitle, [&] { scv::RunSettingsSheet(which, owner_.GetSafeHwnd(), *settings_); },
        [&](HWND sheet) {
          HWND page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
          script(sheet, page);
          // Whatever the script did, the sheet goes.
          if (IsWindow(sheet)) SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        });
  }
  static void Press(HWND sheet, int button) { SendMessageA(sheet, PSM_PRESSBUTTON, button, 0); }
  static void Click(HWND dlg, int control) {
    SendMessageA(GetDlgItem(dlg, control), BM_CLICK, 0, 0);
  }
  static void Type(HWND edit, const char* keys) {
    for (const char* k = keys; *k; ++k)
      SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(*k), 0);
  }
  static std::string Text(HWND dlg, int control) {
    char text[64] = {};
    GetDlgItemTextA(dlg, control, text, sizeof text);
    return text;
  }
  static bool Checked(HWND dlg, int control) {
    return IsDlgButtonChecked(dlg, control) == BST_CHECKED;
  }
  // A press and release on the upper or lower arrow of a spin bar.
  static void ClickSpin(HWND spin, bool up) {
    RECT r;
    GetClientRect(spin, &r);
    const LPARAM at = MAKELPARAM(r.right / 2, up ? r.bottom / 4 : r.bottom * 3 / 4);
    SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(spin, WM_LBUTTONUP, 0, at);
  }

  std::unique_ptr<scv::PrivateProfile> profile_;
  std::unique_ptr<scv::CAppSettings> settings_;
  RecordingWnd owner_;
};

TEST_F(Dialogs, PenPageEditsUndoNonDigitsAndSpinArrowsRound) {
  settings_->writePace = 1000;
  ASSERT_TRUE(Sheet(scv::SettingsSheet::kPen, [&](HWND sheet, HWND page) {
    HWND pace = GetDlgItem(page, IDC_PEN_PACE);
    EXPECT_EQ(Text(page, IDC_PEN_PACE), "1000");
    EXPECT_EQ(Text(page, IDC_PEN_MOUSE), "300");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, kApplyButton)));
    // A second request while the sheet is open only brings it forward (returns at once).
    scv::RunSettingsSheet(scv::SettingsSheet::kPen, owner_.GetSafeHwnd(), *settings_);
    EXPECT_TRUE(IsWindow(sheet));
    // A letter over the whole text gives the previous value back.
    SendMessageA(pace, EM_SETSEL, 0, -1);
    Type(pace, "a");
    EXPECT_EQ(Text(page, IDC_PEN_PACE), "1000");
    SendMessageA(pace, EM_SETSEL, 0, -1);
    Type(pace, "12a");
    EXPECT_EQ(Text(page, IDC_PEN_PACE), "12");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet, kApplyButton)));

    // The spin arrows: 12 is out of range and falls back to 1000 first.
    ClickSpin(GetDlgItem(page, IDC_PEN_PACE_SPIN), true);
    EXPECT_EQ(Text(page, IDC_PEN_PACE), "1100");
    SetDlgItemTextA(page, IDC_PEN_PACE, "1050");
    ClickSpin(GetDlgItem(page, IDC_PEN_PACE_SPIN), false);
    EXPECT_EQ(Text(page, IDC_PEN_PACE), "900");
    SetDlgItemTextA(page, IDC_PEN_PACE, "2000");
    ClickSpin(GetDlgItem(page, IDC_PEN_PACE_SPIN), true);
    EXPECT_EQ(Text(page, IDC_PEN_PACE), "2000");
    ClickSpin(GetDlgItem(page, IDC_PEN_MOUSE_SPIN), false);
    EXPECT_EQ(Text(page, IDC_PEN_MOUSE), "200");
    Press(sheet, PSBTN_CANCEL);
  }));
  // Cancelled: nothing changed.
  EXPECT_EQ(settings_->writePace, 1000);
  EXPECT_EQ(settings_->tempMouse, 300);
}

TEST_F(Dialogs, PenPageOutOfRangeShowsTheMessageAndStoresNothing) {
  scvtest::BoxAnswerer boxes;
  ASSERT_TRUE(Sheet(scv::SettingsSheet::kPen, [&](HWND sheet, HWND page) {
    SetDlgItemTextA(page, IDC_PEN_PACE, "150");
    Click(page, IDC_PEN_BRUSH);
    Press(sheet, PSBTN_OK);
    // The sheet stays, showing the value it falls back to.
    EXPECT_TRUE(IsWindow(sheet));
    EXPECT_EQ(Text(page, IDC_PEN_PACE), "1000");
  }));
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_EQ(boxes.Texts()[0], "Please select number from 200 to 2000");
  EXPECT_EQ(settings_->writePace, 1000);
  EXPECT_EQ(settings_->brushPen, 0);
  EXPECT_EQ(Read("VizParam", "WritePace"), "<missing>");
}

TEST_F(Dialogs, PenPageStoresWhatWasChosenAndWritesTheIniAtOnce) {
  ASSERT_TRUE(Sheet(scv::SettingsSheet::kPen, [&](HWND sheet, HWND page) {
    // The fourth row of the width sample: ink width 4.
    RECT area;
    GetWindowRect(GetDlgItem(page, IDC_PEN_WIDTH_AREA), &area);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&area), 2);
    const std::vector<scv::Rect> rows =
        scv::WidthRows({area.left, area.top, area.right, area.bottom});
    SendMessageA(
        page, WM_LBUTTONDOWN, MK_LBUTTON,
        MAKELPARAM((rows[3].left + rows[3].right) / 2, (rows[3].top + rows[3].bottom) / 2));
    SendMessageA(page, WM_LBUTTONUP, 0, 0);
    HWND pace = GetDlgItem(page, IDC_PEN_PACE);
    SendMessageA(pace, EM_SETSEL, 0, -1);
    Type(pace, "1500");
    SetDlgItemTextA(page, IDC_PEN_MOUSE, "700");
    Click(page, IDC_PEN_BRUSH_COLORS);
    Press(sheet, PSBTN_OK);
  }));
  EXPECT_EQ(settings_->penWidth, 4);
  EXPECT_EQ(settings_->writePace, 1500);
  EXPECT_EQ(settings_->tempMouse, 700);
  EXPECT_EQ(settings_->brushPen, 2);
  // In the file now, not only at exit.
  EXPECT_EQ(Read("PenTrack", "PenWidth"), "4");
  EXPECT_EQ(Read("VizParam", "WritePace"), "1500");
  EXPECT_EQ(Read("VizParam", "TempMouse"), "700");
  EXPECT_EQ(Read("VizParam", "Brush_Pen"), "2");

  // "设为缺省" brings the defaults back but keeps the pen type.
  ASSERT_TRUE(Sheet(scv::SettingsSheet::kPen, [&](HWND sheet, HWND page) {
    Click(page, IDC_PEN_DEFAULTS);
    EXPECT_EQ(Text(page, IDC_PEN_PACE), "1000");
    Press(sheet, PSBTN_OK);
  }));
  EXPECT_EQ(settings_->penWidth, 2);
  EXPECT_EQ(settings_->penColor, 0xFF0000);
  EXPECT_EQ(settings_->tempMouse, 300);
  EXPECT_EQ(settings_->brushPen, 2);
  EXPECT_EQ(Read("VizParam", "WritePace"), "1000");
}

// A click on the swatch opens the platform colour dialog at the ink colour; its choice becomes the
// ink colour when the sheet is confirmed, and cancelling it changes nothing.
TEST_F(Dialogs, TheSwatchChoosesTheInkColourInThePlatformColourDialog) {
  settings_->penColor = 0xFF0000;
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "OK" : "cancelled");
    ASSERT_TRUE(Sheet(scv::SettingsSheet::kPen, [&](HWND sheet, HWND page) {
      RECT swatch;
      GetWindowRect(GetDlgItem(page, IDC_PEN_SWATCH), &swatch);
      MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&swatch), 2);
      const LPARAM at =
          MAKELPARAM((swatch.left + swatch.right) / 2, (swatch.top + swatch.bottom) / 2);
      std::string shown;
      const bool opened = scvtest::DriveModal(
          "颜色", [&] { SendMessageA(page, WM_LBUTTONDOWN, MK_LBUTTON, at); },
          [&](HWND colour) {
            shown = Text(colour, COLOR_RED) + "," + Text(colour, COLOR_GREEN) + "," +
                    Text(colour, COLOR_BLUE);
            SetDlgItemTextA(colour, COLOR_RED, "12");
            SetDlgItemTextA(colour, COLOR_GREEN, "34");
            SetDlgItemTextA(colour, COLOR_BLUE, "56");
            SendMessageA(colour, WM_COMMAND, confirm ? IDOK : IDCANCEL, 0);
          });
      SendMessageA(page, WM_LBUTTONUP, 0, at);
      EXPECT_TRUE(opened) << "no colour dialog";
      EXPECT_EQ(shown, "0,0,255");  // the ink colour it opened with
      EXPECT_EQ(IsWindowEnabled(GetDlgItem(sheet, kApplyButton)) != FALSE, confirm);
      Press(sheet, PSBTN_OK);
    }));
    EXPECT_EQ(settings_->penColor, confirm ? static_cast<int>(RGB(12, 34, 56)) : 0xFF0000);
  }
  EXPECT_EQ(Read("PenTrack", "PenColor"), std::to_string(RGB(12, 34, 56)));
}

TEST_F(Dialogs, SystemPageDefaultsKeepTheCodeSetAndApplyNotifiesTheBar) {
  settings_->codeFlag = 1;
  settings_->matchRange = 6;
  settings_->continueWrite = 0;
  settings_->parlivoFlag = 0;
  settings_->learnFlag = 1;
  settings_->screenOrFix = 0;
  ASSERT_TRUE(Sheet(scv::SettingsSheet::kSystem, [&](HWND sheet, HWND page) {
    EXPECT_TRUE(Checked(page, IDC_SYS_GB));
    EXPECT_FALSE(Checked(page, IDC_SYS_CHINESE));
    EXPECT_TRUE(Checked(page, IDC_SYS_DIGITS));
    EXPECT_TRUE(Checked(page, IDC_SYS_LETTERS));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(page, IDC_SYS_LEARN)));
    Click(page, IDC_SYS_DEFAULTS);
    EXPECT_TRUE(Checked(page, IDC_SYS_GB));
    EXPECT_TRUE(Checked(page, IDC_SYS_CHINESE));
    EXPECT_FALSE(Checked(page, IDC_SYS_DIGITS));
    EXPECT_TRUE(Checked(page, IDC_SYS_CONTINUE));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet, kApplyButton)));
    // Turning the speech program on would start it; keep it off here.
    Click(page, IDC_SYS_SPEECH);
    Click(page, IDC_SYS_LEARN);
    Click(page, IDC_SYS_START_FIXED);
    Press(sheet, PSBTN_APPLYNOW);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, kApplyButton)));
    // With all three range boxes cleared the range is Chinese characters.
    Click(page, IDC_SYS_CHINESE);
    Press(sheet, PSBTN_OK);
  }));
  EXPECT_EQ(settings_->codeFlag, 1);
  EXPECT_EQ(settings_->matchRange, 1);
  EXPECT_EQ(settings_->continueWrite, 1);
  EXPECT_EQ(settings_->learnFlag, 0);
  EXPECT_EQ(settings_->screenOrFix, 1);
  EXPECT_EQ(settings_->parlivoFlag, 0);
  EXPECT_EQ(Read("VizParam", "CodeFlag"), "1");
  EXPECT_EQ(Read("VizParam", "MatchRange"), "1");
  EXPECT_EQ(Read("System", "LearnFlag"), "0");
  EXPECT_EQ(Read("System", "ScreenOrFix"), "1");
  // The kernel was told: personal samples off.
  EXPECT_EQ(SCUsePersonalSamples(1), 0);
  scvtest::PumpPending();
  EXPECT_EQ(owner_.notifications, (std::vector<WPARAM>{UMN_FLYBAR_REFRESH, UMN_FLYBAR_REFRESH}));
}

// "语音校正" starts the speech program when the sheet is confirmed with it checked, and closes it
// when confirmed with it cleared.
TEST_F(Dialogs, TheSpeechCheckStartsAndClosesTheSpeechProgramAtOnce) {
  ASSERT_EQ(FindWindowA(nullptr, scv::kSpeechPanelTitle), nullptr) << "a panel is already open";
  settings_->parlivoFlag = 0;
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "checked" : "cleared");
    ASSERT_TRUE(Sheet(scv::SettingsSheet::kSystem, [&](HWND sheet, HWND page) {
      EXPECT_EQ(Checked(page, IDC_SYS_SPEECH), !on);
      Click(page, IDC_SYS_SPEECH);
      Press(sheet, PSBTN_OK);
    }));
    EXPECT_EQ(settings_->parlivoFlag, on ? 1 : 0);
    EXPECT_EQ(Read("Parlivo", "ParlivoFlag"), on ? "1" : "0");
    const bool followed = scvtest::PumpUntil(
        [&] { return (FindWindowA(nullptr, scv::kSpeechPanelTitle) != nullptr) == on; },
        on ? 60000 : 15000);
    EXPECT_TRUE(followed) << (on ? "the speech program did not open its panel"
                                 : "the speech panel is still open");
  }
  if (FindWindowA(nullptr, scv::kSpeechPanelTitle)) scv::StopSpeechProgram();
}

TEST_F(Dialogs, BoardOptionsReportEveryClick) {
  RecordingWnd board;
  ASSERT_TRUE(board.CreateEx(0, fw::CWnd::DefaultClassName(), "board", WS_POPUP, 0, 0, 10, 10,
                             nullptr, nullptr));
  const scv::BoardOptions current = {1, 0, 1, 0, 1, 1, 0};
  ASSERT_TRUE(scvtest::DriveModal(
      "结果板",
      [&] { EXPECT_TRUE(scv::RunBoardOptionsDialog(board, owner_.GetSafeHwnd(), current)); },
      [&](HWND dlg) {
        EXPECT_TRUE(Checked(dlg, IDC_OPT_TWO_CHAR));
        EXPECT_TRUE(Checked(dlg, IDC_OPT_HINTS));
        EXPECT_TRUE(Checked(dlg, IDC_OPT_SEND_FIRST));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_OPT_PINYIN)));
        // A second request only brings the open one forward.
        EXPECT_FALSE(scv::RunBoardOptionsDialog(board, owner_.GetSafeHwnd(), current));
        Click(dlg, IDC_OPT_ADJUST);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_OPT_PINYIN)));
        Click(dlg, IDC_OPT_TWO_CHAR);
        Click(dlg, IDC_OPT_MULTI);
        Click(dlg, IDC_OPT_FOLLOW);
        Click(dlg, IDC_OPT_HINTS);
        Click(dlg, IDC_OPT_SEND_ALL);
        Click(dlg, IDC_OPT_CLEAR);
        Click(dlg, IDC_OPT_SEND_FIRST);
        Click(dlg, IDC_OPT_DEFAULTS);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_OPT_PINYIN)));
        EXPECT_TRUE(Checked(dlg, IDC_OPT_ADJUST));
        EXPECT_FALSE(Checked(dlg, IDC_OPT_FOLLOW));
        Click(dlg, IDC_OPT_PINYIN);
        Click(dlg, IDOK);
      }));
  EXPECT_EQ(board.options, (std::vector<LPARAM>{12, 2, 10, 3, 4, 6, 7, 5, 8, 1, 14, 13}));
  board.DestroyWindow();
}

// "启动时进入定格书写" changed on the system page takes effect at OK: the writing window or
// screen writing now, not only at the next start. OK without a change leaves the way as it is.
TEST_F(Dialogs, TheSystemPageSwitchesTheWayOfWritingAtOk) {
  scv::CInkStore store;
  settings_->screenOrFix = 0;
  scv::CMainBar bar(*settings_, store, LoadIcon(nullptr, IDI_APPLICATION));
  ASSERT_TRUE(bar.Create());
  HWND hwnd = bar.GetSafeHwnd();
  // Screen writing, with the writing window opened from the menu for a while.
  SendMessageA(hwnd, WM_COMMAND, ID_SPLASH_ENDED, 0);
  SendMessageA(hwnd, WM_COMMAND, ID_WRITE_WINDOW, 0);
  ASSERT_NE(bar.WritingWindow(), nullptr);
  struct Step {
    bool click;  // the check box
    int fixed;   // what the settings hold afterwards
    bool windowShown;
    int hooks;
  } steps[] = {{false, 0, true, 0}, {true, 1, true, 0}, {true, 0, false, 1}, {true, 1, true, 0}};
  for (const Step& step : steps) {
    SCOPED_TRACE(&step - steps);
    ASSERT_TRUE(scvtest::DriveModal(
        kSheetTitle, [&] { SendMessageA(hwnd, WM_COMMAND, ID_SYSTEM_SETTINGS, 0); },
        [&](HWND sheet) {
          HWND page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
          if (step.click) Click(page, IDC_SYS_START_FIXED);
          Press(sheet, PSBTN_OK);
        }));
    scvtest::PumpFor(100);
    EXPECT_EQ(settings_->screenOrFix, step.fixed);
    EXPECT_EQ(Read("System", "ScreenOrFix"), std::to_string(step.fixed));
    ASSERT_NE(bar.WritingWindow(), nullptr);
    EXPECT_EQ(IsWindowVisible(*bar.WritingWindow()) != 0, step.windowShown);
    EXPECT_EQ(GetHookState(TAP_HOOK_SET_ALL), step.hooks);
  }
  EXPECT_TRUE(bar.FixedWritingChosen());
  SetHook(TAP_HOOK_SET_ALL, 0);
}

TEST_F(Dialogs, TheMainBarAndTheBoardOpenTheirDialogs) {
  scv::CInkStore store;
  scv::CMainBar bar(*settings_, store, LoadIcon(nullptr, IDI_APPLICATION));
  ASSERT_TRUE(bar.Create());
  HWND hwnd = bar.GetSafeHwnd();
  // The application the user writes into: the writing target before, during and after each
  // dialog, though the dialogs are in front while they run.
  scvtest::ForeignEditor editor;
  ASSERT_TRUE(editor.Prepare());
  auto targetKept = [&] {
    return toolwin::CPopupWnd::Family().targetWindow == editor.frame &&
           toolwin::CPopupView::Family().targetWindow == editor.frame &&
           GetForegroundWindow() == editor.frame;
  };
  ASSERT_TRUE(scvtest::PumpUntil(targetKept, 5000));
  // Command 32875 reaches the board, whose options dialog reports to the board itself; what the
  // user left is in the ini file when the dialog closes.
  ASSERT_TRUE(scvtest::DriveModal(
      "结果板", [&] { SendMessageA(hwnd, WM_COMMAND, ID_BOARD_OPTIONS, 0); },
      [&](HWND dlg) {
        // The dialog is in front long enough for the target tracking to see it.
        scvtest::PumpFor(50);
        Click(dlg, IDC_OPT_FOLLOW);
        Click(dlg, IDC_OPT_TWO_CHAR);
        Click(dlg, IDC_OPT_SEND_ALL);
        Click(dlg, IDOK);
      }));
  EXPECT_TRUE(targetKept());
  EXPECT_EQ(settings_->assocState, 0);
  EXPECT_EQ(settings_->sendMode, 1);
  EXPECT_EQ(Read("BoardWin", "窗口跟随"), "1");
  EXPECT_EQ(Read("BoardWin", "联想状态"), "0");
  EXPECT_EQ(Read("BoardWin", "发送方式"), "1");

  // 32852 the pen page, 32789 (a command or a system command) the system page, 32811 learning.
  struct Case {
    UINT msg;
    WPARAM command;
    const char* title;
    int control;
  } cases[] = {
      {WM_COMMAND, ID_PEN_SETTINGS, kSheetTitle, IDC_PEN_PACE},
      {WM_COMMAND, ID_SYSTEM_SETTINGS, kSheetTitle, IDC_SYS_SPEECH},
      {WM_SYSCOMMAND, ID_SYSTEM_SETTINGS, kSheetTitle, IDC_SYS_SPEECH},
      {WM_COMMAND, ID_LEARN, "单字学习", IDC_LEARN_AREA},
  };
  for (const Case& c : cases) {
    bool found = false;
    EXPECT_TRUE(scvtest::DriveModal(
        c.title, [&] { SendMessageA(hwnd, c.msg, c.command, 0); },
        [&](HWND dlg) {
          HWND page = reinterpret_cast<HWND>(SendMessageA(dlg, PSM_GETCURRENTPAGEHWND, 0, 0));
          found = GetDlgItem(page ? page : dlg, c.control) != nullptr;
          // Learning with the writing window hidden (screen writing): the hooks are off.
          if (c.command == ID_LEARN) {
            EXPECT_EQ(GetHookState(TAP_HOOK_SET_ALL), 0);
          }
          scvtest::PumpFor(50);
          if (page)
            Press(dlg, PSBTN_CANCEL);
          else
            Click(dlg, IDOK);
        }))
        << c.command;
    EXPECT_TRUE(found) << c.command;
    // The dialog's owner, one of ours, may come to the front as the dialog goes: the editor gets
    // the foreground back from it.
    EXPECT_TRUE(scvtest::PumpUntil(targetKept, 5000)) << c.command;
  }
  // ... and on again afterwards.
  EXPECT_NE(GetHookState(TAP_HOOK_SET_ALL), 0);
  SetHook(TAP_HOOK_SET_ALL, 0);
}

}  // namespace
