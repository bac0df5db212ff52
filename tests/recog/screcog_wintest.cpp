// The SCRecog exports as the main program calls them: before and after init, recognition and
// re-recognition, exit, and recognition on two threads while the kernel is shut down and
// started again.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "screcog.h"

namespace {

// 十 in the program's point-buffer form, in a buffer of the program's size (10008 pairs).
std::vector<short> Ten() {
  std::vector<short> b;
  for (int x = 10; x <= 90; x += 5) b.insert(b.end(), {static_cast<short>(x), 48});
  b.insert(b.end(), {-1, 0});
  for (int y = 8; y <= 94; y += 5) b.insert(b.end(), {50, static_cast<short>(y)});
  b.insert(b.end(), {-1, 0, -1, -1});
  b.resize(2 * (SC_MAX_POINTS + 8), 0);
  return b;
}

}  // namespace

// Declared first: gtest runs the tests of a file in order, and this one needs the kernel down.
TEST(SCRecog, CallsBeforeInitAnswerAnEmptySet) {
  const auto ten = Ten();
  char slot[SC_RESULT_SLOT];
  std::memset(slot, 'x', sizeof slot);
  EXPECT_EQ(SCCharacterRecognize(ten.data(), slot, SC_RANGE_HANZI), 0);
  EXPECT_EQ(slot[0], 0);
  std::memset(slot, 'x', sizeof slot);
  EXPECT_EQ(SCReCharacterRecognize(ten.data(), slot), 0);
  EXPECT_EQ(slot[0], 0);
}

TEST(SCRecog, RecognizesAfterInitAndStopsAfterExit) {
  ASSERT_NE(SCInitRecognitionKernel(), 0);
  const auto ten = Ten();
  char slot[SC_RESULT_SLOT];
  std::memset(slot, 'x', sizeof slot);
  EXPECT_EQ(SCCharacterRecognize(ten.data(), slot, SC_RANGE_HANZI), 10);
  EXPECT_EQ(std::string(slot, 2), "十");
  EXPECT_EQ(slot[20], 0);
  EXPECT_EQ(slot[21], 'x');

  // Re-recognition ranks the whole of GBK: still ten candidates, best first.
  std::memset(slot, 'x', sizeof slot);
  EXPECT_EQ(SCReCharacterRecognize(ten.data(), slot), 10);
  EXPECT_EQ(std::strlen(slot), 20u);
  EXPECT_EQ(std::string(slot, 2), "十");

  // Digits only: every candidate is a full-width digit.
  std::memset(slot, 'x', sizeof slot);
  const int n = SCCharacterRecognize(ten.data(), slot, SC_RANGE_DIGIT);
  ASSERT_EQ(n, 10);
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(static_cast<unsigned char>(slot[2 * i]), 0xA3);
    EXPECT_GE(static_cast<unsigned char>(slot[2 * i + 1]), 0xB0);
    EXPECT_LE(static_cast<unsigned char>(slot[2 * i + 1]), 0xB9);
  }

  // A buffer with no terminator anywhere is read only up to its size.
  std::vector<short> junk(2 * (SC_MAX_POINTS + 8));
  for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<short>(i * 37 % 500);
  EXPECT_LE(SCCharacterRecognize(junk.data(), slot, 7), 10);
  EXPECT_EQ(SCCharacterRecognize(nullptr, slot, 1), 0);
  EXPECT_EQ(SCCharacterRecognize(ten.data(), nullptr, 1), 0);

  EXPECT_NE(SCInitRecognitionKernel(), 0);  // a second init keeps the loaded model
  SCExitRecognitionKernel();
  EXPECT_EQ(SCCharacterRecognize(ten.data(), slot, SC_RANGE_HANZI), 0);
  EXPECT_EQ(slot[0], 0);
  SCExitRecognitionKernel();  // twice is harmless
}

TEST(SCRecog, TwoThreadsWhileTheKernelRestarts) {
  ASSERT_NE(SCInitRecognitionKernel(), 0);
  const auto ten = Ten();
  char expected[SC_RESULT_SLOT];
  ASSERT_EQ(SCCharacterRecognize(ten.data(), expected, SC_RANGE_HANZI), 10);

  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0}, answered{0};
  auto worker = [&](int rangeBits) {
    while (!stop) {
      char slot[SC_RESULT_SLOT];
      const int n = rangeBits ? SCCharacterRecognize(ten.data(), slot, rangeBits)
                              : SCReCharacterRecognize(ten.data(), slot);
      // Either the whole answer or, while the kernel is down, an empty set.
      if (n == 0 && slot[0] == 0) continue;
      ++answered;
      if (n != 10 || std::strlen(slot) != 20 || std::string(slot, 2) != "十") ++wrong;
      if (rangeBits == SC_RANGE_HANZI && std::strcmp(slot, expected) != 0) ++wrong;
    }
  };
  std::thread a(worker, SC_RANGE_HANZI), b(worker, 0);
  for (int i = 0; i < 5; ++i) {
    Sleep(30);
    SCExitRecognitionKernel();
    Sleep(5);
    SCInitRecognitionKernel();
  }
  Sleep(30);
  stop = true;
  a.join();
  b.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_GT(answered.load(), 10);
  SCExitRecognitionKernel();
}
