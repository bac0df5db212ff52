// The whole tree relies on narrow literals being GBK, as on a Chinese Windows system.
#include <gtest/gtest.h>
#include <cstring>

TEST(Charset, NarrowLiteralsAreGbk) {
  const char* text = "书写窗";
  ASSERT_EQ(std::strlen(text), 6u);
  const unsigned char expected[] = {0xCA, 0xE9, 0xD0, 0xB4, 0xB4, 0xB0};
  EXPECT_EQ(std::memcmp(text, expected, 6), 0);
}
