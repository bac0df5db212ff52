// The tablet driver's form and registry settings under Wine, without a tablet: the settings'
// registry form, the status line and countdown, the work-area dialog with its validation, the
// switches, and a port list that cannot be read.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "main_form.h"
#include "reg_settings.h"

namespace tvx {
namespace {

// A key used by these tests alone, because the fixture deletes the whole tree before and after
// each test.
const char kTestPath[] = "Software\\Vorn Computer\\TavrolixTest";

// Runs this thread's message loop until done() holds or the time is up, and returns false on a
// timeout. The form's timers and posted messages are delivered only while such a loop runs. With
// an empty function it just pumps for the given time.
bool PumpUntil(const std::function<bool()>& done, DWORD ms = 5000) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    if (done && done()) return true;
    // The unsigned difference stays right when the tick count wraps around to zero.
    if (GetTickCount() - start >= ms) return false;
    // Wakes on new input or after 10 ms, so a condition that changes without a message, such as a
    // flag set by another thread, is still noticed.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

std::string Text(HWND hwnd) {
  char buf[256] = "";
  GetWindowTextA(hwnd, buf, sizeof buf);
  return buf;
}

// Answers the next message box of this process with OK and keeps its text.
class BoxAnswerer {
 public:
  // Works on a thread of its own because a message box keeps the calling thread in its own loop
  // until it is answered. Create it before the call that raises the box.
  BoxAnswerer()
      : thread_([this] {
          // Gives up after 1000 tries of 10 ms, about ten seconds, so the join in the destructor
          // ends even when no box appears.
          for (int i = 0; i < 1000 && !text_ready_; ++i) {
            // "#32770" is the window class of system dialogs, message boxes included; the title
            // tells the box of this application from others.
            HWND box = FindWindowA("#32770", kApplicationTitle);
            if (box) {
              char buf[256] = "";
              // 0xFFFF is the control id of the text in a message box.
              GetDlgItemTextA(box, 0xFFFF, buf, sizeof buf);
              text_ = buf;
              // Set after the text is stored: Wait reads text_ only once this atomic flag is true,
              // so it cannot see a half-written string.
              text_ready_ = true;
              // The text is copied before this, since OK destroys the box.
              PostMessageA(box, WM_COMMAND, IDOK, 0);
              return;
            }
            Sleep(10);
          }
        }) {}
  ~BoxAnswerer() { thread_.join(); }
  std::string Wait() {
    PumpUntil([this] { return text_ready_.load(); });
    // The substitute text makes the comparison in a test fail with a readable reason when no box
    // came up.
    return text_ready_ ? text_ : std::string("(no message box)");
  }

 private:
  std::string text_;
  std::atomic<bool> text_ready_{false};
  // Must stay the last member: members are initialised in declaration order, and the thread uses
  // text_ and text_ready_ as soon as it starts.
  std::thread thread_;
};

// A form that sees the port list the test gives it.
class TestForm : public TMainForm {
 public:
  TestForm(SettingsStore& store, bool listFails = false)
      : TMainForm(store), listFails_(listFails) {}
  using TMainForm::GetSafeHwnd;

 protected:
  // Success with an empty list stands for a machine without ports, so the form reaches the "not
  // found" state without touching real hardware. With listFails_ the error text is what the form
  // shows.
  bool ListPorts(std::vector<std::string>& names, std::string& error) override {
    names.clear();
    if (listFails_) error = "EnumPorts function failed (win error code: 5)";
    return !listFails_;
  }

 private:
  bool listFails_;
};

class TavrolixForm : public ::testing::Test {
 protected:
  // Deleted here as well as in TearDown, because a run that was broken off may have left values
  // behind.
  void SetUp() override { RegDeleteTreeA(HKEY_CURRENT_USER, kTestPath); }
  void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, kTestPath); }
  RegistrySettings store{kTestPath};

  static HWND Item(TMainForm& f, int id) { return GetDlgItem(f.GetSafeHwnd(), id); }
  // Sends what a button sends to its parent. SendMessage returns only when the handler is done,
  // and that includes any message box the handler opens.
  static void Click(TMainForm& f, int id) {
    SendMessageA(f.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(Item(f, id)));
  }
  // The lParam is 0, as for a menu choice, where a control would pass its window handle.
  static void Command(TMainForm& f, UINT id) { SendMessageA(f.GetSafeHwnd(), WM_COMMAND, id, 0); }
};

TEST_F(TavrolixForm, RegistryValuesAreStringsUnderTheSectionKey) {
  EXPECT_FALSE(store.Read("startup", "setpointx"));
  // Written under "Startup" and read back under "startup": registry key names ignore case.
  store.Write("Startup", "NoTremble", "1");
  EXPECT_EQ(store.Read("startup", "NoTremble"), std::optional<std::string>("1"));
  // A value of another type is not one of ours: the default applies.
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(kTestPath) + "\\startup").c_str(), 0,
                            nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // Stored as REG_DWORD on purpose. Read reports it as absent, not as the text "1234", so the
  // default 2950 is used.
  const DWORD number = 1234;
  RegSetValueExA(key, "setpointx", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                 sizeof number);
  RegCloseKey(key);
  EXPECT_FALSE(store.Read("startup", "setpointx"));
  EXPECT_EQ(LoadTabletSettings(store).setpointx, 2950);
}

TEST_F(TavrolixForm, NoTabletCountsDownClosesAndWritesTheDefaults) {
  TestForm form(store);
  ASSERT_TRUE(form.Create(nullptr));
  EXPECT_EQ(form.StatusText(), kLabelNotFound);
  EXPECT_FALSE(form.TrayActive());
  EXPECT_EQ(Text(form.GetSafeHwnd()), kFormCaption);
  form.Show();
  HWND hwnd = form.GetSafeHwnd();
  EXPECT_TRUE(GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
  RECT client;
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, 347);
  EXPECT_EQ(client.bottom, 96);
  // Five ticks of 500 ms, then the form closes by itself.
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(hwnd); }, 6000));
  EXPECT_EQ(form.StatusText(), std::string(kLabelNotFound) + " ->3 ->2 ->1 ->0 ->-1");
  EXPECT_EQ(store.Read("startup", "setpointx"), std::optional<std::string>("2950"));
  EXPECT_EQ(store.Read("startup", "setpointy"), std::optional<std::string>("50"));
  EXPECT_EQ(store.Read("startup", "NoTremble"), std::optional<std::string>("0"));
}

TEST_F(TavrolixForm, WorkAreaDialogValidatesAndShowsTheStoredValues) {
  {
    TestForm form(store);
    ASSERT_TRUE(form.Create(nullptr));
    Command(form, TMainForm::kCmdSetup);
    EXPECT_EQ(Text(form.GetSafeHwnd()), "设置有效工作区域...");
    EXPECT_TRUE(IsWindowVisible(form.GetSafeHwnd()));
    EXPECT_EQ(Text(Item(form, TMainForm::kIdWorkAreaX)), "2950");
    EXPECT_EQ(Text(Item(form, TMainForm::kIdWorkAreaY)), "2950");
    EXPECT_EQ(form.StatusText(), "X =   0 到 ");
    EXPECT_TRUE(IsWindowEnabled(Item(form, TMainForm::kIdCancel)));

    // Text that is no number: the message, and nothing changes; the dialog stays.
    SetWindowTextA(Item(form, TMainForm::kIdWorkAreaX), "1000");
    SetWindowTextA(Item(form, TMainForm::kIdWorkAreaY), "12x");
    {
      BoxAnswerer box;
      Click(form, TMainForm::kIdOk);
      EXPECT_EQ(box.Wait(), "'12x' is not a valid integer value");
    }
    EXPECT_EQ(form.Settings().setpointx, 2950);
    EXPECT_TRUE(IsWindowVisible(form.GetSafeHwnd()));

    // 3000 is out of range (X stays), 1000 in Y stores 2000; without a tablet OK ends it.
    SetWindowTextA(Item(form, TMainForm::kIdWorkAreaX), "3000");
    SetWindowTextA(Item(form, TMainForm::kIdWorkAreaY), "1000");
    HWND hwnd = form.GetSafeHwnd();
    Click(form, TMainForm::kIdOk);
    EXPECT_EQ(form.Settings().setpointx, 2950);
    EXPECT_EQ(form.Settings().setpointy, 2000);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(hwnd); }));
  }
  EXPECT_EQ(store.Read("startup", "setpointy"), std::optional<std::string>("2000"));
  TestForm again(store);
  ASSERT_TRUE(again.Create(nullptr));
  Command(again, TMainForm::kCmdSetup);
  EXPECT_EQ(Text(Item(again, TMainForm::kIdWorkAreaY)), "1000");
  // Cancel hides the dialog and keeps the settings.
  SetWindowTextA(Item(again, TMainForm::kIdWorkAreaX), "500");
  Click(again, TMainForm::kIdCancel);
  EXPECT_FALSE(IsWindowVisible(again.GetSafeHwnd()));
  EXPECT_EQ(again.Settings().setpointx, 2950);
}

TEST_F(TavrolixForm, OkOnTheStatusDisplayWithoutTabletEndsQuietly) {
  store.Write("startup", "setpointx", "1200");
  TestForm form(store);
  ASSERT_TRUE(form.Create(nullptr));
  form.Show();
  HWND hwnd = form.GetSafeHwnd();
  // An empty text is no valid integer, so reading the fields here would raise a message box, and
  // with no BoxAnswerer in this test the click would not return.
  Click(form, TMainForm::kIdOk);  // no message box: the fields have not been filled yet
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(hwnd); }));
  // The stored 1200 survives both in memory and in the registry, which shows that the default was
  // not written over it.
  EXPECT_EQ(form.Settings().setpointx, 1200);
  EXPECT_EQ(store.Read("startup", "setpointx"), std::optional<std::string>("1200"));
}

TEST_F(TavrolixForm, SwitchesToggleAndOnlyTrembleIsStored) {
  store.Write("startup", "NoTremble", "1");
  {
    TestForm form(store);
    ASSERT_TRUE(form.Create(nullptr));
    EXPECT_TRUE(form.RemoveTremble());
    EXPECT_FALSE(form.RightButton());
    Command(form, TMainForm::kCmdRightButton);
    Command(form, TMainForm::kCmdRemoveTremble);
    EXPECT_TRUE(form.RightButton());
    EXPECT_FALSE(form.RemoveTremble());
    HWND hwnd = form.GetSafeHwnd();
    Command(form, TMainForm::kCmdClose);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(hwnd); }));
  }
  EXPECT_EQ(store.Read("startup", "NoTremble"), std::optional<std::string>("0"));
  TestForm next(store);
  ASSERT_TRUE(next.Create(nullptr));
  EXPECT_FALSE(next.RightButton());  // never stored: off at every start
}

TEST_F(TavrolixForm, UnreadablePortListShowsTheErrorAndStaysOpen) {
  TestForm form(store, true);
  BoxAnswerer box;
  ASSERT_TRUE(form.Create(nullptr));
  EXPECT_EQ(box.Wait(), "EnumPorts function failed (win error code: 5)");
  HWND hwnd = form.GetSafeHwnd();
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_NE(form.StatusText(), kLabelNotFound);
  EXPECT_FALSE(form.CountdownRunning());  // nothing ends the window but the user
}

}  // namespace
}  // namespace tvx
