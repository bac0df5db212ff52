// The signature window as the user meets it: opened by the main bar's command, it takes the hook
// records, a signature written with real pointer input over another application's editor is
// pasted there as a picture of the signature's size, and closing it hands the records back.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hooked_bar.h"
#include "resource.h"
#include "screen/sign_wnd.h"

using scvtest::PumpUntil;

namespace {

// Passed to FindWindowA as class name and as title, so a window counts as the signature's only
// when both equal this text.
const char kTitle[] = "签名";

// Every test starts with the editor prepared with an empty text, and opens the window itself
// through Open().
class Signature : public HookedBar {
 protected:
  void SetUp() override {
    HookedBar::SetUp();
    ASSERT_TRUE(editor.Prepare(L""));
  }
  void TearDown() override {
    // A test that stops at a failed ASSERT leaves the window open. It is destroyed before the base
    // class takes down the rest, so that the next test's FindWindowA cannot find the old one.
    if (HWND w = FindWindowA(kTitle, kTitle)) DestroyWindow(w);
    HookedBar::TearDown();
  }
  scv::CSignatureWnd* Open() {
    // SendMessageA returns only after the bar has handled the command, so the window can be looked
    // up at once, without a wait. The dynamic_cast gives null if the object found is of another
    // class, which the tests catch with ASSERT_NE.
    SendMessageA(*bar, WM_COMMAND, ID_SIGNATURE, 0);
    return dynamic_cast<scv::CSignatureWnd*>(fw::CWnd::FromHandle(FindWindowA(kTitle, kTitle)));
  }
  void ClickButton(HWND window, int id) {
    RECT r;
    GetWindowRect(GetDlgItem(window, id), &r);
    // The middle of the button is taken in screen coordinates, because the click is real pointer
    // input. A failed ASSERT in this helper marks the test as failed but returns only to the
    // caller, which runs on.
    ASSERT_TRUE(input.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  }
  bool WaitClosed() {
    return PumpUntil([&] { return FindWindowA(kTitle, kTitle) == nullptr; }, 5000);
  }
};

}  // namespace

TEST_F(Signature, OpensAsTheTopmostBarWithItsThreeButtonsAndTakesTheRecords) {
  scv::CSignatureWnd* sign = Open();
  ASSERT_NE(sign, nullptr);
  const HWND w = *sign;
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_TRUE(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(sign->HasPicture());
  const int c = sign->CellSize();
  ASSERT_GT(c, 0);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 512 - (6 * c + 30) / 2);
  EXPECT_EQ(r.top, 512);
  EXPECT_EQ(r.right - r.left, 2 * ((6 * c + 30) / 2));
  EXPECT_EQ(r.bottom - r.top, c + 12);
  const struct {
    int id;
    const char* text;
    RECT rect;
  } buttons[] = {{101, "发送", {3, 3, 2 * c + 9, c + 9}},
                 {100, "清除", {2 * c + 12, 3, 4 * c + 18, c + 9}},
                 {1, "退出", {4 * c + 21, 3, 6 * c + 27, c + 9}}};
  for (const auto& b : buttons) {
    HWND button = GetDlgItem(w, b.id);
    ASSERT_TRUE(button) << b.id;
    char text[16] = "";
    GetWindowTextA(button, text, sizeof text);
    EXPECT_STREQ(text, b.text);
    RECT br;
    GetWindowRect(button, &br);
    MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&br), 2);
    EXPECT_EQ(br.left, b.rect.left);
    EXPECT_EQ(br.right, b.rect.right);
    EXPECT_EQ(br.bottom, b.rect.bottom);
  }
  // The main bar gets no records while it is open: a press over the editor is the signature's.
  const TapMouseRecord press = {WM_LBUTTONDOWN, 200, 400, MK_LBUTTON};
  COPYDATASTRUCT cds = {TAP_RECORD_MOUSE, sizeof press, const_cast<TapMouseRecord*>(&press)};
  EXPECT_EQ(SendMessageA(w, WM_COPYDATA, GetRecordToken(), reinterpret_cast<LPARAM>(&cds)), 1);
  EXPECT_TRUE(sign->Ink().PenDown());
  const TapMouseRecord release = {WM_LBUTTONUP, 200, 400, 0};
  cds.lpData = const_cast<TapMouseRecord*>(&release);
  cds.cbData = sizeof release - 1;
  EXPECT_EQ(SendMessageA(w, WM_COPYDATA, GetRecordToken(), reinterpret_cast<LPARAM>(&cds)), 0);
  EXPECT_TRUE(sign->Ink().PenDown()) << "a cut-short record was read";
  cds.cbData = sizeof release;
  EXPECT_EQ(SendMessageA(w, WM_COPYDATA, GetRecordToken(), reinterpret_cast<LPARAM>(&cds)), 1);
  EXPECT_FALSE(sign->Ink().PenDown());
  sign->Clear();

  // Dragged past the left edge, it stops there.
  ASSERT_TRUE(input.MoveTo(r.left + 2 * c + 10, r.top + c + 10));
  ASSERT_TRUE(input.Press());
  ASSERT_TRUE(input.MoveTo(r.left / 2, r.top + c - 100));
  ASSERT_TRUE(input.MoveTo(5, r.top + c - 100));
  ASSERT_TRUE(input.Release());
  RECT moved;
  GetWindowRect(w, &moved);
  EXPECT_EQ(moved.left, 0);
  EXPECT_EQ(moved.top, r.top - 110);

  ClickButton(w, 1);  // 退出
  ASSERT_TRUE(WaitClosed());
  EXPECT_EQ(GetHookState(TAP_HOOK_SET_ALL), 1) << "the hooks were on before it opened";
  EXPECT_EQ(GetForegroundWindow(), editor.frame);
}

TEST_F(Signature, ASignatureWrittenOverTheEditorIsPastedThereAsAPictureOfItsSize) {
  scv::CSignatureWnd* sign = Open();
  ASSERT_NE(sign, nullptr);
  const HWND w = *sign;
  const POINT zigzag[] = {{100, 380}, {120, 350}, {140, 400}, {160, 355},
                          {180, 405}, {200, 360}, {220, 410}, {240, 370}};
  // The signature takes the pen's press and release, so the test's own hook never sees them:
  // wait on the window instead.
  ASSERT_TRUE(input.MoveTo(zigzag[0].x, zigzag[0].y));
  ASSERT_TRUE(scvtest::RealInput::Xdotool("mousedown 1"));
  ASSERT_TRUE(PumpUntil([&] { return sign->Ink().PenDown(); }, 5000));
  for (const POINT& p : zigzag) ASSERT_TRUE(input.MoveTo(p.x, p.y));
  ASSERT_TRUE(scvtest::RealInput::Xdotool("mouseup 1"));
  ASSERT_TRUE(PumpUntil([&] { return !sign->Ink().PenDown(); }, 5000));
  const scv::Rect area = sign->Ink().SentArea(settings->penWidth, 1024, 768);
  EXPECT_EQ(area.left, 100 - 10 - settings->penWidth);
  EXPECT_EQ(area.bottom, 410 + 10 + settings->penWidth);
  // The editor saw none of the pen's presses.
  EXPECT_TRUE(editor.LogLines("mouse msg=lbuttondown").empty());

  ClickButton(w, 101);  // 发送
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(PumpUntil([&] { return !editor.LogLines("paste").empty(); }, 5000));
  char expected[64];
  std::snprintf(expected, sizeof expected, "paste bitmap w=%d h=%d ink=", area.right - area.left,
                area.bottom - area.top);
  const std::vector<std::string> pasted = editor.LogLines("paste");
  ASSERT_EQ(pasted.size(), 1u);
  ASSERT_EQ(pasted[0].rfind(expected, 0), 0u) << pasted[0];
  // The curve is in the picture.
  EXPECT_GT(std::atoi(pasted[0].c_str() + strlen(expected)), 300) << pasted[0];
  EXPECT_EQ(GetForegroundWindow(), editor.frame);
  // The same picture as a device-independent bitmap and inside a rich-text document, for the
  // editors that take those; both in the pen's colour.
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE dib = GetClipboardData(CF_DIB);
  HANDLE rtf = GetClipboardData(RegisterClipboardFormatA("Rich Text Format"));
  EXPECT_NE(GetClipboardData(CF_ENHMETAFILE), nullptr);
  ASSERT_NE(dib, nullptr);
  ASSERT_NE(rtf, nullptr);
  const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
  EXPECT_EQ(header->biWidth, area.right - area.left);
  EXPECT_EQ(header->biHeight, area.bottom - area.top);
  const BYTE* bits = reinterpret_cast<const BYTE*>(header + 1);
  const COLORREF pen = static_cast<COLORREF>(settings->penColor);
  int inPenColour = 0;
  for (DWORD i = 0; i + 2 < header->biSizeImage; i += 3)
    inPenColour += RGB(bits[i + 2], bits[i + 1], bits[i]) == pen;
  EXPECT_GT(inPenColour, 100);
  GlobalUnlock(dib);
  const char* text = static_cast<const char*>(GlobalLock(rtf));
  EXPECT_EQ(std::string(text).rfind("{\\rtf1", 0), 0u);
  EXPECT_NE(std::string(text).find("\\dibitmap0"), std::string::npos);
  GlobalUnlock(rtf);
  CloseClipboard();
}

TEST_F(Signature, SendWithoutInkPastesNothingAndCloses) {
  scv::CSignatureWnd* sign = Open();
  ASSERT_NE(sign, nullptr);
  ClickButton(*sign, 101);
  ASSERT_TRUE(WaitClosed());
  // A key pressed afterwards arrives after any paste keys the window might have sent.
  keybd_event(VK_F9, 0, 0, 0);
  keybd_event(VK_F9, 0, KEYEVENTF_KEYUP, 0);
  ASSERT_TRUE(PumpUntil([&] { return !editor.LogLines("keyup vk=0x78").empty(); }, 5000));
  EXPECT_TRUE(editor.LogLines("paste").empty());
  EXPECT_TRUE(editor.LogLines("keydown vk=0x56").empty());
  EXPECT_EQ(GetHookState(TAP_HOOK_SET_ALL), 1);
}

TEST_F(Signature, ClearWipesTheInkSoThatSendPastesNothing) {
  scv::CSignatureWnd* sign = Open();
  ASSERT_NE(sign, nullptr);
  const HWND w = *sign;
  ASSERT_TRUE(input.MoveTo(150, 380));
  ASSERT_TRUE(scvtest::RealInput::Xdotool("mousedown 1"));
  ASSERT_TRUE(PumpUntil([&] { return sign->Ink().PenDown(); }, 5000));
  for (int x = 170; x <= 250; x += 20) ASSERT_TRUE(input.MoveTo(x, 380 + (x % 40)));
  ASSERT_TRUE(scvtest::RealInput::Xdotool("mouseup 1"));
  ASSERT_TRUE(PumpUntil([&] { return !sign->Ink().PenDown(); }, 5000));
  ASSERT_TRUE(sign->Ink().HasInk());

  ClickButton(w, 100);  // 清除
  ASSERT_TRUE(PumpUntil([&] { return !sign->Ink().HasInk(); }, 5000));
  EXPECT_TRUE(IsWindow(w));
  ClickButton(w, 101);  // 发送
  ASSERT_TRUE(WaitClosed());
  keybd_event(VK_F9, 0, 0, 0);
  keybd_event(VK_F9, 0, KEYEVENTF_KEYUP, 0);
  ASSERT_TRUE(PumpUntil([&] { return !editor.LogLines("keyup vk=0x78").empty(); }, 5000));
  EXPECT_TRUE(editor.LogLines("paste").empty());
}
