// The splash: its place and frame, the 1500 ms end and the click, the one end notice to the main
// window; the bitmap reader's palette and its refusals with the program's message texts.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "fw_wnd.h"
#include "resource.h"
#include "splash/dib.h"
#include "splash/splash_dlg.h"
#include "win_test_util.h"

using scvtest::BoxAnswerer;

namespace {

typedef std::vector<unsigned char> Bytes;

void Put(Bytes& b, size_t at, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// A bitmap file; `bpp` 24 draws a colour per quadrant, 8 uses a 256-entry grey-blue table.
// `headerSize` 108 or 124 writes the larger headers image tools use, extra fields zero.
Bytes BitmapFile(int w, int h, int bpp, uint32_t headerSize = 40) {
  int entries = bpp == 8 ? 256 : 0;
  int stride = ((w * bpp + 31) / 32) * 4;
  size_t table = 14 + headerSize;
  size_t offset = table + entries * 4;
  Bytes b(offset + static_cast<size_t>(stride) * h, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put(b, 2, static_cast<uint32_t>(b.size()), 4);
  Put(b, 10, static_cast<uint32_t>(offset), 4);
  Put(b, 14, headerSize, 4);
  Put(b, 18, static_cast<uint32_t>(w), 4);
  Put(b, 22, static_cast<uint32_t>(h), 4);
  Put(b, 26, 1, 2);
  Put(b, 28, static_cast<uint32_t>(bpp), 2);
  for (int i = 0; i < entries; ++i) {
    b[table + i * 4] = static_cast<unsigned char>(255 - i);  // blue
    b[table + i * 4 + 1] = static_cast<unsigned char>(i);    // green
    b[table + i * 4 + 2] = 9;                                // red
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &b[offset + static_cast<size_t>(y) * stride + x * (bpp / 8)];
      if (bpp == 24) {
        bool top = y >= h / 2;  // rows are stored bottom-up
        p[0] = top ? 0x20 : 0xC0;
        p[1] = x < w / 2 ? 0x40 : 0x90;
        p[2] = 0x80;
      } else {
        *p = static_cast<unsigned char>(x);
      }
    }
  return b;
}

// Stands in for the main window: counts the splash's end notices.
class NoticeWnd : public fw::CWnd {
 public:
  int notices = 0;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_COMMAND && LOWORD(wParam) == ID_SPLASH_ENDED && lParam == 0) ++notices;
    return Default(msg, wParam, lParam);
  }
};

// What a thread timer saw of the splash while it ran.
struct Observation {
  HWND splash = nullptr;
  RECT rect = {};
  COLORREF outer = 0, outerDark = 0, inner = 0, innerDark = 0, picture = 0, pictureBottom = 0;
  bool click = false;
};
Observation g_seen;
UINT_PTR g_timer;

BOOL CALLBACK FindSplash(HWND hwnd, LPARAM) {
  char cls[16];
  GetClassNameA(hwnd, cls, sizeof cls);
  if (lstrcmpA(cls, "#32770") == 0 && IsWindowVisible(hwnd)) g_seen.splash = hwnd;
  return TRUE;
}

void CALLBACK Observe(HWND, UINT, UINT_PTR, DWORD) {
  KillTimer(nullptr, g_timer);
  EnumThreadWindows(GetCurrentThreadId(), FindSplash, 0);
  if (!g_seen.splash) return;
  GetWindowRect(g_seen.splash, &g_seen.rect);
  if (g_seen.click) {
    PostMessageA(g_seen.splash, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    return;
  }
  // Reading pixels back is slow under Wine; only the timed run looks at them.
  UpdateWindow(g_seen.splash);
  HDC dc = GetDC(g_seen.splash);
  int w = g_seen.rect.right - g_seen.rect.left, h = g_seen.rect.bottom - g_seen.rect.top;
  g_seen.outer = GetPixel(dc, 0, 5);
  g_seen.outerDark = GetPixel(dc, w - 1, 5);
  g_seen.inner = GetPixel(dc, 1, 5);
  g_seen.innerDark = GetPixel(dc, w - 2, 5);
  g_seen.picture = GetPixel(dc, 2, 2);
  g_seen.pictureBottom = GetPixel(dc, w - 3, h - 3);
  ReleaseDC(g_seen.splash, dc);
}

class Splash : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = scvtest::ExeFolder();
    ASSERT_TRUE(scvtest::WriteFileBytes(folder_ + "scv_splash_test.bmp", BitmapFile(320, 200, 24)));
    ASSERT_TRUE(main_.CreateEx(0, fw::CWnd::DefaultClassName(), "test main", WS_POPUP, 0, 0, 10, 10,
                               nullptr, nullptr));
    g_seen = Observation();
  }
  void TearDown() override {
    for (const char* name : {"scv_splash_test.bmp", "scv_splash_bad.bmp"})
      DeleteFileA((folder_ + name).c_str());
  }
  // Runs the splash; the milliseconds it took.
  DWORD Run(bool click) {
    g_seen.click = click;
    g_timer = SetTimer(nullptr, 0, 400, Observe);
    scv::CSplashDlg splash;
    splash.SetNotifyWindow(main_.GetSafeHwnd());
    DWORD start = GetTickCount();
    EXPECT_EQ(splash.Start("scv_splash_test.bmp"), 1);
    DWORD took = GetTickCount() - start;
    scvtest::PumpFor(300);  // the notice is posted; let it arrive
    return took;
  }
  std::string folder_;
  NoticeWnd main_;
};

}  // namespace

TEST_F(Splash, EndsAfter1500msCentredAndFramed) {
  DWORD took = Run(false);
  EXPECT_GE(took, 1400u);
  EXPECT_LT(took, 4000u);
  EXPECT_EQ(main_.notices, 1);
  ASSERT_NE(g_seen.splash, nullptr);
  int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  EXPECT_EQ(g_seen.rect.left, cx / 2 - 160 - 2);
  EXPECT_EQ(g_seen.rect.top, cy / 2 - 100 - 2);
  EXPECT_EQ(g_seen.rect.right - g_seen.rect.left, 324);
  EXPECT_EQ(g_seen.rect.bottom - g_seen.rect.top, 204);
  EXPECT_EQ(g_seen.outer, RGB(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(g_seen.outerDark, RGB(0, 0, 0));
  EXPECT_EQ(g_seen.inner, RGB(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(g_seen.innerDark, RGB(0x80, 0x80, 0x80));
  // The picture is copied unscaled at (2, 2): its top-left and bottom-right quadrants.
  EXPECT_EQ(g_seen.picture, RGB(0x80, 0x40, 0x20));
  EXPECT_EQ(g_seen.pictureBottom, RGB(0x80, 0x90, 0xC0));
  EXPECT_FALSE(IsWindow(g_seen.splash));
}

TEST_F(Splash, ClickEndsItAtOnceWithOneNotice) {
  DWORD took = Run(true);
  EXPECT_LT(took, 1300u);
  EXPECT_EQ(main_.notices, 1);
}

TEST_F(Splash, MissingOrBadPicturesFailWithTheirMessagesAndStillEnd) {
  struct Case {
    const char* name;
    Bytes file;
    std::vector<std::string> boxes;
  } cases[] = {
      {"missing", Bytes(), {"Create splash window fail !"}},
      {"not BM", Bytes(64, 'x'), {"It is not DIB format !", "Create splash window fail !"}},
      {"cut short", Bytes(), {"It is not DIB format !", "Create splash window fail !"}},
      {"too wide",
       Bytes(),
       {"DIB is too large", "It is not DIB format !", "Create splash window fail !"}},
  };
  cases[2].file = BitmapFile(320, 200, 24);
  cases[2].file.resize(cases[2].file.size() - 1);
  cases[3].file = BitmapFile(1, 1, 24);
  Put(cases[3].file, 18, 65535, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = folder_ + "scv_splash_bad.bmp";
    DeleteFileA(path.c_str());
    if (!c.file.empty()) {
      ASSERT_TRUE(scvtest::WriteFileBytes(path, c.file));
    }
    BoxAnswerer answerer;
    scv::CSplashDlg splash;
    splash.SetNotifyWindow(main_.GetSafeHwnd());
    main_.notices = 0;
    EXPECT_EQ(splash.Start("scv_splash_bad.bmp"), 0);
    EXPECT_EQ(answerer.Texts(), c.boxes);
    scvtest::PumpFor(50);
    // The start goes on as after a splash: the main window gets its one end notice.
    EXPECT_EQ(main_.notices, 1);
  }
}

TEST(Dib, PaletteFollowsTheColourTable) {
  std::string folder = scvtest::ExeFolder();
  std::string path = folder + "scv_dib_test.bmp";
  scv::CDib dib;
  // The 40-byte info header, and the 108- and 124-byte ones that image tools write by default.
  for (uint32_t headerSize : {40u, 108u, 124u}) {
    SCOPED_TRACE(headerSize);
    ASSERT_TRUE(scvtest::WriteFileBytes(path, BitmapFile(16, 2, 8, headerSize)));
    dib.SetFileName(path);
    BoxAnswerer answerer;  // a refused picture reports in a message box
    ASSERT_EQ(dib.Load(), 1);
    EXPECT_TRUE(answerer.Texts().empty());
    EXPECT_EQ(dib.Width(), 16u);
    EXPECT_EQ(dib.Height(), 2u);
    EXPECT_EQ(dib.NumColors(), 256u);
    EXPECT_EQ(dib.PaletteSize(), 1024u);
    ASSERT_NE(dib.Palette(), nullptr);
    PALETTEENTRY entries[256];
    ASSERT_EQ(GetPaletteEntries(dib.Palette(), 0, 256, entries), 256u);
    EXPECT_EQ(entries[3].peRed, 9);
    EXPECT_EQ(entries[3].peGreen, 3);
    EXPECT_EQ(entries[3].peBlue, 252);

    // Painting at its own size and stretched.
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP target = CreateCompatibleBitmap(screen, 40, 40);
    HGDIOBJ old = SelectObject(mem, target);
    RECT same = {0, 0, 16, 2}, bigger = {0, 10, 32, 14};
    EXPECT_EQ(dib.Paint(mem, same), 2);
    EXPECT_NE(dib.Paint(mem, bigger), 0);
    EXPECT_EQ(GetPixel(mem, 5, 0), RGB(9, 5, 250));
    EXPECT_EQ(GetPixel(mem, 10, 12), RGB(9, 5, 250));
    SelectObject(mem, old);
    DeleteObject(target);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
  }

  // A 24-bit picture has no colour table and so no palette.
  ASSERT_TRUE(scvtest::WriteFileBytes(path, BitmapFile(4, 4, 24)));
  dib.SetFileName(path);
  ASSERT_EQ(dib.Load(), 1);
  EXPECT_EQ(dib.NumColors(), 0u);
  EXPECT_EQ(dib.Palette(), nullptr);
  DeleteFileA(path.c_str());
}
