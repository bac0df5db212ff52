// The main window at this stage: its class, title, place and marker; the splash's end choosing
// the way of writing; the exit commands posting the quit message after saving the bar position.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "bar/bar_rules.h"
#include "bar/main_bar.h"
#include "screen/screen_writer.h"
#include "results/board_window.h"
#include "writing/fix_write_wnd.h"
#include "writing/ink_store.h"
#include "writing/recognition.h"
#include "resource.h"
#include "scrivlet_shared.h"
#include "app_settings.h"
#include "systap32.h"
#include "near_tie.h"
#include "results/recog_context.h"
#include "real_input.h"
#include "win_test_util.h"

namespace {

class MainBar : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_ = std::make_unique<scv::CAppSettings>(profile_, scv::Rect{0, 0, 1024, 768},
                                                    std::vector<std::string>(7));
    settings_->initX = 300;
    settings_->initY = 40;
    settings_->helpDir = scvtest::ExeFolder() + "help-test";
    Recreate();
  }
  // A new bar from the settings as they are now.
  void Recreate() {
    bar_.reset();
    bar_ = std::make_unique<scv::CMainBar>(*settings_, store_, LoadIcon(nullptr, IDI_APPLICATION));
    ASSERT_TRUE(bar_->Create());
    hwnd_ = bar_->GetSafeHwnd();
    ShowWindow(hwnd_, SW_SHOWNOACTIVATE);  // as the program shows it
    DrainQuit();
  }
  LRESULT SendKey(WORD vk, DWORD word, DWORD size = sizeof(TapKeyRecord)) {
    TapKeyRecord key = {vk, word};
    COPYDATASTRUCT data = {TAP_RECORD_KEY, size, &key};
    return SendMessageA(hwnd_, WM_COPYDATA, GetRecordToken(), reinterpret_cast<LPARAM>(&data));
  }
  void Click(int item) { SendMessageA(hwnd_, WM_COMMAND, scv::CFlyBar::kFirstButtonId + item, 0); }
  void TearDown() override {
    bar_.reset();
    SetHook(TAP_HOOK_SET_ALL, 0);
    DrainQuit();
  }
  // The code of a pending quit message, or -1 when there is none.
  static int DrainQuit() {
    MSG msg;
    int code = -1;
    while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
      code = static_cast<int>(msg.wParam);
    return code;
  }
  scv::MemoryProfile profile_;
  std::unique_ptr<scv::CAppSettings> settings_;
  scv::CInkStore store_;
  std::unique_ptr<scv::CMainBar> bar_;
  HWND hwnd_ = nullptr;
};

}  // namespace

TEST_F(MainBar, IsTheNamedTopmostWindowAtTheSavedPlace) {
  char text[32];
  GetClassNameA(hwnd_, text, sizeof text);
  EXPECT_STREQ(text, "ZaveDedAdo");
  GetWindowTextA(hwnd_, text, sizeof text);
  EXPECT_STREQ(text, "Scrivlet");
  EXPECT_EQ(FindWindowA("ZaveDedAdo", "Scrivlet"), hwnd_);
  RECT r;
  GetWindowRect(hwnd_, &r);
  EXPECT_EQ(r.left, 300);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.right - r.left, 205);
  // The board under the buttons decides the height: its own and 35.
  ASSERT_NE(bar_->Board(), nullptr);
  RECT board;
  GetWindowRect(*bar_->Board(), &board);
  EXPECT_EQ(r.bottom - r.top, board.bottom - board.top + 35);
  EXPECT_EQ(board.top - r.top, 31 + GetSystemMetrics(SM_CYBORDER));
  EXPECT_EQ(static_cast<unsigned long>(GetWindowLongPtrA(hwnd_, GWLP_USERDATA)), OWN_WINDOW_MARKER);
  EXPECT_TRUE(GetWindowLongA(hwnd_, GWL_EXSTYLE) & WS_EX_TOPMOST);
  LONG style = GetWindowLongA(hwnd_, GWL_STYLE);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_EQ(GetClassLongPtrA(hwnd_, GCL_STYLE), 0);
}

TEST_F(MainBar, SplashEndStartsTheChosenWriting) {
  settings_->screenOrFix = 1;
  SendMessageA(hwnd_, WM_COMMAND, ID_SPLASH_ENDED, 0);
  EXPECT_TRUE(bar_->FixedWritingChosen());
  EXPECT_EQ(GetHookState(TAP_HOOK_SET_ALL), 0);
  settings_->screenOrFix = 0;
  SendMessageA(hwnd_, WM_COMMAND, ID_SPLASH_ENDED, 0);
  EXPECT_FALSE(bar_->FixedWritingChosen());
  EXPECT_EQ(GetHookState(TAP_HOOK_SET_ALL), 1);  // screen writing: the hooks are on
}

TEST_F(MainBar, ExitCommandsQuitInOrder) {
  SetHook(TAP_HOOK_SET_ALL, 1);
  MoveWindow(hwnd_, 120, 60, 205, 75, FALSE);
  profile_.ClearWrites();
  SendMessageA(hwnd_, WM_COMMAND, ID_EXIT, 0);
  EXPECT_EQ(GetHookState(TAP_HOOK_SET_ALL), 0);
  EXPECT_EQ(DrainQuit(), 0);
  ASSERT_EQ(profile_.Writes().size(), 3u);
  EXPECT_EQ(*profile_.Find("FlyBar", "InitX"), "120");
  EXPECT_EQ(*profile_.Find("FlyBar", "InitY"), "60");
  EXPECT_EQ(*profile_.Find("FlyBar", "BarType"), "0");
  EXPECT_TRUE(IsWindow(hwnd_));  // the exit step destroys it, in its order

  // The other ways out neither save the position nor touch the hooks.
  struct Case {
    UINT msg;
    WPARAM wParam;
    int code;
  } cases[] = {{WM_COMMAND, ID_EXIT_CODE_1, 1},
               {WM_SYSCOMMAND, SC_CLOSE, 0},
               {WM_SYSCOMMAND, ID_EXIT, 0},
               {WM_CLOSE, 0, 0}};
  for (const Case& c : cases) {
    SetHook(TAP_HOOK_SET_ALL, 1);
    profile_.ClearWrites();
    SendMessageA(hwnd_, c.msg, c.wParam, 0);
    EXPECT_EQ(DrainQuit(), c.code) << c.msg << " " << c.wParam;
    EXPECT_TRUE(IsWindow(hwnd_));
    EXPECT_EQ(GetHookState(TAP_HOOK_SET_ALL), c.wParam == ID_EXIT ? 0 : 1) << c.wParam;
    // Only the exit command and the close request save the bar's place.
    EXPECT_EQ(profile_.Writes().empty(), c.wParam != ID_EXIT && c.msg != WM_CLOSE) << c.wParam;
  }
}

TEST_F(MainBar, TheButtonRowFollowsTheListAndThePenState) {
  // The default list: types 1..7 side by side from x = 1, item 0 without a button.
  ASSERT_EQ(bar_->ItemCount(), 8);
  EXPECT_EQ(bar_->Button(0), nullptr);
  for (int i = 1; i < 8; ++i) {
    HWND b = GetDlgItem(hwnd_, scv::CFlyBar::kFirstButtonId + i);
    ASSERT_NE(b, nullptr) << i;
    char text[16], cls[32];
    GetWindowTextA(b, text, sizeof text);
    GetClassNameA(b, cls, sizeof cls);
    EXPECT_STREQ(text, scv::BarButtonName(i));
    EXPECT_STREQ(cls, "PseudoBmpButton");
    RECT r;
    GetWindowRect(b, &r);
    POINT p = {r.left, r.top};
    ScreenToClient(hwnd_, &p);
    EXPECT_EQ(p.x, 1 + (i - 1) * 29);
    EXPECT_EQ(p.y, 1);
    EXPECT_EQ(r.right - r.left, 29);
  }
  // The pen-state button cycles 1 -> 2 -> 4 -> 1.
  settings_->penState = 1;
  for (int expected : {2, 4, 1}) {
    Click(scv::BAR_PEN_STATE);
    EXPECT_EQ(settings_->penState, expected);
  }
  // A longer list: only items 0..7 have commands; the quit button quits without saving.
  settings_->buttonIndex = "0 9 1 2 3 4 5 6 7 8 10";
  settings_->buttonSize = 4;
  settings_->borderFlag = 1;
  Recreate();
  ASSERT_EQ(bar_->ItemCount(), 11);
  RECT r;
  GetWindowRect(GetDlgItem(hwnd_, scv::CFlyBar::kFirstButtonId + 1), &r);
  EXPECT_EQ(r.right - r.left, 37);
  profile_.ClearWrites();
  Click(10);  // "Help", item 10: no command
  Click(1);   // "Symbol": quit
  EXPECT_EQ(DrainQuit(), 0);
  EXPECT_TRUE(profile_.Writes().empty());
}

TEST_F(MainBar, HotKeysActAtTheirPressInEitherWayOfWritingAndAreConsumed) {
  const DWORD repeat = 1u << 30, release = 1u << 31;
  EXPECT_EQ(GetHookState(TAP_HOOK_SET_KEYS), 1);  // hot keys with the writing window up too
  ASSERT_NE(bar_->WritingWindow(), nullptr);
  settings_->penState = 1;
  // F3 pressed switches to the pen at once; held and released it is consumed and does no more.
  EXPECT_EQ(SendKey(VK_F3, 0x3D0001), 1);
  EXPECT_EQ(settings_->penState, 2);
  settings_->penState = 1;
  EXPECT_EQ(SendKey(VK_F3, repeat | 0x3D0001), 1);
  EXPECT_EQ(SendKey(VK_F3, repeat | release | 0x3D0001), 1);
  EXPECT_EQ(settings_->penState, 1);
  EXPECT_EQ(SendKey(VK_F3, 0x3D0001, 4), 0);  // a short record is not read
  EXPECT_EQ(SendKey('A', 0x1E0001), 0);       // no hot key: passes
  const int continued = settings_->continueWrite;
  EXPECT_EQ(SendKey(VK_F5, 0), 1);
  EXPECT_EQ(settings_->continueWrite, continued ? 0 : 1);
  // F6 hides and shows the board, F1 the bar.
  ASSERT_TRUE(IsWindowVisible(*bar_->Board()));
  EXPECT_EQ(SendKey(VK_F6, 0), 1);
  EXPECT_FALSE(IsWindowVisible(*bar_->Board()));
  EXPECT_EQ(SendKey(VK_F6, 0), 1);
  EXPECT_TRUE(IsWindowVisible(*bar_->Board()));
  EXPECT_EQ(SendKey(VK_F1, 0), 1);
  EXPECT_FALSE(IsWindowVisible(hwnd_));
  EXPECT_EQ(SendKey(VK_F1, 0), 1);
  EXPECT_TRUE(IsWindowVisible(hwnd_));
  EXPECT_TRUE(GetWindowLongA(hwnd_, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // Without a writing window F4 switches to both and shows a hidden board.
  DestroyWindow(*bar_->WritingWindow());
  scvtest::PumpFor(50);
  ASSERT_EQ(bar_->WritingWindow(), nullptr);
  ShowWindow(*bar_->Board(), SW_HIDE);
  EXPECT_EQ(SendKey(VK_F4, 0), 1);
  EXPECT_EQ(settings_->penState, 4);
  EXPECT_TRUE(IsWindowVisible(*bar_->Board()));
  // F7 leaves as the exit command does, at its first press.
  SetHook(TAP_HOOK_SET_ALL, 1);
  EXPECT_EQ(SendKey(VK_F7, 0), 1);
  EXPECT_EQ(DrainQuit(), 0);
  EXPECT_EQ(GetHookState(TAP_HOOK_SET_ALL), 0);
  // Other record kinds pass.
  int nothing = 0;
  COPYDATASTRUCT other = {7, sizeof nothing, &nothing};
  EXPECT_EQ(SendMessageA(hwnd_, WM_COPYDATA, GetRecordToken(), reinterpret_cast<LPARAM>(&other)),
            0);
}

// A key the user types into the application himself ends what the next character follows; a
// modifier alone does not.
TEST_F(MainBar, AKeyTheUserTypesEndsTheTextTheNextCharacterFollows) {
  ASSERT_NE(SCInitRecognitionKernel(), 0);
  const int personal = SCUsePersonalSamples(0);
  std::vector<short> tie = scvtest::EarthOrScholar();
  scv::PassRecognitionContext("领", nullptr, 1);
  ASSERT_EQ(scvtest::FirstCandidate(tie), "土");
  EXPECT_EQ(SendKey(VK_SHIFT, 0x2A0001), 0);
  EXPECT_EQ(scvtest::FirstCandidate(tie), "土");
  EXPECT_EQ(SendKey('A', 0x1E0001), 0);
  EXPECT_EQ(scvtest::FirstCandidate(tie), "士");
  SCUsePersonalSamples(personal);
  SCExitRecognitionKernel();
}

TEST_F(MainBar, MinimisesToTheTrayAndComesBackOnALeftClick) {
  SetHook(TAP_HOOK_SET_ALL, 1);
  Click(scv::BAR_MINIMIZE);
  ASSERT_TRUE(bar_->InTray()) << "no tray to add the icon to";
  EXPECT_FALSE(IsWindowVisible(hwnd_));
  EXPECT_EQ(GetHookState(TAP_HOOK_SET_ALL), 0);
  SendMessageA(hwnd_, UM_NOTIFY, UMN_TRAY, WM_RBUTTONDOWN);
  EXPECT_TRUE(bar_->InTray());
  EXPECT_FALSE(IsWindowVisible(hwnd_));
  // A restarted shell gets the icon again.
  SendMessageA(hwnd_, RegisterWindowMessageA("TaskbarCreated"), 0, 0);
  EXPECT_TRUE(bar_->InTray());
  SendMessageA(hwnd_, UM_NOTIFY, UMN_TRAY, WM_LBUTTONDOWN);
  EXPECT_FALSE(bar_->InTray());
  EXPECT_TRUE(IsWindowVisible(hwnd_));
  EXPECT_TRUE(GetWindowLongA(hwnd_, GWL_EXSTYLE) & WS_EX_TOPMOST);  // above the application
  EXPECT_TRUE(IsWindowVisible(*bar_->Board()));
  EXPECT_EQ(GetHookState(TAP_HOOK_SET_ALL), 1);
}

TEST_F(MainBar, StaysOnTheScreenWhenMoved) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  RECT r;
  GetWindowRect(hwnd_, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  SetWindowPos(hwnd_, nullptr, width - w / 2, -20, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  GetWindowRect(hwnd_, &r);
  EXPECT_EQ(r.right, width);
  EXPECT_EQ(r.top, 0);
  SetWindowPos(hwnd_, nullptr, -30, height - h / 2, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  GetWindowRect(hwnd_, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.bottom, height);
}

TEST_F(MainBar, MenuCommandsReachTheBoardAndTheWritingWindow) {
  // "符号" toggles the board's symbol box.
  SendMessageA(hwnd_, WM_COMMAND, ID_SYMBOL_BOX, 0);
  scvtest::PumpFor(50);
  EXPECT_TRUE(bar_->Board()->SymbolsShown());
  Click(scv::BAR_SYMBOLS);
  scvtest::PumpFor(50);
  EXPECT_FALSE(bar_->Board()->SymbolsShown());
  // Closing the writing window switches screen writing on (UM_NOTIFY 0); "书写窗(1)" then
  // makes one with the number of boxes the user chose last and switches it off.
  SetHook(TAP_HOOK_SET_ALL, 0);
  DestroyWindow(*bar_->WritingWindow());
  scvtest::PumpFor(50);
  EXPECT_EQ(bar_->WritingWindow(), nullptr);
  EXPECT_EQ(GetHookState(TAP_HOOK_SET_ALL), 1);
  settings_->boxCount = 3;
  SendMessageA(hwnd_, WM_COMMAND, ID_WRITE_WINDOW, 0);
  ASSERT_NE(bar_->WritingWindow(), nullptr);
  EXPECT_TRUE(IsWindowVisible(*bar_->WritingWindow()));
  EXPECT_EQ(bar_->WritingWindow()->BoxCount(), 3);
  EXPECT_EQ(settings_->boxCount, 3);
  EXPECT_EQ(GetHookState(TAP_HOOK_SET_ALL), 0);
  // The about box runs modal and closes.
  scvtest::BoxAnswerer answer;
  SendMessageA(hwnd_, WM_COMMAND, ID_ABOUT, 0);
  ASSERT_EQ(answer.Texts().size(), 1u);
  EXPECT_EQ(answer.Texts()[0], "青笺墨客 手写输入系统");
}

// The system menus: the bar's carries the settings, the splash and the way out; the writing
// window's the number of boxes, which every later opening of the window keeps.
TEST_F(MainBar, SystemMenusCarryTheirCommandsAndTheBoxCountIsKept) {
  HMENU menu = GetSystemMenu(hwnd_, FALSE);
  ASSERT_NE(menu, nullptr);
  struct Item {
    UINT id;
    const char* text;
  } barItems[] = {
      {ID_SYSTEM_SETTINGS, "系统参数设置..."}, {ID_SHOW_SPLASH, "显示启动画面"}, {ID_EXIT, "退出"}};
  for (const Item& item : barItems) {
    char text[64] = "";
    EXPECT_GT(GetMenuStringA(menu, item.id, text, sizeof text, MF_BYCOMMAND), 0) << item.id;
    EXPECT_STREQ(text, item.text);
  }

  settings_->boxCount = 1;
  Recreate();
  scv::CFixWriteWnd* writing = bar_->WritingWindow();
  ASSERT_NE(writing, nullptr);
  HMENU boxes = GetSystemMenu(*writing, FALSE);
  const char* const names[] = {"一个书写框", "两个书写框", "三个书写框"};
  for (int n = 1; n <= 3; ++n) {
    char text[64] = "";
    GetMenuStringA(boxes, ID_BOXES_FIRST + n - 1, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, names[n - 1]);
    EXPECT_EQ((GetMenuState(boxes, ID_BOXES_FIRST + n - 1, MF_BYCOMMAND) & MF_CHECKED) != 0,
              n == 1);
  }
  profile_.ClearWrites();
  SendMessageA(*writing, WM_SYSCOMMAND, ID_BOXES_FIRST + 2, 0);
  EXPECT_EQ(writing->BoxCount(), 3);
  EXPECT_NE(GetMenuState(boxes, ID_BOXES_FIRST + 2, MF_BYCOMMAND) & MF_CHECKED, 0u);
  EXPECT_EQ(GetMenuState(boxes, ID_BOXES_FIRST, MF_BYCOMMAND) & MF_CHECKED, 0u);
  ASSERT_NE(profile_.Find("书写框", "书写框数目"), nullptr);
  EXPECT_EQ(*profile_.Find("书写框", "书写框数目"), "3");
  // The next start opens the writing window with the three boxes.
  Recreate();
  settings_->screenOrFix = 1;
  SendMessageA(hwnd_, WM_COMMAND, ID_SPLASH_ENDED, 0);
  ASSERT_NE(bar_->WritingWindow(), nullptr);
  EXPECT_TRUE(IsWindowVisible(*bar_->WritingWindow()));
  EXPECT_EQ(bar_->WritingWindow()->BoxCount(), 3);
  EXPECT_EQ(bar_->WritingWindow()->Rect(2).left, 2 * (bar_->WritingWindow()->Rect(0).right + 2));
}

// Which program the system opens .htm files with, for as long as the object lives.
class HtmAssociation {
 public:
  explicit HtmAssociation(const std::string& command) {
    RegCreateKeyExA(HKEY_CLASSES_ROOT, ".htm", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &ext_,
                    nullptr);
    char old[128] = "";
    DWORD size = sizeof old;
    if (RegQueryValueExA(ext_, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(old), &size) ==
        ERROR_SUCCESS)
      old_ = old;
    Set(ext_, nullptr, "scvtest.htmlfile");
    HKEY cmd;
    RegCreateKeyExA(HKEY_CLASSES_ROOT, "scvtest.htmlfile\\shell\\open\\command", 0, nullptr, 0,
                    KEY_ALL_ACCESS, nullptr, &cmd, nullptr);
    Set(cmd, nullptr, command);
    RegCloseKey(cmd);
  }
  ~HtmAssociation() {
    if (old_.empty())
      RegDeleteValueA(ext_, nullptr);
    else
      Set(ext_, nullptr, old_);
    RegCloseKey(ext_);
    RegDeleteTreeA(HKEY_CLASSES_ROOT, "scvtest.htmlfile");
  }

 private:
  static void Set(HKEY key, const char* name, const std::string& value) {
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
  }
  HKEY ext_ = nullptr;
  std::string old_;
};

TEST_F(MainBar, HelpOpensThePageWithTheSystemsProgramOrSaysItIsMissing) {
  const std::string folder = settings_->helpDir, page = folder + "\\scrivlet.htm",
                    opened = scvtest::ExeFolder() + "help-opened.txt";
  CreateDirectoryA(folder.c_str(), nullptr);
  DeleteFileA(page.c_str());
  DeleteFileA(opened.c_str());
  HtmAssociation association("cmd.exe /c echo %1> \"" + opened + "\"");
  {
    scvtest::BoxAnswerer answer;
    SendMessageA(hwnd_, WM_COMMAND, ID_HELP_CONTENTS, 0);
    ASSERT_EQ(answer.Texts().size(), 1u);
    EXPECT_EQ(answer.Texts()[0], "没有安装帮助文件");
  }
  ASSERT_TRUE(scvtest::WriteFileBytes(page, {'<', 'p', '>'}));
  for (UINT id : {ID_HELP_BROWSER, ID_HELP_CONTENTS}) {
    DeleteFileA(opened.c_str());
    scvtest::BoxAnswerer answer;
    SendMessageA(hwnd_, WM_COMMAND, id, 0);
    std::string text;
    for (int i = 0; i < 200 && text.empty(); ++i) {
      scvtest::PumpFor(50);
      HANDLE f = CreateFileA(opened.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
      if (f == INVALID_HANDLE_VALUE) continue;
      char buffer[512];
      DWORD got = 0;
      ReadFile(f, buffer, sizeof buffer, &got, nullptr);
      CloseHandle(f);
      text.assign(buffer, got);
    }
    EXPECT_NE(text.find("scrivlet.htm"), std::string::npos) << id << ": " << text;
    EXPECT_TRUE(answer.Texts().empty());
  }
  // No program for .htm pages at all.
  HtmAssociation none("");
  RegDeleteTreeA(HKEY_CLASSES_ROOT, "scvtest.htmlfile");
  scvtest::BoxAnswerer answer;
  SendMessageA(hwnd_, WM_COMMAND, ID_HELP_BROWSER, 0);
  ASSERT_EQ(answer.Texts().size(), 1u);
  EXPECT_EQ(answer.Texts()[0], "没有安装帮助文件");
}

TEST_F(MainBar, LibraryCharactersAreTakenByValueOnly) {
  // A pointer to readable memory of ours is no character any more: nothing is typed.
  static const char readable[3] = "m";
  SendMessageA(hwnd_, UM_NOTIFY, UMN_LIBRARY_CHAR, reinterpret_cast<LPARAM>(readable));
  for (LPARAM junk : {LPARAM(0x10), LPARAM(0x7FF0000), ~LPARAM(0)})
    SendMessageA(hwnd_, UM_NOTIFY, UMN_LIBRARY_CHAR, junk);
  EXPECT_FALSE(bar_->Board()->ResultLine().Sending());
  // What a library of ours sends: the text reaches the board's result line.
  SendMessageA(hwnd_, UM_NOTIFY, UMN_LIBRARY_CHAR, LibraryCharParam("中"));
  EXPECT_TRUE(bar_->Board()->ResultLine().Sending());
}

TEST_F(MainBar, WhatAnotherProgramSendsChangesNothing) {
  // The writing window is open and screen writing would take presses.
  ASSERT_TRUE(bar_->WritingWindow());
  settings_->penState = 4;
  const int hooks = GetHookState(TAP_HOOK_SET_ALL);
  // A candidate set where a box worker's would be, and a character in readable memory.
  static scv::BoxResult result = {"\xD6\xD0"};
  static const char readable[3] = "m";
  for (LPARAM pointer : {reinterpret_cast<LPARAM>(&result), reinterpret_cast<LPARAM>(readable)}) {
    char output[MAX_PATH];
    GetTempPathA(sizeof output, output);
    lstrcatA(output, "e2e_hostile.out");
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE out =
        CreateFileA(output, GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    std::string cmd = "\"" + scvtest::ExeFolder() + "e2e_hostile.exe\" " +
                      std::to_string(reinterpret_cast<uintptr_t>(hwnd_)) + " " +
                      std::to_string(static_cast<uintptr_t>(pointer));
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = out;
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(
        CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi));
    CloseHandle(out);
    // Its messages are handled here while it runs.
    EXPECT_TRUE(scvtest::PumpUntil(
        [&] { return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }, 120000));
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    scvtest::PumpFor(100);
    EXPECT_EQ(code, 0u);
    std::string said;
    HANDLE in =
        CreateFileA(output, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    char buffer[200] = "";
    DWORD got = 0;
    if (in != INVALID_HANDLE_VALUE) {
      ReadFile(in, buffer, sizeof buffer - 1, &got, nullptr);
      CloseHandle(in);
    }
    said.assign(buffer, got);
    EXPECT_NE(said.find("copydata=13000 consumed=0 notify=5"), std::string::npos) << said;
    // No ink, no quit, the writing window and the hooks as they were, nothing typed.
    EXPECT_EQ(store_.strokeCount, 0);
    EXPECT_EQ(store_.pointCount, 0);
    EXPECT_FALSE(bar_->ScreenWriter()->Rules().Pressed());
    EXPECT_EQ(DrainQuit(), -1);
    EXPECT_TRUE(bar_->WritingWindow() && IsWindow(*bar_->WritingWindow()));
    EXPECT_EQ(GetHookState(TAP_HOOK_SET_ALL), hooks);
    EXPECT_FALSE(bar_->Board()->ResultLine().Sending());
  }
  // The writing window's own closing still counts.
  DestroyWindow(*bar_->WritingWindow());
  scvtest::PumpFor(50);
  EXPECT_EQ(bar_->WritingWindow(), nullptr);
  EXPECT_EQ(GetHookState(TAP_HOOK_SET_ALL), 1);
}

TEST_F(MainBar, OnlyTheSignatureWindowsOwnClosingCounts) {
  SetHook(TAP_HOOK_SET_ALL, 1);
  SendMessageA(hwnd_, WM_COMMAND, ID_SIGNATURE, 0);
  HWND sign = FindWindowA("签名", "签名");
  ASSERT_TRUE(sign);
  // "It has closed", and the bar's own check of it named with a window that has gone.
  HWND gone = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  SendMessageA(hwnd_, UM_NOTIFY, UMN_SIGNATURE_CLOSED, 0);
  PostMessageA(hwnd_, scv::CMainBar::kWindowClosed, UMN_SIGNATURE_CLOSED,
               reinterpret_cast<LPARAM>(gone));
  scvtest::PumpFor(100);
  SendMessageA(hwnd_, WM_COMMAND, ID_SIGNATURE, 0);  // still open: no second one
  EXPECT_EQ(FindWindowExA(nullptr, sign, "签名", "签名"), nullptr);
  // Its own closing gives the pen back to screen writing.
  DestroyWindow(sign);
  scvtest::PumpFor(100);
  EXPECT_EQ(GetHookState(TAP_HOOK_SET_ALL), 1);
  SendMessageA(hwnd_, WM_COMMAND, ID_SIGNATURE, 0);  // and it opens again
  sign = FindWindowA("签名", "签名");
  EXPECT_TRUE(sign);
  if (sign) DestroyWindow(sign);
  scvtest::PumpFor(50);
}

// Minimised to the tray while signing over the writing window, restored, the signature window
// closed: the hooks end as they were before the signature window opened (off: the writing
// window is the way of writing), not as the tray found them (the signature's own, on).
TEST_F(MainBar, TheTrayAndTheSignatureWindowEachGiveBackTheirOwnHooks) {
  settings_->screenOrFix = 1;
  SendMessageA(hwnd_, WM_COMMAND, ID_SPLASH_ENDED, 0);
  ASSERT_EQ(GetHookState(TAP_HOOK_SET_ALL), 0);
  SendMessageA(hwnd_, WM_COMMAND, ID_SIGNATURE, 0);
  HWND sign = FindWindowA("签名", "签名");
  ASSERT_TRUE(sign);
  EXPECT_EQ(GetHookState(TAP_HOOK_SET_ALL), 1);  // the signature window has the records
  Click(scv::BAR_MINIMIZE);
  ASSERT_TRUE(bar_->InTray()) << "no tray to add the icon to";
  EXPECT_EQ(GetHookState(TAP_HOOK_SET_ALL), 0);
  SendMessageA(hwnd_, UM_NOTIFY, UMN_TRAY, WM_LBUTTONDOWN);
  EXPECT_FALSE(bar_->InTray());
  EXPECT_EQ(GetHookState(TAP_HOOK_SET_ALL), 1);  // the signature window writes again
  DestroyWindow(sign);
  EXPECT_EQ(GetHookState(TAP_HOOK_SET_ALL), 0) << "the records stop with its destruction";
  scvtest::PumpFor(100);
  EXPECT_EQ(GetHookState(TAP_HOOK_SET_ALL), 0);
  ASSERT_NE(bar_->WritingWindow(), nullptr);
  EXPECT_TRUE(IsWindowVisible(*bar_->WritingWindow()));
}

// The writing window closed while the learning dialog runs over screen writing: the hooks stay
// off for the dialog (screen writing would take its strokes) and come on once it has gone.
TEST_F(MainBar, TheWritingWindowClosedWhileLearningLeavesTheHooksOffUntilTheDialogGoes) {
  ShowWindow(*bar_->WritingWindow(), SW_HIDE);
  SetHook(TAP_HOOK_SET_ALL, 1);
  int whileOpen = -1, afterClosing = -1;
  bool dropped = false;
  ASSERT_TRUE(scvtest::DriveModal(
      "单字学习", [&] { SendMessageA(hwnd_, WM_COMMAND, ID_LEARN, 0); },
      [&](HWND dlg) {
        whileOpen = GetHookState(TAP_HOOK_SET_ALL);
        DestroyWindow(*bar_->WritingWindow());
        scvtest::PumpFor(50);
        dropped = bar_->WritingWindow() == nullptr;
        afterClosing = GetHookState(TAP_HOOK_SET_ALL);
        SendMessageA(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
      }));
  EXPECT_EQ(whileOpen, 0);
  EXPECT_TRUE(dropped);
  EXPECT_EQ(afterClosing, 0);
  EXPECT_EQ(GetHookState(TAP_HOOK_SET_ALL), 1);
}
