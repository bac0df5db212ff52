/*
 * Runs one handwriting sample through a recognition engine and reports where the expected
 * character stands in its candidate list. MakeOurs and MakeZinnia hide two adapters, each compiled
 * in only when its build switch is set, and hand back an object with no model loaded yet. Load
 * must succeed before Rank, and Rank leaves its result in the object, where LastCandidates reads
 * it until the next Rank.
 */
#include "recognizers.h"

#include <iconv.h>

#include <cstring>
#include <vector>

#if SCV_BENCH_HAVE_OURS
#include "screcog_engine.h"
#endif
#if SCV_BENCH_HAVE_ZINNIA
#include <zinnia.h>
#endif

namespace bench {
namespace {

// Two GBK bytes become at most three in UTF-8, so the buffer is ample: 20 bytes need up to 30 and
// get 44. An invalid or cut-off character makes iconv fail, and the whole text then becomes "?".
[[maybe_unused]] std::string GbkToUtf8(const std::string& gbk) {
  iconv_t cd = iconv_open("UTF-8", "GBK");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "?";
  std::string out(gbk.size() * 2 + 4, '\0');
  char* ip = const_cast<char*>(gbk.data());
  char* op = out.data();
  size_t il = gbk.size(), ol = out.size();
  size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) return "?";
  out.resize(out.size() - ol);
  return out;
}

#if SCV_BENCH_HAVE_OURS
// The engine as the kernel export calls it: the point buffer, Chinese characters only, and the
// result slot the ink store owns (514 bytes).
class Ours : public Recognizer {
 public:
  Ours(std::string model, bool rare) : model_(std::move(model)), rare_(rare) {}
  bool Load(std::string* error) override {
    engine_ = screcog::Engine::Load(model_, error);
    return engine_ != nullptr;
  }
  int Rank(const handgen::Sample& sample, const handgen::CharCode& expected) override {
    // Zeroed first because a zero byte ends the candidate loop below; the tail of a longer earlier
    // list could otherwise be read as candidates.
    std::memset(slot_, 0, sizeof slot_);
    engine_->Recognize(sample.buffer.data(), sample.buffer.size() / 2, 1, rare_, slot_,
                       sizeof slot_);
    // Candidates are packed as byte pairs: a match in bytes 4 and 5 returns 2.
    for (int i = 0; i < 10 && slot_[2 * i] != 0 && slot_[2 * i + 1] != 0; ++i) {
      if (static_cast<uint8_t>(slot_[2 * i]) == expected.lead &&
          static_cast<uint8_t>(slot_[2 * i + 1]) == expected.trail) {
        return i;
      }
    }
    return -1;
  }
  std::string LastCandidates() const override {
    // Ten two-byte candidates fill all 20 bytes and leave no zero within them, hence the bounded
    // length.
    return GbkToUtf8(std::string(slot_, strnlen(slot_, 20)));
  }

 private:
  std::string model_;
  bool rare_;
  std::unique_ptr<screcog::Engine> engine_;
  char slot_[514] = {};
};
#endif

#if SCV_BENCH_HAVE_ZINNIA
// Zinnia divides coordinates by the canvas size and does no normalisation of its own, so the
// writing box becomes its 300 x 300 canvas, as an input method using it would pass its pad.
class Zinnia : public Recognizer {
 public:
  explicit Zinnia(std::string model) : model_(std::move(model)) {}
  ~Zinnia() override {
    // Each handle starts null, so this also copes with an object whose Load never ran.
    if (result_) zinnia_result_destroy(result_);
    if (character_) zinnia_character_destroy(character_);
    if (recognizer_) zinnia_recognizer_destroy(recognizer_);
  }
  bool Load(std::string* error) override {
    recognizer_ = zinnia_recognizer_new();
    character_ = zinnia_character_new();
    if (!zinnia_recognizer_open(recognizer_, model_.c_str())) {
      *error = "zinnia: " + std::string(zinnia_recognizer_strerror(recognizer_));
      return false;
    }
    return true;
  }
  int Rank(const handgen::Sample& sample, const handgen::CharCode& expected) override {
    if (result_) zinnia_result_destroy(result_);
    // Reset at once, so the early return below leaves no dangling pointer for LastCandidates or
    // the destructor.
    result_ = nullptr;
    zinnia_character_clear(character_);
    zinnia_character_set_width(character_, kCanvas);
    zinnia_character_set_height(character_, kCanvas);
    std::vector<std::vector<handgen::Vec2>> strokes;
    if (!handgen::SplitBuffer(sample.buffer, &strokes)) return -1;
    // With a box 150 wide k is 2, and a point 40 to the right of boxX lands at 80 on the canvas.
    const double k = static_cast<double>(kCanvas) / sample.boxSize;
    for (size_t s = 0; s < strokes.size(); ++s) {
      for (const handgen::Vec2& v : strokes[s]) {
        zinnia_character_add(character_, s, static_cast<int>((v.x - sample.boxX) * k),
                             static_cast<int>((v.y - sample.boxY) * k));
      }
    }
    result_ = zinnia_recognizer_classify(recognizer_, character_, 10);
    if (!result_) return -1;
    for (size_t i = 0; i < zinnia_result_size(result_) && i < 10; ++i) {
      if (expected.utf8 == zinnia_result_value(result_, i)) return static_cast<int>(i);
    }
    return -1;
  }
  std::string LastCandidates() const override {
    std::string out;
    for (size_t i = 0; result_ && i < zinnia_result_size(result_) && i < 10; ++i) {
      out += zinnia_result_value(result_, i);
    }
    return out;
  }

 private:
  static constexpr int kCanvas = 300;
  std::string model_;
  zinnia_recognizer_t* recognizer_ = nullptr;
  zinnia_character_t* character_ = nullptr;
  zinnia_result_t* result_ = nullptr;
};
#endif

}  // namespace

std::unique_ptr<Recognizer> MakeOurs(const std::string& modelPath, bool rare, std::string* why) {
#if SCV_BENCH_HAVE_OURS
  (void)why;
  // Only the path is stored here; the model is read in Load.
  return std::make_unique<Ours>(modelPath, rare);
#else
  (void)modelPath, (void)rare;
  *why = "this build has no recognition engine (target screcog_engine)";
  return nullptr;
#endif
}

std::unique_ptr<Recognizer> MakeZinnia(const std::string& modelPath, std::string* why) {
#if SCV_BENCH_HAVE_ZINNIA
  (void)why;
  return std::make_unique<Zinnia>(modelPath);
#else
  (void)modelPath;
  *why = "this build has no Zinnia (libzinnia-dev)";
  return nullptr;
#endif
}

}  // namespace bench
