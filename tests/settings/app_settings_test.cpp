// The settings store's load, repair and save rules against an in-memory ini file.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app_settings.h"
#include "settings_schema.h"

using scv::CAppSettings;
using scv::HotKeyRecord;
using scv::MemoryProfile;

namespace {

const scv::Rect kDesktop = {0, 0, 1024, 768};

std::vector<std::string> HotKeyNames() {
  return {"显示/隐藏飞行条", "切换至鼠标状态",    "切换至书写笔状态(屏闭鼠标)",
          "切换至同时状态",  "启动/屏闭连续书写", "显示/隐藏侯选板",
          "退出青笺墨客"};
}

std::unique_ptr<CAppSettings> Load(MemoryProfile& profile) {
  return std::make_unique<CAppSettings>(profile, kDesktop, HotKeyNames());
}

}  // namespace

TEST(MemoryProfile, FollowsPrivateProfileParsing) {
  MemoryProfile p;
  struct Case {
    const char* stored;
    int expected;
  } cases[] = {{"12", 12}, {" 12abc", 12}, {"-5", -5},        {"+7", 7},
               {"x", 0},   {"0x10", 16},   {"4294967297", 1}, {"\"9\"", 9}};
  for (const Case& c : cases) {
    p.WriteString("S", "k", c.stored);
    EXPECT_EQ(p.GetInt("S", "k", 77), c.expected) << c.stored;
  }
  EXPECT_EQ(p.GetInt("S", "missing", 77), 77);
  p.WriteString("S", "empty", "");
  EXPECT_EQ(p.GetInt("S", "empty", 77), 77);
  // Names compare without case; strings are trimmed and cut to the buffer.
  p.WriteString("Sec", "Key", "  abcdef  ");
  EXPECT_EQ(p.GetString("SEC", "key", "d", 100), "abcdef");
  EXPECT_EQ(p.GetString("sec", "KEY", "d", 4), "abc");
  EXPECT_EQ(p.GetString("sec", "none", "dflt", 100), "dflt");
  p.WriteString("S", "q", "\"33\"");
  EXPECT_EQ(p.GetString("S", "q", "d", 100), "33");
  EXPECT_EQ(p.GetString("S", "q", "d", 3), "3");
}

TEST(AppSettings, MissingFileGivesDefaultsAndWritesOnlyTheColours) {
  MemoryProfile p;
  auto s = Load(p);
  ASSERT_EQ(p.Writes().size(), 2u);
  EXPECT_EQ(p.Writes()[0].key, "PenColor");
  EXPECT_EQ(p.Writes()[0].value, "16711680");
  EXPECT_EQ(p.Writes()[1].key, "BarColor");
  EXPECT_EQ(p.Writes()[1].value, "12632256");

  EXPECT_EQ(s->penColor, 0xFF0000);
  EXPECT_EQ(s->penWidth, 2);
  EXPECT_EQ(s->recogKernel, 1);
  EXPECT_EQ(s->codeFlag, 0);
  EXPECT_EQ(s->matchRange, 1);
  EXPECT_EQ(s->fullHalf, 2);
  EXPECT_EQ(s->continueWrite, 1);
  EXPECT_EQ(s->penState, 4);
  EXPECT_EQ(s->writePace, 1000);
  EXPECT_EQ(s->tempMouse, 300);
  EXPECT_EQ(s->barColor, 0xC0C0C0);
  EXPECT_EQ(s->buttonSize, 2);
  EXPECT_EQ(s->borderFlag, 0);
  EXPECT_EQ(s->initX, 512);  // the default -1 puts the bar at half the desktop width
  EXPECT_EQ(s->initY, 0);
  EXPECT_EQ(s->buttonIndex, "0 1 2 3 4 5 6 7");
  EXPECT_EQ(s->buttonIndexWhole, "0 1 2 3 4 5 6 7");
  EXPECT_EQ(s->displayHint, 1);
  EXPECT_EQ(s->screenOrFix, 1);
  EXPECT_EQ(s->sendState, 1);
  EXPECT_EQ(s->learnFlag, 1);
  EXPECT_EQ(s->boardWnd, 1);
  EXPECT_EQ(s->parlivoFlag, 1);
  EXPECT_EQ(s->fixWindow.left, 100);
  EXPECT_EQ(s->fixWindow.top, 100);
  EXPECT_EQ(s->fixWindow.right, 400);
  EXPECT_EQ(s->fixWindow.bottom, 300);
  EXPECT_EQ(s->fixWindowState, 1);
  EXPECT_EQ(s->boxCount, 2);
  EXPECT_EQ(s->boxColorIndex, 15);
  EXPECT_EQ(s->boxPen, 0);
  EXPECT_EQ(s->insertMode, 0);
  EXPECT_EQ(s->assocState, 1);
  EXPECT_EQ(s->multiAssocState, 1);
  EXPECT_EQ(s->adjustByAssocState, 1);
  EXPECT_EQ(s->sendMode, 0);
  EXPECT_EQ(s->pinyinMode, 0);
  EXPECT_EQ(s->brushPen, 0);
  EXPECT_EQ(s->hotKeyCount, 7);
}

TEST(AppSettings, InvalidValuesAreRepairedAndWrittenBackValidOnesKept) {
  struct Case {
    const char* section;
    const char* key;
    const char* stored;
    std::function<int(const CAppSettings&)> field;
    int expected;
    const char* written;  // nullptr: nothing may be written for this key
  } cases[] = {
      {"VizParam", "PenState", "257", [](auto& s) { return s.penState; }, 1, nullptr},
      {"VizParam", "PenState", "3", [](auto& s) { return s.penState; }, 4, "4"},
      {"VizParam", "PenState", "2", [](auto& s) { return s.penState; }, 2, nullptr},
      {"VizParam", "MatchRange", "8", [](auto& s) { return s.matchRange; }, 1, "1"},
      {"VizParam", "MatchRange", "9", [](auto& s) { return s.matchRange; }, 9, nullptr},
      {"VizParam", "WritePace", "199", [](auto& s) { return s.writePace; }, 1000, "1000"},
      {"VizParam", "WritePace", "2000", [](auto& s) { return s.writePace; }, 2000, nullptr},
      {"VizParam", "WritePace", "2001", [](auto& s) { return s.writePace; }, 1000, "1000"},
      {"VizParam", "TempMouse", "99", [](auto& s) { return s.tempMouse; }, 300, "300"},
      {"VizParam", "RecogKernal", "258", [](auto& s) { return s.recogKernel; }, 2, nullptr},
      {"VizParam", "CodeFlag", "3", [](auto& s) { return s.codeFlag; }, 0, "0"},
      {"VizParam", "FullHalf", "0", [](auto& s) { return s.fullHalf; }, 2, "2"},
      {"VizParam", "ContinueWrite", "2", [](auto& s) { return s.continueWrite; }, 1, "1"},
      {"PenTrack", "PenWidth", "6", [](auto& s) { return s.penWidth; }, 2, "2"},
      {"PenTrack", "PenColor", "255", [](auto& s) { return s.penColor; }, 255, nullptr},
      {"FlyBar", "ButtonSize", "3", [](auto& s) { return s.buttonSize; }, 2, "2"},
      {"FlyBar", "BorderFlag", "257", [](auto& s) { return s.borderFlag; }, 1, nullptr},
      {"FlyBar", "DisplayHint", "5", [](auto& s) { return s.displayHint; }, 1, "1"},
      {"FlyBar", "BarType", "300", [](auto& s) { return s.barType; }, 44, nullptr},
      {"System", "BoardWnd", "5", [](auto& s) { return s.boardWnd; }, 1, "1"},
      {"System", "ScreenOrFix", "0", [](auto& s) { return s.screenOrFix; }, 0, nullptr},
      {"System", "LearnFlag", "7", [](auto& s) { return s.learnFlag; }, 1, "1"},
      {"System", "SendState", "0", [](auto& s) { return s.sendState; }, 1, nullptr},
      {"Parlivo", "ParlivoFlag", "256", [](auto& s) { return s.parlivoFlag; }, 0, nullptr},
      {"Parlivo", "ParlivoFlag", "2", [](auto& s) { return s.parlivoFlag; }, 1, "1"},
      {"FixWriteWindow", "主窗口状态", "2", [](auto& s) { return s.fixWindowState; }, 1, "1"},
      {"书写框", "书写框数目", "4", [](auto& s) { return s.boxCount; }, 2, "2"},
      {"书写框", "书写框数目", "3", [](auto& s) { return s.boxCount; }, 3, nullptr},
      {"书写框", "书写框背景颜色", "16", [](auto& s) { return s.boxColorIndex; }, 15, "15"},
      {"书写框", "书写笔", "5", [](auto& s) { return s.boxPen; }, 5, nullptr},
      {"书写框", "书写笔", "-1", [](auto& s) { return s.boxPen; }, 0, "0"},
      {"BoardWin", "插入方式", "2", [](auto& s) { return s.insertMode; }, 0, "0"},
      {"BoardWin", "联想状态", "x", [](auto& s) { return s.assocState; }, 0, nullptr},
      {"BoardWin", "发送方式", "3", [](auto& s) { return s.sendMode; }, 0, "0"},
      {"BoardWin", "拼音模式", "1", [](auto& s) { return s.pinyinMode; }, 1, nullptr},
      {"VizParam", "Brush_Pen", "9", [](auto& s) { return s.brushPen; }, 9, nullptr},
      // A number beyond the range of int is invalid, whatever it would wrap to.
      {"VizParam", "ContinueWrite", "2147483648", [](auto& s) { return s.continueWrite; }, 1, "1"},
      {"VizParam", "ContinueWrite", "4294967296", [](auto& s) { return s.continueWrite; }, 1, "1"},
      {"VizParam", "WritePace", "4294968296", [](auto& s) { return s.writePace; }, 1000, "1000"},
      {"VizParam", "WritePace", "-2147483648", [](auto& s) { return s.writePace; }, 1000, "1000"},
      {"VizParam", "TempMouse", "0x1000001F4", [](auto& s) { return s.tempMouse; }, 300, "300"},
      {"VizParam", "MatchRange", "2147483647", [](auto& s) { return s.matchRange; }, 2147483647,
       nullptr},
      {"VizParam", "MatchRange", "-2147483649", [](auto& s) { return s.matchRange; }, 1, "1"},
      {"System", "QuickWindowNumber", "2147483648", [](auto& s) { return s.quickWindowNumber; }, 0,
       "0"},
      {"System", "QuickWindowNumber", "-2147483648", [](auto& s) { return s.quickWindowNumber; },
       -2147483647 - 1, nullptr},
      {"FlyBar", "BarType", "99999999999999999999", [](auto& s) { return s.barType; }, 0, "0"},
      {"PenTrack", "PenColor", "99999999999999999999", [](auto& s) { return s.penColor; }, 0xFF0000,
       "16711680"},
      {"PenTrack", "PenColor", "4294967295", [](auto& s) { return s.penColor; }, 0xFF0000,
       "16711680"},
      {"BoardWin", "联想状态", "4294967297", [](auto& s) { return s.assocState; }, 1, "1"},
      {"VizParam", "Brush_Pen", "99999999999999999999", [](auto& s) { return s.brushPen; }, 0, "0"},
      {"VizParam", "Brush_Pen", "-2147483648", [](auto& s) { return s.brushPen; }, -2147483647 - 1,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key + "=" + c.stored);
    MemoryProfile p;
    p.WriteString("PenTrack", "PenColor", "16711680");
    p.WriteString("FlyBar", "BarColor", "12632256");
    p.WriteString(c.section, c.key, c.stored);
    p.ClearWrites();
    auto s = Load(p);
    EXPECT_EQ(c.field(*s), c.expected);
    if (c.written) {
      ASSERT_EQ(p.Writes().size(), 1u);
      EXPECT_EQ(p.Writes()[0].section, c.section);
      EXPECT_EQ(p.Writes()[0].key, c.key);
      EXPECT_EQ(p.Writes()[0].value, c.written);
    } else {
      EXPECT_TRUE(p.Writes().empty());
    }
  }
}

TEST(AppSettings, FixedWindowRectangleOnA1024x768Desktop) {
  struct Case {
    const char *left, *top, *width, *height;
    scv::Rect expected;
  } cases[] = {
      {"5000", "100", "300", "200", {512, 384, 812, 584}},  // moved, then too wide: 300 x 200
      {"100", "100", "300", "200", {100, 100, 400, 300}},
      {"0", "0", "1024", "768", {0, 0, 1024, 768}},         // edges and full size are kept
      {"1024", "768", "50", "40", {1024, 768, 1074, 808}},  // on the edge is inside
      {"100", "100", "1025", "200", {100, 100, 400, 300}},  // wider than the desktop
      {"100", "100", "300", "769", {100, 100, 400, 300}},
      {"100", "100", "10", "200", {100, 100, 400, 300}},  // 10 or less is too small
      {"100", "100", "11", "11", {100, 100, 111, 111}},
      {"-1", "100", "300", "200", {512, 384, 812, 584}},  // moved: width from the old left
      {"600", "-5", "300", "200", {512, 384, 812, 584}},
      // Moved; right and bottom keep the values from the stored place: 1025 - 400 and 100 + 500.
      {"1025", "100", "-400", "500", {512, 384, 625, 600}},
      {"100", "100", "2147483647", "200", {100, 100, 400, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.left) + "," + c.top + " " + c.width + "x" + c.height);
    MemoryProfile p;
    p.WriteString("FixWriteWindow", "主窗口left", c.left);
    p.WriteString("FixWriteWindow", "主窗口top", c.top);
    p.WriteString("FixWriteWindow", "主窗口宽度", c.width);
    p.WriteString("FixWriteWindow", "主窗口高度", c.height);
    p.ClearWrites();
    auto s = Load(p);
    EXPECT_EQ(s->fixWindow.left, c.expected.left);
    EXPECT_EQ(s->fixWindow.top, c.expected.top);
    EXPECT_EQ(s->fixWindow.right, c.expected.right);
    EXPECT_EQ(s->fixWindow.bottom, c.expected.bottom);
    for (const auto& w : p.Writes()) EXPECT_NE(w.section, "FixWriteWindow") << w.key;
  }
}

TEST(AppSettings, BarPositionMustLieOnTheDesktop) {
  struct Case {
    const char *x, *y;
    int ex, ey;
  } cases[] = {{"-1", "-1", 512, 0},   {"0", "0", 0, 0},      {"1024", "768", 1024, 768},
               {"1025", "10", 512, 0}, {"10", "769", 512, 0}, {"300", "200", 300, 200}};
  for (const Case& c : cases) {
    MemoryProfile p;
    p.WriteString("FlyBar", "InitX", c.x);
    p.WriteString("FlyBar", "InitY", c.y);
    p.ClearWrites();
    auto s = Load(p);
    EXPECT_EQ(s->initX, c.ex) << c.x << "," << c.y;
    EXPECT_EQ(s->initY, c.ey) << c.x << "," << c.y;
    for (const auto& w : p.Writes()) EXPECT_NE(w.key, "InitX");
  }
}

TEST(AppSettings, HotKeyValues) {
  HotKeyRecord def = CAppSettings::DefaultHotKey(2);
  EXPECT_EQ(def.key, 0x72);
  EXPECT_EQ(def.needPrevious, 1);
  EXPECT_EQ(def.needRelease, 0);
  EXPECT_EQ(def.needAlt, 0);
  EXPECT_EQ(def.spare1, 2);
  EXPECT_EQ(def.spare2, 2);
  EXPECT_EQ(def.spare3, 2);
  EXPECT_EQ(def.command, 402);

  struct Case {
    const char* value;
    int key, prev, s1, rel, s2, alt, s3;
  } cases[] = {
      {"", 0x72, 1, 2, 0, 2, 0, 2},
      {"129 0 0 1 0 1 0", 0x72, 1, 2, 0, 2, 0, 2},          // key beyond 128: default record
      {"4294967361 0 0 1 0 1 0", 0x72, 1, 2, 0, 2, 0, 2},   // would wrap to 65: default record
      {"65 0 0 4294967297 0 1 0", 0x72, 1, 2, 0, 2, 0, 2},  // any number beyond int: the same
      {"-1 0 0 1 0 1 0", 0x72, 1, 2, 0, 2, 0, 2},
      {"abc", 0x72, 1, 2, 0, 2, 0, 2},
      {"65 0 3 1 4 1 5", 65, 0, 3, 1, 4, 1, 5},
      {"128 0 3 1 4 1 5 99", 128, 0, 3, 1, 4, 1, 5},
      {"65", 65, 1, 2, 0, 2, 0, 2},  // fewer than seven: the rest keep their defaults
      {"65 0 3", 65, 0, 3, 0, 2, 0, 2},
      {" 66\t0  259 7", 66, 0, 3, 7, 2, 0, 2},  // white space of any kind; bytes keep low 8 bits
      {"67 0 x 1", 67, 0, 2, 0, 2, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    HotKeyRecord r = CAppSettings::ParseHotKey(c.value, 2);
    EXPECT_EQ(r.key, c.key);
    EXPECT_EQ(r.needPrevious, c.prev);
    EXPECT_EQ(r.spare1, c.s1);
    EXPECT_EQ(r.needRelease, c.rel);
    EXPECT_EQ(r.spare2, c.s2);
    EXPECT_EQ(r.needAlt, c.alt);
    EXPECT_EQ(r.spare3, c.s3);
    EXPECT_EQ(r.command, 402);
  }
}

TEST(AppSettings, HotKeysAreReadUnderTheirNamesAndNeverWritten) {
  MemoryProfile p;
  p.WriteString("HotKey", "切换至书写笔状态(屏闭鼠标)", "129 0 0 0 0 0 0");
  p.WriteString("HotKey", "退出青笺墨客", "81 1 2 0 2 1 2");
  p.ClearWrites();
  {
    auto s = Load(p);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(s->hotKeys[i].command, 400 + i);
    EXPECT_EQ(s->hotKeys[0].key, 0x70);
    EXPECT_EQ(s->hotKeys[2].key, 0x72);
    EXPECT_EQ(s->hotKeys[6].key, 81);
    EXPECT_EQ(s->hotKeys[6].needAlt, 1);
  }
  for (const auto& w : p.Writes()) EXPECT_NE(w.section, "HotKey");
}

TEST(AppSettings, ExitWritesEveryOwnedKey) {
  MemoryProfile p;
  p.WriteString("FlyBar", "ButtonIndex", "1 2");
  p.WriteString("FlyBar", "InitX", "40");
  {
    auto s = Load(p);
    s->penWidth = 4;
    s->fixWindow = {10, 20, 330, 240};
    p.ClearWrites();
  }
  struct Key {
    const char *section, *key, *value;
  } expected[] = {
      {"PenTrack", "PenColor", "16711680"},
      {"PenTrack", "PenWidth", "4"},
      {"VizParam", "RecogKernal", "1"},
      {"VizParam", "CodeFlag", "0"},
      {"VizParam", "FullHalf", "2"},
      {"VizParam", "ContinueWrite", "1"},
      {"VizParam", "WritePace", "1000"},
      {"VizParam", "TempMouse", "300"},
      {"VizParam", "MatchRange", "1"},
      {"VizParam", "PenState", "4"},
      {"FlyBar", "BarColor", "12632256"},
      {"FlyBar", "ButtonSize", "2"},
      {"FlyBar", "BorderFlag", "0"},
      {"FlyBar", "ButtonIndexWhole", "0 1 2 3 4 5 6 7"},
      {"FlyBar", "ButtonIndex", "0 1 2 3 4 5 6 7"},
      {"FlyBar", "DisplayHint", "1"},
      {"System", "QuickWindowNumber", "0"},
      {"System", "ScreenOrFix", "1"},
      {"System", "SendState", "1"},
      {"System", "LearnFlag", "1"},
      {"System", "BoardWnd", "1"},
      {"Parlivo", "ParlivoFlag", "1"},
      {"FixWriteWindow", "主窗口left", "10"},
      {"FixWriteWindow", "主窗口top", "20"},
      {"FixWriteWindow", "主窗口宽度", "320"},
      {"FixWriteWindow", "主窗口高度", "220"},
      {"FixWriteWindow", "主窗口状态", "1"},
      {"书写框", "书写框数目", "2"},
      {"书写框", "书写框背景颜色", "15"},
      {"书写框", "书写笔", "0"},
      {"BoardWin", "插入方式", "0"},
      {"BoardWin", "联想状态", "1"},
      {"BoardWin", "多字词联想状态", "1"},
      {"BoardWin", "利用联想调整结果状态", "1"},
      {"BoardWin", "发送方式", "0"},
      {"BoardWin", "拼音模式", "0"},
      {"VizParam", "Brush_Pen", "0"},
  };
  ASSERT_EQ(p.Writes().size(), sizeof expected / sizeof expected[0]);
  for (size_t i = 0; i < p.Writes().size(); ++i) {
    EXPECT_EQ(p.Writes()[i].section, expected[i].section);
    EXPECT_EQ(p.Writes()[i].key, expected[i].key);
    EXPECT_EQ(p.Writes()[i].value, expected[i].value) << expected[i].key;
  }
  // The bar's position belongs to the bar: the exit leaves it as it was.
  EXPECT_EQ(*p.Find("FlyBar", "InitX"), "40");
}

TEST(AppSettings, ColoursAreSavedAsTheirDecimalValue) {
  MemoryProfile p;
  p.WriteString("PenTrack", "PenColor", "-1");
  p.WriteString("FlyBar", "BarColor", "255 and more");
  {
    auto s = Load(p);
    EXPECT_EQ(s->penColor, -1);
    EXPECT_EQ(s->barColor, 255);
  }
  EXPECT_EQ(*p.Find("PenTrack", "PenColor"), "-1");
  EXPECT_EQ(*p.Find("FlyBar", "BarColor"), "255");
}

TEST(AppSettings, BarCloseWritesItsPosition) {
  MemoryProfile p;
  auto s = Load(p);
  p.ClearWrites();
  s->barType = 2;
  s->SaveBarPosition(300, 40, 2);
  ASSERT_EQ(p.Writes().size(), 3u);
  EXPECT_EQ(p.Writes()[0].key, "InitX");
  EXPECT_EQ(p.Writes()[0].value, "300");
  EXPECT_EQ(p.Writes()[1].key, "InitY");
  EXPECT_EQ(p.Writes()[1].value, "40");
  EXPECT_EQ(p.Writes()[2].key, "BarType");
  EXPECT_EQ(p.Writes()[2].value, "2");  // the bar's layout as it closes
  EXPECT_EQ(s->initX, 300);
  EXPECT_EQ(s->initY, 40);
  EXPECT_EQ(s->barType, 0);  // the next bar starts in layout 0
}

TEST(SettingSchema, EachKeyHasOneRowAndAValidDefault) {
  const size_t count = sizeof scv::kSettingSchema / sizeof scv::kSettingSchema[0];
  for (size_t i = 0; i < count; ++i) {
    const scv::SettingRow& row = scv::kSettingSchema[i];
    SCOPED_TRACE(std::string(row.section) + "/" + row.key);
    // A default its own rule rejects would be repaired at every start.
    EXPECT_TRUE(row.rule.Holds(row.def));
    for (size_t j = i + 1; j < count; ++j) {
      const scv::SettingRow& other = scv::kSettingSchema[j];
      EXPECT_FALSE(scv::SameSettingName(row.section, other.section) &&
                   scv::SameSettingName(row.key, other.key));
    }
  }
}

// Every rule of the table at its edges, through a real load: a valid value is kept and nothing is
// written, an invalid one gives the default, written back under its key.
TEST(SettingSchema, LoadKeepsWhatTheRuleAcceptsAndRepairsTheRest) {
  int checked = 0;
  for (const scv::SettingRow& row : scv::kSettingSchema) {
    if (row.owner != scv::SettingOwner::kStore || !row.field.set) continue;
    std::vector<std::pair<int, bool>> values;  // value, valid
    switch (row.rule.kind) {
      case scv::SettingRule::kRange:
        values = {{row.rule.a - 1, false},
                  {row.rule.a, true},
                  {row.rule.b, true},
                  {row.rule.b + 1, false}};
        break;
      case scv::SettingRule::kChoice:
        values = {{row.rule.a, true}, {row.rule.b, true}, {row.rule.c, true}, {3, false}};
        break;
      case scv::SettingRule::kAnyBit:
        values = {{row.rule.a, true}, {row.rule.a + 1, false}, {-1, true}};
        break;
      default:
        continue;
    }
    for (const auto& [value, valid] : values) {
      SCOPED_TRACE(std::string(row.section) + "/" + row.key + "=" + std::to_string(value));
      MemoryProfile p;
      p.WriteString("PenTrack", "PenColor", "16711680");
      p.WriteString("FlyBar", "BarColor", "12632256");
      p.WriteString(row.section, row.key, std::to_string(value));
      p.ClearWrites();
      auto s = Load(p);
      EXPECT_EQ(row.field.get(*s), valid ? value : row.def);
      if (valid) {
        EXPECT_TRUE(p.Writes().empty());
      } else {
        ASSERT_EQ(p.Writes().size(), 1u);
        EXPECT_EQ(p.Writes()[0].key, row.key);
        EXPECT_EQ(p.Writes()[0].value, std::to_string(row.def));
      }
      ++checked;
    }
  }
  EXPECT_GE(checked, 4 * 24);
}

TEST(AppSettings, TheBoardsOwnKeys) {
  MemoryProfile p;
  auto s = Load(p);
  const CAppSettings::BoardWindowKeys defaults = s->ReadBoardWindowKeys();
  EXPECT_EQ(defaults.follow, 0);
  EXPECT_EQ(defaults.hints, 1);
  p.ClearWrites();
  s->WriteBoardWindowKeys({1, 0});
  struct Key {
    const char *key, *value;
  } expected[] = {{"窗口左上角的x坐标", "1"},
                  {"窗口左上角的y坐标", "31"},
                  {"窗口跟随", "1"},
                  {"是否显示按钮提示", "0"}};
  ASSERT_EQ(p.Writes().size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(p.Writes()[i].section, "BoardWin");
    EXPECT_EQ(p.Writes()[i].key, expected[i].key);
    EXPECT_EQ(p.Writes()[i].value, expected[i].value);
  }
  const CAppSettings::BoardWindowKeys read = s->ReadBoardWindowKeys();
  EXPECT_EQ(read.follow, 1);
  EXPECT_EQ(read.hints, 0);
}
