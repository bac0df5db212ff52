// The writing window as the user meets it: real pointer input (xdotool) writes characters along
// the stroke medians of real characters into the boxes, and the recognised candidate sets reach
// a stand-in main window in writing order.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app_settings.h"
#include "profile.h"
#include "fw_wnd.h"
#include "pen_paths.h"
#include "real_input.h"
#include "resource.h"
#include "screcog.h"
#include "scrivlet_shared.h"
#include "writing/fix_write_wnd.h"
#include "writing/ink_store.h"
#include "writing/recognition.h"

using scvtest::PumpUntil;
using scvtest::RealInput;

namespace {

// Receives what the writing window and its workers send to the main window.
class StandInMain : public fw::CWnd {
 public:
  struct Arrival {
    std::string candidates;
    DWORD at;
  };
  std::vector<Arrival> arrivals;
  std::vector<long> screenSlots;
  int closed = 0;

  bool Create() {
    return CreateEx(0, DefaultClassName(), "stand-in main", WS_POPUP, 0, 0, 10, 10, nullptr,
                    nullptr);
  }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == UM_NOTIFY && wParam == UMN_BOX_CHAR) {
      const scv::CandidateSet set =
          scv::CopyCandidates(reinterpret_cast<const scv::BoxResult*>(lParam)->text);
      arrivals.push_back({set.text, GetTickCount()});
      return 0;
    }
    if (msg == UM_NOTIFY && wParam == UMN_SCREEN_CHAR) {
      screenSlots.push_back(static_cast<long>(lParam));
      return 0;
    }
    if (msg == UM_NOTIFY && wParam == UMN_WRITE_WINDOW_CLOSED) {
      ++closed;
      return 0;
    }
    return Default(msg, wParam, lParam);
  }
};

class Writing : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { SCInitRecognitionKernel(); }
  static void TearDownTestSuite() {
    scv::WaitForBoxWorkers(5000);
    SCExitRecognitionKernel();
  }

  void SetUp() override {
    ASSERT_TRUE(input.ok());
    paths = scvtest::LoadPenPaths();
    ASSERT_GE(paths.size(), 5u) << "pen-paths.txt missing beside the test";
    settings.reset(new scv::CAppSettings(profile, {0, 0, 1024, 768},
                                         std::vector<std::string>(scv::kHotKeyCount)));
    settings->fixWindow = {10, 10, 900, 700};  // not where the window opens
    ASSERT_TRUE(main.Create());
    window.reset(new scv::CFixWriteWnd(*settings, store));
    ASSERT_TRUE(window->Create(nullptr, main));
    ShowWindow(*window, SW_SHOWNOACTIVATE);
    ASSERT_TRUE(input.MoveTo(1000, 740));
  }
  void TearDown() override {
    window.reset();
    scv::WaitForBoxWorkers(5000);
  }

  // Writes `ch` into box `box` with real pointer input: each stroke pressed, drawn through its
  // points and released.
  void Write(const std::string& ch, int box, size_t firstStroke = 0, size_t endStroke = 99) {
    const scvtest::PenPath* path = scvtest::FindPenPath(paths, ch);
    ASSERT_NE(path, nullptr) << ch;
    HWND hwnd = window->Box(box);
    RECT client;
    GetClientRect(hwnd, &client);
    const auto& strokes = path->strokes;
    for (size_t s = firstStroke; s < strokes.size() && s < endStroke; ++s) {
      for (size_t i = 0; i < strokes[s].size(); ++i) {
        POINT p = scvtest::PenPointInBox(strokes[s][i], client.right, client.bottom);
        ClientToScreen(hwnd, &p);
        ASSERT_TRUE(input.MoveTo(p.x, p.y));
        if (i == 0) {
          ASSERT_TRUE(input.Press());
        }
      }
      ASSERT_TRUE(input.Release());
    }
  }
  bool WaitArrivals(size_t n, DWORD timeoutMs = 10000) {
    return PumpUntil([&] { return main.arrivals.size() >= n; }, timeoutMs);
  }
  void MoveIntoBox(int box) {
    const POINT p = Centre(window->Box(box));
    ASSERT_TRUE(input.MoveTo(p.x, p.y));
  }
  static POINT Centre(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  static std::string First(const std::string& candidates) { return candidates.substr(0, 2); }

  RealInput input;
  std::vector<scvtest::PenPath> paths;
  scv::MemoryProfile profile;
  std::unique_ptr<scv::CAppSettings> settings;
  scv::CInkStore store;
  StandInMain main;
  std::unique_ptr<scv::CFixWriteWnd> window;
};

TEST_F(Writing, TheWindowOpensAtItsPlaceWithItsMenuAndStoresWhereItWasAtTheEnd) {
  RECT r;
  GetWindowRect(*window, &r);
  EXPECT_EQ(r.left, 200);
  EXPECT_EQ(r.top, 200);
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(r.bottom - r.top, 300);
  char title[32];
  GetWindowTextA(*window, title, sizeof title);
  EXPECT_STREQ(title, "书写窗");

  HMENU menu = GetSystemMenu(*window, FALSE);
  char text[64];
  ASSERT_GT(GetMenuStringA(menu, 100, text, sizeof text, MF_BYCOMMAND), 0);
  EXPECT_STREQ(text, "窗口总在最上面");
  EXPECT_EQ(GetMenuState(menu, SC_MAXIMIZE, MF_BYCOMMAND), static_cast<UINT>(-1));
  // The item follows the setting the window was made with, and each choice turns both.
  const bool onTop = settings->fixWindowState == 1;
  EXPECT_EQ((GetMenuState(menu, 100, MF_BYCOMMAND) & MF_CHECKED) != 0, onTop);
  for (int i = 0; i < 2; ++i) {
    const bool expected = (i == 0) != onTop;
    SendMessageA(*window, WM_SYSCOMMAND, 100, 0);
    EXPECT_EQ(settings->fixWindowState, expected ? 1 : 0);
    EXPECT_EQ((GetWindowLongA(*window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, expected);
    EXPECT_EQ((GetMenuState(menu, 100, MF_BYCOMMAND) & MF_CHECKED) != 0, expected);
  }

  // Two boxes side by side, ids 500 and 501, with the gap between them.
  window->SetBoxCount(2);
  EXPECT_EQ(settings->boxCount, 2);
  RECT client;
  GetClientRect(*window, &client);
  const int w = (client.right - 2) / 2;
  EXPECT_EQ(window->Rect(1).left, w + 2);
  EXPECT_EQ(GetDlgCtrlID(window->Box(1)), 501);
  EXPECT_EQ(GetClassLongPtrA(window->Box(0), GCLP_HCURSOR) != 0, true);
  // Pen index 5 names no cursor: the boxes get none.
  settings->boxPen = 5;
  window->SetBoxCount(1);
  EXPECT_EQ(GetClassLongPtrA(window->Box(0), GCLP_HCURSOR), 0);

  MoveWindow(*window, 250, 220, 320, 310, TRUE);
  window.reset();
  EXPECT_EQ(settings->fixWindow.left, 250);
  EXPECT_EQ(settings->fixWindow.bottom, 530);
  EXPECT_EQ(main.closed, 1);
}

TEST_F(Writing, ACharacterArrivesAfterThePaceAndAPauseWithinItContinuesTheCharacter) {
  settings->writePace = 1000;
  window->SetBoxCount(1);
  // 中, its strokes lifted and put down again within the pace: one character.
  Write("中", 0);
  const DWORD penUp = GetTickCount();
  ASSERT_TRUE(WaitArrivals(1));
  EXPECT_EQ(First(main.arrivals[0].candidates), "中");
  EXPECT_GE(main.arrivals[0].at - penUp, 950u) << "finished before the pace ran out";
  EXPECT_EQ(store.strokeCount, 0);

  // Re-recognition reads the same strokes again, from the records the reset left.
  const std::string again = scv::CopyCandidates(scv::ReRecognize(store)).text;
  EXPECT_EQ(First(again), "中");

  // Waiting longer than the pace between strokes finishes the character: two arrivals.
  Write("中", 0, 0, 2);
  ASSERT_TRUE(WaitArrivals(2));
  Write("中", 0, 2);
  ASSERT_TRUE(WaitArrivals(3));
  EXPECT_NE(First(main.arrivals[1].candidates), "中");
}

TEST_F(Writing, APauseOfThePaceEndsTheCharacterEvenWhenThePauseTimerIsLate) {
  // The thread is busy through the pause, so the pause timer cannot come before the next
  // pen-down: the events' own times decide. Strokes posted as the system posts mouse input.
  settings->writePace = 200;
  struct Case {
    DWORD pause;
    size_t characters;
  } cases[] = {{80, 1}, {260, 2}, {400, 2}};
  HWND box = window->Box(0);
  auto stroke = [&](int x) {
    PostMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 40));
    for (int y = 50; y <= 150; y += 10)
      PostMessageA(box, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + y / 10, y));
    PostMessageA(box, WM_LBUTTONUP, 0, MAKELPARAM(x + 15, 150));
  };
  for (const Case& c : cases) {
    main.arrivals.clear();
    stroke(60);
    scvtest::PumpPending();
    Sleep(c.pause);
    stroke(120);
    scvtest::PumpPending();
    // Every character arrives once its pace has passed.
    EXPECT_TRUE(WaitArrivals(c.characters, 5000)) << c.pause;
    PumpUntil([] { return false; }, 600);
    EXPECT_EQ(main.arrivals.size(), c.characters) << c.pause;
  }
}

TEST_F(Writing, MovingIntoTheNextBoxFinishesTheCharacterAtOnce) {
  settings->writePace = 2000;
  window->SetBoxCount(2);
  Write("国", 0);
  const DWORD left = GetTickCount();
  MoveIntoBox(1);
  ASSERT_TRUE(WaitArrivals(1));
  EXPECT_LT(main.arrivals[0].at - left, 1500u) << "the character waited for the pace";
  EXPECT_EQ(First(main.arrivals[0].candidates), "国");
  EXPECT_FALSE(window->Box(0).Captured());
}

TEST_F(Writing, FiveCharactersWrittenQuicklyArriveInWritingOrder) {
  settings->writePace = 2000;
  window->SetBoxCount(2);
  const char* text[] = {"中", "国", "人", "大", "小"};
  for (int i = 0; i < 5; ++i) Write(text[i], i % 2);
  MoveIntoBox(1);  // the fifth was written in box 0
  ASSERT_TRUE(WaitArrivals(5));
  ASSERT_EQ(main.arrivals.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(First(main.arrivals[i].candidates), text[i]) << "arrival " << i;
    if (i) {
      EXPECT_GE(main.arrivals[i].at, main.arrivals[i - 1].at);
    }
  }
}

// A screen-writing run: characters written apart become characters of their own, in order.
TEST_F(Writing, AScreenRunIsRecognisedCharacterByCharacterInWritingOrder) {
  const char* text[] = {"天", "人", "大"};
  for (int c = 0; c < 3; ++c)
    for (const std::vector<POINT>& stroke : scvtest::FindPenPath(paths, text[c])->strokes) {
      store.BeginStroke();
      for (const POINT& p : stroke) store.AddPoint(c * 400 + p.x / 4, (900 - p.y) / 4);
      store.EndStroke(true, true);
    }
  scv::RecognizeAll(store, 1, main);
  ASSERT_EQ(main.screenSlots, (std::vector<long>{0, 1, 2}));
  for (int c = 0; c < 3; ++c) EXPECT_EQ(First(store.results[c]), text[c]) << c;
  EXPECT_EQ(store.strokeCount, 0);
}

// Pixels of `colour` in a window's client area, and pixels of neither `colour` nor `background`.
struct InkCount {
  int colour = 0, other = 0;
};
InkCount CountInk(HWND hwnd, COLORREF colour, COLORREF background) {
  InkCount n;
  RECT r;
  GetClientRect(hwnd, &r);
  HDC dc = GetDC(hwnd);
  for (int y = r.top + 2; y < r.bottom - 2; y += 1)
    for (int x = r.left + 2; x < r.right - 2; x += 1) {
      const COLORREF p = GetPixel(dc, x, y);
      if (p == colour)
        ++n.colour;
      else if (p != background)
        ++n.other;
    }
  ReleaseDC(hwnd, dc);
  return n;
}

TEST_F(Writing, InkInTheThreePenTypes) {
  settings->writePace = 2000;
  settings->penWidth = 1;
  settings->penColor = 0x000000;
  window->SetBoxCount(3);
  InkCount ink[3];
  for (int type = 0; type < 3; ++type) {
    settings->brushPen = type;
    Write("大", type);
    ink[type] = CountInk(window->Box(type), 0x000000, 0xC0C0C0);
  }
  // The simple pen is one pixel wide; the brush is wider, in the same colour; the changing
  // brush is in other colours.
  EXPECT_GT(ink[0].colour, 100);
  EXPECT_GT(ink[1].colour, 3 * ink[0].colour);
  EXPECT_GT(ink[2].other, 3 * ink[0].colour);
  EXPECT_LT(ink[2].colour, ink[0].colour / 4);
  MoveIntoBox(0);
  ASSERT_TRUE(WaitArrivals(3));
}

}  // namespace

// The exit step: characters still queued when the worker is stopped are all recognised and
// delivered, in order, before the stop returns; nothing is queued or delivered after it. Last in
// this file: the worker stays stopped for the rest of the process.
TEST_F(Writing, StoppingTheWorkerDeliversWhatIsQueuedInOrderAndNothingAfter) {
  const char* text[] = {"中", "国", "人", "大", "小", "天"};
  const size_t kQueued = 24;
  for (size_t i = 0; i < kQueued; ++i) {
    const scvtest::PenPath* path = scvtest::FindPenPath(paths, text[i % 6]);
    ASSERT_NE(path, nullptr) << text[i % 6];
    for (const std::vector<POINT>& stroke : path->strokes) {
      store.BeginStroke();
      for (const POINT& q : stroke) {
        const POINT p = scvtest::PenPointInBox(q, 300, 300);
        store.AddPoint(p.x, p.y);
      }
      store.EndStroke(false);
    }
    std::vector<int16_t> points = store.PointBuffer(0);
    store.Reset();
    scv::RecognizeOne(std::move(points), settings->matchRange, main);
  }
  scv::StopBoxWorker(10000);
  ASSERT_EQ(main.arrivals.size(), kQueued) << "queued characters were lost at the stop";
  for (size_t i = 0; i < kQueued; ++i)
    EXPECT_EQ(First(main.arrivals[i].candidates), text[i % 6]) << "arrival " << i;

  std::vector<int16_t> points = {-1, -1};
  scv::RecognizeOne(points, settings->matchRange, main);
  const DWORD start = GetTickCount();
  PumpUntil([&] { return GetTickCount() - start >= 300; }, 1000);
  EXPECT_EQ(main.arrivals.size(), kQueued) << "a character was recognised after the stop";
}
