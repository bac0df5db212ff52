// The speech stand-in's reading of echoed bytes: GBK pairs, keys by name, sign-extended values.
#include <gtest/gtest.h>

#include <vector>

#include "echo_text.h"

TEST(EchoText, DecodesEchoedBytes) {
  struct Case {
    const char* name;
    // Wide and signed, so a byte can be given as it is or sign-extended: 0xB0 is 176, and 176 -
    // 256 = -80.
    std::vector<long long> params;
    std::string text;
  } cases[] = {
      {"ascii", {0x61, 0x62}, "ab"},
      {"gbk pair unsigned", {0xB0, 0xA1}, "啊"},
      {"gbk pair sign-extended", {-80, -95}, "啊"},
      {"pair then ascii", {-54, -23, 0x21}, "书!"},
      {"keys by name", {0x08, 0x0D, 0x09, 0x1B}, "[Backspace][Enter][Tab][Esc]"},
      {"unnamed control", {0x01}, "[0x01]"},
      {"lead without trail", {0xB0, 0x20}, "[0xB0] "},
      {"trail below 0x80", {0x81, 0x41}, "\x81\x41"},
      {"lead then control", {0xB0, 0x08}, "[0xB0][Backspace]"},
      {"never a lead", {0x80, 0xFF}, "[0x80][0xFF]"},
      {"waiting lead not shown yet", {0x61, 0xB0}, "a"},
  };
  for (const Case& c : cases) {
    // A new object for each case, because a lead byte may still be waiting when a case ends, as in
    // the last one.
    scv::EchoText echo;
    for (long long p : c.params) echo.Add(p);
    EXPECT_EQ(echo.Text(), c.text) << c.name;
  }
}

TEST(EchoText, KeepsOnlyTheNewestUnits) {
  scv::EchoText echo;
  for (size_t i = 0; i < scv::EchoText::kMaxUnits + 5; ++i) echo.Add('a' + (i % 26));
  std::string text = echo.Text();
  // Each letter is one byte, so here the byte count equals the unit count; the last letter added
  // has i = kMaxUnits + 4.
  EXPECT_EQ(text.size(), scv::EchoText::kMaxUnits);
  EXPECT_EQ(text.back(), 'a' + ((scv::EchoText::kMaxUnits + 4) % 26));
  echo.Clear();
  EXPECT_EQ(echo.Text(), "");
}
