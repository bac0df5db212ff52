// The soft keyboard's rules: every label of both tables against the keyboard's design (this file's
// text, compiled to GBK like the program's) and against the characters' Unicode names, the Caps
// and Shift rules, the text each key sends and the key places.
#include "keyboard_rules.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace scv::extrakit;

// Each row: the 47 labels of one type and table, as the design shows them.
struct Row {
  // From 0 to 9; every type has two rows in the table, one normal and one shifted.
  int type;
  bool shifted;
  // Separated by blanks and listed in key order, so the position of a label is its key index from
  // 0 to 46.
  const char* labels;
};
// clang-format off
const Row kDesign[] = {
    {0, false, "` 1 2 3 4 5 6 7 8 9 0 - = q w e r t y u i o p [ ] \\ a s d f g h j k l ; ' z x c v b n m , . /"},
    {1, false, "∫ １ ２ ３ ４ ５ ６ ７ ８ ９ ０ ＋ － Ｑ Ｗ Ｅ Ｒ Ｔ Ｙ Ｕ Ｉ Ｏ Ｐ ≡ ≌ ≈ Ａ Ｓ Ｄ Ｆ Ｇ Ｈ Ｊ Ｋ Ｌ ÷ ∷ Ｚ Ｘ Ｃ Ｖ Ｂ Ｎ Ｍ ∝ （ ）"},
    {2, false, "ǜ ā á ǎ à ē é ě è ō ó ǒ ò ｑ ｗ ｅ ｒ ｔ ｙ ｕ ｉ ｏ ｐ ū ù ü ａ ｓ ｄ ｆ ｇ ｈ ｊ ｋ ｌ ； ǚ ｚ ｘ ｃ ｖ ｂ ｎ ｍ ， ． ！"},
    {3, false, "ⅰ ⅱ ⅲ ⅳ ⅴ ⅵ ⅶ ⅷ ⅸ ⅹ ⒈ ⒉ ⒊ ⒋ ⒌ ⒍ ⒎ ⒏ ⒐ ⒑ ⒒ ⒓ ⒔ ⒕ ⒖ ⒗ ⒘ ⒙ ⒚ ⒛ ⑴ ⑵ ⑶ ⑷ ⑸ ⑹ ⑺ ⑻ ⑼ ⑽ ⑾ ⑿ ⒀ ⒁ ⒂ ⒃ ⒄"},
    {4, false, "～ ！ ＠ ＃ ＄ ％ ＾ ＆ ＊ （ ） ＋ － Θ Ω Ε · Τ Ψ Π Ι Ο Ρ ｛ ｝ ｜ Α Σ Δ Φ Γ Η ° Κ Λ ： ＂ Ζ Χ Ξ Υ Β Ν Μ 〈 〉 ？"},
    {5, false, "ね や ゆ よ ら り る れ ろ わ ゐ ゑ を あ い う え お か き く け こ さ し の す せ そ た ち つ て と な に ぬ は ひ ふ へ ほ ま み む め も"},
    {6, false, "ネ ヤ ユ ヨ ラ リ ル レ ロ ワ ヰ ヱ ヲ ア イ ウ エ オ カ キ ク ケ コ サ シ ノ ス セ ソ タ チ ツ テ ト ナ ニ ヌ ハ ヒ フ ヘ ホ マ ミ ム メ モ"},
    {7, false, "й １ ２ ３ ４ ５ ６ ７ ８ ９ ０ － ： щ ш е я т у п ы о р ч ь э а з д х г н ъ к л б ё ж ф с ц в и м ю ． ；"},
    {8, false, "╣ ─ ┄ ┈ │ ┆ ┊ ┺ ┹ ┶ ┵ ╪ ＝ ┏ ┳ ┓ ┌ ┬ ┐ ╆ ╈ ╅ ┡ ┩ ╬ ＼ ┣ ╋ ┫ ├ ┼ ┤ ╊ ╋ ╉ ┞ ┦ ┗ ┻ ┛ └ ┴ ┘ ╄ ╇ ╃ ／"},
    {9, false, "∮ １ ２ ３ ４ ５ ６ ７ ８ ９ ０ △ ▲ — ↑ ↓ → ← ↖ ↗ ↘ ↙ ｛ ｝ ▼ ▽ ◢ ◣ ◤ ◥ ˇ ∧ ∨ ╭ ╮ ╯ ╰ ╱ ╲ ╳ ☆ ★ ＊ ◇ □ ◆ ■"},
    {0, true, "~ ! @ # $ % ^ & * ( ) _ + Q W E R T Y U I O P { } | A S D F G H J K L : \" Z X C V B N M < > ?"},
    {1, true, "∑ ∏ ‖ ∥ ⊥ ∠ △ ⌒ ± ∞ ∮ √ × ｑ ｗ ｅ ｒ ｔ ｙ ｕ ｉ ｏ ｐ ［ ］ ＼ ａ ｓ ｄ ｆ ｇ ｈ ｊ ｋ ｌ ∵ ∴ ｚ ｘ ｃ ｖ ｂ ｎ ｍ ＜ ＞ ∈"},
    {2, true, "ǘ ˉ ＇ ˇ ｀ ＾ ¨ ī í ǐ ì ń ň Ｑ Ｗ Ｅ Ｒ Ｔ Ｙ Ｕ Ｉ Ｏ Ｐ ǔ ú ê Ａ Ｓ Ｄ Ｆ Ｇ Ｈ Ｊ Ｋ Ｌ ： ǖ Ｚ Ｘ Ｃ Ｖ Ｂ Ｎ Ｍ 、 。 ？"},
    {3, true, "㈠ ㈡ ㈢ ㈣ ㈤ ㈥ ㈦ ㈧ ㈨ ㈩ ⒅ ⒆ ⒇ ① ② ③ ④ ⑤ ⑥ ⑦ ⑧ ⑨ ⑩ Ⅰ Ⅱ Ⅲ Ⅳ Ⅴ Ⅵ Ⅶ Ⅷ Ⅸ Ⅹ Ⅺ Ⅻ Ⅷ Ⅸ Ⅹ Ⅺ 壹 贰 叁 肆 伍 陆 柒 捌"},
    {4, true, "～ １ ２ ３ ４ ５ ６ ７ ８ ９ ０ － ＝ θ ω ε ′ τ ψ π ι ο ρ ［ ］ ＼ α σ δ φ γ η ″ κ λ ； ＇ ζ χ ξ υ β ν μ ， ． ／"},
    {5, true, "～ １ ２ ３ ４ ５ ６ ７ ８ ９ ０ 、 ん っ ？ ！ （ ） が ぎ ぐ げ ご ざ じ ｜ ず ぜ ぞ だ ぢ づ で ど ， 。 ； ば び ぶ べ ぼ ぱ ぴ ぷ ぺ ぽ"},
    {6, true, "ー １ ２ ３ ４ ５ ６ ７ ８ ９ ０ 々 ン ッ ？ ！ （ ） ガ ギ グ ゲ ゴ ザ ジ ｜ ズ ゼ ゾ ダ ヂ ヅ デ ド ， 。 ； バ ビ ブ ベ ボ パ ピ プ ペ ポ"},
    {7, true, "Й ！ ＠ ＃ ＄ ％ ＾ ＆ ′ （ ） ＋ － Щ Ш Е Я Т У П Ы О Р Ч Ь Э А З Д Х Г Н Ъ К Л Б Ё Ж Ф С Ц В И М Ю ， ？"},
    {8, true, "╤ ━ ┅ ┉ ┃ ┇ ┋ ┲ ┱ ┮ ┭ － ＋ ┎ ┰ ┒ ┍ ┯ ┑ ╡ ╁ ╔ ┢ ┪ ╠ ｜ ┠ ╂ ┨ ┝ ┿ ┥ ┾ ╋ ┽ ┟ ┧ ┖ ┸ ┚ ┕ ┷ ┙ ╕ ╀ ╢ ╟"},
    {9, true, "￡ ※ ℃ ≠ § ‰ ０ ℉ ℃ № ￥ ＄ ￠ ∨ ∧ ∩ ∪ ∽ ≡ ～ ≈ ＜ ＞ ≤ ≥ ＝ ˉ ¨ — 〔 〕 〈 〉 《 》 「 」 『 』 〖 〗 【 】 ∞ ♂ ♀ ∽"},};
// clang-format on

std::string Hex(const std::string& bytes) {
  // Turns bytes into text such as "0xB1B1", so that a failed comparison prints codes that can be
  // read whatever the console's encoding.
  char buf[8];
  std::string s = "0x";
  // Unsigned, because a signed char of 0xB1 would be widened to a negative int and printed as
  // FFFFFFB1.
  for (unsigned char c : bytes) {
    snprintf(buf, sizeof buf, "%02X", c);
    s += buf;
  }
  return s;
}

TEST(KeyboardLabels, EveryLabelMatchesTheDesign) {
  ASSERT_EQ(sizeof kDesign / sizeof kDesign[0], 20u);
  for (const Row& row : kDesign) {
    std::istringstream words(row.labels);
    std::vector<std::string> design;
    for (std::string w; words >> w;) design.push_back(w);
    ASSERT_EQ(design.size(), static_cast<size_t>(kKeyCount)) << row.type << row.shifted;
    for (int key = 0; key < kKeyCount; ++key) {
      const std::string label = Label(row.type, key, row.shifted);
      const std::string& want = design[static_cast<size_t>(key)];
      SCOPED_TRACE("type " + std::to_string(row.type) + (row.shifted ? " shifted" : " normal") +
                   " key " + std::to_string(key));
      ASSERT_GE(label.size(), 1u);
      ASSERT_LE(label.size(), 2u);
      EXPECT_EQ(Hex(label), Hex(want)) << want;
      // A two-byte label is one GBK character; a one-byte label is printable ASCII.
      if (label.size() == 2)
        EXPECT_GE(static_cast<unsigned char>(label[0]), 0x81);
      else
        EXPECT_TRUE(label[0] > 0x20 && label[0] < 0x7F);
    }
  }
}

// ---- every key against the Unicode Character Database ------------------------------------------

// Names and general categories of the characters, from the database's UnicodeData.txt (package
// unicode-data); the ideograph ranges are named as the standard names them.
class UnicodeNames {
 public:
  bool Load(const char* path) {
    std::ifstream in(path);
    std::string line;
    unsigned rangeStart = 0;
    while (std::getline(in, line)) {
      std::vector<std::string> f;
      std::istringstream fields(line);
      for (std::string x; std::getline(fields, x, ';');) f.push_back(x);
      if (f.size() < 3) continue;
      const unsigned code = static_cast<unsigned>(std::stoul(f[0], nullptr, 16));
      const std::string& name = f[1];
      if (name.size() > 8 && name.compare(name.size() - 8, 8, ", First>") == 0) {
        rangeStart = code;
      } else if (name.size() > 7 && name.compare(name.size() - 7, 7, ", Last>") == 0) {
        m_ranges.push_back({rangeStart, code, f[2]});
      } else {
        m_chars[code] = {name, f[2]};
      }
    }
    return m_chars.size() > 30000;
  }
  // Empty when the code point is not assigned.
  std::string Name(unsigned code) const {
    auto it = m_chars.find(code);
    if (it != m_chars.end()) return it->second.name;
    for (const Range& r : m_ranges)
      if (code >= r.first && code <= r.last) {
        char buf[40];
        snprintf(buf, sizeof buf, "CJK UNIFIED IDEOGRAPH-%04X", code);
        return r.category == "Lo" ? buf : "<" + r.category + ">";
      }
    return "";
  }
  std::string Category(unsigned code) const {
    auto it = m_chars.find(code);
    if (it != m_chars.end()) return it->second.category;
    for (const Range& r : m_ranges)
      if (code >= r.first && code <= r.last) return r.category;
    return "Cn";
  }
  // Every assigned code point in [first, last] whose name begins with `prefix`.
  std::set<unsigned> Named(unsigned first, unsigned last, const std::string& prefix) const {
    std::set<unsigned> out;
    for (auto it = m_chars.lower_bound(first); it != m_chars.end() && it->first <= last; ++it)
      if (it->second.name.rfind(prefix, 0) == 0) out.insert(it->first);
    return out;
  }

 private:
  struct Entry {
    std::string name, category;
  };
  struct Range {
    unsigned first, last;
    std::string category;
  };
  std::map<unsigned, Entry> m_chars;
  std::vector<Range> m_ranges;
};

// The code points of a GBK text; empty when it is not valid GBK (the user-defined area is not).
std::vector<unsigned> CodePoints(const std::string& gbk) {
  std::vector<unsigned> out;
  iconv_t cd = iconv_open("UTF-32LE", "GBK");
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  std::string in = gbk;
  char wide[64];
  char* src = in.data();
  size_t srcLeft = in.size();
  char* dst = wide;
  size_t dstLeft = sizeof wide;
  const bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1);
  iconv_close(cd);
  if (!ok) return out;
  for (const char* p = wide; p + 4 <= dst; p += 4) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(p);
    out.push_back(b[0] | b[1] << 8 | b[2] << 16 | static_cast<unsigned>(b[3]) << 24);
  }
  return out;
}

class KeyboardCharacters : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    names = new UnicodeNames;
    loaded = names->Load(SCV_UNICODE_DATA);
  }
  static void TearDownTestSuite() { delete names; }
  void SetUp() override {
    ASSERT_TRUE(loaded) << SCV_UNICODE_DATA << " missing or short: install unicode-data";
  }
  // The one character a key shows, 0 when it shows none or several.
  static unsigned CodeOf(int type, int key, bool shifted) {
    const std::vector<unsigned> c = CodePoints(Label(type, key, shifted));
    return c.size() == 1 ? c[0] : 0;
  }
  static std::string NameOf(int type, int key, bool shifted) {
    return names->Name(CodeOf(type, key, shifted));
  }
  static std::string Where(int type, int key, bool shifted) {
    return std::string(TypeName(type)) + (shifted ? " shifted" : " normal") + " key " +
           std::to_string(key) + " (" + Hex(Label(type, key, shifted)) + ")";
  }
  static UnicodeNames* names;
  static bool loaded;
};
UnicodeNames* KeyboardCharacters::names = nullptr;
bool KeyboardCharacters::loaded = false;

bool StartsWith(const std::string& s, const char* prefix) {
  return s.rfind(prefix, 0) == 0;
}

TEST_F(KeyboardCharacters, EveryKeyShowsOneRealCharacter) {
  // Not a private-use code (the user-defined area), not unassigned, not a blank or a control.
  for (int type = 0; type < kTypeCount; ++type)
    for (bool shifted : {false, true})
      for (int key = 0; key < kKeyCount; ++key) {
        const unsigned code = CodeOf(type, key, shifted);
        const std::string category = names->Category(code);
        EXPECT_TRUE(code != 0 && !names->Name(code).empty() && category != "Co" &&
                    category[0] != 'Z' && category[0] != 'C')
            << Where(type, key, shifted) << " shows U+" << std::hex << code << " "
            << names->Name(code) << " [" << category << "]";
      }
}

TEST_F(KeyboardCharacters, NoLetterTwiceOnOneKeyboard) {
  for (int type = 0; type < kTypeCount; ++type) {
    std::map<unsigned, std::string> seen;
    for (bool shifted : {false, true})
      for (int key = 0; key < kKeyCount; ++key) {
        const unsigned code = CodeOf(type, key, shifted);
        if (names->Name(code).find(" LETTER ") == std::string::npos) continue;
        auto [it, fresh] = seen.emplace(code, Where(type, key, shifted));
        EXPECT_TRUE(fresh) << names->Name(code) << " on " << it->second << " and "
                           << Where(type, key, shifted);
      }
  }
}

TEST_F(KeyboardCharacters, ThePinyinKeyboardHasEveryToneOfEveryVowel) {
  const int pinyin = 2;
  std::multiset<std::string> shown;
  for (bool shifted : {false, true})
    for (int key = 0; key < kKeyCount; ++key) shown.insert(NameOf(pinyin, key, shifted));
  for (const char* vowel : {"A", "E", "I", "O", "U", "U WITH DIAERESIS"})
    for (const char* tone : {"MACRON", "ACUTE", "CARON", "GRAVE"}) {
      const std::string v(vowel);
      const std::string name = "LATIN SMALL LETTER " + v +
                               (v.size() > 1 ? std::string(" AND ") : std::string(" WITH ")) + tone;
      EXPECT_EQ(shown.count(name), 1u) << name;
    }
  EXPECT_EQ(shown.count("LATIN SMALL LETTER U WITH DIAERESIS"), 1u);
  EXPECT_EQ(shown.count("LATIN SMALL LETTER E WITH CIRCUMFLEX"), 1u);
}

TEST_F(KeyboardCharacters, GreekAndRussianHaveTheWholeAlphabetInBothCases) {
  // Capitals on one table, the same letter in small on the other, key by key.
  struct Alphabet {
    int type;
    const char* script;
    bool capitalsShifted;
    std::set<unsigned> capitals;
  } alphabets[] = {
      {4, "GREEK", false, names->Named(0x391, 0x3A9, "GREEK CAPITAL LETTER ")},
      {7, "CYRILLIC", true, names->Named(0x410, 0x42F, "CYRILLIC CAPITAL LETTER ")},
  };
  alphabets[1].capitals.insert(0x401);  // Ё
  for (const Alphabet& a : alphabets) {
    ASSERT_EQ(a.capitals.size(), a.type == 4 ? 24u : 33u);
    const std::string capital = std::string(a.script) + " CAPITAL LETTER ";
    const std::string small = std::string(a.script) + " SMALL LETTER ";
    std::set<unsigned> found;
    for (int key = 0; key < kKeyCount; ++key) {
      const std::string upper = NameOf(a.type, key, a.capitalsShifted);
      const std::string lower = NameOf(a.type, key, !a.capitalsShifted);
      if (!StartsWith(upper, capital.c_str()) && !StartsWith(lower, small.c_str())) continue;
      EXPECT_EQ(lower, small + upper.substr(std::min(upper.size(), capital.size())))
          << Where(a.type, key, false);
      found.insert(CodeOf(a.type, key, a.capitalsShifted));
    }
    EXPECT_EQ(found, a.capitals) << a.script;
  }
}

TEST_F(KeyboardCharacters, HiraganaAndKatakanaEachOnTheirOwnKeyboard) {
  const int hiragana = 5, katakana = 6;
  int kana = 0;
  for (bool shifted : {false, true})
    for (int key = 0; key < kKeyCount; ++key) {
      const std::string h = NameOf(hiragana, key, shifted);
      const std::string k = NameOf(katakana, key, shifted);
      EXPECT_FALSE(StartsWith(h, "KATAKANA LETTER")) << Where(hiragana, key, shifted) << " " << h;
      EXPECT_FALSE(StartsWith(k, "HIRAGANA LETTER")) << Where(katakana, key, shifted) << " " << k;
      // The same kana in the other script at the same place.
      if (StartsWith(h, "HIRAGANA LETTER ")) {
        ++kana;
        EXPECT_EQ(k, "KATAKANA" + h.substr(8)) << Where(katakana, key, shifted);
      }
    }
  // All plain kana (ゐ ゑ with them) and every voiced one: 48 + 25, and the small tsu.
  EXPECT_EQ(kana, 74);
}

TEST_F(KeyboardCharacters, NumberingAndBoxDrawingKeyboardsHoldTheirSigns) {
  for (bool shifted : {false, true})
    for (int key = 0; key < kKeyCount; ++key) {
      const std::string n = NameOf(3, key, shifted);
      EXPECT_TRUE(n.find("DIGIT") != std::string::npos || n.find("NUMBER") != std::string::npos ||
                  n.find("NUMERAL") != std::string::npos ||
                  n.find("IDEOGRAPH") != std::string::npos)
          << Where(3, key, shifted) << " " << n;
      const std::string b = NameOf(8, key, shifted);
      EXPECT_TRUE(StartsWith(b, "BOX DRAWINGS ") || StartsWith(b, "FULLWIDTH "))
          << Where(8, key, shifted) << " " << b;
    }
}

// Types end at 9 and keys at 46, so 10 and 47 are the first values outside. The result has to be
// an empty string and not null, which EXPECT_STREQ would tell apart.
TEST(KeyboardLabels, OutOfRangeTypeOrKeyIsEmpty) {
  EXPECT_STREQ(Label(10, 0, false), "");
  EXPECT_STREQ(Label(-1, 0, false), "");
  EXPECT_STREQ(Label(0, 47, true), "");
  EXPECT_STREQ(TypeName(10), "");
}

TEST(KeyboardLabels, CapsShowsShiftedFromTheSecondRowShiftEverywhere) {
  // Keys 12 and 13 are the two sides of the border: 12 ends the top row, which Caps leaves alone,
  // and 13 starts the second row. With Shift on, the shifted label is shown whatever the row or
  // Caps.
  struct Case {
    int key;
    bool caps, shift, shifted;
  } cases[] = {
      {0, true, false, false},  // top row keeps its normal labels under Caps
      {12, true, false, false}, {13, true, false, true}, {46, true, false, true},
      {0, true, true, true},    {0, false, true, true},  {20, false, false, false},
      {46, false, true, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShowsShifted(c.key, c.caps, c.shift), c.shifted) << c.key << c.caps << c.shift;
  // Type 0 with Caps: "1" stays, "q" becomes "Q", "," becomes "<".
  EXPECT_STREQ(Label(0, 1, ShowsShifted(1, true, false)), "1");
  EXPECT_STREQ(Label(0, 13, ShowsShifted(13, true, false)), "Q");
  EXPECT_STREQ(Label(0, 44, ShowsShifted(44, true, false)), "<");
  // With both latched, Shift decides for the top row, so "1" does show "!".
  EXPECT_STREQ(Label(0, 1, ShowsShifted(1, true, true)), "!");
}

TEST(KeyboardKeys, TextOfAKey) {
  // A label of one byte gets a blank after it so that the text is two bytes long; a label of two
  // bytes passes unchanged, and an empty one stays empty.
  EXPECT_EQ(NotificationText("q"), "q ");
  EXPECT_EQ(NotificationText("  "), "  ");  // the space bar: two blanks
  EXPECT_EQ(NotificationText("\xA1\xD2"), "\xA1\xD2");
  EXPECT_EQ(NotificationText(""), "");
  // The control keys send key units the program presses; the latches send nothing.
  EXPECT_EQ(KeyUnitText(FunctionKey::kDel), std::string("\x2E\x53", 2));
  // The byte pairs are the same ones the window test expects to arrive when these keys are
  // clicked.
  EXPECT_EQ(KeyUnitText(FunctionKey::kBackspace), std::string("\x08\x0E", 2));
  EXPECT_EQ(KeyUnitText(FunctionKey::kEnter), std::string("\x0D\x1C", 2));
  EXPECT_EQ(KeyUnitText(FunctionKey::kTab), std::string("\x09\x0F", 2));
  EXPECT_EQ(KeyUnitText(FunctionKey::kEsc), std::string("\x1B\x01", 2));
  for (FunctionKey k : {FunctionKey::kCaps, FunctionKey::kShift, FunctionKey::kCtrl,
                        FunctionKey::kAlt, FunctionKey::kClose})
    EXPECT_EQ(KeyUnitText(k), "");
}

TEST(KeyboardKeys, LatchedCtrlOrAltSendTheKeyCombination) {
  auto down = [](unsigned char vk) { return KeyEvent{vk, false}; };
  auto up = [](unsigned char vk) { return KeyEvent{vk, true}; };
  // Ctrl+A; Alt+F; Ctrl+Alt+Shift+1 for "!" (the layout's key for it needs Shift).
  EXPECT_EQ(CombinationEvents('A', true, false),
            (std::vector<KeyEvent>{down(kVkControl), down('A'), up('A'), up(kVkControl)}));
  EXPECT_EQ(CombinationEvents('F', false, true),
            (std::vector<KeyEvent>{down(kVkMenu), down('F'), up('F'), up(kVkMenu)}));
  EXPECT_EQ(CombinationEvents(0x0100 | '1', true, true),
            (std::vector<KeyEvent>{down(kVkControl), down(kVkMenu), down(kVkShift), down('1'),
                                   up('1'), up(kVkShift), up(kVkMenu), up(kVkControl)}));
  // A character that no key of the layout types sends nothing.
  EXPECT_TRUE(CombinationEvents(-1, true, false).empty());
}

TEST(KeyboardKeys, PlacesOfTheKeys) {
  // Each row is checked at its first and last key, which fixes the spacing between them: key 12
  // starts at 1 + 12 * 25 = 301 and key 25 at 38 + 12 * 25 = 338. Key 47 is the space bar, 125
  // wide or five ordinary keys.
  struct Case {
    int key, row, left, right;
  } cases[] = {{0, 0, 1, 26},     {12, 0, 301, 326}, {13, 1, 38, 63},
               {25, 1, 338, 363}, {26, 2, 43, 68},   {36, 2, 293, 318},
               {37, 3, 51, 76},   {46, 3, 276, 301}, {47, 4, 121, 246}};
  for (const Case& c : cases) {
    const KeySpec k = CharacterKey(c.key);
    // The space bar follows the same rule and gets id 147.
    EXPECT_EQ(k.id, 100 + c.key);
    EXPECT_EQ(k.row, c.row) << c.key;
    EXPECT_EQ(k.left, c.left) << c.key;
    EXPECT_EQ(k.right, c.right) << c.key;
  }
  EXPECT_EQ(RowTop(4), 101);
  EXPECT_EQ(FunctionKeySpec(FunctionKey::kBackspace).id, 192);
  EXPECT_EQ(FunctionKeySpec(FunctionKey::kClose).id, 201);
  EXPECT_EQ(FunctionKeyOfId(199), FunctionKey::kDel);
  // Goes from a control id to the key and on to its description, so both lookups have to agree on
  // id 200.
  EXPECT_EQ(FunctionKeySpec(FunctionKeyOfId(200)).hintId, 16);
  // The type button starts where the space bar ends, at 246, and ends level with the top row, at
  // 326.
  EXPECT_EQ(TypeButton().left, 246);
  EXPECT_EQ(TypeButton().right, 326);
}

TEST(KeyboardTypes, CycleAndNames) {
  int type = 0;
  // Ten steps from 0 have to lead back to 0; the check below pins the wrap to type 9.
  for (int i = 0; i < 10; ++i) type = NextType(type);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(NextType(9), 0);
  EXPECT_STREQ(TypeName(0), "ＰＣ键盘");
  EXPECT_STREQ(TypeName(7), "俄文字母");
}

// Dragged, it stays whole on the screen by the window drag's bounds (toolwin rules, Wine test).
TEST(KeyboardPlace, StartsBottomRight) {
  EXPECT_EQ(InitialPosition(1024, 768), (Point{1024 - 375, 768 - 138}));
}

}  // namespace
