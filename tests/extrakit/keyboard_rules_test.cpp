// The soft keyboard's rules: every label of both tables against the keyboard's design (this file's
// text, compiled to GBK like the program's), the Caps and Shift rules, the text each key sends
// and the key places.
#include "keyboard_rules.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace scv::extrakit;

// Each row: the 47 labels of one type and table, as the design shows them. "(blank)" is
// a key of two blanks; "0x...." a code of the GBK user-defined area, compared by value.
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
    {4, false, "～ ！ ＠ ＃ ＄ ％ ＾ ＆ ＊ （ ） ＋ － Θ Ω Ε (blank) Τ Ψ Π Ι Ο Ρ ｛ ｝ ｜ Α Σ Δ Φ Γ Η (blank) Κ Λ ： ＂ Ζ Χ Ξ Υ Β Ν Μ 〈 〉 ？"},
    {5, false, "(blank) １ ２ ３ ４ ５ ６ ７ ８ ９ ０ 々 ン ツ ？ ！ （ ） ガ ギ グ ゲ ゴ ザ ジ ｜ ズ ゼ ゾ ダ ヂ ヅ デ ド ， 。 ； バ ビ ブ ベ ボ パ ピ プ ペ ポ"},
    {6, false, "ね や ゆ よ ら り る れ ろ わ ゐ ゑ を あ い う え お か き く け こ さ し の す せ そ た ち つ て と な に ぬ は ひ ふ へ ほ ま み む め も"},
    {7, false, "й １ ２ ３ ４ ５ ６ ７ ８ ９ ０ 0xAAB2 ： щ ш е я т у п ы о р ч ь э а з д х г н ъ к л б ё ж ф с ц в и м ю ． ；"},
    {8, false, "╣ ─ ┄ ┈ │ ┆ ┊ ┺ ┹ ┶ ┵ ╪ ＝ ┏ ┳ ┓ ┌ ┬ ┐ ╆ ╈ ╅ ┡ ┩ ╬ ＼ ┣ ╋ ┫ ├ ┼ ┤ ╊ ╋ ╉ ┞ ┦ ┗ ┻ ┛ └ ┴ ┘ ╄ ╇ ╃ ／"},
    {9, false, "∮ １ ２ ３ ４ ５ ６ ７ ８ ９ ０ △ ▲ — ↑ ↓ → ← ↖ ↗ ↘ ↙ ｛ ｝ ▼ ▽ ◢ ◣ ◤ ◥ ˇ ∧ ∨ ╭ ╮ ╯ ╰ ╱ ╲ ╳ ☆ ★ ＊ ◇ □ ◆ ■"},
    {0, true, "~ ! @ # $ % ^ & * ( ) _ + Q W E R T Y U I O P { } | A S D F G H J K L : \" Z X C V B N M < > ?"},
    {1, true, "∑ ∏ ‖ ∥ ⊥ ∠ △ ⌒ ± ∞ ∮ √ × ｑ ｗ ｅ ｒ ｔ ｙ ｕ ｉ ｏ ｐ ［ ］ ＼ ａ ｓ ｄ ｆ ｇ ｈ ｊ ｋ ｌ ∵ ∴ ｚ ｘ ｃ ｖ ｂ ｎ ｍ ＜ ＞ ∈"},
    {2, true, "ǘ ˉ ＇ ˇ ｀ ＾ ¨ ī í ǐ ì 0xAAA1 0xAAA3 Ｑ Ｗ Ｅ Ｒ Ｔ Ｙ Ｕ Ｉ Ｏ Ｐ ū ú ê Ａ Ｓ Ｄ Ｆ Ｇ Ｈ Ｊ Ｋ Ｌ ： ǖ Ｚ Ｘ Ｃ Ｖ Ｂ Ｎ Ｍ 、 。 ？"},
    {3, true, "㈠ ㈡ ㈢ ㈣ ㈤ ㈥ ㈦ ㈧ ㈨ ㈩ ⒅ ⒆ ⒇ ① ② ③ ④ ⑤ ⑥ ⑦ ⑧ ⑨ ⑩ Ⅰ Ⅱ Ⅲ Ⅳ Ⅴ Ⅵ Ⅶ Ⅷ Ⅸ Ⅹ Ⅺ Ⅻ Ⅷ Ⅸ Ⅹ Ⅺ 壹 贰 叁 肆 伍 陆 柒 捌"},
    {4, true, "～ １ ２ ３ ４ ５ ６ ７ ８ ９ ０ 0xAAB2 ＝ θ ω ε (blank) τ ψ π ι ο ρ ［ ］ ＼ α σ δ φ γ η (blank) κ λ ； 0xADB8 ζ χ ξ υ β ν μ ， ． ／"},
    {5, true, "～ １ ２ ３ ４ ５ ６ ７ ８ ９ ０ 、 ん っ ？ ！ （ ） が ぎ ぐ げ ご さ し の ず ぜ ぞ だ ぢ づ で ど ， 。 ； ば び ぶ べ ぼ ぱ ぴ ぷ ぺ ぽ"},
    {6, true, "ネ ヤ ユ ヨ ラ リ ル レ ロ ワ ヰ ヱ ヲ ア イ ウ エ オ カ キ ク ケ コ サ シ ノ ス セ ソ タ チ ツ テ ト ナ ニ ヌ ハ ヒ フ ヘ ホ マ ミ ム メ モ"},
    {7, true, "Й ！ ＠ ＃ ＄ ％ 0xAAA2 ＆ ′ （ ） ＋ － Щ Ш Е Я Т У П Ы О Р Ч Ь Э А З Д Х Г Н Ъ К Л Б Ё Ж Ф С Ц В И М Ю ， ？"},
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
  // Ten types with two tables each.
  ASSERT_EQ(sizeof kDesign / sizeof kDesign[0], 20u);
  for (const Row& row : kDesign) {
    // Splitting at white space is why a key of two blanks has to be written as "(blank)" in the
    // table.
    std::istringstream words(row.labels);
    std::vector<std::string> design;
    for (std::string w; words >> w;) design.push_back(w);
    // A label missing from a row would shift all later ones by a key, so the count is checked
    // before anything is compared.
    ASSERT_EQ(design.size(), static_cast<size_t>(kKeyCount)) << row.type << row.shifted;
    for (int key = 0; key < kKeyCount; ++key) {
      const std::string label = Label(row.type, key, row.shifted);
      const std::string& want = design[static_cast<size_t>(key)];
      SCOPED_TRACE("type " + std::to_string(row.type) + (row.shifted ? " shifted" : " normal") +
                   " key " + std::to_string(key));
      // Asserted rather than expected, since the checks further down read label[0] and need at
      // least one byte.
      ASSERT_GE(label.size(), 1u);
      ASSERT_LE(label.size(), 2u);
      if (want == "(blank)")
        EXPECT_EQ(label, "  ");
      else if (want.rfind("0x", 0) == 0)
        EXPECT_EQ(Hex(label), "0x" + want.substr(2));
      else
        EXPECT_EQ(Hex(label), Hex(want)) << want;
      // A two-byte label is one GBK character; a one-byte label is printable ASCII.
      if (label == "  ") continue;
      // 0x81 is the lowest lead byte in GBK. The cast keeps a lead byte from being compared as a
      // negative char.
      if (label.size() == 2)
        EXPECT_GE(static_cast<unsigned char>(label[0]), 0x81);
      else
        EXPECT_TRUE(label[0] > 0x20 && label[0] < 0x7F);
    }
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

TEST(KeyboardPlace, StartsBottomRightAndStaysOnTheScreen) {
  // On this screen the start is (649, 630), five pixels left of and above the furthest place that
  // ClampToScreen allows, (654, 635).
  EXPECT_EQ(InitialPosition(1024, 768), (Point{1024 - 375, 768 - 138}));
  // In turn: negative positions go to 0, positions too far right or down go to the limit, one
  // inside is kept, and one exactly on the limit is kept as well. The limit leaves room for 370 x
  // 133 pixels, so (700, 700) becomes (654, 635).
  const struct {
    Point in, out;
  } cases[] = {{{-10, -3}, {0, 0}},
               {{700, 700}, {1024 - 370, 768 - 133}},
               {{100, 200}, {100, 200}},
               {{654, 635}, {654, 635}}};
  for (const auto& c : cases) EXPECT_EQ(ClampToScreen(c.in, 1024, 768), c.out);
}

}  // namespace
