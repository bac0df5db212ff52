// The SCRecog exports as the main program calls them: before and after init, recognition and
// re-recognition, exit, recognition on two threads while the kernel is shut down and started
// again, and personal samples learned, switched, kept in the Windows folder and learned while
// other threads recognise.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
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

// 口 written as a ring, which the model alone does not put first; `grow` makes it larger.
std::vector<short> Ring(int grow = 0) {
  std::vector<short> b;
  for (int i = 0; i <= 40; ++i) {
    const double a = -1.5708 + 6.28319 * i / 40;
    b.insert(b.end(), {static_cast<short>(90 + (60 + grow) * std::cos(a) + (i % 3)),
                       static_cast<short>(90 + (60 + grow) * std::sin(a))});
  }
  b.insert(b.end(), {-1, 0, -1, -1});
  b.resize(2 * (SC_MAX_POINTS + 8), 0);
  return b;
}

// Beside the test: a portable copy in a writable folder keeps the user's files there.
std::string PersonalFile() {
  char folder[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, folder);
  return std::string(folder) + "\\scvlearn.dat";
}

std::string First(const std::vector<short>& points) {
  char slot[SC_RESULT_SLOT];
  return SCCharacterRecognize(points.data(), slot, SC_RANGE_HANZI) > 0 ? std::string(slot, 2)
                                                                       : std::string();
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
  EXPECT_EQ(SCLearnCharacter(ten.data(), "十"), 0);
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

TEST(SCRecog, PersonalSamplesAreLearnedKeptAndSwitched) {
  const std::string file = PersonalFile();
  std::remove(file.c_str());
  ASSERT_NE(SCInitRecognitionKernel(), 0);
  const auto ring = Ring(), ringAgain = Ring(15);
  ASSERT_NE(First(ring), "口");
  ASSERT_NE(First(ringAgain), "口");

  // Refused: no character, not one double-byte character, no ink, a character the model lacks.
  const short none[] = {-1, -1};
  for (const char* bad : {"", "a", "口口", "\x81", "\xA1\xA1"})
    EXPECT_EQ(SCLearnCharacter(ring.data(), bad), 0) << bad;
  EXPECT_EQ(SCLearnCharacter(none, "口"), 0);
  EXPECT_EQ(SCLearnCharacter(nullptr, "口"), 0);
  EXPECT_EQ(SCLearnCharacter(ring.data(), nullptr), 0);
  EXPECT_EQ(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES);  // nothing written

  // Learned once: written the same way again, it comes first, and the file holds it.
  ASSERT_EQ(SCLearnCharacter(ring.data(), "口"), 1);
  EXPECT_NE(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(First(ringAgain), "口");
  EXPECT_EQ(First(Ten()), "十");

  // Switched off and on again.
  EXPECT_EQ(SCUsePersonalSamples(0), 1);
  EXPECT_NE(First(ringAgain), "口");
  EXPECT_EQ(SCUsePersonalSamples(0), 0);
  EXPECT_EQ(SCUsePersonalSamples(1), 0);
  EXPECT_EQ(First(ringAgain), "口");

  // The next session finds it.
  SCExitRecognitionKernel();
  EXPECT_EQ(SCLearnCharacter(ring.data(), "口"), 0);  // not while the kernel is down
  ASSERT_NE(SCInitRecognitionKernel(), 0);
  EXPECT_EQ(First(ringAgain), "口");

  // A damaged file is ignored: the kernel starts without the samples, and learning writes a
  // good file again.
  SCExitRecognitionKernel();
  if (FILE* f = std::fopen(file.c_str(), "r+b")) {
    std::fseek(f, 30, SEEK_SET);
    std::fputc(0x5A, f);
    std::fclose(f);
  }
  ASSERT_NE(SCInitRecognitionKernel(), 0);
  EXPECT_NE(First(ringAgain), "口");
  EXPECT_EQ(First(Ten()), "十");
  ASSERT_EQ(SCLearnCharacter(ring.data(), "口"), 1);
  SCExitRecognitionKernel();
  ASSERT_NE(SCInitRecognitionKernel(), 0);
  EXPECT_EQ(First(ringAgain), "口");

  SCExitRecognitionKernel();
  std::remove(file.c_str());
}

TEST(SCRecog, LearningWhileOtherThreadsRecognise) {
  const std::string file = PersonalFile();
  std::remove(file.c_str());
  ASSERT_NE(SCInitRecognitionKernel(), 0);
  const auto ten = Ten(), ring = Ring();
  char expected[SC_RESULT_SLOT];
  ASSERT_EQ(SCCharacterRecognize(ten.data(), expected, SC_RANGE_HANZI), 10);

  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0}, answered{0};
  auto worker = [&] {
    while (!stop) {
      char slot[SC_RESULT_SLOT];
      if (SCCharacterRecognize(ten.data(), slot, SC_RANGE_HANZI) != 10) ++wrong;
      if (std::string(slot, 2) != "十") ++wrong;
      const int n = SCCharacterRecognize(ring.data(), slot, SC_RANGE_HANZI);
      if (n != 10) ++wrong;
      ++answered;
    }
  };
  std::thread a(worker), b(worker);
  int learned = 0;
  for (int i = 0; i < 12; ++i) {
    learned += SCLearnCharacter(ring.data(), i % 2 ? "口" : "回");
    SCUsePersonalSamples(i % 3 != 0);
  }
  stop = true;
  a.join();
  b.join();
  SCUsePersonalSamples(1);
  EXPECT_EQ(learned, 12);
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_GT(answered.load(), 0);
  // The very writing taught as both: one of the two comes first.
  const std::string first = First(ring);
  EXPECT_TRUE(first == "口" || first == "回") << first;
  SCExitRecognitionKernel();
  std::remove(file.c_str());
}
