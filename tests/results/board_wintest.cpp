// The result board in the real main window, sending to a foreign editor: an association pick is
// sent and the bar offers what follows it, and with "利用联想调整结果状态" the pairs the user
// writes come first in the association bar.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "assocdict32.h"
#include "bar/app_settings.h"
#include "bar/main_bar.h"
#include "bar/profile.h"
#include "bar/speech_link.h"
#include "foreign_editor.h"
#include "fw_res.h"
#include "pen_paths.h"
#include "real_input.h"
#include "win_test_util.h"
#include "results/board_rules.h"
#include "results/board_window.h"
#include "results/select_bar.h"
#include "screcog.h"
#include "writing/ink_store.h"

using scvtest::ForeignEditor;
using scvtest::PumpUntil;

namespace {

std::string Followers(const char* ch) {
  char list[500] = "";
  if (GetThinkWord(scv::UnitCode(ch), list, sizeof list, 0) < 0) return "";
  return list;
}

class Board : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(editor.frame, nullptr) << "the target editor did not start";
    // Every test starts from the dictionary's own lists: no pairs learned by an earlier run
    // (kept beside the test, a portable copy in a writable folder).
    DeleteFileA("assoclearn.dat");
    settings.reset(new scv::CAppSettings(profile, {0, 0, 1024, 768},
                                         std::vector<std::string>(scv::kHotKeyCount)));
    settings->initX = 500;
    settings->initY = 40;
    settings->adjustByAssocState = 0;
    bar.reset(new scv::CMainBar(*settings, store, LoadIcon(nullptr, IDI_APPLICATION)));
    ASSERT_TRUE(bar->Create());
    ShowWindow(*bar, SW_SHOWNOACTIVATE);
    board = bar->Board();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(editor.Prepare(L""));
  }

  bool EditorShows(const std::wstring& text) {
    return PumpUntil([&] { return editor.Text() == text; }, 10000);
  }
  static std::string Shown(scv::CSelectBar& bar) { return bar.Text(); }
  // The balloon on the screen (the hint windows are many, one shown), within 3 s.
  static HWND ShownBalloon() {
    HWND balloon = nullptr;
    PumpUntil(
        [&] {
          balloon = FindWindowA(nullptr, "Hint");
          while (balloon && !IsWindowVisible(balloon))
            balloon = FindWindowExA(nullptr, balloon, nullptr, "Hint");
          return balloon != nullptr;
        },
        3000);
    return balloon;
  }

  ForeignEditor editor;
  scv::MemoryProfile profile;
  std::unique_ptr<scv::CAppSettings> settings;
  scv::CInkStore store;
  std::unique_ptr<scv::CMainBar> bar;
  scv::CBoardWindow* board = nullptr;
};

TEST_F(Board, AnAssociationPickIsSentAndTheBarOffersItsFollowers) {
  board->Recognised("中国人");
  ASSERT_TRUE(EditorShows(L"中"));
  const std::string after = Followers("中");
  ASSERT_GE(after.size(), 2u) << "no association list for 中";
  EXPECT_EQ(Shown(board->AssociationBar()), after.substr(0, 22));
  EXPECT_EQ(Shown(board->CandidateBar()), "中国人");

  const std::string picked = after.substr(0, 2);
  const unsigned unit = scv::UnitCode(picked.c_str());
  board->OnCommand(scv::IDN_BAR_PICK,
                   static_cast<LPARAM>((unit << 16) | scv::CBoardWindow::kAssociationBarId));
  wchar_t wide[2] = {};
  MultiByteToWideChar(936, 0, picked.c_str(), 2, wide, 1);
  ASSERT_TRUE(EditorShows(std::wstring(L"中") + wide[0]));
  EXPECT_EQ(Shown(board->AssociationBar()), Followers(picked.c_str()).substr(0, 22));
  EXPECT_EQ(GetForegroundWindow(), editor.frame);
}

// With "多字词" on the word popup offers the words of the character sent; a candidate picked in
// its place takes the popup with it (丌 begins no word: the popup goes).
TEST_F(Board, TheWordPopupFollowsAPickedCandidate) {
  settings->multiAssocState = 1;
  board->Recognised("中丌");
  ASSERT_TRUE(EditorShows(L"中"));
  HWND popup = nullptr;
  ASSERT_TRUE(PumpUntil(
      [&] { return (popup = FindWindowA("Afx:0:0:0:0", "")) && IsWindowVisible(popup); }, 5000))
      << "no words offered for 中";
  const std::string picked = "丌";
  const unsigned unit = scv::UnitCode(picked.c_str());
  board->OnCommand(scv::IDN_BAR_PICK,
                   static_cast<LPARAM>((unit << 16) | scv::CBoardWindow::kCandidateBarId));
  ASSERT_TRUE(EditorShows(L"丌"));
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(popup); }, 5000))
      << "the popup still offers the words of 中";
}

TEST_F(Board, PairsTheUserWritesComeFirstWhenResultsFollowTheAssociations) {
  settings->adjustByAssocState = 1;
  // 墨 is no common follower of 笔; written after it, it becomes the first.
  ASSERT_NE(Followers("笔").substr(0, 2), "墨");
  board->Recognised("笔");
  board->Recognised("墨");
  ASSERT_TRUE(EditorShows(L"笔墨"));
  board->Recognised("笔");
  ASSERT_TRUE(EditorShows(L"笔墨笔"));
  EXPECT_EQ(Shown(board->AssociationBar()).substr(0, 2), "墨");
}

// A stand-in speech panel on this thread that counts the bytes echoed to it.
class EchoCounter {
 public:
  EchoCounter() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ScvEchoCounter";
    RegisterClassA(&wc);
    hwnd = CreateWindowA("ScvEchoCounter", scv::kSpeechPanelTitle, WS_POPUP, 0, 0, 1, 1, nullptr,
                         nullptr, wc.hInstance, nullptr);
    bytes.clear();
  }
  ~EchoCounter() { DestroyWindow(hwnd); }
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == scv::kSpeechEchoMessage) bytes.push_back(static_cast<char>(wParam));
    return DefWindowProcA(h, msg, wParam, lParam);
  }
  HWND hwnd;
  static std::string bytes;
};
std::string EchoCounter::bytes;

// Another program's hold on the clipboard: open for 400 ms, `event` set once it is open.
DWORD WINAPI HoldClipboard(LPVOID event) {
  if (!OpenClipboard(nullptr)) return 1;
  SetEvent(static_cast<HANDLE>(event));
  Sleep(400);
  CloseClipboard();
  return 0;
}

}  // namespace

namespace {

TEST_F(Board, WithNoApplicationInFrontACharacterWaitsForTheNext) {
  SetForegroundWindow(*bar);  // only the program's own window in front, as at start-up
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == bar->GetSafeHwnd(); }, 5000));
  board->Recognised("中");
  ASSERT_TRUE(board->ResultLine().Sending());  // waiting, not lost
  ASSERT_TRUE(editor.Prepare(L""));
  board->Recognised("国");
  EXPECT_TRUE(EditorShows(L"中国")) << "the editor shows the wrong text";
}

}  // namespace

TEST_F(Board, TextWaitingForABusyClipboardIsEchoedOnceWhenSent) {
  EchoCounter speech;
  ASSERT_NE(speech.hwnd, nullptr);
  // Another program holds the clipboard for a while: the board tries again every tick.
  HANDLE opened = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE holder = CreateThread(nullptr, 0, HoldClipboard, opened, 0, nullptr);
  ASSERT_EQ(WaitForSingleObject(opened, 5000), WAIT_OBJECT_0);
  board->Recognised("中");
  EXPECT_TRUE(EditorShows(L"中"));
  WaitForSingleObject(holder, 5000);
  CloseHandle(holder);
  CloseHandle(opened);
  scvtest::PumpFor(100);
  EXPECT_EQ(EchoCounter::bytes, "中") << "echoed at every try";
}

TEST_F(Board, RecognisingAgainReplacesTheSentCharacterWithTheSecondAnswer) {
  ASSERT_TRUE(SCInitRecognitionKernel());
  const std::vector<scvtest::PenPath> paths = scvtest::LoadPenPaths();
  const scvtest::PenPath* path = scvtest::FindPenPath(paths, "大");
  ASSERT_NE(path, nullptr);
  for (const auto& stroke : path->strokes) {
    store.BeginStroke();
    for (const POINT& p : stroke) {
      const POINT q = scvtest::PenPointInBox(p, 200, 200);
      store.AddPoint(q.x, q.y);
    }
    store.EndStroke(false);
  }
  const std::vector<int16_t> points = store.PointBuffer(0);
  char first[SC_RESULT_SLOT] = "", again[SC_RESULT_SLOT] = "";
  ASSERT_GT(SCCharacterRecognize(points.data(), first, SC_RANGE_HANZI), 0);
  ASSERT_GT(SCReCharacterRecognize(points.data(), again), 0);
  store.Reset();  // as after a box character: the strokes stay readable for a second answer

  board->Recognised(first);
  ASSERT_TRUE(EditorShows(fw::GbkToWide(std::string(first, 2))));
  const int backspaces = editor.KeyPresses(VK_BACK);
  SendMessageA(*bar, WM_COMMAND, 403, 0);
  // The character goes and the second answer's best takes its place.
  ASSERT_TRUE(PumpUntil([&] { return editor.KeyPresses(VK_BACK) == backspaces + 1; }, 5000));
  EXPECT_TRUE(EditorShows(fw::GbkToWide(std::string(again, 2))));
  EXPECT_EQ(board->CandidateBar().Text(), again);
  SCExitRecognitionKernel();
}

TEST_F(Board, InPinyinModeTheReadingsOfTheLastCharacterAreShown) {
  settings->pinyinMode = 1;
  board->Recognised("中");
  const std::string readings = board->ResultLine().PinyinText();
  EXPECT_EQ(readings, "拼音：zhōng zhòng");
  // In a balloon of ours on the screen, the editor keeping the focus.
  EXPECT_NE(ShownBalloon(), nullptr);
  EXPECT_TRUE(EditorShows(L"中"));
  EXPECT_EQ(editor.FocusInEditor(), editor.edit);
}

// 好 reads "hǎo hāo hào". The CJK font here has empty outlines for ǎ ǒ ǐ ǔ ǚ ǜ: the balloon
// writes them in a font that draws them, so where ǎ stands (after "拼音：h") there is ink.
TEST_F(Board, TheReadingsBalloonDrawsTheThirdTone) {
  settings->pinyinMode = 1;
  board->Recognised("好");
  ASSERT_EQ(board->ResultLine().PinyinText(), "拼音：hǎo hāo hào");
  HWND balloon = ShownBalloon();
  ASSERT_NE(balloon, nullptr);
  RECT r, under;
  GetWindowRect(balloon, &r);
  GetWindowRect(*board, &under);
  const int w = r.right - r.left, h = r.bottom - r.top;
  // The balloon as drawn: its pixels, top row first.
  HDC dc = GetDC(balloon);
  HDC mem = CreateCompatibleDC(dc);
  BITMAPINFO info = {};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP shot = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, shot);
  BitBlt(mem, 0, 0, w, h, dc, 0, 0, SRCCOPY);
  // Where the text starts (the body's corner half in, 2 below its top) and where ǎ does: the
  // system font draws "拼音：h".
  SIZE lead = {0, 0};
  GetTextExtentPoint32W(dc, L"拼音：h", 4, &lead);
  SelectObject(mem, old);
  DeleteDC(mem);
  ReleaseDC(balloon, dc);
  const bool below = r.top > under.bottom;
  const int textTop = below ? 18 : 2, x0 = 4 + lead.cx;
  int ink = 0;
  const DWORD* px = static_cast<const DWORD*>(bits);
  for (int y = textTop; y < textTop + 16 && y < h; ++y)
    for (int x = x0; x < x0 + 5 && x < w; ++x) {
      const DWORD p = px[y * w + x];
      ink += ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 140;
    }
  DeleteObject(shot);
  EXPECT_GE(ink, 6) << "no ink where the balloon's ǎ stands, x " << x0;
}

TEST_F(Board, ItsKeysAreWrittenWhenItGoes) {
  profile.ClearWrites();
  bar.reset();
  ASSERT_NE(profile.Find("BoardWin", "窗口跟随"), nullptr);
  EXPECT_EQ(*profile.Find("BoardWin", "窗口左上角的x坐标"), "1");
  EXPECT_EQ(*profile.Find("BoardWin", "窗口左上角的y坐标"), "31");
  EXPECT_EQ(*profile.Find("BoardWin", "是否显示按钮提示"), "1");
}
