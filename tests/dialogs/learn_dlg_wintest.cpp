// The learning dialog with real pointer input: a typed letter is refused, a typed Chinese
// character lets the user write, the strokes are drawn and recorded only inside the writing area,
// "开始学习" hands them to the kernel and says what came of it, and learning again keeps the
// character.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "app_settings.h"
#include "learn_dlg.h"
#include "profile.h"
#include "fw_res.h"
#include "real_input.h"
#include "resource.h"
#include "win_test_util.h"

namespace {

std::string Text(HWND dlg, int control) {
  char text[128] = {};
  GetDlgItemTextA(dlg, control, text, sizeof text);
  return text;
}

bool Enabled(HWND dlg, int control) {
  return IsWindowEnabled(GetDlgItem(dlg, control)) != FALSE;
}

class LearnDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_ = std::make_unique<scv::CAppSettings>(profile_, scv::Rect{0, 0, 1024, 768},
                                                    std::vector<std::string>(7));
  }
  scv::MemoryProfile profile_;
  std::unique_ptr<scv::CAppSettings> settings_;
};

// The ink colour at a point of the dialog.
COLORREF PixelAt(HWND dlg, int screenX, int screenY) {
  POINT p = {screenX, screenY};
  ScreenToClient(dlg, &p);
  HDC dc = GetDC(dlg);
  const COLORREF c = GetPixel(dc, p.x, p.y);
  ReleaseDC(dlg, dc);
  return c;
}

TEST_F(LearnDialog, RefusesALetterRecordsTheWritingAndLearnsAgain) {
  scvtest::RealInput input;
  ASSERT_TRUE(input.ok());
  scvtest::BoxAnswerer boxes(IDYES);
  scv::CLearnDlg dialog(*settings_);
  const COLORREF ink = static_cast<COLORREF>(settings_->penColor);
  ASSERT_TRUE(scvtest::DriveModal(
      "单字学习", [&] { dialog.DoModal(nullptr); },
      [&](HWND dlg) {
        HWND edit = GetDlgItem(dlg, IDC_LEARN_CHAR);
        EXPECT_EQ(Text(dlg, IDC_LEARN_PROMPT), fw::LoadResString(IDS_LEARN_TYPE));
        EXPECT_FALSE(Enabled(dlg, IDCANCEL));
        EXPECT_FALSE(Enabled(dlg, IDC_LEARN_CANCEL));
        EXPECT_TRUE(Enabled(dlg, IDOK));

        // A letter is refused.
        SendMessageA(edit, WM_CHAR, 'a', 0);
        EXPECT_EQ(Text(dlg, IDC_LEARN_CHAR), "");
        EXPECT_FALSE(Enabled(dlg, IDCANCEL));
        SendMessageW(edit, WM_CHAR, 0x4E2D, 0);  // 中
        EXPECT_EQ(Text(dlg, IDC_LEARN_CHAR), "中");
        EXPECT_EQ(Text(dlg, IDC_LEARN_PROMPT), fw::LoadResString(IDS_LEARN_WRITE));
        EXPECT_TRUE(Enabled(dlg, IDCANCEL));
        EXPECT_TRUE(Enabled(dlg, IDC_LEARN_CANCEL));
        EXPECT_FALSE(Enabled(dlg, IDOK));

        RECT area;
        GetWindowRect(GetDlgItem(dlg, IDC_LEARN_AREA), &area);
        // A stroke beside the writing area is neither drawn nor kept.
        EXPECT_TRUE(input.MoveTo(area.right + 8, area.top + 40));
        EXPECT_TRUE(input.Press());
        EXPECT_TRUE(input.MoveTo(area.right + 10, area.top + 70));
        EXPECT_TRUE(input.Release());
        EXPECT_TRUE(dialog.Strokes().Values().empty());

        // One stroke inside: drawn in the ink colour and kept, ended by the pen-up mark; moves
        // outside the area add nothing.
        const int x0 = area.left + 20, y0 = area.top + 30;
        EXPECT_TRUE(input.MoveTo(x0, y0));
        EXPECT_TRUE(input.Press());
        EXPECT_TRUE(input.MoveTo(x0 + 40, y0));
        EXPECT_TRUE(input.MoveTo(x0 + 80, y0));
        EXPECT_TRUE(input.MoveTo(x0 + 80, y0 + 60));
        EXPECT_TRUE(input.MoveTo(area.right + 20, y0 + 60));
        EXPECT_TRUE(input.Release());
        EXPECT_EQ(PixelAt(dlg, x0 + 60, y0), ink);
        std::vector<int16_t> values = dialog.Strokes().Values();
        ASSERT_EQ(values.size(), 10u);
        POINT first = {x0, y0};
        ScreenToClient(dlg, &first);
        EXPECT_EQ(values[0], first.x);
        EXPECT_EQ(values[1], first.y);
        EXPECT_EQ(values[8], -1);
        EXPECT_EQ(values[9], 0);

        // "开始学习": the kernel (not started in this test) keeps nothing and says so, then the
        // question; yes keeps the character for another try.
        SendMessageA(GetDlgItem(dlg, IDCANCEL), BM_CLICK, 0, 0);
        EXPECT_EQ(Text(dlg, IDC_LEARN_CHAR), "中");
        EXPECT_TRUE(dialog.Strokes().Values().empty());
        EXPECT_TRUE(scv::CLearnDlg::LearnAgainPending());
        EXPECT_TRUE(Enabled(dlg, IDCANCEL));
        // Writing works again straight away.
        EXPECT_TRUE(input.MoveTo(x0, y0 + 10));
        EXPECT_TRUE(input.Press());
        EXPECT_TRUE(input.MoveTo(x0 + 30, y0 + 40));
        EXPECT_TRUE(input.Release());
        EXPECT_EQ(dialog.Strokes().Values().size(), 6u);

        // Escape reaches "开始学习" too: the second writing goes to the kernel as well, and this
        // time there is no question; back to waiting.
        SendMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
        EXPECT_FALSE(scv::CLearnDlg::LearnAgainPending());
        EXPECT_EQ(Text(dlg, IDC_LEARN_CHAR), "");
        EXPECT_EQ(Text(dlg, IDC_LEARN_PROMPT), fw::LoadResString(IDS_LEARN_TYPE));
        EXPECT_FALSE(Enabled(dlg, IDCANCEL));
        EXPECT_FALSE(Enabled(dlg, IDC_LEARN_CANCEL));
        EXPECT_TRUE(Enabled(dlg, IDOK));

        // "取消" drops the character and what was written.
        SendMessageW(edit, WM_CHAR, 0x4E2D, 0);
        EXPECT_TRUE(input.MoveTo(x0, y0));
        EXPECT_TRUE(input.Press());
        EXPECT_TRUE(input.MoveTo(x0 + 30, y0 + 30));
        EXPECT_TRUE(input.Release());
        SendMessageA(GetDlgItem(dlg, IDC_LEARN_CANCEL), BM_CLICK, 0, 0);
        EXPECT_TRUE(dialog.Strokes().Values().empty());
        EXPECT_EQ(Text(dlg, IDC_LEARN_CHAR), "");
        EXPECT_TRUE(Enabled(dlg, IDOK));
        SendMessageA(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
      }));
  const std::string failed = fw::LoadResString(IDS_LEARN_FAILED);
  EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{fw::LoadResString(IDS_LEARN_ONE_CHAR), failed,
                                                     fw::LoadResString(IDS_LEARN_AGAIN), failed}));
}

TEST_F(LearnDialog, StartLearningHandsTheStrokesAndTheCharacterToTheKernel) {
  scvtest::RealInput input;
  ASSERT_TRUE(input.ok());
  scvtest::BoxAnswerer boxes(IDNO);
  std::vector<short> learnedPoints;
  std::string learnedCharacter;
  scv::CLearnDlg dialog(*settings_, [&](const short* points, const char* character) {
    // The buffer ends with (-1, -1); nothing is read beyond it.
    for (size_t i = 0; !(points[i] == -1 && points[i + 1] == -1); i += 2) {
      learnedPoints.push_back(points[i]);
      learnedPoints.push_back(points[i + 1]);
    }
    learnedCharacter = character;
    return 1;
  });
  std::vector<int16_t> written;
  ASSERT_TRUE(scvtest::DriveModal(
      "单字学习", [&] { dialog.DoModal(nullptr); },
      [&](HWND dlg) {
        SendMessageW(GetDlgItem(dlg, IDC_LEARN_CHAR), WM_CHAR, 0x56FD, 0);  // 国
        RECT area;
        GetWindowRect(GetDlgItem(dlg, IDC_LEARN_AREA), &area);
        for (int stroke = 0; stroke < 2; ++stroke) {
          EXPECT_TRUE(input.MoveTo(area.left + 20 + 30 * stroke, area.top + 20));
          EXPECT_TRUE(input.Press());
          EXPECT_TRUE(input.MoveTo(area.left + 25 + 30 * stroke, area.top + 90));
          EXPECT_TRUE(input.Release());
        }
        written = dialog.Strokes().Values();
        SendMessageA(GetDlgItem(dlg, IDCANCEL), BM_CLICK, 0, 0);
        // No to learning again: back to waiting for a character.
        EXPECT_EQ(Text(dlg, IDC_LEARN_CHAR), "");
        EXPECT_TRUE(Enabled(dlg, IDOK));
        SendMessageA(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
      }));
  EXPECT_EQ(learnedCharacter, "国");
  ASSERT_EQ(written.size(), 12u);
  EXPECT_EQ(learnedPoints, std::vector<short>(written.begin(), written.end()));
  EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{fw::LoadResString(IDS_LEARN_KEPT),
                                                     fw::LoadResString(IDS_LEARN_AGAIN)}));
  EXPECT_FALSE(scv::CLearnDlg::LearnAgainPending());
}

}  // namespace
