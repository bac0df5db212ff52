// ExtraKit32 as a user meets it, through its exports: a foreign editor has the foreground, the X
// pointer clicks the soft keyboard, and the program window receives each key as a character
// notification while the editor keeps the focus; the user word library runs on a thread of its
// own (as a modal dialog would in the program) and is driven with the pointer from here.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "extrakit32.h"
#include "extrakit32_res.h"
#include "foreign_editor.h"
#include "notify_receiver.h"
#include "keyboard_rules.h"
#include "real_input.h"
#include "scrivlet_shared.h"
#include "win_test_util.h"
#include "wordchain32.h"

using scvtest::ForeignEditor;
using scvtest::PumpUntil;
using scvtest::RealInput;
namespace ek = scv::extrakit;

namespace {

// Pads the text with NUL bytes to three, the form in which the tests expect a notification: "q "
// becomes 'q', ' ', 0. The text may be at most three bytes long, as a longer one would make the
// unsigned count wrap round.
std::string Z(const char* text) {
  return std::string(text) + std::string(3 - std::strlen(text), '\0');
}

// Reads at most 63 bytes. The buffer starts empty, so a window without text gives "".
std::string Text(HWND hwnd) {
  char buf[64] = "";
  GetWindowTextA(hwnd, buf, sizeof buf);
  return buf;
}

// The pixels inside a key (its frame left out) that are not its face: how much of its label was
// drawn.
int InkInside(HWND key) {
  RECT r;
  GetClientRect(key, &r);
  const int w = r.right, h = r.bottom;
  HDC dc = GetDC(key);
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP shot = CreateCompatibleBitmap(dc, w, h);
  HGDIOBJ old = SelectObject(mem, shot);
  BitBlt(mem, 0, 0, w, h, dc, 0, 0, SRCCOPY);
  int ink = 0;
  for (int y = 4; y < h - 4; ++y)
    for (int x = 4; x < w - 4; ++x) {
      const COLORREF c = GetPixel(mem, x, y);
      ink += std::abs(GetRValue(c) - 0xC0) + std::abs(GetGValue(c) - 0xC0) +
                 std::abs(GetBValue(c) - 0xC0) >
             60;  // off the light grey face
    }
  SelectObject(mem, old);
  DeleteObject(shot);
  DeleteDC(mem);
  ReleaseDC(key, dc);
  return ink;
}

// The result is in screen coordinates, which is what the pointer functions take.
POINT Centre(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Each test works in a folder of its own: the libraries open "selfdef.dat" by bare name.
std::string FreshFolder() {
  // GetTempPathA ends its result with a backslash, so the folder name is appended directly. The
  // tick count separates tests of one run and the process id separates runs at the same time.
  char base[MAX_PATH];
  GetTempPathA(MAX_PATH, base);
  std::string dir = std::string(base) + "extrakit_" + std::to_string(GetTickCount()) + "_" +
                    std::to_string(GetCurrentProcessId());
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}

// A file that is missing or can't be opened gives an empty vector, so a caller can poll with this
// until the expected bytes appear.
std::vector<unsigned char> ReadBytes(const char* path) {
  std::vector<unsigned char> bytes;
  if (FILE* f = std::fopen(path, "rb")) {
    // An int rather than a char, so that a 0xFF byte stays distinct from EOF.
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
  }
  return bytes;
}

class ExtraKit : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(input.ok());
    ASSERT_NE(editor.frame, nullptr) << "the target editor did not start";
    home = scvtest::ExeFolder();
    folder = FreshFolder();
    ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
    ASSERT_TRUE(input.MoveTo(1000, 20));
    ASSERT_TRUE(editor.Prepare());
    focusLosses = editor.FocusLosses();
  }
  void TearDown() override {
    DeleteFileA("selfdef.dat");
    DeleteFileA("selfdef.dat.bad");
    DeleteFileA("selfdef.dat.tmp");
    SetCurrentDirectoryA(home.c_str());
    RemoveDirectoryA(folder.c_str());
  }
  void ExpectEditorKeptTheFocus() {
    EXPECT_EQ(GetForegroundWindow(), editor.frame);
    EXPECT_EQ(editor.FocusInEditor(), editor.edit);
    EXPECT_EQ(editor.FocusLosses(), focusLosses) << "the editor lost the focus for a moment";
  }
  bool Click(HWND hwnd) {
    const POINT p = Centre(hwnd);
    return input.Click(p.x, p.y);
  }

  // These are constructed before SetUp runs, which is why SetUp checks whether they succeeded
  // instead of starting them.
  RealInput input;
  ForeignEditor editor;
  scvtest::NotifyReceiver rx;
  std::string home, folder;
  int focusLosses = 0;
};

// ---- the soft keyboard
// ---------------------------------------------------------------------------

class SoftKeyboard : public ExtraKit {
 protected:
  // Opens the keyboard on type 0 with rx as the receiver of its notifications, then finds the
  // window by its class name.
  void SetUp() override {
    ExtraKit::SetUp();
    ShowKeyBoardDll(rx.hwnd, UM_NOTIFY, 1, 0);
    keyboard = FindWindowA("ScvSoftKeyboard", nullptr);
    ASSERT_NE(keyboard, nullptr);
    ASSERT_TRUE(IsWindowVisible(keyboard));
  }
  void TearDown() override {
    // Back to a plain keyboard for the next test: no latches, type 0, hidden.
    BYTE state[256];
    // The whole byte is cleared for each key, since a latch can sit in the down bit (0x80, Shift
    // and Ctrl) or in the toggle bit (Caps).
    GetKeyboardState(state);
    state[VK_CAPITAL] = state[VK_SHIFT] = state[VK_CONTROL] = 0;
    SetKeyboardState(state);
    DestroyWindow(keyboard);
    ExtraKit::TearDown();
  }
  HWND Key(int id) const { return GetDlgItem(keyboard, id); }
  // Character keys run from 0 to 46; index 47, equal to kKeyCount, is the space bar.
  HWND CharKey(int key) const { return Key(ek::kCharacterKeyId + key); }
  HWND FunctionKey(ek::FunctionKey k) const { return Key(ek::FunctionKeySpec(k).id); }
  // A screen point on the keyboard's own background, right of the fourth row.
  POINT Background() const {
    // Client coordinates, tied to the key layout: x = 310 lies past the last character key of that
    // row, which ends at 301, and y = 85 lies above the next row, which starts at 101. A layout
    // change may require another point.
    POINT p = {310, 85};
    ClientToScreen(keyboard, &p);
    return p;
  }
  // The menu 127 check while the menu is open after a right click on the keyboard background.
  int CheckedTypeInMenu();

  HWND keyboard = nullptr;
};

// -2 means the menu has not been read yet, -1 that it was read and no item is checked, and 0 or
// more is the position of the checked item.
int g_checked = -2;
void CALLBACK ReadOpenMenu(HWND, UINT, UINT_PTR timer, DWORD) {
  // "#32768" is the system's window class for menus. Until one exists the timer is left running,
  // so the next tick tries again.
  HWND menuWindow = FindWindowA("#32768", nullptr);
  if (!menuWindow) return;
  KillTimer(nullptr, timer);
  HMENU menu = reinterpret_cast<HMENU>(SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
  g_checked = -1;
  // A null menu handle skips the loop and leaves -1. The loop doesn't stop at a match, so with
  // several checks the last one would be reported.
  for (int i = 0; menu && i < GetMenuItemCount(menu); ++i)
    if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) g_checked = i;
  // Closes the menu so that its modal loop returns and the waiting test can go on.
  EndMenu();
}

// The open menu runs a message loop of its own, so the timer has to be set before the click: its
// callback is dispatched from inside that loop and does the reading. Returns the checked position,
// -3 if the pointer could not be driven, or -2 if no menu was read within five seconds.
int SoftKeyboard::CheckedTypeInMenu() {
  g_checked = -2;
  const POINT p = Background();
  // With no window, SetTimer picks the id itself. The callback receives that id and uses it to
  // stop the timer.
  SetTimer(nullptr, 0, 20, ReadOpenMenu);
  if (!input.MoveTo(p.x, p.y) || !RealInput::Xdotool("click 3")) return -3;
  PumpUntil([] { return g_checked != -2; }, 5000);
  return g_checked;
}

TEST_F(SoftKeyboard, QThenShiftedQAndTheLabelsReturnToLowerCase) {
  // Key 13 is the first key of the second row, "q" on type 0; keys 0 to 12 form the top row.
  ASSERT_TRUE(Click(CharKey(13)));
  ASSERT_TRUE(rx.WaitFor(1));
  EXPECT_EQ(rx.texts[0], Z("q "));

  ASSERT_TRUE(Click(FunctionKey(ek::FunctionKey::kShift)));
  EXPECT_EQ(Text(CharKey(13)), "Q");
  EXPECT_EQ(Text(CharKey(1)), "!");
  // GetKeyboardState reads the calling thread's key state, where 0x80 is the bit for a key held
  // down.
  BYTE state[256];
  ASSERT_TRUE(GetKeyboardState(state));
  EXPECT_NE(state[VK_SHIFT] & 0x80, 0);

  ASSERT_TRUE(Click(CharKey(13)));
  ASSERT_TRUE(rx.WaitFor(2));
  EXPECT_EQ(rx.texts[1], Z("Q "));
  // Shift released after one character: lower case again, the saved key state back.
  EXPECT_EQ(Text(CharKey(13)), "q");
  EXPECT_EQ(Text(CharKey(1)), "1");
  ASSERT_TRUE(GetKeyboardState(state));
  EXPECT_EQ(state[VK_SHIFT] & 0x80, 0);

  // The space bar sends two blanks.
  ASSERT_TRUE(Click(CharKey(ek::kKeyCount)));
  ASSERT_TRUE(rx.WaitFor(3));
  EXPECT_EQ(rx.texts[2], Z("  "));
  // Exactly three messages for four clicks: the click on Shift sent nothing.
  EXPECT_EQ(rx.texts.size(), 3u);
  ExpectEditorKeptTheFocus();
}

TEST_F(SoftKeyboard, CapsLatchesTheLowerRowsAndControlKeysSendKeyUnits) {
  // Caps shifts the labels only from the second row down: "1" stays, while "q" becomes "Q" and ","
  // becomes "<".
  ASSERT_TRUE(Click(FunctionKey(ek::FunctionKey::kCaps)));
  EXPECT_EQ(Text(CharKey(1)), "1");
  EXPECT_EQ(Text(CharKey(13)), "Q");
  EXPECT_EQ(Text(CharKey(44)), "<");
  BYTE state[256];
  ASSERT_TRUE(GetKeyboardState(state));
  // Caps is a lock, so it shows in the low toggle bit and not in the 0x80 bit used for Shift and
  // Ctrl.
  EXPECT_NE(state[VK_CAPITAL] & 0x0F, 0);

  // Shift latched, then the control keys: key units, and Shift stays latched.
  ASSERT_TRUE(Click(FunctionKey(ek::FunctionKey::kShift)));
  EXPECT_EQ(Text(CharKey(1)), "!");
  ASSERT_TRUE(Click(FunctionKey(ek::FunctionKey::kDel)));
  ASSERT_TRUE(Click(FunctionKey(ek::FunctionKey::kBackspace)));
  ASSERT_TRUE(Click(FunctionKey(ek::FunctionKey::kEnter)));
  ASSERT_TRUE(rx.WaitFor(3));
  // The two bytes match the key's Windows virtual-key code and its scan code: 0x2E and 0x53 for
  // Delete, 0x08 and 0x0E for Backspace, 0x0D and 0x1C for Enter.
  EXPECT_EQ(rx.texts[0], Z("\x2E\x53"));
  EXPECT_EQ(rx.texts[1], Z("\x08\x0E"));
  EXPECT_EQ(rx.texts[2], Z("\x0D\x1C"));
  // "!" is still shown after three control keys, so none of them has released Shift.
  EXPECT_EQ(Text(CharKey(1)), "!");

  // A character releases Shift; Caps stays a lock.
  ASSERT_TRUE(Click(CharKey(1)));
  ASSERT_TRUE(rx.WaitFor(4));
  EXPECT_EQ(rx.texts[3], Z("! "));
  EXPECT_EQ(Text(CharKey(1)), "1");
  EXPECT_EQ(Text(CharKey(13)), "Q");

  ASSERT_TRUE(Click(FunctionKey(ek::FunctionKey::kCaps)));
  EXPECT_EQ(Text(CharKey(13)), "q");
  ASSERT_TRUE(GetKeyboardState(state));
  EXPECT_EQ(state[VK_CAPITAL] & 0x0F, 0);
  ExpectEditorKeptTheFocus();
}

TEST_F(SoftKeyboard, CtrlOnlyOnTheFirstTypeAndAnotherTypeReleasesIt) {
  ASSERT_TRUE(Click(FunctionKey(ek::FunctionKey::kCtrl)));
  BYTE state[256];
  ASSERT_TRUE(GetKeyboardState(state));
  EXPECT_NE(state[VK_CONTROL] & 0x80, 0);
  // Changes the type through the export while Ctrl is latched. The down bit must be gone as soon
  // as the call returns.
  ShowKeyBoardDll(rx.hwnd, UM_NOTIFY, 1, 1);
  ASSERT_TRUE(GetKeyboardState(state));
  EXPECT_EQ(state[VK_CONTROL] & 0x80, 0);
  // On type 1 the Ctrl key latches nothing.
  ASSERT_TRUE(Click(FunctionKey(ek::FunctionKey::kCtrl)));
  ASSERT_TRUE(GetKeyboardState(state));
  EXPECT_EQ(state[VK_CONTROL] & 0x80, 0);
  ExpectEditorKeptTheFocus();
}

TEST_F(SoftKeyboard, TheTypeButtonCyclesAllTypesAndTheMenuCheckFollows) {
  HWND typeButton = Key(ek::kTypeButtonId);
  EXPECT_EQ(CheckedTypeInMenu(), 0);
  for (int i = 1; i <= ek::kTypeCount; ++i) {
    ASSERT_TRUE(Click(typeButton));
    const int type = i % ek::kTypeCount;
    EXPECT_EQ(Text(typeButton), ek::TypeName(type));
    EXPECT_EQ(Text(CharKey(0)), ek::Label(type, 0, false)) << type;
    if (type == 3 || type == 9 || type == 0) {
      EXPECT_EQ(CheckedTypeInMenu(), type);
    }
  }
  // A type out of range changes nothing, shown or not.
  ShowKeyBoardDll(rx.hwnd, UM_NOTIFY, 0, 10);
  ShowKeyBoardDll(rx.hwnd, UM_NOTIFY, 0, -1);
  EXPECT_TRUE(IsWindowVisible(keyboard));
  EXPECT_EQ(Text(typeButton), ek::TypeName(0));
  // The menu chooses a type: "希腊字母".
  SendMessageA(keyboard, WM_COMMAND, IDM_TYPE_GREEK, 0);
  EXPECT_EQ(Text(typeButton), ek::TypeName(4));
  EXPECT_EQ(CheckedTypeInMenu(), 4);
  ExpectEditorKeptTheFocus();
}

// The window follows the pointer, so it has to move by exactly the pointer's own distance.
TEST_F(SoftKeyboard, DraggingMovesTheWindowAndKeepsItOnTheScreen) {
  RECT before;
  GetWindowRect(keyboard, &before);
  POINT p = Background();
  ASSERT_TRUE(input.MoveTo(p.x, p.y));
  ASSERT_TRUE(input.Press());
  ASSERT_TRUE(input.MoveTo(p.x - 200, p.y - 100));
  ASSERT_TRUE(input.Release());
  RECT after;
  GetWindowRect(keyboard, &after);
  EXPECT_EQ(after.left - before.left, -200);
  EXPECT_EQ(after.top - before.top, -100);
  // Dragged far past the corner: it stops at the screen's edges.
  RECT screen;
  GetWindowRect(GetDesktopWindow(), &screen);
  p = Background();
  ASSERT_TRUE(input.MoveTo(p.x, p.y));
  ASSERT_TRUE(input.Press());
  // The grab point is well inside the window, so following the pointer to the corner would push
  // the window off the screen. On a 1024 x 768 screen the pointer at x = 1023 asks for a left edge
  // near 1023 - 310 = 713, while a window 370 wide has to stop at 654.
  ASSERT_TRUE(input.MoveTo(screen.right - 1, screen.bottom - 1));
  ASSERT_TRUE(input.Release());
  GetWindowRect(keyboard, &after);
  EXPECT_EQ(after.right, screen.right);
  EXPECT_EQ(after.bottom, screen.bottom);
  ExpectEditorKeptTheFocus();
}

bool Topmost(HWND w) {
  return (GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

// Stays above the application: topmost when shown, after a key is clicked (the foreground goes
// back to the editor), after a drag, and after being hidden and shown again.
TEST_F(SoftKeyboard, StaysTopmostThroughClicksDragsAndHiding) {
  EXPECT_TRUE(Topmost(keyboard));
  ASSERT_TRUE(Click(CharKey(13)));
  ASSERT_TRUE(rx.WaitFor(1));
  EXPECT_TRUE(Topmost(keyboard));
  const POINT p = Background();
  ASSERT_TRUE(input.MoveTo(p.x, p.y));
  ASSERT_TRUE(input.Press());
  ASSERT_TRUE(input.MoveTo(p.x - 50, p.y - 30));
  ASSERT_TRUE(input.Release());
  EXPECT_TRUE(Topmost(keyboard));
  ShowKeyBoardDll(rx.hwnd, UM_NOTIFY, 0, 0);
  EXPECT_FALSE(IsWindowVisible(keyboard));
  ShowKeyBoardDll(rx.hwnd, UM_NOTIFY, 1, 3);
  EXPECT_TRUE(IsWindowVisible(keyboard));
  EXPECT_TRUE(Topmost(keyboard));
  ExpectEditorKeptTheFocus();
}

// Every key of every keyboard in both tables shows a character of its own (none of the GBK
// user-defined area, which reaches an application as a private-use code), drawn with ink (ǎ has
// none in the CJK font here), and sends just that.
TEST_F(SoftKeyboard, EveryKeyTypesWhatItShows) {
  const int shiftId = ek::FunctionKeySpec(ek::FunctionKey::kShift).id;
  size_t sent = 0;
  for (int type = 0; type < ek::kTypeCount; ++type) {
    ShowKeyBoardDll(rx.hwnd, UM_NOTIFY, 1, type);
    for (bool shifted : {false, true})
      for (int key = 0; key < ek::kKeyCount; ++key) {
        SCOPED_TRACE(std::string(ek::TypeName(type)) + (shifted ? " shifted" : "") + " key " +
                     std::to_string(key));
        // Shift holds for one key: latched again before each.
        if (shifted) SendMessageA(keyboard, WM_COMMAND, static_cast<WPARAM>(shiftId), 0);
        const std::string shown = Text(CharKey(key));
        EXPECT_EQ(shown, ek::Label(type, key, shifted));
        wchar_t wide[4] = {};
        const int n = MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, shown.c_str(),
                                          static_cast<int>(shown.size()), wide, 4);
        EXPECT_EQ(n, 1);
        EXPECT_TRUE(wide[0] > L' ' && !(wide[0] >= 0xE000 && wide[0] <= 0xF8FF))
            << std::hex << static_cast<unsigned>(wide[0]);
        UpdateWindow(CharKey(key));
        EXPECT_GE(InkInside(CharKey(key)), 2) << std::hex << static_cast<unsigned>(wide[0]);
        SendMessageA(keyboard, WM_COMMAND, static_cast<WPARAM>(ek::kCharacterKeyId + key), 0);
        ASSERT_TRUE(rx.WaitFor(++sent));
        EXPECT_EQ(rx.texts.back(), Z(ek::NotificationText(shown.c_str()).c_str()));
      }
  }
  ShowKeyBoardDll(rx.hwnd, UM_NOTIFY, 1, 0);
}

// With Ctrl or Alt latched a character key goes to the application as the key combination, and
// the latch holds for that one key: Ctrl+A reaches the editor as a control character, no "a".
TEST_F(SoftKeyboard, CtrlAndAltSendTheKeyCombinationToTheApplication) {
  const std::wstring before = editor.Text();
  const int ctrls = editor.KeyPresses(VK_CONTROL), as = editor.KeyPresses('A');
  ASSERT_TRUE(Click(FunctionKey(ek::FunctionKey::kCtrl)));
  ASSERT_TRUE(Click(CharKey(26)));  // "a"
  ASSERT_TRUE(PumpUntil([&] { return editor.KeyPresses('A') == as + 1; }, 5000));
  EXPECT_EQ(editor.KeyPresses(VK_CONTROL), ctrls + 1);
  EXPECT_TRUE(PumpUntil([&] { return editor.LogLines("char code=0x0001").size() == 1; }, 5000));
  EXPECT_TRUE(editor.LogLines("char code=0x0061").empty());
  EXPECT_EQ(editor.Text(), before);
  EXPECT_TRUE(rx.texts.empty());
  BYTE state[256];
  ASSERT_TRUE(GetKeyboardState(state));
  EXPECT_EQ(state[VK_CONTROL] & 0x80, 0);

  // Alt+X arrives as a system key (Alt held: bit 29 of its key data).
  const int xs = editor.KeyPresses('X');
  ASSERT_TRUE(Click(FunctionKey(ek::FunctionKey::kAlt)));
  ASSERT_TRUE(Click(CharKey(38)));  // "x"
  ASSERT_TRUE(PumpUntil([&] { return editor.KeyPresses('X') == xs + 1; }, 5000));
  const std::vector<std::string> x = editor.LogLines("keydown vk=0x58");
  ASSERT_FALSE(x.empty());
  const unsigned long data =
      std::strtoul(x.back().substr(x.back().find("lparam=") + 7).c_str(), nullptr, 16);
  EXPECT_NE(data & 0x20000000UL, 0u) << x.back();
  // Released after the key: the next "x" is a character again.
  ASSERT_TRUE(Click(CharKey(38)));
  ASSERT_TRUE(rx.WaitFor(1));
  EXPECT_EQ(rx.texts[0], Z("x "));
  EXPECT_EQ(editor.Text(), before);
  ExpectEditorKeptTheFocus();
}

// The properties dialog runs modally on this thread: a timer answers it from inside its loop.
int g_followShown = -1;
bool g_followWanted = true;
UINT g_answer = IDOK;
void CALLBACK AnswerProperties(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND dlg = FindWindowA("#32770", "属性");
  if (!dlg || !IsWindowVisible(dlg)) return;
  KillTimer(nullptr, timer);
  g_followShown = IsDlgButtonChecked(dlg, IDC_WINDOW_FOLLOW) == BST_CHECKED ? 1 : 0;
  CheckDlgButton(dlg, IDC_WINDOW_FOLLOW, g_followWanted ? BST_CHECKED : BST_UNCHECKED);
  SendMessageA(dlg, WM_COMMAND, g_answer, 0);
}

void RunProperties(HWND keyboard, bool follow, UINT answer) {
  g_followShown = -1;
  g_followWanted = follow;
  g_answer = answer;
  SetTimer(nullptr, 0, 20, AnswerProperties);
  SendMessageA(keyboard, WM_COMMAND, IDM_PROPERTIES, 0);  // returns when the dialog has closed
}

TEST_F(SoftKeyboard, WithoutFollowingADragMovesOnlyAFrameUntilTheRelease) {
  RunProperties(keyboard, false, IDOK);
  EXPECT_EQ(g_followShown, 1);  // the window follows until told otherwise
  RECT before;
  GetWindowRect(keyboard, &before);
  POINT p = Background();
  ASSERT_TRUE(input.MoveTo(p.x, p.y));
  ASSERT_TRUE(input.Press());
  ASSERT_TRUE(input.MoveTo(p.x - 100, p.y - 50));
  RECT during;
  GetWindowRect(keyboard, &during);
  // While the button is down the window itself must stay where it was; the whole move happens at
  // the release.
  EXPECT_EQ(during.left, before.left);
  EXPECT_EQ(during.top, before.top);
  ASSERT_TRUE(input.Release());
  RECT after;
  GetWindowRect(keyboard, &after);
  EXPECT_EQ(after.left - before.left, -100);
  EXPECT_EQ(after.top - before.top, -50);
  // "取消" leaves the setting as it was.
  RunProperties(keyboard, true, IDCANCEL);
  // 0 is what the first call stored with "OK". This call asks for 1 and cancels, and the next one
  // opens the dialog again to see that 0 is still there.
  EXPECT_EQ(g_followShown, 0);
  RunProperties(keyboard, true, IDCANCEL);
  EXPECT_EQ(g_followShown, 0);
  RunProperties(keyboard, true, IDOK);  // following again for the next test
}

// ---- the user word library ---------------------------------------------------------------------

class WordLibrary : public ExtraKit {
 protected:
  void Open() {
    dialogThread = std::thread([this] { CreateSelfDefineLib(rx.hwnd, UM_NOTIFY); });
    ASSERT_TRUE(PumpUntil(
        [&] {
          dialog = FindWindowA("#32770", "自定义词库");
          return dialog && IsWindowVisible(dialog);
        },
        10000));
    list = GetDlgItem(dialog, IDC_WORD_LIST);
    ASSERT_NE(list, nullptr);
  }
  void Close(bool withExit) {
    if (dialog) {
      if (withExit)
        Click(GetDlgItem(dialog, IDOK));
      else
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }
    PumpUntil([&] { return !IsWindow(dialog); }, 5000);
    if (dialogThread.joinable()) dialogThread.join();
  }
  void TearDown() override {
    Close(false);
    ExtraKit::TearDown();
  }
  // "增加" with this word typed into the edit and confirmed with the pointer; the list grows by
  // `grows` words.
  void Add(const char* word, int grows = 1) {
    const int before = Count();
    ASSERT_TRUE(Click(GetDlgItem(dialog, IDC_ADD)));
    HWND add = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] { return (add = FindWindowA("#32770", "增加自定义词")) && IsWindowVisible(add); },
        5000));
    SendMessageA(GetDlgItem(add, IDC_WORD_EDIT), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(word));
    ASSERT_TRUE(Click(GetDlgItem(add, IDOK)));
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(add); }, 5000));
    ASSERT_TRUE(PumpUntil([&] { return Count() == before + grows; }, 5000));
  }
  int Count() const { return static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)); }
  // The text of the library's message box over the dialog, answered with OK; empty when none
  // shows within `ms`.
  std::string AnswerBox(DWORD ms = 5000) {
    HWND box = nullptr;
    if (!PumpUntil(
            [&] {
              box = FindWindowA("#32770", "青笺墨客");
              return box && IsWindowVisible(box);
            },
            ms))
      return std::string();
    char text[1024] = "";
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    PumpUntil([&] { return !IsWindow(box); }, 5000);
    // The library hands the foreground back to the editor once the box is gone; a click made
    // before then, with no window in front, would be lost on the way.
    PumpUntil([&] { return GetForegroundWindow() == editor.frame; }, 2000);
    return text;
  }
  bool Enabled(int id) const { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

  std::thread dialogThread;
  HWND dialog = nullptr, list = nullptr;
};

TEST_F(WordLibrary, WithoutAFileItOpensEmptyAndAddingSortsTheFile) {
  Open();
  EXPECT_EQ(Count(), 0);
  EXPECT_FALSE(Enabled(IDC_REMOVE));
  EXPECT_FALSE(Enabled(IDC_MODIFY));
  EXPECT_FALSE(Enabled(IDC_SEND));
  EXPECT_TRUE(Enabled(IDC_ADD));
  Add("中国");
  const std::vector<unsigned char> one = {1, 0, 0xD6, 0xD0, 0xB9, 0xFA, 10};
  EXPECT_TRUE(PumpUntil([&] { return ReadBytes("selfdef.dat") == one; }, 5000));
  EXPECT_TRUE(Enabled(IDC_REMOVE));
  Add("北京");
  ASSERT_TRUE(PumpUntil([&] { return ReadBytes("selfdef.dat").size() == 12; }, 5000));
  const std::vector<unsigned char> first = ReadBytes("selfdef.dat");
  ASSERT_EQ(first.size(), 12u);
  EXPECT_EQ(first[0], 2);
  Close(true);
  DeleteFileA("selfdef.dat");

  // The other order gives the same file.
  Open();
  Add("北京");
  ASSERT_TRUE(PumpUntil([&] { return Count() == 1; }, 5000));
  Add("中国");
  ASSERT_TRUE(PumpUntil([&] { return Count() == 2; }, 5000));
  Close(true);
  EXPECT_EQ(ReadBytes("selfdef.dat"), first);
}

TEST_F(WordLibrary, DeletingTheLastItemsSelectsTheNewLastAndDisablesWhenEmpty) {
  ASSERT_TRUE(scvtest::WriteFileBytes("selfdef.dat", {2, 0, 'a', 'b', 10, 'c', 'd', 10}));
  Open();
  ASSERT_EQ(Count(), 2);
  SendMessageA(list, LB_SETCURSEL, 1, 0);
  ASSERT_TRUE(Click(GetDlgItem(dialog, IDC_REMOVE)));
  ASSERT_TRUE(PumpUntil([&] { return Count() == 1; }, 5000));
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(ReadBytes("selfdef.dat"), (std::vector<unsigned char>{1, 0, 'a', 'b', 10}));
  ASSERT_TRUE(Click(GetDlgItem(dialog, IDC_REMOVE)));
  ASSERT_TRUE(PumpUntil([&] { return Count() == 0; }, 5000));
  EXPECT_FALSE(Enabled(IDC_REMOVE));
  EXPECT_FALSE(Enabled(IDC_SEND));
  EXPECT_EQ(ReadBytes("selfdef.dat"), (std::vector<unsigned char>{0, 0}));
}

// The user is told once; nothing is written over the file while it cannot be read, and the
// first change after it can joins its words with the ones added meanwhile.
TEST_F(WordLibrary, AFileThatCannotBeReadIsNeverOverwrittenAndJoinedOnceItCanBe) {
  const std::vector<unsigned char> words = {1, 0, 'k', 'e', 'e', 'p', 10};
  ASSERT_TRUE(scvtest::WriteFileBytes("selfdef.dat", words));
  // Held by another opener that shares nothing while the dialog reads it.
  HANDLE held = CreateFileA("selfdef.dat", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Open();
  const std::string told = AnswerBox();
  EXPECT_NE(told.find("selfdef.dat 现在无法读取"), std::string::npos) << told;
  EXPECT_EQ(Count(), 0);
  Add("new");
  EXPECT_EQ(AnswerBox(300), "");  // once is enough
  CloseHandle(held);
  EXPECT_EQ(ReadBytes("selfdef.dat"), words);
  Add("abc", 2);  // with "keep" from the file
  const std::vector<unsigned char> joined = {3,   0,   'a', 'b', 'c', 10,  'k', 'e',
                                             'e', 'p', 10,  'n', 'e', 'w', 10};
  EXPECT_TRUE(PumpUntil([&] { return ReadBytes("selfdef.dat") == joined; }, 5000));
  EXPECT_EQ(Count(), 3);
  Close(true);
  EXPECT_EQ(ReadBytes("selfdef.dat"), joined);
}

// What can be trusted stays in the list and is written at once; the damaged bytes stay beside the
// file, a temporary file left by a killed save is gone, and the user is told once.
TEST_F(WordLibrary, ADamagedFileKeepsItsWordsAndItsBytesBesideTheNewOne) {
  // A count of 5 over two lines, one of them no text any writer leaves.
  const std::vector<unsigned char> bad = {5, 0, 'a', 'b', 10, 0x01, 0xFF, 10};
  ASSERT_TRUE(scvtest::WriteFileBytes("selfdef.dat", bad));
  ASSERT_TRUE(scvtest::WriteFileBytes("selfdef.dat.tmp", {9, 9, 9}));
  Open();
  const std::string told = AnswerBox();
  // The file is named by its whole path, where the user finds it.
  EXPECT_NE(told.find("\\selfdef.dat 已损坏。能读出的 1 个词已保留，原来的文件另存为 "),
            std::string::npos)
      << told;
  EXPECT_NE(told.find("\\selfdef.dat.bad"), std::string::npos) << told;
  // The box handed the foreground back to the application the user writes into.
  EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == editor.frame; }, 2000));
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(ReadBytes("selfdef.dat.bad"), bad);
  EXPECT_TRUE(PumpUntil(
      [&] {
        return ReadBytes("selfdef.dat") == std::vector<unsigned char>{1, 0, 'a', 'b', 10};
      },
      5000));
  EXPECT_EQ(GetFileAttributesA("selfdef.dat.tmp"), INVALID_FILE_ATTRIBUTES);
  Add("cd");
  Close(true);
  EXPECT_EQ(ReadBytes("selfdef.dat"),
            (std::vector<unsigned char>{2, 0, 'a', 'b', 10, 'c', 'd', 10}));
  EXPECT_EQ(ReadBytes("selfdef.dat.bad"), bad);
}

TEST_F(WordLibrary, ModifyingReplacesTheWordInSortedPlace) {
  ASSERT_TRUE(scvtest::WriteFileBytes("selfdef.dat", {2, 0, 'b', 10, 'd', 10}));
  Open();
  RECT item;
  SendMessageA(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
  POINT p = {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  ClientToScreen(list, &p);
  ASSERT_TRUE(input.Click(p.x, p.y));
  ASSERT_TRUE(PumpUntil([&] { return SendMessageA(list, LB_GETCURSEL, 0, 0) == 0; }, 5000));
  ASSERT_TRUE(Click(GetDlgItem(dialog, IDC_MODIFY)));
  HWND modify = nullptr;
  ASSERT_TRUE(PumpUntil(
      [&] { return (modify = FindWindowA("#32770", "修改自定义词")) && IsWindowVisible(modify); },
      5000));
  char old[16] = "";
  GetWindowTextA(GetDlgItem(modify, IDC_WORD_EDIT), old, sizeof old);
  EXPECT_STREQ(old, "b");
  SendMessageA(GetDlgItem(modify, IDC_WORD_EDIT), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("e"));
  ASSERT_TRUE(Click(GetDlgItem(modify, IDOK)));
  const std::vector<unsigned char> want = {2, 0, 'd', 10, 'e', 10};
  EXPECT_TRUE(PumpUntil([&] { return ReadBytes("selfdef.dat") == want; }, 5000));
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
}

TEST_F(WordLibrary, ALongItemIsShownInFullInTheNavyPopup) {
  const std::string longWord = "这是一个很长的自定义词列表里放不下它的全部文字";
  // Built from single characters because the count contains a zero byte, which would end a C
  // string early. The short word "a" comes first and the long one gets index 1.
  const std::string bytes = std::string{'\x02', '\0', 'a', '\n'} + longWord + "\n";
  const std::vector<unsigned char> file(bytes.begin(), bytes.end());
  ASSERT_TRUE(scvtest::WriteFileBytes("selfdef.dat", file));
  Open();
  auto clickItem = [&](int index) {
    RECT item;
    SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    POINT p = {item.left + 10, (item.top + item.bottom) / 2};
    ClientToScreen(list, &p);
    return input.Click(p.x, p.y);
  };
  HWND hint = nullptr;
  ASSERT_TRUE(clickItem(1));
  ASSERT_TRUE(PumpUntil(
      [&] { return (hint = FindWindowA(nullptr, "ExtendHint")) && IsWindowVisible(hint); }, 5000));
  RECT shown, listRect;
  GetWindowRect(hint, &shown);
  GetWindowRect(list, &listRect);
  // The popup must be wider than the list that cuts the word off, and must begin above the list's
  // lower edge.
  EXPECT_GT(shown.right - shown.left, listRect.right - listRect.left);
  EXPECT_LT(shown.top, listRect.bottom);
  ASSERT_TRUE(clickItem(0));  // a short item: no popup
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(hint); }, 5000));
}

TEST_F(WordLibrary, SendingAWordDeliversItCharacterByCharacterToTheEditorsSide) {
  ASSERT_TRUE(scvtest::WriteFileBytes(
      "selfdef.dat", {2, 0, 0xD6, 0xD0, 0xBB, 0xAA, 0xC8, 0xCB, 10, 'a', 0xB0, 0xA1, 10}));
  Open();
  // 中华人 sorts after a啊.
  SendMessageA(list, LB_SETCURSEL, 1, 0);
  ASSERT_TRUE(Click(GetDlgItem(dialog, IDC_SEND)));
  ASSERT_TRUE(rx.WaitFor(3));
  EXPECT_EQ(rx.texts[0], Z("中"));
  EXPECT_EQ(rx.texts[1], Z("华"));
  EXPECT_EQ(rx.texts[2], Z("人"));
  // The click gave the foreground back to the application the word is for.
  EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == editor.frame; }, 2000));
  EXPECT_TRUE(IsWindow(dialog));  // the dialog stays open

  SendMessageA(list, LB_SETCURSEL, 0, 0);
  ASSERT_TRUE(Click(GetDlgItem(dialog, IDC_SEND)));
  ASSERT_TRUE(rx.WaitFor(5));
  EXPECT_EQ(rx.texts[3], Z("a "));
  EXPECT_EQ(rx.texts[4], Z("啊"));
}

TEST_F(WordLibrary, AWordAddedWithoutTheDialogIsOfferedByThePopupAtOnce) {
  // The association data beside the program, the user words here.
  for (const char* name : {"wordchain.dat", "wordchain.idx"})
    ASSERT_TRUE(CopyFileA((home + name).c_str(), name, FALSE)) << name;
  ASSERT_EQ(InitMultiThink(rx.hwnd, editor.frame, UM_NOTIFY), 1);
  AddNewWord("北京大学");
  ASSERT_EQ(ReadBytes("selfdef.dat").size(), 2u + 8 + 1);
  ASSERT_EQ(MultiThink(0xB1 | 0xB1 << 8), 1);  // 北
  // The user word is the first row: picking it sends the rest of the word.
  HWND popup = nullptr;
  for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
    if (GetWindow(w, GW_OWNER) == editor.frame && IsWindowVisible(w) &&
        GetDlgItem(w, WORDCHAIN_POPUP_LIST))
      popup = w;
  ASSERT_NE(popup, nullptr);
  POINT row = {10, 9};
  ClientToScreen(GetDlgItem(popup, WORDCHAIN_POPUP_LIST), &row);
  ASSERT_TRUE(input.Click(row.x, row.y));
  ASSERT_TRUE(rx.WaitFor(3));
  EXPECT_EQ(rx.texts[0], Z("京"));
  EXPECT_EQ(rx.texts[1], Z("大"));
  EXPECT_EQ(rx.texts[2], Z("学"));
  EXPECT_EQ(ExitMultiThink(), 1);
  DeleteFileA("wordchain.dat");
  DeleteFileA("wordchain.idx");
}

}  // namespace
