// WordChain32 through its exports with the real association data: the answers before InitMultiThink
// and after ExitMultiThink, the popup's place beside its owner at the screen edges, picking a word
// with the X pointer (user words first), drag scrolling to the last item, and a press released off
// the list. A foreign editor keeps the foreground and the focus throughout.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "foreign_editor.h"
#include "notify_receiver.h"
#include "real_input.h"
#include "scrivlet_shared.h"
#include "think_data.h"
#include "win_test_util.h"
#include "wordchain32.h"

using scvtest::ForeignEditor;
using scvtest::PumpUntil;
using scvtest::RealInput;

namespace {

const int kZhong = 0xD6 | 0xD0 << 8;  // 中 as its bytes lie in memory

std::string Z(const std::string& text) {
  return text + std::string(3 - text.size(), '\0');
}

class WordChain : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(input.ok());
    ASSERT_NE(editor.frame, nullptr);
    home = scvtest::ExeFolder();
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    folder = std::string(base) + "wordchain_" + std::to_string(GetTickCount());
    CreateDirectoryA(folder.c_str(), nullptr);
    ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
    for (const char* name : {"wordchain.dat", "wordchain.idx"})
      ASSERT_TRUE(CopyFileA((home + name).c_str(), name, FALSE)) << name;
    // One user word for 中, with a Latin letter: "中a国".
    ASSERT_TRUE(scvtest::WriteFileBytes("selfdef.dat", {1, 0, 0xD6, 0xD0, 'a', 0xB9, 0xFA, 10}));
    ASSERT_TRUE(input.MoveTo(1000, 20));
    ASSERT_TRUE(editor.Prepare());
    focusLosses = editor.FocusLosses();
  }
  void TearDown() override {
    ExitMultiThink();
    for (const char* name : {"wordchain.dat", "wordchain.idx", "selfdef.dat"}) DeleteFileA(name);
    SetCurrentDirectoryA(home.c_str());
    RemoveDirectoryA(folder.c_str());
  }
  HWND Popup() const {
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
      if (GetWindow(w, GW_OWNER) == rx.hwnd && GetDlgItem(w, WORDCHAIN_POPUP_LIST)) return w;
    return nullptr;
  }
  POINT RowPoint(int row) const {
    POINT p = {10, 18 * row + 9};
    ClientToScreen(GetDlgItem(Popup(), WORDCHAIN_POPUP_LIST), &p);
    return p;
  }
  void ExpectEditorKeptTheFocus() {
    EXPECT_EQ(GetForegroundWindow(), editor.frame);
    EXPECT_EQ(editor.FocusInEditor(), editor.edit);
    EXPECT_EQ(editor.FocusLosses(), focusLosses);
  }

  RealInput input;
  ForeignEditor editor;
  // The program window, also the popup's owner: visible, moved about the screen by the tests.
  scvtest::NotifyReceiver rx{true, 400, 200, 200, 60};
  std::string home, folder;
  int focusLosses = 0;
};

TEST_F(WordChain, NothingBeforeInitAndAfterExit) {
  EXPECT_EQ(MultiThink(kZhong), 0);
  EXPECT_EQ(ShowThinkWindow(1), 0);
  EXPECT_EQ(ShowThinkWindow(0), 0);
  ReReadSelfDef();
  EXPECT_EQ(ExitMultiThink(), 1);
  ASSERT_EQ(InitMultiThink(rx.hwnd, rx.hwnd, UM_NOTIFY), 1);
  EXPECT_EQ(ExitMultiThink(), 1);
  EXPECT_EQ(MultiThink(kZhong), 0);
  EXPECT_EQ(Popup(), nullptr);
}

TEST_F(WordChain, ThePopupStandsBesideItsOwnerAndHidesWithoutWords) {
  ASSERT_EQ(InitMultiThink(rx.hwnd, rx.hwnd, UM_NOTIFY), 1);
  HWND popup = Popup();
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(IsWindowVisible(popup));
  // Above the application from its creation on, shown or hidden.
  auto topmost = [&] { return (GetWindowLongA(popup, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
  EXPECT_TRUE(topmost());
  RECT screen;
  GetWindowRect(GetDesktopWindow(), &screen);
  const struct {
    int ownerX, ownerY;
    int x, y;  // where the popup's top-left corner belongs
  } cases[] = {
      {400, 200, 400 - 91 + 1, 200},  // left of the owner, level with its top
      {50, 200, 250, 200},            // near the left edge: at its right edge
      {400, screen.bottom - 80, 310, screen.bottom - 20 - 111 + 1},  // near the bottom
  };
  for (const auto& c : cases) {
    SetWindowPos(rx.hwnd, nullptr, c.ownerX, c.ownerY, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_EQ(MultiThink(kZhong), 1);
    RECT r;
    GetWindowRect(popup, &r);
    EXPECT_TRUE(IsWindowVisible(popup));
    EXPECT_EQ(r.left, c.x) << c.ownerX << "," << c.ownerY;
    EXPECT_EQ(r.top, c.y) << c.ownerX << "," << c.ownerY;
    EXPECT_EQ(r.right - r.left, 90);
  }
  EXPECT_EQ(ShowThinkWindow(0), 0);
  EXPECT_FALSE(IsWindowVisible(popup));
  EXPECT_NE(ShowThinkWindow(1), 0);
  EXPECT_TRUE(IsWindowVisible(popup));
  EXPECT_TRUE(topmost());
  // "q" has no words: hidden, 0.
  EXPECT_EQ(MultiThink('q' | ' ' << 8), 0);
  EXPECT_FALSE(IsWindowVisible(popup));
  ExpectEditorKeptTheFocus();
}

TEST_F(WordChain, PickingAWordDeliversItCharacterByCharacter) {
  ASSERT_EQ(InitMultiThink(rx.hwnd, rx.hwnd, UM_NOTIFY), 1);
  ASSERT_EQ(MultiThink(kZhong), 1);
  // The user word comes first: "a国", a Latin letter with its blank, then a Chinese character.
  POINT p = RowPoint(0);
  ASSERT_TRUE(input.Click(p.x, p.y));
  ASSERT_TRUE(PumpUntil([&] { return rx.texts.size() >= 2; }, 5000));
  EXPECT_EQ(rx.texts[0], Z("a "));
  EXPECT_EQ(rx.texts[1], Z("国"));
  // The second row is the first system word of 中.
  scv::ThinkData data;
  ASSERT_TRUE(data.Load());
  const scv::AssociationResult* r = data.Lookup(0xD6D0);
  ASSERT_NE(r, nullptr);
  const std::string text(r->text, r->size);
  const std::string second =
      text.substr(text.find('\n') + 1, text.find('\n', text.find('\n') + 1) - text.find('\n') - 1);
  ASSERT_EQ(second.size() % 2, 0u);
  p = RowPoint(1);
  ASSERT_TRUE(input.Click(p.x, p.y));
  const size_t want = 2 + second.size() / 2;
  ASSERT_TRUE(PumpUntil([&] { return rx.texts.size() >= want; }, 5000));
  std::string got;
  for (size_t i = 2; i < rx.texts.size(); ++i) got += rx.texts[i].substr(0, 2);
  EXPECT_EQ(got, second);
  EXPECT_TRUE(IsWindowVisible(Popup()));  // the popup stays after a pick
  ExpectEditorKeptTheFocus();
}

TEST_F(WordChain, DraggingBelowScrollsToTheLastItemAndAReleaseOffTheListSendsNothing) {
  ASSERT_EQ(InitMultiThink(rx.hwnd, rx.hwnd, UM_NOTIFY), 1);
  scv::ThinkData data;
  ASSERT_TRUE(data.Load());
  const scv::AssociationResult* r = data.Lookup(0xD6D0);
  ASSERT_NE(r, nullptr);
  const int count = r->count;
  ASSERT_GT(count, 7) << "中 needs more words than the list shows";
  std::vector<std::string> words;
  for (size_t start = 0; words.size() < static_cast<size_t>(count);) {
    const size_t end = std::string(r->text, r->size).find('\n', start);
    words.push_back(std::string(r->text + start, end - start));
    start = end + 1;
  }
  ASSERT_EQ(MultiThink(kZhong), 1);
  RECT list;
  GetWindowRect(GetDlgItem(Popup(), WORDCHAIN_POPUP_LIST), &list);
  POINT p = RowPoint(0);
  ASSERT_TRUE(input.MoveTo(p.x, p.y));
  ASSERT_TRUE(input.Press());
  // Every move below the list scrolls one row, never past the last item.
  for (int i = 0; i < count + 3; ++i) ASSERT_TRUE(input.MoveTo(p.x, list.bottom + 5 + (i % 2)));
  ASSERT_TRUE(input.MoveTo(p.x + 200, list.bottom + 40));
  ASSERT_TRUE(input.Release());
  scvtest::PumpFor(100);
  EXPECT_TRUE(rx.texts.empty()) << "a release off the list picked a word";
  // The last item is now the top row.
  p = RowPoint(0);
  ASSERT_TRUE(input.Click(p.x, p.y));
  const std::string& last = words.back();
  const size_t want = last.size() / 2;
  ASSERT_TRUE(PumpUntil([&] { return rx.texts.size() >= want; }, 5000));
  std::string got;
  for (const std::string& t : rx.texts) got += t.substr(0, 2);
  EXPECT_EQ(got, last);
  ExpectEditorKeptTheFocus();
}

}  // namespace
