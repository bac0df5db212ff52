// Context and personal-sample benchmark: what the priors of running text and the user's own
// samples add to the engine, on the recognition benchmark's synthetic hands.
//
//   priors_bench context [--set strong|heavy|other|realistic|joined|realhand] [--limit N] [--seed
//   S] [--tune]
//     Each character is written once; the character before it is drawn from the pairs of the
//     word list (in proportion to how often each pair is written). Top-1 / top-10 of the engine
//     alone, with the usage prior, and with usage and context; CPU time a character.
//   priors_bench personal [--limit N] [--seed S] [--taught N] [--writer RISE,WIDTH]
//     One writer's style (by default horizontals rising 0.32 x, 0.8 as wide, over the heavy
//     set's variation); one sample of each of N characters is taught, and other samples of the
//     same style are read before and after, for taught and untaught characters.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "handgen/glyphs.h"
#include "handgen/handgen.h"
#include "screcog_engine.h"
#include "screcog_personal.h"
#include "screcog_priors.h"

namespace {

struct Options {
  std::string mode, set = "strong";
  size_t limit = 0, taught = 200;
  uint64_t seed = 1;
  bool tune = false;
  float rise = 0.32f, width = 0.8f;  // the personal mode's writer
  std::string model = SCV_BENCH_MODEL, priors = SCV_BENCH_PRIORS, words = SCV_BENCH_WORDS;
  std::string templates = SCV_BENCH_TEMPLATES_DIR, font = SCV_BENCH_FONT;
  screcog::PriorWeights weights;
};

double CpuMicros() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

bool DecodeUtf8(const std::string& s, std::vector<uint32_t>* out) {
  out->clear();
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<uint8_t>(s[i]);
    const int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    uint32_t cp = n == 1 ? b : b & (0x7F >> n);
    for (int k = 1; k < n; ++k) cp = cp << 6 | (static_cast<uint8_t>(s[i + k]) & 0x3F);
    out->push_back(cp);
    i += n;
  }
  return true;
}

// For each character, the characters written before it inside words, with how often: the
// benchmark's own reading of the word list (the kernel's data keeps only ratios).
std::unordered_map<uint32_t, std::vector<std::pair<uint32_t, double>>> Preceding(
    const std::string& path) {
  std::map<std::pair<uint32_t, uint32_t>, double> pairs;
  std::ifstream in(path);
  std::string line, word;
  std::vector<uint32_t> cps;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    double count = 0;
    if (!(f >> word >> count) || !DecodeUtf8(word, &cps)) continue;
    for (size_t i = 1; i < cps.size(); ++i) pairs[{cps[i], cps[i - 1]}] += count + 1;
  }
  std::unordered_map<uint32_t, std::vector<std::pair<uint32_t, double>>> out;
  for (const auto& [k, n] : pairs) out[k.first].emplace_back(k.second, n);
  return out;
}

// The engine benchmark's sets, with the same writing and seeds (the joined set is the strong
// set's writing with joins).
handgen::Distortion SetDistortion(const std::string& name) {
  return name == "heavy"      ? handgen::HeavyDistortion()
         : name == "strong"   ? handgen::StrongDistortion()
         : name == "joined"   ? handgen::StrongJoinedDistortion()
         : name == "realhand" ? handgen::RealHandDistortion()
                              : handgen::RealisticDistortion();
}

uint64_t SetId(const std::string& name) {
  return name == "realistic"  ? 1
         : name == "heavy"    ? 2
         : name == "other"    ? 3
         : name == "realhand" ? 6
                              : 5;
}

bool KnownSet(const std::string& name) {
  for (const char* known : {"realistic", "heavy", "other", "strong", "joined", "realhand"})
    if (name == known) return true;
  return false;
}

struct Ranked {
  uint16_t expected;
  uint16_t previous;  // 0: no context
  std::vector<screcog::Candidate> candidates;
};

int Position(const std::vector<screcog::Candidate>& c, uint16_t gbk, size_t limit = 10) {
  for (size_t i = 0; i < c.size() && i < limit; ++i)
    if (c[i].gbk == gbk) return static_cast<int>(i);
  return -1;
}

struct Score {
  double top1 = 0, top10 = 0;
  size_t clearMoved = 0;  // samples read clearly whose first candidate the priors changed
  double clear = 0;       // share of samples whose first candidate leads by more than MaxShift
};

// context: 0 none, 1 the sample's own character before it, 2 another sample's (a character
// that has nothing to do with this one, as across the words of running text).
Score Evaluate(const std::vector<Ranked>& all, const screcog::Priors* priors,
               const screcog::PriorWeights& w, int context) {
  Score s;
  for (size_t i = 0; i < all.size(); ++i) {
    const Ranked& r = all[i];
    std::vector<screcog::Candidate> c = r.candidates;
    const uint16_t previous = context == 1   ? r.previous
                              : context == 2 ? all[(i * 7919 + 1) % all.size()].previous
                                             : 0;
    if (priors) priors->Rerank(&c, previous, w);
    const int p = Position(c, r.expected);
    s.top1 += p == 0;
    s.top10 += p >= 0;
    const auto& e = r.candidates;
    const bool clear = e.size() > 1 && e[1].distance - e[0].distance > w.MaxShift();
    s.clear += clear;
    if (priors && clear && c[0].gbk != e[0].gbk) ++s.clearMoved;
  }
  s.clear *= 100.0 / all.size();
  s.top1 *= 100.0 / all.size();
  s.top10 *= 100.0 / all.size();
  return s;
}

std::vector<handgen::CharCode> Characters(const Options& o) {
  std::vector<handgen::CharCode> chars = handgen::Gb2312Hanzi(1);
  handgen::Rng order(handgen::MixSeed(o.seed, 0x5EED));
  for (size_t i = chars.size() - 1; i > 0; --i)
    std::swap(chars[i], chars[static_cast<size_t>(order.Int(0, static_cast<int>(i)))]);
  if (o.limit && o.limit < chars.size()) chars.resize(o.limit);
  return chars;
}

int Context(const Options& o, const screcog::Engine& engine, const screcog::Priors& priors) {
  std::unordered_map<uint32_t, uint16_t> gbkOf;
  for (const screcog::ClassInfo& c : engine.Model().classes) gbkOf[c.unicode] = c.gbk;
  const auto preceding = Preceding(o.words);
  const handgen::Distortion d = SetDistortion(o.set);
  std::unique_ptr<handgen::FontHand> font;
  if (o.set == "other") {
    std::string error;
    font = handgen::FontHand::Open(o.font, &error);
    if (!font) return std::fprintf(stderr, "priors_bench: %s\n", error.c_str()), 1;
  }
  if (!KnownSet(o.set)) return std::fprintf(stderr, "priors_bench: no set %s\n", o.set.c_str()), 2;
  const uint64_t setId = SetId(o.set);
  std::vector<Ranked> all;
  size_t withContext = 0;
  double cpuEngine = 0, cpuFull = 0;
  for (const handgen::CharCode& c : Characters(o)) {
    handgen::Glyph g;
    std::string why;
    if (font ? !font->Shape(c.unicode, &g)
             : !handgen::LoadTemplate(o.templates + "/" + c.utf8 + ".json", &g, &why))
      continue;
    const uint16_t gbk = static_cast<uint16_t>(c.lead << 8 | c.trail);
    const handgen::Sample sample =
        handgen::Write(g, d, handgen::MixSeed(o.seed, setId << 16 | gbk));
    Ranked r{gbk, 0, {}};
    // The character before: drawn from the pairs that end in this one, by their counts.
    const auto it = preceding.find(c.unicode);
    if (it != preceding.end()) {
      double total = 0;
      for (const auto& [cp, n] : it->second)
        if (gbkOf.count(cp)) total += n;
      handgen::Rng rng(handgen::MixSeed(o.seed, 0xC0DE0000u | gbk));
      double pick = rng.Uniform() * total;
      for (const auto& [cp, n] : it->second) {
        const auto g2 = gbkOf.find(cp);
        if (g2 == gbkOf.end()) continue;
        if ((pick -= n) < 0 || r.previous == 0) r.previous = g2->second;
        if (pick < 0) break;
      }
    }
    withContext += r.previous != 0;
    const screcog::Ink ink =
        screcog::ParsePointBuffer(sample.buffer.data(), sample.buffer.size() / 2);
    // Timed in turns, so that neither way profits from the other having warmed the caches.
    auto engineAlone = [&] {
      const double t0 = CpuMicros();
      engine.Rank(ink, screcog::kRangeHanzi, false, 10);
      cpuEngine += CpuMicros() - t0;
    };
    auto withPriors = [&] {
      const double t0 = CpuMicros();
      r.candidates = engine.Rank(ink, screcog::kRangeHanzi, false, screcog::kPriorCandidates);
      std::vector<screcog::Candidate> ranked = r.candidates;
      priors.Rerank(&ranked, r.previous, o.weights);
      cpuFull += CpuMicros() - t0;
    };
    if (all.size() % 2) {
      engineAlone();
      withPriors();
    } else {
      withPriors();
      engineAlone();
    }
    all.push_back(std::move(r));
  }
  if (all.empty()) return std::fprintf(stderr, "priors_bench: no samples\n"), 1;
  const Score alone = Evaluate(all, nullptr, o.weights, 0);
  const Score usage = Evaluate(all, &priors, o.weights, 0);
  const Score both = Evaluate(all, &priors, o.weights, 1);
  const Score unrelated = Evaluate(all, &priors, o.weights, 2);
  std::printf("set %s, seed %llu, %zu characters (%zu with a character before them)\n",
              o.set.c_str(), static_cast<unsigned long long>(o.seed), all.size(), withContext);
  std::printf(
      "weights: usage %.2f a nat (at most %.1f nats), context %.2f a nat (at most %.1f); "
      "largest shift %.1f\n",
      o.weights.usagePerNat, o.weights.usageCap, o.weights.followPerNat, o.weights.followCap,
      o.weights.MaxShift());
  std::printf("| ranking | top-1 %% | top-10 %% | clear samples moved |\n|---|---:|---:|---:|\n");
  std::printf("| engine alone | %.2f | %.2f | - |\n", alone.top1, alone.top10);
  std::printf("| usage prior | %.2f | %.2f | %zu |\n", usage.top1, usage.top10, usage.clearMoved);
  std::printf("| usage and context | %.2f | %.2f | %zu |\n", both.top1, both.top10,
              both.clearMoved);
  std::printf("| usage and an unrelated character before | %.2f | %.2f | %zu |\n", unrelated.top1,
              unrelated.top10, unrelated.clearMoved);
  std::printf(
      "samples read clearly (first candidate ahead by more than the largest shift): "
      "%.1f %%\n",
      both.clear);
  std::printf(
      "CPU us a character: engine alone (10 candidates) %.0f, with the priors (30 ranked, "
      "reordered) %.0f\n",
      cpuEngine / all.size(), cpuFull / all.size());
  if (o.tune) {
    for (float u : {0.0f, 2.0f, 4.0f, 6.0f})
      for (float uc : {3.0f, 5.0f, 8.0f})
        for (float f : {2.0f, 3.0f, 4.0f, 6.0f, 8.0f})
          for (float fc : {4.0f, 6.0f, 8.0f, 10.0f}) {
            screcog::PriorWeights w{u, uc, f, fc};
            const Score a = Evaluate(all, &priors, w, 0), b = Evaluate(all, &priors, w, 1),
                        x = Evaluate(all, &priors, w, 2);
            std::printf("tune %g %g %g %g: usage %.2f both %.2f unrelated %.2f clear %.1f\n", u, uc,
                        f, fc, a.top1, b.top1, x.top1, b.clear);
          }
  }
  return 0;
}

bool ParseCount(const char* text, size_t* out) {
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text, &end, 10);
  if (end == text || *end || text[0] == '-') return false;
  *out = static_cast<size_t>(v);
  return true;
}

}  // namespace

int Personal(const Options& o, const screcog::Engine& engine);

int main(int argc, char** argv) {
  Options o;
  const char* usage =
      "usage: priors_bench context|personal [--set S] [--limit N] [--seed S] [--taught N] "
      "[--tune] [--model F] [--priors F] [--words F] [--weights U,UC,F,FC] [--writer RISE,WIDTH]\n";
  if (argc < 2) return std::fputs(usage, stderr), 2;
  o.mode = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--tune") {
      o.tune = true;
      continue;
    }
    if (i + 1 >= argc) return std::fputs(usage, stderr), 2;
    const char* v = argv[++i];
    size_t n = 0;
    if (a == "--set") {
      o.set = v;
    } else if (a == "--limit" && ParseCount(v, &n)) {
      o.limit = n;
    } else if (a == "--taught" && ParseCount(v, &n)) {
      o.taught = n;
    } else if (a == "--seed" && ParseCount(v, &n)) {
      o.seed = n;
    } else if (a == "--writer") {
      if (std::sscanf(v, "%f,%f", &o.rise, &o.width) != 2 || !(o.width > 0))
        return std::fputs(usage, stderr), 2;
    } else if (a == "--model") {
      o.model = v;
    } else if (a == "--priors") {
      o.priors = v;
    } else if (a == "--words") {
      o.words = v;
    } else if (a == "--weights") {
      screcog::PriorWeights& w = o.weights;
      if (std::sscanf(v, "%f,%f,%f,%f", &w.usagePerNat, &w.usageCap, &w.followPerNat,
                      &w.followCap) != 4)
        return std::fputs(usage, stderr), 2;
    } else {
      return std::fputs(usage, stderr), 2;
    }
  }
  std::string error;
  const auto engine = screcog::Engine::Load(o.model, &error);
  if (!engine) return std::fprintf(stderr, "priors_bench: %s\n", error.c_str()), 1;
  if (o.mode == "personal") return Personal(o, *engine);
  const auto priors = screcog::Priors::Load(o.priors, &error);
  if (!priors) return std::fprintf(stderr, "priors_bench: %s\n", error.c_str()), 1;
  if (o.mode == "context") return Context(o, *engine, *priors);
  return std::fputs(usage, stderr), 2;
}

namespace {

// The benchmark's writer: horizontals rising by `rise` times x (verticals kept upright) and
// the whole written `width` times as wide, over the heavy set's own variation.
struct Writer {
  float rise, width;
};

screcog::Ink Written(const handgen::Glyph& glyph, const Writer& w, uint64_t seed) {
  const handgen::Sample sample = handgen::Write(glyph, handgen::HeavyDistortion(), seed);
  const screcog::Ink ink =
      screcog::ParsePointBuffer(sample.buffer.data(), sample.buffer.size() / 2);
  return screcog::WithStyle(ink, {w.rise, w.width});
}

struct Tally {
  size_t n = 0, top1 = 0, top10 = 0;
  void Add(const std::vector<screcog::Candidate>& c, uint16_t gbk) {
    const int p = Position(c, gbk);
    ++n;
    top1 += p == 0;
    top10 += p >= 0;
  }
  double Top1() const { return n ? 100.0 * top1 / n : 0; }
  double Top10() const { return n ? 100.0 * top10 / n : 0; }
};

}  // namespace

int Personal(const Options& o, const screcog::Engine& engine) {
  const Writer writer{o.rise, o.width};
  std::vector<handgen::CharCode> chars = Characters(o);
  struct Char {
    uint16_t gbk;
    handgen::Glyph glyph;
  };
  std::vector<Char> all;
  for (const handgen::CharCode& c : chars) {
    handgen::Glyph g;
    std::string why;
    if (handgen::LoadTemplate(o.templates + "/" + c.utf8 + ".json", &g, &why))
      all.push_back({static_cast<uint16_t>(c.lead << 8 | c.trail), std::move(g)});
  }
  if (all.size() <= o.taught) return std::fprintf(stderr, "priors_bench: too few characters\n"), 1;
  // One sample of each of the first `taught` characters is taught, in order (the learning
  // dialog keeps them all: 200 characters, one sample each, is within its limits).
  screcog::PersonalStore store;
  for (size_t i = 0; i < o.taught; ++i)
    store.Add(all[i].gbk,
              Written(all[i].glyph, writer, handgen::MixSeed(o.seed, 0x7A00000u | all[i].gbk)));
  double t0 = CpuMicros();
  const screcog::PersonalHand hand = screcog::LearnHand(engine, store.Samples());
  const double learnMs = (CpuMicros() - t0) / 1000;
  screcog::PersonalHand samplesOnly;
  samplesOnly.prototypes = engine.PlacePersonal(store.Samples());
  Tally before[2], withSamples[2], after[2];
  double cpu = 0, cpuAlone = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    const bool taught = i < o.taught;
    const screcog::Ink ink =
        Written(all[i].glyph, writer, handgen::MixSeed(o.seed, 0x7B00000u | all[i].gbk));
    // The engine alone and with the learned hand timed in turns.
    auto alone = [&] {
      const double c0 = CpuMicros();
      before[taught].Add(engine.Rank(ink, screcog::kRangeHanzi, false, 10), all[i].gbk);
      cpuAlone += CpuMicros() - c0;
    };
    auto learned = [&] {
      const double c0 = CpuMicros();
      after[taught].Add(
          engine.Rank(hand.Unstyled(ink), screcog::kRangeHanzi, false, 10, hand.prototypes.get()),
          all[i].gbk);
      cpu += CpuMicros() - c0;
    };
    if (i % 2) {
      alone();
      learned();
    } else {
      learned();
      alone();
    }
    withSamples[taught].Add(
        engine.Rank(ink, screcog::kRangeHanzi, false, 10, samplesOnly.prototypes.get()),
        all[i].gbk);
  }
  std::printf(
      "writer: horizontals rising %.2f x, %.2f wide, heavy variation; seed %llu; %zu "
      "characters taught one sample each, %zu not\n",
      writer.rise, writer.width, static_cast<unsigned long long>(o.seed), o.taught,
      all.size() - o.taught);
  std::printf("style learned: rise %.2f, width %.2f (%.0f ms CPU to learn)\n", hand.style.rise,
              hand.style.width, learnMs);
  std::printf(
      "| characters | samples | engine alone top-1 / top-10 %% | taught samples as they are "
      "| taught samples and the learned style |\n|---|---:|---:|---:|---:|\n");
  for (int t : {1, 0})
    std::printf("| %s | %zu | %.2f / %.2f | %.2f / %.2f | %.2f / %.2f |\n",
                t ? "taught" : "not taught", before[t].n, before[t].Top1(), before[t].Top10(),
                withSamples[t].Top1(), withSamples[t].Top10(), after[t].Top1(), after[t].Top10());
  std::printf("CPU us a character: engine alone %.0f, with the learned hand %.0f\n",
              cpuAlone / all.size(), cpu / all.size());
  return 0;
}
