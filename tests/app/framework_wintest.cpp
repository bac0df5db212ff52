// The class layer over Win32: dispatch to one virtual handler, subclassing, class registration,
// dialogs and sheets from templates, GBK resource texts, run-time classes and GDI ownership.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "fw_app.h"
#include "fw_dialog.h"
#include "fw_gdi.h"
#include "fw_res.h"
#include "fw_runtime.h"
#include "fw_wnd.h"
#include "resource.h"
#include "win_test_util.h"

namespace {

// Notes the id of each message before handling it, so tests can check afterwards what arrived;
// default handling still runs for messages other than WM_USER + 1.
class RecordingWnd : public fw::CWnd {
 public:
  std::vector<UINT> seen;
  bool ncDestroyed = false;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    seen.push_back(msg);
    // Adds wParam to 42 so that both the argument and the result are seen to pass through the
    // dispatch: SendMessage with 5 gives 47.
    if (msg == WM_USER + 1) return 42 + static_cast<LRESULT>(wParam);
    // Creation needs the default answer: a WM_NCCREATE that returns 0 makes CreateWindowEx fail.
    return Default(msg, wParam, lParam);
  }
  void PostNcDestroy() override { ncDestroyed = true; }
};

bool Saw(const std::vector<UINT>& seen, UINT msg) {
  for (UINT m : seen)
    if (m == msg) return true;
  return false;
}

}  // namespace

TEST(WindowBase, DispatchesEveryMessageToTheObject) {
  RecordingWnd w;
  ASSERT_TRUE(w.CreateEx(0, fw::CWnd::DefaultClassName(), "书写窗", WS_POPUP, 10, 10, 50, 40,
                         nullptr, nullptr));
  // Kept in a local, because the object gives null once the window is destroyed and the last check
  // still needs the handle.
  HWND hwnd = w.GetSafeHwnd();
  ASSERT_NE(hwnd, nullptr);
  // The first messages arrive inside CreateWindowEx, before the handle is returned.
  EXPECT_TRUE(Saw(w.seen, WM_NCCREATE));
  EXPECT_TRUE(Saw(w.seen, WM_CREATE));
  EXPECT_EQ(fw::CWnd::FromHandle(hwnd), &w);
  EXPECT_EQ(SendMessageA(hwnd, WM_USER + 1, 5, 0), 47);
  // Default handling stored the GBK title.
  char title[32];
  GetWindowTextA(hwnd, title, sizeof title);
  EXPECT_STREQ(title, "书写窗");
  // The user data stays free for the own-window marker.
  EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_USERDATA), 0);

  EXPECT_TRUE(w.DestroyWindow());
  EXPECT_TRUE(Saw(w.seen, WM_NCDESTROY));
  EXPECT_TRUE(w.ncDestroyed);
  EXPECT_EQ(w.GetSafeHwnd(), nullptr);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST(WindowBase, DestroyingTheObjectDestroysItsWindow) {
  HWND hwnd;
  {
    RecordingWnd w;
    ASSERT_TRUE(
        w.CreateEx(0, fw::CWnd::DefaultClassName(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    hwnd = w.GetSafeHwnd();
  }
  EXPECT_FALSE(IsWindow(hwnd));
}

namespace {
// Refuses one text and hands every other message to the control's own procedure.
class GuardedEdit : public fw::CWnd {
 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    // The message test comes first, because lParam is a string only for WM_SETTEXT; in other
    // messages it may be no pointer at all.
    if (msg == WM_SETTEXT && lstrcmpA(reinterpret_cast<const char*>(lParam), "block") == 0)
      return FALSE;
    return Default(msg, wParam, lParam);
  }
};
}  // namespace

TEST(WindowBase, SubclassesExistingControls) {
  HWND edit = CreateWindowExA(0, "EDIT", "", WS_POPUP, 0, 0, 80, 20, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(edit, nullptr);
  GuardedEdit guard;
  ASSERT_TRUE(guard.SubclassWindow(edit));
  EXPECT_FALSE(guard.SubclassWindow(edit));  // one object per window
  char text[16];
  SetWindowTextA(edit, "hello");
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "hello");
  // The guard answers this itself and does not pass it to the control, so the earlier text must
  // still be there.
  SetWindowTextA(edit, "block");
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "hello");

  // Gives the window back without destroying it: the same text that was refused above now gets
  // through, which shows the guard is out of the message path.
  EXPECT_EQ(guard.UnsubclassWindow(), edit);
  EXPECT_EQ(fw::CWnd::FromHandle(edit), nullptr);
  SetWindowTextA(edit, "block");
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "block");
  DestroyWindow(edit);

  // Creating a window of a system class through the layer subclasses it the same way, and the
  // window goes with the object.
  HWND createdEdit;
  {
    GuardedEdit created;
    ASSERT_TRUE(created.CreateEx(0, "EDIT", "start", WS_POPUP, 0, 0, 80, 20, nullptr, nullptr));
    createdEdit = created.GetSafeHwnd();
    SetWindowTextA(createdEdit, "block");
    GetWindowTextA(createdEdit, text, sizeof text);
    EXPECT_STREQ(text, "start");
  }
  EXPECT_FALSE(IsWindow(createdEdit));
  // A subclassed window outlives the object that watched it.
  HWND watched = CreateWindowExA(0, "EDIT", "", WS_POPUP, 0, 0, 80, 20, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
  {
    GuardedEdit watcher;
    // No UnsubclassWindow call here: the end of the block must detach the watcher by itself, or
    // later messages would go to a destroyed object.
    ASSERT_TRUE(watcher.SubclassWindow(watched));
  }
  EXPECT_TRUE(IsWindow(watched));
  SetWindowTextA(watched, "block");
  GetWindowTextA(watched, text, sizeof text);
  EXPECT_STREQ(text, "block");
  DestroyWindow(watched);
}

TEST(Resources, StringsAreGbk) {
  struct Case {
    UINT id;
    const char* text;
  } cases[] = {
      {IDS_HOTKEY_FIRST, "显示/隐藏飞行条"},
      {IDS_HOTKEY_FIRST + 2, "切换至书写笔状态(屏闭鼠标)"},
      {IDS_HOTKEY_FIRST + 6, "退出青笺墨客"},
      {9, "再识别-识别繁体及生僻字"},
      {IDS_HINT_BOTH, "鼠笔共用"},
      {IDS_SHEET_CAPTION, "参数设置"},
      {IDS_NO_HELP, "没有安装帮助文件"},
      {IDS_WRITE_WINDOW_TITLE, "书写窗"},
      {IDS_LEARN_AGAIN, "您想再学一遍吗?"},
      {12345, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(fw::LoadResString(c.id), c.text) << c.id;
  // The narrow literals must be compiled as GBK for these checks to hold; the wide side is given
  // as code points.
  EXPECT_EQ(fw::WideToGbk(L"\u4e66"), "书");
  EXPECT_EQ(fw::GbkToWide("书写"), L"\u4e66\u5199");
}

TEST(Resources, MenusPicturesAndCursorsLoad) {
  HINSTANCE inst = GetModuleHandleA(nullptr);
  HMENU menu = LoadMenuA(inst, MAKEINTRESOURCEA(IDR_MAIN_MENU));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetMenuItemCount(menu), 6);
  const char* popups[] = {"SetParam",     "Other Function", "Symbol",
                          "Quick Window", "SetVizParam",    "Help"};
  char text[64];
  for (int i = 0; i < 6; ++i) {
    GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, popups[i]);
  }
  GetMenuStringA(menu, ID_EXIT, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "退出");
  GetMenuStringA(menu, ID_KEYBOARD_FIRST + 9, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "其他符号");
  DestroyMenu(menu);
  menu = LoadMenuA(inst, MAKEINTRESOURCEA(IDR_BOARD_MENU));
  ASSERT_NE(menu, nullptr);
  GetMenuStringA(menu, 0, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "弹出菜单");
  GetMenuStringA(menu, ID_SYMBOL_BOX, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "符号");
  DestroyMenu(menu);

  // Bitmaps are found by name without regard to case, as the bar asks for them.
  for (const char* name : {"PARAMU", "mouseu", "PENU", "BOTHU", "THINKU", "ZHUDELU", "ZHUSGNU",
                           "ZHAGNU", "MINMIZEU", "BITP1U", "SYMBOLU", "HELPU", "zhuagnu"}) {
    HBITMAP bmp = LoadBitmapA(inst, name);
    EXPECT_NE(bmp, nullptr) << name;
    BITMAP info = {};
    GetObjectA(bmp, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 25) << name;
    DeleteObject(bmp);
  }
  EXPECT_NE(LoadCursorA(inst, "PENHAND"), nullptr);
  for (int id = IDC_PEN_FIRST; id <= IDC_PEN_FIRST + 4; ++id)
    EXPECT_NE(LoadCursorA(inst, MAKEINTRESOURCEA(id)), nullptr) << id;
  EXPECT_EQ(LoadCursorA(inst, MAKEINTRESOURCEA(IDC_PEN_FIRST + 5)), nullptr);
  EXPECT_NE(LoadIconA(inst, MAKEINTRESOURCEA(IDI_APP)), nullptr);
  EXPECT_NE(LoadIconA(inst, MAKEINTRESOURCEA(IDI_TRAY)), nullptr);
}

namespace {
// Closes itself without a user, by a message posted from OnInitDialog, and so lets DoModal return
// in a test. The code given to the constructor decides the way out: IDOK goes through the default
// command handling, other codes go straight to EndDialog.
class EndingDialog : public fw::CDialog {
 public:
  explicit EndingDialog(INT_PTR code) : fw::CDialog(IDD_SPLASH), m_code(code) {}
  bool initialised = false;

 protected:
  BOOL OnInitDialog() override {
    initialised = true;
    // Posted rather than sent, so it is handled only after OnInitDialog has returned and messages
    // are being dispatched again.
    PostMessageA(m_hWnd, WM_USER + 7, 0, 0);
    return TRUE;
  }
  INT_PTR DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_USER + 7) {
      if (m_code == IDOK)
        PostMessageA(m_hWnd, WM_COMMAND, IDOK, 0);  // the default OK handling ends it
      else
        EndDialog(m_code);
      return TRUE;
    }
    return fw::CDialog::DialogProc(msg, wParam, lParam);
  }

 private:
  INT_PTR m_code;
};

class CountingPage : public fw::CPropertyPage {
 public:
  CountingPage() : fw::CPropertyPage(IDD_SPLASH) {}
  int applied = 0;

 protected:
  BOOL OnInitDialog() override {
    // Press OK on the sheet once the page is up.
    PostMessageA(GetParent(m_hWnd), PSM_PRESSBUTTON, PSBTN_OK, 0);
    return TRUE;
  }
  bool OnApply() override {
    ++applied;
    return true;
  }
};
}  // namespace

TEST(Dialogs, RunModallyFromTemplates) {
  EndingDialog ok(IDOK);
  EXPECT_EQ(ok.DoModal(nullptr), IDOK);
  EXPECT_TRUE(ok.initialised);
  EndingDialog seven(7);
  EXPECT_EQ(seven.DoModal(nullptr), 7);
  // The dialog is gone when DoModal returns, and the object must no longer hold its handle.
  EXPECT_EQ(seven.GetSafeHwnd(), nullptr);

  CountingPage page;
  fw::CPropertySheet sheet(fw::LoadResString(IDS_SHEET_CAPTION));
  sheet.AddPage(&page);
  EXPECT_EQ(sheet.DoModal(nullptr), IDOK);
  EXPECT_EQ(page.applied, 1);
}

TEST(Gdi, SelectionsAreUndoneAndObjectsDeleted) {
  fw::MemoryDC dc(nullptr);
  HGDIOBJ original = GetCurrentObject(dc, OBJ_PEN);
  HPEN raw;
  {
    // The pen comes before the guard, because locals are destroyed in reverse order: the guard
    // first puts the original pen back, then the pen is deleted. A pen should not be deleted while
    // it is still selected into a device context.
    fw::Pen pen(CreatePen(PS_SOLID, 1, RGB(1, 2, 3)));
    // A plain copy of the handle, used after the block to ask whether the pen still exists;
    // GetObjectType gives 0 for a deleted one.
    raw = pen;
    fw::SelectGuard use(dc, pen);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), raw);
  }
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), original);
  EXPECT_EQ(GetObjectType(raw), 0u);  // deleted
  fw::Brush moved;
  {
    fw::Brush brush(CreateSolidBrush(RGB(4, 5, 6)));
    moved = std::move(brush);
    // The source must be empty after the move, or its destructor at the end of the block would
    // delete the brush that `moved` now owns.
    EXPECT_FALSE(brush);
  }
  EXPECT_EQ(GetObjectType(moved.Get()), static_cast<DWORD>(OBJ_BRUSH));
}
