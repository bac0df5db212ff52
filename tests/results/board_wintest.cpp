// The result board in the real main window, sending to a foreign editor: an association pick is
// sent and the bar offers what follows it, and with "利用联想调整结果状态" the pairs the user
// writes come first in the association bar. Under real pointer input every cell a pick bar shows
// takes its click, the association pages reach the whole list, the board's menu checks the bars
// shown and option 4 switches the text buttons' balloons.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "assocdict32.h"
#include "app_settings.h"
#include "bar/main_bar.h"
#include "profile.h"
#include "bar/speech_link.h"
#include "foreign_editor.h"
#include "near_tie.h"
#include "fw_rect.h"
#include "fw_res.h"
#include "pen_paths.h"
#include "real_input.h"
#include "res/resource.h"
#include "results/board_rules.h"
#include "results/board_window.h"
#include "results/pick_cells.h"
#include "results/select_bar.h"
#include "win_test_util.h"
#include "screcog.h"
#include "writing/ink_store.h"

using scv::CBoardWindow;
using scvtest::CentreOnScreen;
using scvtest::ForeignEditor;
using scvtest::PumpUntil;
using scvtest::RealInput;

namespace {

// The program's bitmap `name` as a bitmap button of `button`'s size paints it.
std::vector<COLORREF> PaintedAs(const char* name, HWND button) {
  RECT r;
  GetClientRect(button, &r);
  std::vector<COLORREF> pixels;
  HBITMAP picture = LoadBitmapA(fw::ModuleInstance(), name);
  BITMAP info;
  if (!picture || !GetObjectA(picture, sizeof info, &info)) return pixels;
  HDC screen = GetDC(nullptr);
  HDC canvas = CreateCompatibleDC(screen), source = CreateCompatibleDC(screen);
  HBITMAP sheet = CreateCompatibleBitmap(screen, r.right, r.bottom);
  HGDIOBJ oldSheet = SelectObject(canvas, sheet), oldPicture = SelectObject(source, picture);
  StretchBlt(canvas, 2, 2, r.right - 4, r.bottom - 4, source, 0, 0, info.bmWidth, info.bmHeight,
             SRCCOPY);
  for (int y = 2; y < r.bottom - 2; y += 2)
    for (int x = 2; x < r.right - 2; x += 2) pixels.push_back(GetPixel(canvas, x, y));
  SelectObject(source, oldPicture);
  SelectObject(canvas, oldSheet);
  DeleteObject(sheet);
  DeleteObject(picture);
  DeleteDC(source);
  DeleteDC(canvas);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// The picks the bars report to the board, taken before the board acts on them.
class PickRecorder {
 public:
  struct Pick {
    UINT bar;
    unsigned unit;
  };
  explicit PickRecorder(HWND board) : m_board(board) {
    s_self = this;
    m_old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(board, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
  }
  ~PickRecorder() {
    SetWindowLongPtrA(m_board, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_old));
    s_self = nullptr;
  }
  std::vector<Pick> picks;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && LOWORD(wParam) == IDN_BAR_PICK) {
      s_self->picks.push_back({LOWORD(lParam), HIWORD(lParam)});
      return 0;
    }
    return CallWindowProcA(s_self->m_old, hwnd, msg, wParam, lParam);
  }
  static PickRecorder* s_self;
  HWND m_board;
  WNDPROC m_old;
};
PickRecorder* PickRecorder::s_self = nullptr;

std::string Followers(const char* ch) {
  char list[500] = "";
  if (GetThinkWord(scv::UnitCode(ch), list, sizeof list, 0) < 0) return "";
  return list;
}

class Board : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(input.ok());
    ASSERT_TRUE(input.MoveTo(1000, 740));  // far from every window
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

  // The bytes of an association page: what the association bar shows of a list.
  size_t AssociationPage() const {
    const int c = board->CellSize();
    return static_cast<size_t>(scv::AssociationPageBytes(c, scv::BoardWidth(c)));
  }

  // Onto the cell as a hand comes (the bar sees the pointer arrive, then where it is), a click.
  bool ClickCell(HWND bar, int index) {
    const int c = board->CellSize();
    POINT p = {scv::PickCellLeft(index, c) + c / 2, 1 + c / 2};
    ClientToScreen(bar, &p);
    return input.MoveTo(p.x - 2, p.y) && input.MoveTo(p.x, p.y) && input.Press() && input.Release();
  }
  // Whether the cell's character is on the screen: pixels inside the cell that are not the
  // bar's background.
  bool CellShowsText(HWND bar, int index) {
    scvtest::PumpPending();
    const int c = board->CellSize();
    POINT p = {scv::PickCellLeft(index, c), 1};
    ClientToScreen(bar, &p);
    HDC screen = GetDC(nullptr);
    int marks = 0;
    for (int y = 2; y < c - 2; ++y)
      for (int x = 2; x < c - 2; ++x)
        if (GetPixel(screen, p.x + x, p.y + y) != static_cast<COLORREF>(settings->barColor))
          ++marks;
    ReleaseDC(nullptr, screen);
    return marks > 0;
  }
  // Every whole cell the bar shows shows its character and reports its own unit from that bar.
  void ClickEveryCell(scv::CSelectBar& bar, UINT id, PickRecorder& recorder) {
    ASSERT_TRUE(IsWindowVisible(bar)) << id;
    RECT client;
    GetClientRect(bar, &client);
    const std::string text = bar.Text();
    const int cells = std::min(static_cast<int>(text.size() / 2),
                               scv::PickBarCells(client.right, board->CellSize()));
    ASSERT_GE(cells, 9) << id;
    // A cell past the text shows nothing.
    if (cells < scv::PickBarCells(client.right, board->CellSize())) {
      EXPECT_FALSE(CellShowsText(bar, cells)) << "bar " << id;
    }
    for (int i = 0; i < cells; ++i) {
      EXPECT_TRUE(CellShowsText(bar, i)) << "bar " << id << ", cell " << i << " covered";
      recorder.picks.clear();
      ASSERT_TRUE(ClickCell(bar, i));
      ASSERT_EQ(recorder.picks.size(), 1u) << "bar " << id << ", cell " << i << " took no click";
      EXPECT_EQ(recorder.picks[0].bar, id) << i;
      EXPECT_EQ(recorder.picks[0].unit, scv::UnitCode(&text[2 * i])) << "bar " << id << ", " << i;
    }
  }
  bool ClickButton(HWND button) {
    const POINT p = CentreOnScreen(button);
    return input.MoveTo(p.x, p.y) && input.Press() && input.Release();
  }

  RealInput input;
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
  EXPECT_EQ(Shown(board->AssociationBar()), after.substr(0, AssociationPage()));
  EXPECT_EQ(Shown(board->CandidateBar()), "中国人");

  const std::string picked = after.substr(0, 2);
  const unsigned unit = scv::UnitCode(picked.c_str());
  board->OnCommand(IDN_BAR_PICK,
                   static_cast<LPARAM>((unit << 16) | scv::CBoardWindow::kAssociationBarId));
  wchar_t wide[2] = {};
  MultiByteToWideChar(936, 0, picked.c_str(), 2, wide, 1);
  ASSERT_TRUE(EditorShows(std::wstring(L"中") + wide[0]));
  EXPECT_EQ(Shown(board->AssociationBar()), Followers(picked.c_str()).substr(0, AssociationPage()));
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
  board->OnCommand(IDN_BAR_PICK,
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
    if (msg == UM_SPEECH_ECHO) bytes.push_back(static_cast<char>(wParam));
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
  // No application to send to, as at start-up: the only one there is has gone from the screen.
  ShowWindow(editor.frame, SW_HIDE);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(editor.frame); }, 5000));
  board->Recognised("中");
  ASSERT_TRUE(board->ResultLine().Sending());  // waiting, not lost
  ShowWindow(editor.frame, SW_SHOWNOACTIVATE);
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

// The user's own clipboard text passes the sending unharmed: back on the clipboard once the
// character has been pasted, in the result line's clipboard port as in the session's rules.
TEST_F(Board, TheUsersClipboardTextIsBackAfterSending) {
  auto clipboardText = []() {
    std::wstring text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
      if (const wchar_t* p = static_cast<const wchar_t*>(GlobalLock(data))) text = p;
      GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
  };
  const std::wstring mine = L"用户自己的";
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (mine.size() + 1) * sizeof(wchar_t));
  ASSERT_NE(mem, nullptr);
  std::memcpy(GlobalLock(mem), mine.c_str(), (mine.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(mem);
  ASSERT_NE(SetClipboardData(CF_UNICODETEXT, mem), nullptr);
  CloseClipboard();
  board->Recognised("中");
  ASSERT_TRUE(EditorShows(L"中"));
  EXPECT_TRUE(PumpUntil([&] { return clipboardText() == mine; }, 5000))
      << "the clipboard holds the sent run, not the user's text";
  EXPECT_FALSE(board->ResultLine().Sending());
  EXPECT_EQ(GetForegroundWindow(), editor.frame);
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

  // The button says by its state and its picture whether there is a character to recognise
  // again: not before the first, nor after a second answer or a typed character.
  HWND button = GetDlgItem(*bar, scv::CFlyBar::kRerecogniseButtonId);
  ASSERT_NE(button, nullptr);
  const std::vector<COLORREF> enabled = PaintedAs("ZHUAGNU", button),
                              disabled = PaintedAs("ZHAGNU", button);
  ASSERT_FALSE(enabled.empty());
  ASSERT_NE(enabled, disabled);
  auto expectButton = [&](bool on, const char* when) {
    EXPECT_EQ(IsWindowEnabled(button) != FALSE, on) << when;
    EXPECT_TRUE(scvtest::ScreenPicture(button) == (on ? enabled : disabled)) << when;
  };
  expectButton(false, "at the start");
  board->Recognised(first);
  ASSERT_TRUE(EditorShows(fw::GbkToWide(std::string(first, 2))));
  expectButton(true, "after a recognised character");
  const int backspaces = editor.KeyPresses(VK_BACK);
  SendMessageA(*bar, WM_COMMAND, ID_BOARD_RERECOGNISE, 0);
  // The character goes and the second answer's best takes its place.
  ASSERT_TRUE(PumpUntil([&] { return editor.KeyPresses(VK_BACK) == backspaces + 1; }, 5000));
  EXPECT_TRUE(EditorShows(fw::GbkToWide(std::string(again, 2))));
  EXPECT_EQ(board->CandidateBar().Text(), again);
  expectButton(false, "after recognising again");
  board->Recognised(first);
  expectButton(true, "after the next recognised character");
  board->AddText("，");
  expectButton(false, "after a typed character");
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

// As at a first start (the association bar off) the symbol bar lies right under the candidates;
// then with the association bar between them.
TEST_F(Board, EveryCellAPickBarShowsTakesItsClick) {
  ASSERT_FALSE(board->AssociationShown());
  board->Recognised("中国人大天夫太犬尤龙");
  ASSERT_TRUE(EditorShows(L"中"));
  board->ShowSymbols();
  {
    PickRecorder recorder(*board);
    ClickEveryCell(board->CandidateBar(), CBoardWindow::kCandidateBarId, recorder);
    ClickEveryCell(board->SymbolBar(), CBoardWindow::kSymbolBarId, recorder);
  }
  board->OnCommand(ID_BOARD_ASSOCIATION, 0);
  ASSERT_TRUE(board->AssociationShown());
  {
    PickRecorder recorder(*board);
    ClickEveryCell(board->CandidateBar(), CBoardWindow::kCandidateBarId, recorder);
    ClickEveryCell(board->AssociationBar(), CBoardWindow::kAssociationBarId, recorder);
    ClickEveryCell(board->SymbolBar(), CBoardWindow::kSymbolBarId, recorder);
  }
  EXPECT_EQ(GetForegroundWindow(), editor.frame);
  EXPECT_EQ(editor.FocusInEditor(), editor.edit);
}

TEST_F(Board, TheAssociationPagesReachTheWholeList) {
  board->OnCommand(ID_BOARD_ASSOCIATION, 0);
  board->Recognised("中");
  ASSERT_TRUE(EditorShows(L"中"));
  const std::string list = Followers("中");
  const size_t page = AssociationPage();
  ASSERT_GT(list.size(), 2 * page) << "too few followers of 中 for three pages";
  HWND prev = GetDlgItem(*board, CBoardWindow::kAssocPrevId);
  HWND next = GetDlgItem(*board, CBoardWindow::kAssocNextId);
  ASSERT_TRUE(IsWindowVisible(prev) && IsWindowVisible(next));
  EXPECT_FALSE(IsWindowEnabled(prev));
  ASSERT_TRUE(IsWindowEnabled(next));
  // Page by page with "Next" to the end of the list, every character once.
  std::string seen = board->AssociationBar().Text();
  for (int pages = 1; IsWindowEnabled(next) && pages < 60; ++pages) {
    const std::string before = board->AssociationBar().Text();
    ASSERT_TRUE(ClickButton(next));
    ASSERT_TRUE(PumpUntil([&] { return board->AssociationBar().Text() != before; }, 3000));
    seen += board->AssociationBar().Text();
    EXPECT_LE(board->AssociationBar().Text().size(), page);
    EXPECT_TRUE(IsWindowEnabled(prev));
  }
  EXPECT_EQ(seen, list);
  // Back one page; a character picked there is sent and its own list starts on its first page.
  ASSERT_TRUE(ClickButton(prev));
  ASSERT_TRUE(PumpUntil([&] { return IsWindowEnabled(next) != FALSE; }, 3000));
  const std::string shown = board->AssociationBar().Text();
  ASSERT_GE(shown.size(), 4u);
  ASSERT_TRUE(ClickCell(board->AssociationBar(), 1));
  ASSERT_TRUE(EditorShows(L"中" + fw::GbkToWide(shown.substr(2, 2))));
  EXPECT_EQ(Shown(board->AssociationBar()),
            Followers(shown.substr(2, 2).c_str()).substr(0, AssociationPage()));
  EXPECT_FALSE(IsWindowEnabled(prev));
  EXPECT_EQ(GetForegroundWindow(), editor.frame);
  EXPECT_EQ(editor.FocusInEditor(), editor.edit);
}

struct MenuMarks {
  int item;  // the item to choose once read: 0 the first, 1 the second
  bool read, association, symbols;
};

// While a menu is open this thread is inside its loop: another one reads its check marks, then
// chooses an item with the pointer (again while the menu stays, as a user would), and closes the
// menu with Escape if that never takes.
DWORD WINAPI ReadMarksAndChoose(LPVOID param) {
  MenuMarks& marks = *static_cast<MenuMarks*>(param);
  HWND menu = nullptr;
  for (int i = 0; i < 250; ++i, Sleep(20)) {
    menu = FindWindowA("#32768", nullptr);
    if (!menu || !IsWindowVisible(menu)) continue;
    if (!marks.read) {
      HMENU items = reinterpret_cast<HMENU>(SendMessageA(menu, MN_GETHMENU, 0, 0));
      if (!items) continue;
      marks.association = (GetMenuState(items, ID_ASSOC_WORDS, MF_BYCOMMAND) & MF_CHECKED) != 0;
      marks.symbols = (GetMenuState(items, ID_SYMBOL_BOX, MF_BYCOMMAND) & MF_CHECKED) != 0;
      marks.read = true;
    }
    RECT m;
    GetWindowRect(menu, &m);
    char args[64];
    wsprintfA(args, "mousemove %ld %ld click 1", m.left + 20,
              m.top + (m.bottom - m.top) * (1 + 2 * marks.item) / 4);
    if (!RealInput::Xdotool(args)) break;
    for (int j = 0; j < 50 && IsWindowVisible(menu); ++j) Sleep(20);
    if (!IsWindowVisible(menu)) return 0;
  }
  if (menu && IsWindowVisible(menu)) PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0);
  return 1;
}

TEST_F(Board, ItsMenuChecksTheBarsShown) {
  const struct {
    bool association, symbols;
    int choose;  // and what choosing it leaves
  } steps[] = {{false, false, 0}, {true, false, 1}, {true, true, 0}, {false, true, 1}};
  for (const auto& step : steps) {
    ASSERT_EQ(board->AssociationShown(), step.association);
    ASSERT_EQ(board->SymbolsShown(), step.symbols);
    RECT r;
    GetWindowRect(*board, &r);
    ASSERT_TRUE(input.MoveTo(r.right - 6, r.top + 6));  // right of the candidate bar
    MenuMarks marks = {step.choose, false, false, false};
    HANDLE reader = CreateThread(nullptr, 0, ReadMarksAndChoose, &marks, 0, nullptr);
    ASSERT_TRUE(RealInput::Xdotool("click 3"));
    const bool association = step.choose == 0 ? !step.association : step.association;
    const bool symbols = step.choose == 1 ? !step.symbols : step.symbols;
    EXPECT_TRUE(PumpUntil(
        [&] {
          return board->AssociationShown() == association && board->SymbolsShown() == symbols;
        },
        8000));
    EXPECT_EQ(WaitForSingleObject(reader, 8000), WAIT_OBJECT_0);
    DWORD chosen = 1;
    GetExitCodeThread(reader, &chosen);
    CloseHandle(reader);
    EXPECT_EQ(chosen, 0u) << "the menu did not take the choice";
    ASSERT_TRUE(marks.read) << "no menu";
    EXPECT_EQ(marks.association, step.association);
    EXPECT_EQ(marks.symbols, step.symbols);
  }
  EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == editor.frame; }, 3000));
  EXPECT_EQ(editor.FocusInEditor(), editor.edit);
}

// Option 4 switches the balloons of the text buttons (the signature window's), also of buttons
// made after it, whatever existed before.
TEST_F(Board, OptionFourSwitchesTheTextButtonsBalloons) {
  board->OnCommand(IDN_BOARD_OPTION, 4);  // off
  HWND host = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "STATIC", "", WS_POPUP, 600, 400,
                              200, 80, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(host, nullptr);
  ShowWindow(host, SW_SHOWNOACTIVATE);
  {
    toolwin::CHintButton button;
    ASSERT_TRUE(button.Create("发送", WS_VISIBLE, RECT{10, 10, 90, 40}, host, 1));
    button.SetHint(1, "送出");
    HWND balloon = button.Hover().Balloon()->GetSafeHwnd();
    ASSERT_NE(balloon, nullptr);
    const POINT on = CentreOnScreen(button);
    ASSERT_TRUE(input.MoveTo(on.x, on.y));
    EXPECT_FALSE(PumpUntil([&] { return IsWindowVisible(balloon) != FALSE; }, 1000))
        << "a balloon with the hints off";
    board->OnCommand(IDN_BOARD_OPTION, 4);  // on
    ASSERT_TRUE(input.MoveTo(on.x + 3, on.y));
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(balloon) != FALSE; }, 3000))
        << "no balloon with the hints on";
    ASSERT_TRUE(input.MoveTo(1000, 740));
  }
  DestroyWindow(host);
  EXPECT_EQ(GetForegroundWindow(), editor.frame);
}

TEST_F(Board, RecognisedDigitsAndLettersArriveInTheWidthTheSettingSays) {
  const struct {
    int fullHalf;
    const char* set;
    const wchar_t* arrives;
  } cases[] = {{2, "７１", L"7"},
               {2, "Ｚｚ", L"Z"},
               {2, "０Ｏ", L"0"},
               {1, "７１", L"７"},
               {1, "ｚＺ", L"ｚ"}};
  for (const auto& k : cases) {
    ASSERT_TRUE(editor.Prepare(L""));
    settings->fullHalf = static_cast<uint8_t>(k.fullHalf);
    board->Recognised(k.set);
    EXPECT_TRUE(EditorShows(k.arrives)) << k.set << " in width " << k.fullHalf;
  }
  // The second candidate in its place, as shown: the letter alone.
  settings->fullHalf = 2;
  ASSERT_TRUE(editor.Prepare(L""));
  board->Recognised("Ｚｚ");
  ASSERT_TRUE(EditorShows(L"Z"));
  ASSERT_EQ(board->CandidateBar().Text(), "Z z ");
  board->OnCommand(IDN_BAR_PICK, static_cast<LPARAM>((scv::UnitCode("z ") << 16) |
                                                     CBoardWindow::kCandidateBarId));
  EXPECT_TRUE(EditorShows(L"z"));
  // A full-width letter typed on a soft keyboard goes out as it is, whatever the width setting.
  ASSERT_TRUE(editor.Prepare(L""));
  board->AddText("Ｑ");
  EXPECT_TRUE(EditorShows(L"Ｑ"));
}

// The result line tells the kernel what it sent: a near tie between 土 and 士 follows the
// character before it (领土, 博士), and ranks as written alone once a Backspace or an Enter has
// gone out; with "利用联想调整结果状态" 0 the engine's order stands.
TEST_F(Board, TheKernelRanksByTheCharacterTheResultLineSent) {
  ASSERT_NE(SCInitRecognitionKernel(), 0);
  const int personal = SCUsePersonalSamples(0);
  std::vector<short> tie = scvtest::EarthOrScholar();
  auto first = [&] { return scvtest::FirstCandidate(tie); };
  SCSetRecognitionContext(nullptr, nullptr, 1);
  const std::string alone = first();
  SCSetRecognitionContext(nullptr, nullptr, 0);
  const std::string engine = first();

  // Written alone, and by the engine alone, it is 士; after 领, 土: each check below can tell.
  ASSERT_EQ(alone, "士");
  ASSERT_EQ(engine, "士");

  board->OnCommand(IDN_BOARD_OPTION, 11);  // "利用联想调整结果状态" on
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
  board->OnCommand(IDN_BOARD_OPTION, 12);  // off
  EXPECT_EQ(first(), engine);
  EXPECT_EQ(GetForegroundWindow(), editor.frame);
  SCUsePersonalSamples(personal);
  SCExitRecognitionKernel();
}

// Each bar is made where the board's layout puts it, shown or not: the association row where
// showing it places it, the symbol row where its layout puts it below the candidates.
TEST_F(Board, ItsBarsAreMadeWhereTheLayoutPutsThem) {
  const int c = board->CellSize();
  RECT client;
  GetClientRect(*board, &client);
  const auto placeOf = [&](int id) {
    RECT r = {};
    HWND child = GetDlgItem(*board, id);
    EXPECT_NE(child, nullptr) << id;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, *board, reinterpret_cast<POINT*>(&r), 2);
    return fw::FromRECT(r);
  };
  ASSERT_FALSE(board->AssociationShown());
  const scv::BoardLayout made = scv::LayOutBoard(c, client.right, true, false);
  EXPECT_EQ(placeOf(CBoardWindow::kResultLineId), made.result);
  EXPECT_EQ(placeOf(CBoardWindow::kCandidateBarId), made.candidates);
  EXPECT_EQ(placeOf(CBoardWindow::kAssociationBarId), made.association);
  EXPECT_EQ(placeOf(CBoardWindow::kAssocPrevId), made.associationPrev);
  EXPECT_EQ(placeOf(CBoardWindow::kAssocNextId), made.associationNext);
  board->ShowSymbols();
  const scv::BoardLayout shown = scv::LayOutBoard(c, client.right, false, true);
  EXPECT_EQ(placeOf(CBoardWindow::kSymbolBarId), shown.symbols);
  EXPECT_EQ(placeOf(CBoardWindow::kSymbolPrevId), shown.symbolPrev);
  EXPECT_EQ(placeOf(CBoardWindow::kSymbolNextId), shown.symbolNext);
  EXPECT_EQ(GetForegroundWindow(), editor.frame);
}

// The board and its pick bars move the main window with a drag: the board as the pointer goes,
// a pick bar once the button comes up.
TEST_F(Board, DraggingTheBoardOrAPickBarMovesTheMainWindow) {
  const auto mainAt = [&] {
    RECT r;
    GetWindowRect(*bar, &r);
    return POINT{r.left, r.top};
  };
  const auto drag = [&](POINT from, int dx, int dy, bool followsOnTheWay) {
    const POINT before = mainAt();
    ASSERT_TRUE(input.MoveTo(from.x, from.y));
    ASSERT_TRUE(input.Press());
    for (int i = 1; i <= 4; ++i)
      ASSERT_TRUE(input.MoveTo(from.x + dx * i / 4, from.y + dy * i / 4));
    const POINT held = mainAt();
    EXPECT_EQ(held.x, followsOnTheWay ? before.x + dx : before.x);
    EXPECT_EQ(held.y, followsOnTheWay ? before.y + dy : before.y);
    ASSERT_TRUE(input.Release());
    ASSERT_TRUE(PumpUntil([&] { return mainAt().x == before.x + dx; }, 3000));
    EXPECT_EQ(mainAt().y, before.y + dy);
  };
  // The board's own area right of the candidate bar.
  RECT own, candidates;
  GetWindowRect(*board, &own);
  GetWindowRect(board->CandidateBar(), &candidates);
  drag({own.right - 6, candidates.top + 2}, 40, 30, true);
  // The candidate bar, empty: the press picks nothing.
  GetWindowRect(board->CandidateBar(), &candidates);
  drag({candidates.left + 20, candidates.top + 4}, -60, 20, false);
  EXPECT_EQ(editor.Text(), L"");
  EXPECT_EQ(GetForegroundWindow(), editor.frame);
  EXPECT_EQ(editor.FocusInEditor(), editor.edit);
}
