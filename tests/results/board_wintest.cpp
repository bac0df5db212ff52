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
    // Every test starts from the dictionary's own lists: no pairs learned by an earlier run.
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, MAX_PATH);
    DeleteFileA((std::string(windows) + "\\assoclearn.dat").c_str());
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
  HWND balloon = nullptr;
  EXPECT_TRUE(PumpUntil(
      [&] {
        balloon = FindWindowA(nullptr, "Hint");
        while (balloon && !IsWindowVisible(balloon))
          balloon = FindWindowExA(nullptr, balloon, nullptr, "Hint");
        return balloon != nullptr;
      },
      3000));
  EXPECT_TRUE(EditorShows(L"中"));
  EXPECT_EQ(editor.FocusInEditor(), editor.edit);
}

TEST_F(Board, ItsKeysAreWrittenWhenItGoes) {
  profile.ClearWrites();
  bar.reset();
  ASSERT_NE(profile.Find("BoardWin", "窗口跟随"), nullptr);
  EXPECT_EQ(*profile.Find("BoardWin", "窗口左上角的x坐标"), "1");
  EXPECT_EQ(*profile.Find("BoardWin", "窗口左上角的y坐标"), "31");
  EXPECT_EQ(*profile.Find("BoardWin", "是否显示按钮提示"), "1");
}

// The result line tells the kernel what it sent: a near tie between 土 and 士 follows the
// character before it (领土, 博士), and ranks as written alone once a Backspace or an Enter has
// gone out; with "利用联想调整结果状态" 0 the engine's order stands.
TEST_F(Board, TheKernelRanksByTheCharacterTheResultLineSent) {
  ASSERT_NE(SCInitRecognitionKernel(), 0);
  const int personal = SCUsePersonalSamples(0);
  std::vector<short> tie;
  for (const std::vector<short>& s :
       std::vector<std::vector<short>>{{13, 35, 87, 35}, {50, 8, 50, 90}, {17, 90, 83, 90}}) {
    tie.insert(tie.end(), s.begin(), s.end());
    tie.insert(tie.end(), {-1, 0});
  }
  tie.insert(tie.end(), {-1, -1});
  tie.resize(2 * (SC_MAX_POINTS + 8), 0);
  auto first = [&] {
    char slot[SC_RESULT_SLOT];
    return SCCharacterRecognize(tie.data(), slot, SC_RANGE_HANZI) > 0 ? std::string(slot, 2)
                                                                      : std::string();
  };
  SCSetRecognitionContext(nullptr, nullptr, 1);
  const std::string alone = first();
  SCSetRecognitionContext(nullptr, nullptr, 0);
  const std::string engine = first();

  // Written alone, and by the engine alone, it is 士; after 领, 土: each check below can tell.
  ASSERT_EQ(alone, "士");
  ASSERT_EQ(engine, "士");

  board->OnCommand(scv::IDN_BOARD_OPTION, 11);  // "利用联想调整结果状态" on
  board->Recognised("博");
  ASSERT_TRUE(EditorShows(L"博"));
  EXPECT_EQ(first(), "士");
  board->Recognised("领");
  ASSERT_TRUE(EditorShows(L"博领"));
  EXPECT_EQ(first(), "土");
  board->AddText("\x08\x0E");
  ASSERT_TRUE(EditorShows(L"博"));
  EXPECT_EQ(first(), alone);
  board->Recognised("领");
  board->AddText("\x0D\x1C");
  ASSERT_TRUE(EditorShows(L"博领\r\n"));
  EXPECT_EQ(first(), alone);
  board->Recognised("领");
  ASSERT_TRUE(EditorShows(L"博领\r\n领"));
  EXPECT_EQ(first(), "土");
  board->OnCommand(scv::IDN_BOARD_OPTION, 12);  // off
  EXPECT_EQ(first(), engine);
  EXPECT_EQ(GetForegroundWindow(), editor.frame);
  SCUsePersonalSamples(personal);
  SCExitRecognitionKernel();
}
