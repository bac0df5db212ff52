// Screen writing as the user meets it: the main bar takes the hook library's records for real
// pointer input (xdotool) over another application's editor; taps and held presses still work
// as the mouse there, written characters arrive in it as text.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "screen/screen_writer.h"
#include "hooked_bar.h"
#include "pen_paths.h"
#include "screcog.h"

using scvtest::PumpUntil;

namespace {

class ScreenWriting : public HookedBar {
 protected:
  static void SetUpTestSuite() { SCInitRecognitionKernel(); }
  static void TearDownTestSuite() { SCExitRecognitionKernel(); }

  void SetUp() override {
    HookedBar::SetUp();
    settings->tempMouse = 600;  // room for a slow display between the press and the first move
  }
  const scv::ScreenWriting& Rules() const { return bar->ScreenWriter()->Rules(); }

  // Screen point of the edit's character `index`, halfway up its line.
  POINT CharPoint(int index) const {
    const LRESULT pos = SendMessageA(editor.edit, EM_POSFROMCHAR, index, 0);
    POINT p = {static_cast<short>(LOWORD(pos)) + 1, static_cast<short>(HIWORD(pos)) + 6};
    ClientToScreen(editor.edit, &p);
    return p;
  }
  // The edit's character nearest to a screen point, as a click there would place the caret.
  int CharAt(POINT p) const {
    ScreenToClient(editor.edit, &p);
    return LOWORD(SendMessageA(editor.edit, EM_CHARFROMPOS, 0, MAKELPARAM(p.x, p.y)));
  }
  // Writes `ch` with real pointer input into the square of `side` pixels at (left, top).
  // `spread` > 1 moves each stroke that much further from the middle, as a hand that writes
  // the strokes apart.
  void Write(const std::string& ch, int left, int top, int side = 120, double spread = 1) {
    const scvtest::PenPath* path = scvtest::FindPenPath(paths, ch);
    ASSERT_NE(path, nullptr) << ch;
    for (const auto& stroke : path->strokes) {
      double middle = 0;
      for (const POINT& q : stroke) middle += q.x;
      middle /= static_cast<double>(stroke.size());
      const int shift = static_cast<int>((middle - 512) * (spread - 1));
      for (size_t i = 0; i < stroke.size(); ++i) {
        const POINT p = scvtest::PenPointInBox({stroke[i].x + shift, stroke[i].y}, side, side);
        ASSERT_TRUE(input.MoveTo(left + p.x, top + p.y));
        if (i == 0) {
          ASSERT_TRUE(input.Press());
        }
      }
      ASSERT_TRUE(input.Release());
    }
  }

  std::vector<scvtest::PenPath> paths = scvtest::LoadPenPaths();
};

}  // namespace

TEST_F(ScreenWriting, OnlyAWholeMouseRecordIsRead) {
  const TapMouseRecord press = {WM_LBUTTONDOWN, 500, 600, MK_LBUTTON};
  struct Case {
    ULONG_PTR kind;
    DWORD size;
    LRESULT answer;
  } cases[] = {{1, sizeof press - 1, 0},
               {1, sizeof press + 4, 0},
               {0, sizeof press, 0},
               {7, sizeof press, 0},
               {1, sizeof press, 1}};
  for (const Case& c : cases) {
    char bytes[sizeof press + 4] = {};
    memcpy(bytes, &press, sizeof press);
    COPYDATASTRUCT cds = {c.kind, c.size, bytes};
    EXPECT_EQ(SendMessageA(*bar, WM_COPYDATA, GetRecordToken(), reinterpret_cast<LPARAM>(&cds)),
              c.answer)
        << c.kind << " " << c.size;
    EXPECT_EQ(Rules().Pressed(), c.answer == 1);
  }
  COPYDATASTRUCT empty = {1, sizeof press, nullptr};
  EXPECT_EQ(SendMessageA(*bar, WM_COPYDATA, GetRecordToken(), reinterpret_cast<LPARAM>(&empty)), 0);
}

TEST_F(ScreenWriting, ATapInBothStatesPlacesTheEditorsCaretWhereItWas) {
  settings->penState = 4;
  ASSERT_TRUE(editor.Prepare());
  const POINT p = CharPoint(9);
  const int expected = CharAt(p);
  ASSERT_NE(editor.Selection(), static_cast<DWORD>(MAKELONG(expected, expected)));
  ASSERT_TRUE(input.Click(p.x, p.y));
  EXPECT_TRUE(PumpUntil(
      [&] { return editor.Selection() == static_cast<DWORD>(MAKELONG(expected, expected)); }, 5000))
      << std::hex << editor.Selection();
  // The user's own press and release were consumed: the edit saw only the injected pair.
  EXPECT_TRUE(PumpUntil([&] { return !Rules().ReplayGuard(); }, 5000));
  EXPECT_TRUE(PumpUntil([&] { return editor.LogLines("mouse msg=lbuttonup").size() == 1; }, 5000));
  EXPECT_EQ(editor.LogLines("mouse msg=lbuttondown").size(), 1u);
  EXPECT_FALSE(Rules().Writing());
  EXPECT_EQ(GetForegroundWindow(), editor.frame);
}

TEST_F(ScreenWriting, APressHeldStillBecomesTheMouseAndDragsInTheEditor) {
  settings->penState = 4;
  settings->tempMouse = 300;
  ASSERT_TRUE(editor.Prepare());
  const POINT from = CharPoint(1), to = CharPoint(9);
  ASSERT_TRUE(input.MoveTo(from.x, from.y));
  ASSERT_TRUE(input.Press());
  ASSERT_TRUE(PumpUntil([&] { return Rules().TempMouse(); }, 3000));
  ASSERT_TRUE(input.MoveTo(to.x, to.y));
  ASSERT_TRUE(input.Release());
  const DWORD want = MAKELONG(CharAt(from), CharAt(to));
  EXPECT_TRUE(PumpUntil([&] { return editor.Selection() == want; }, 5000))
      << std::hex << editor.Selection() << " want " << want;
  // A pause of the temporary-mouse time ends it; the next press is writing again.
  EXPECT_TRUE(PumpUntil([&] { return !Rules().TempMouse(); }, 3000));
  EXPECT_FALSE(Rules().Pressed());
}

TEST_F(ScreenWriting, CharactersWrittenOverTheEditorArriveThereAsText) {
  settings->penState = 2;
  settings->writePace = 1000;
  ASSERT_GE(paths.size(), 5u) << "pen-paths.txt missing beside the test";
  ASSERT_TRUE(editor.Prepare(L""));
  const size_t clicksBefore = editor.LogLines("mouse msg=lbuttondown").size();
  // 中 and 国 side by side in one run: two characters, in writing order.
  Write("中", 80, 340);
  Write("国", 250, 340);
  EXPECT_TRUE(Rules().Writing());
  EXPECT_TRUE(PumpUntil([&] { return editor.Text().size() >= 2; }, 15000));
  EXPECT_EQ(editor.Text(), L"中国");
  EXPECT_FALSE(Rules().Writing());
  EXPECT_EQ(editor.LogLines("mouse msg=lbuttondown").size(), clicksBefore)
      << "a stroke reached the editor as a click";
  EXPECT_EQ(GetForegroundWindow(), editor.frame);
}

TEST_F(ScreenWriting, WideApartCharactersOfOneRunArriveInWritingOrder) {
  settings->penState = 2;
  settings->writePace = 1500;
  ASSERT_GE(paths.size(), 5u) << "pen-paths.txt missing beside the test";
  ASSERT_TRUE(editor.Prepare(L""));
  Write("人", 60, 330, 100);
  Write("大", 200, 330, 100);
  Write("小", 340, 330, 100);
  EXPECT_TRUE(PumpUntil([&] { return editor.Text().size() >= 3; }, 15000));
  EXPECT_EQ(editor.Text(), L"人大小");
}

TEST_F(ScreenWriting, CharactersWrittenWithTheirStrokesApartArriveWhole) {
  // The gap rule alone tears them (小 came out as "八丶"); their whole reads far better than
  // the parts, so each arrives as one character.
  settings->penState = 2;
  settings->writePace = 600;
  ASSERT_TRUE(editor.Prepare(L""));
  std::wstring expected;
  const char* characters[] = {"小", "川", "儿", "八", "认", "州"};
  const wchar_t wide[] = L"小川儿八认州";
  for (size_t i = 0; i < 6; ++i) {
    Write(characters[i], 90, 330, 110, 1.5);
    expected += wide[i];
    EXPECT_TRUE(PumpUntil([&] { return editor.Text().size() >= expected.size(); }, 15000))
        << characters[i];
    PumpUntil([] { return false; }, 300);  // nothing more comes
    EXPECT_EQ(editor.Text(), expected);
  }
  EXPECT_EQ(GetForegroundWindow(), editor.frame);
}
