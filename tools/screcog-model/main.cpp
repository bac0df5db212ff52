// screcog-model: builds the recognition model from public data at build time.
//
//   screcog-model --hanzi DIR --hershey FONT.jhf --out screcog.model --missing LIST
//                 [--font FILE[:FACE]]... [--samples N] [--font-samples N] [--dim D]
//                 [--coarse-dim D] [--protos K] [--printed-weight W] [--subspace-rank R]
//                 [--subspace-dim D] [--subspace-discount S] [--printed-scatter S]
//                 [--hands-dim D] [--hands-weight W] [--turned-main N] [--turned-hands N]
//                 [--stroke-turn R] [--reordered-main N] [--reordered-hands N]
//                 [--reorder-steps N] [--reorder-share S] [--joined-main N] [--joined-hands N]
//                 [--joined-rate R] [--join-carry C] [--real-every N] [--real-main N]
//                 [--real-hands N] [--lda-reg S] [--lvq N] [--lvq-slope S]
//                 [--frequencies WORDS.txt] [--rarity-weight W] [--stroke-weight W]
//                 [--stroke-spread S] [--stroke-table N] [--threads T]
//   screcog-model --eval screcog.model --hanzi DIR --hershey FONT.jhf
//                 [--profile mild|realistic|heavy] [--count N] [--seed S]
//
// Training: many synthetic variants of every template give direction features; linear
// discriminant analysis finds the space in which variants of one character stay together; each
// character keeps a few prototypes there (k-means), refined against its nearest rivals (LVQ).
// Printed shapes of the characters from outline fonts, skeletonised into strokes, stand for
// other people's hands: their variants get a prototype of their own in every class, the
// directions in which they spread around it are kept for the final comparison of near rivals,
// and a second, small discriminant space learned from all hands alike orders those rivals anew.
// Word counts from running text say how common each character is, which decides between near
// rivals among the final candidates.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iconv.h>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "font_strokes.h"
#include "linalg.h"
#include "screcog_bytes.h"
#include "screcog_engine.h"
#include "screcog_features.h"
#include "screcog_model.h"
#include "screcog_training.h"
#include "screcog_utf8.h"

using namespace screcog;

namespace {

using screcog::Utf8;

struct Options {
  std::string hanzi, hershey, out, missing, eval, profile = "realistic", frequencies;
  std::vector<std::string> fonts;  // "file" or "file:face"
  // Template variants a class. 64 gave strongly distorted writing a little more (strong +0.5
  // points over three seeds) but cost the other hands 0.3 and the build a third longer.
  int samples = 48, fontSamples = 4, dim = 160, coarseDim = 96, protos = 3, threads = 2;
  float printedWeight = 1.05f;  // distance weight of the printed shapes' prototypes
  int subspaceRank = 2, subspaceDim = 96;
  float subspaceDiscount = 0.5f;  // share of the extra variance along a class direction forgiven
  // Weight of a printed shape's variant in the main space's within-class scatter, against a
  // template variant's: 0.4 rather than 0.3 holds the other hands a little better (+0.1-0.2
  // points) at no measurable cost elsewhere.
  float printedScatter = 0.4f;
  // Added to the main space's within-class scatter eigenvalues, as a share of their mean: how
  // little its weakest directions are trusted. 0.1 rather than 0.05: per-stroke shifts of loose
  // writing run along such directions (strong +0.3-0.4 points, heavy +0.1); 0.02 cost the other
  // hands 0.2, 0.2 gave no more than 0.1.
  double ldaReg = 0.1;
  int handsDim = 64;
  // Extra heavy variants of each template with every stroke turned on its own (standard
  // deviation strokeTurn radians), which widen the main and the all-hands space's within-class
  // scatter but make no prototypes: how many in each. In the main space they hold strongly
  // turned writing better still, but cost the other hands as much again.
  int turnedMain = 0, turnedHands = 8;
  float strokeTurn = 0.15f;
  // Extra variants of each template in a stroke order of the writer's own (a component before
  // another, a stroke moved several places), likewise for the within-class scatter alone: how
  // many in each space. They teach the spaces how much the pen-up moves between strokes vary
  // between writers. reorderShare: the share of the prototypes' own training variants written
  // so. In the main space (a few, each with three changes of order) they hold the other hands
  // better but strong distortion and joins a little worse; in the all-hands space, or as
  // prototypes' variants, they helped less.
  int reorderedMain = 4, reorderedHands = 0;
  float reorderShare = 0;
  int reorderSteps = 3;  // changes of order in each scatter-only reordered variant
  // Joins: how far the pen carries on along a stroke before it turns into the next
  // (Distortion::joinCarry of every variant), and extra variants of each template, in the
  // within-class scatter alone, in which each stroke runs on into the next at joinedRate: how
  // many in each space. Together (means over three seeds of the model): joined writing +0.35
  // points, strongly distorted writing +0.15, the other hands -0.2; in the all-hands space such
  // variants gave nothing. Six rather than four since the real hands below: they hold joined
  // writing where real-hand variants in the scatter would loosen it.
  float joinCarry = 0.3f;
  int joinedMain = 6, joinedHands = 0;
  float joinedRate = 0.5f;
  // Real hands (RealHandDistortion: horizontals rising on their own, round corners and loops,
  // shrunk dots, parts out of proportion, few points): every realEvery-th group of four of a
  // template's variants has its second heavy one written so instead, and extra variants so
  // written go into the within-class scatter alone, how many in each space. As prototypes'
  // variants they give real hands most of what they gain; in the main space's scatter they
  // give strong and joined writing more but cost the other hands 0.1 a variant (two are kept);
  // in the all-hands space, nothing.
  int realEvery = 2;
  int realMain = 2, realHands = 0;
  // Columns from these on are kept at four bits in the model file (prototypes, class
  // directions, all-hands prototypes). The all-hands prototypes at four bits throughout pay for
  // the finer ink grid's larger projections (within 0.1 point everywhere at eight bits).
  int packFrom = 64, packDirectionsFrom = 0, packHandsFrom = 0;
  float handsWeight = 0.8f;  // of the all-hands space's distance in the final ordering
  float rarityWeight = 2;    // of a character's rarity (nats) in the final ordering
  // Of -ln P(written count | the class's count) in the final ordering; the table's width; the
  // spread (standard deviation, in strokes) of the counts seen over their neighbours.
  float strokeWeight = 16;
  int strokeTable = 48;
  float strokeSpread = 1;
  int count = 2000;
  int lvqEpochs = 2;
  // Slope of the LVQ's sigmoid of the relative margin: 16 rather than 8 moves prototypes only
  // for near-ties and errors, not for samples their class already holds (strong +0.5, heavy and
  // joined +0.1-0.4 over 8; 4 cost every weak set about a point).
  float lvqSlope = 16;
  unsigned seed = 1;
  bool rare = false;
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

template <typename F>
void ParallelFor(int threads, size_t n, F&& body) {
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      for (size_t i = t; i < n; i += threads) body(i, t);
    });
  }
  for (auto& th : pool) th.join();
}

std::string GbkToUtf8(uint16_t gbk) {
  iconv_t cd = iconv_open("UTF-8", "GBK");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "?";
  char in[2] = {static_cast<char>(gbk >> 8), static_cast<char>(gbk & 0xFF)};
  char out[8];
  char* ip = in;
  char* op = out;
  size_t il = 2, ol = sizeof out;
  const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1);
  iconv_close(cd);
  return ok ? std::string(out, op) : "?";
}

bool LoadTemplates(const Options& o, std::vector<Template>* all) {
  std::vector<std::string> skipped;
  *all = LoadHanziTemplates(o.hanzi, &skipped);
  for (const std::string& s : skipped)
    std::fprintf(stderr, "screcog-model: skipped %s\n", s.c_str());
  if (all->empty()) {
    std::fprintf(stderr, "screcog-model: no character data in %s\n", o.hanzi.c_str());
    return false;
  }
  std::string error;
  std::vector<Template> latin = LoadHersheyTemplates(o.hershey, &error);
  if (latin.empty()) {
    std::fprintf(stderr, "screcog-model: %s\n", error.c_str());
    return false;
  }
  all->insert(all->end(), latin.begin(), latin.end());
  return true;
}

// The GB2312 hanzi without a template cannot be recognised; they are listed for the record.
bool WriteMissing(const std::string& path, const std::vector<Template>& templates) {
  std::vector<char> have(65536);
  for (const Template& t : templates) have[t.gbk] = 1;
  std::vector<uint16_t> missing;
  for (int lead = 0xB0; lead <= 0xF7; ++lead) {
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
      const auto code = static_cast<uint16_t>(lead << 8 | trail);
      if (IsGb2312Hanzi(code) && !have[code]) missing.push_back(code);
    }
  }
  std::ofstream out(path);
  out << "# GB2312 hanzi without a stroke template: " << missing.size()
      << " (never offered as candidates)\n";
  for (uint16_t code : missing) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", code);
    out << hex << ' ' << GbkToUtf8(code) << '\n';
  }
  out.close();
  std::fprintf(stderr, "screcog-model: %zu GB2312 hanzi without a template\n", missing.size());
  return static_cast<bool>(out);
}

// Every font's shape of each hanzi class, traced into strokes; one font per thread (a FreeType
// face is not to be shared between threads). printed[c] lists class c's shapes in font order.
bool TracePrintedShapes(const Options& o, const std::vector<Template>& templates,
                        std::vector<std::vector<Template>>* printed) {
  std::vector<std::vector<Ink>> byFont(o.fonts.size());
  std::vector<std::string> errors(o.fonts.size());
  ParallelFor(o.threads, o.fonts.size(), [&](size_t f, int) {
    const std::string& fontArg = o.fonts[f];
    const size_t colon = fontArg.rfind(':');
    const bool hasFace = colon != std::string::npos && colon + 1 < fontArg.size() &&
                         std::all_of(fontArg.begin() + colon + 1, fontArg.end(),
                                     [](char ch) { return ch >= '0' && ch <= '9'; });
    FontShapes font(hasFace ? fontArg.substr(0, colon) : fontArg,
                    hasFace ? std::atoi(fontArg.c_str() + colon + 1) : 0, &errors[f]);
    if (!errors[f].empty()) return;
    byFont[f].resize(templates.size());
    for (size_t c = 0; c < templates.size(); ++c) {
      if (templates[c].kind == kCommonHanzi || templates[c].kind == kRareHanzi)
        byFont[f][c] = font.Strokes(templates[c].unicode);
    }
  });
  printed->assign(templates.size(), {});
  for (size_t f = 0; f < o.fonts.size(); ++f) {
    if (!errors[f].empty()) {
      std::fprintf(stderr, "screcog-model: %s\n", errors[f].c_str());
      return false;
    }
    size_t traced = 0;
    for (size_t c = 0; c < templates.size(); ++c) {
      if (byFont[f][c].empty()) continue;
      Template t = templates[c];
      t.strokes = std::move(byFont[f][c]);
      (*printed)[c].push_back(std::move(t));
      ++traced;
    }
    std::fprintf(stderr, "screcog-model: %zu shapes from %s\n", traced, o.fonts[f].c_str());
  }
  return true;
}

// Of every four variants one is mild, one realistic and two heavy: strongly distorted writing
// needs the most samples to be covered.
Distortion TrainingDistortion(int i) {
  switch (i % 4) {
    case 0:
      return MildDistortion();
    case 1:
      return RealisticDistortion();
    default:
      return HeavyDistortion();
  }
}

// Values as int8 times one scale, the largest magnitude at 127; returns the scale (1 when all
// values are zero).
float ToInt8(const float* values, size_t n, int8_t* out) {
  float top = 0;
  for (size_t i = 0; i < n; ++i) top = std::max(top, std::fabs(values[i]));
  const float scale = top > 0 ? top / 127 : 1;
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<int8_t>(std::lround(values[i] / scale));
  return scale;
}

// The lower triangle of the F x F matrix m (row-major) += r r^T for each of the count rows r of F
// values: each row of m is read and written once for all of them, the rows added in order.
void AddOuterProducts(double* m, const double* rows, size_t count, size_t F) {
  for (size_t a = 0; a < F; ++a) {
    double* row = m + a * F;
    for (size_t r = 0; r < count; ++r) {
      const double* d = rows + r * F;
      const double da = d[a];
      for (size_t b = 0; b <= a; ++b) row[b] += da * d[b];
    }
  }
}

// Linear discriminant analysis: the mean of the class means and the D x F projection (row-major)
// into the space in which a class's samples stay together and classes lie apart. Class c's
// samples are first[c] .. first[c + 1], its template's variants the ones before firstPrinted[c].
// withPrinted: whether its printed shapes' variants take part as fully as the template's.
// Otherwise the class means are the template's alone, and a few of the printed variants (spread
// over the fonts) widen the within-class scatter, each counting printedScatter of a template
// variant. sample(i, out) writes sample i's F features; scatterOnly(c, k, out) writes the
// features of class c's k-th of scatterCount samples that count in the within-class scatter
// alone, or returns false when the class has none. classMeans, when given, receives the class
// means (classCount x D) in the space.
template <typename Sample, typename ScatterOnly>
void LearnDiscriminant(size_t F, size_t D, int threads, const std::vector<size_t>& first,
                       const std::vector<size_t>& firstPrinted, bool withPrinted,
                       float printedScatter, Sample&& sample, size_t scatterCount,
                       ScatterOnly&& scatterOnly, double reg, std::vector<float>* meanOut,
                       std::vector<float>* projection, std::vector<float>* classMeans = nullptr) {
  const size_t classCount = firstPrinted.size();
  auto last = [&](size_t c) { return withPrinted ? first[c + 1] : firstPrinted[c]; };
  // Class means and the overall mean (each class counts once).
  std::vector<double> classMean(classCount * F, 0), mean(F, 0);
  ParallelFor(threads, classCount, [&](size_t c, int) {
    std::vector<float> x(F);
    const double n = static_cast<double>(last(c) - first[c]);
    for (size_t i = first[c]; i < last(c); ++i) {
      sample(i, x.data());
      for (size_t k = 0; k < F; ++k) classMean[c * F + k] += x[k] / n;
    }
  });
  for (size_t c = 0; c < classCount; ++c)
    for (size_t k = 0; k < F; ++k) mean[k] += classMean[c * F + k] / classCount;
  // Within-class scatter from a few samples of every class (enough for a 512 x 512 matrix),
  // between-class scatter from the class means.
  const size_t perClass = 6, printedPicks = 4;
  std::vector<std::vector<double>> swPart(threads, std::vector<double>(F * F, 0));
  std::vector<std::vector<double>> sbPart(threads, std::vector<double>(F * F, 0));
  std::vector<size_t> swCount(threads, 0);
  ParallelFor(threads, classCount, [&](size_t c, int t) {
    std::vector<double> dev(F);
    std::vector<float> x(F);
    double* sw = swPart[t].data();
    double* sb = sbPart[t].data();
    std::vector<double> devs;  // the class's deviations, one row each, added to sw together
    std::vector<std::pair<size_t, double>> picks;  // sample, weight
    for (size_t i = first[c]; i < std::min(first[c] + perClass, firstPrinted[c]); ++i)
      picks.emplace_back(i, 1.0);
    const size_t printedCount = first[c + 1] - firstPrinted[c];
    if (withPrinted) {
      for (size_t i = 0; i < std::min(perClass, printedCount); ++i)
        picks.emplace_back(firstPrinted[c] + i, 1.0);
    } else if (printedScatter > 0) {
      const size_t n = std::min(printedPicks, printedCount);
      for (size_t i = 0; i < n; ++i)
        picks.emplace_back(firstPrinted[c] + i * printedCount / n, printedScatter);
    }
    auto addToScatter = [&](double weight) {
      const double root = std::sqrt(weight);
      for (size_t k = 0; k < F; ++k) devs.push_back(root * (x[k] - classMean[c * F + k]));
      ++swCount[t];
    };
    for (const auto& [i, weight] : picks) {
      sample(i, x.data());
      addToScatter(weight);
    }
    for (size_t k = 0; k < scatterCount && scatterOnly(c, k, x.data()); ++k) addToScatter(1.0);
    AddOuterProducts(sw, devs.data(), devs.size() / F, F);
    for (size_t k = 0; k < F; ++k) dev[k] = classMean[c * F + k] - mean[k];
    AddOuterProducts(sb, dev.data(), 1, F);
  });
  std::vector<double> Sw(F * F, 0), Sb(F * F, 0);
  size_t swTotal = 0;
  for (int t = 0; t < threads; ++t) {
    swTotal += swCount[t];
    for (size_t k = 0; k < F * F; ++k) {
      Sw[k] += swPart[t][k];
      Sb[k] += sbPart[t][k];
    }
  }
  for (size_t a = 0; a < F; ++a) {
    for (size_t b = 0; b <= a; ++b) {
      Sw[a * F + b] /= swTotal;
      Sw[b * F + a] = Sw[a * F + b];
      Sb[a * F + b] /= classCount;
      Sb[b * F + a] = Sb[a * F + b];
    }
  }

  // Whitening of the within-class scatter (regularised), then the leading directions of the
  // between-class scatter in the whitened space.
  std::vector<double> lw, vw;
  SymmetricEigen(Sw, static_cast<int>(F), &lw, &vw);
  double avg = 0;
  for (double l : lw) avg += std::max(0.0, l) / F;
  std::vector<double> W(F * F);  // F x F: column j = v_j / sqrt(l_j + reg)
  for (size_t j = 0; j < F; ++j) {
    const double s = 1 / std::sqrt(std::max(0.0, lw[j]) + reg * avg);
    for (size_t k = 0; k < F; ++k) W[k * F + j] = vw[k * F + j] * s;
  }
  // Sb' = W^T Sb W, a row at a time on each thread.
  std::vector<double> T(F * F, 0), Sb2(F * F, 0);
  ParallelFor(threads, F, [&](size_t a, int) {
    for (size_t k = 0; k < F; ++k) {
      const double s = Sb[a * F + k];
      for (size_t j = 0; j < F; ++j) T[a * F + j] += s * W[k * F + j];
    }
  });
  ParallelFor(threads, F, [&](size_t i, int) {
    for (size_t a = 0; a < F; ++a) {
      const double w = W[a * F + i];
      for (size_t j = 0; j < F; ++j) Sb2[i * F + j] += w * T[a * F + j];
    }
  });
  std::vector<double> lb, vb;
  SymmetricEigen(Sb2, static_cast<int>(F), &lb, &vb);
  meanOut->assign(mean.begin(), mean.end());
  projection->assign(D * F, 0);
  for (size_t d = 0; d < D; ++d)
    for (size_t k = 0; k < F; ++k) {
      double s = 0;
      for (size_t j = 0; j < F; ++j) s += W[k * F + j] * vb[j * F + d];
      // At the precision the model file keeps, so that what is learned below fits the engine.
      (*projection)[d * F + k] = RoundedToHalf(static_cast<float>(s));
    }
  if (classMeans) {
    classMeans->assign(classCount * D, 0);
    ParallelFor(threads, classCount, [&](size_t c, int) {
      for (size_t d = 0; d < D; ++d) {
        const float* row = &(*projection)[d * F];
        double v = 0;
        for (size_t k = 0; k < F; ++k) v += row[k] * (classMean[c * F + k] - (*meanOut)[k]);
        (*classMeans)[c * D + d] = static_cast<float>(v);
      }
    });
  }
}

int Build(const Options& o) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<Template> templates;
  if (!LoadTemplates(o, &templates)) return 1;
  if (!WriteMissing(o.missing, templates)) {
    std::fprintf(stderr, "screcog-model: cannot write %s\n", o.missing.c_str());
    return 1;
  }
  const size_t classCount = templates.size();
  if (classCount > 65535) return 1;
  std::fprintf(stderr, "screcog-model: %zu classes loaded in %.1f s\n", classCount, Seconds(start));
  // How common each character is in running text: of near rivals, the commoner comes first.
  std::vector<uint8_t> rarity(classCount, 0);
  if (!o.frequencies.empty()) {
    std::ifstream words(o.frequencies);
    size_t bad = 0;
    const auto counts = CountCharacters(words, &bad);
    if (!words.eof() || counts.empty()) {
      std::fprintf(stderr, "screcog-model: cannot read word counts from %s\n",
                   o.frequencies.c_str());
      return 1;
    }
    if (bad > 0) std::fprintf(stderr, "screcog-model: %zu unreadable lines skipped\n", bad);
    rarity = Rarities(templates, counts);
    std::fprintf(stderr, "screcog-model: %zu characters counted in %.1f s\n", counts.size(),
                 Seconds(start));
  }

  std::vector<std::vector<Template>> printed;
  if (!TracePrintedShapes(o, templates, &printed)) return 1;
  std::fprintf(stderr, "screcog-model: printed shapes traced in %.1f s\n", Seconds(start));

  // Synthetic training samples: variants of the template, then of each printed shape. The few
  // Latin classes get more, as each has a single shape; the rare hanzi, only searched when the
  // user asks for them, get half as many to keep the build short.
  std::vector<size_t> first(classCount + 1, 0), firstPrinted(classCount, 0);
  for (size_t c = 0; c < classCount; ++c) {
    const uint8_t kind = templates[c].kind;
    const int n = kind >= kDigit ? o.samples * 8 : kind == kRareHanzi ? o.samples / 2 : o.samples;
    firstPrinted[c] = first[c] + n;
    first[c + 1] = firstPrinted[c] + printed[c].size() * o.fontSamples;
  }
  const size_t sampleCount = first[classCount];
  const size_t F = kFeatureDim;
  std::vector<float> X(sampleCount * F);
  std::vector<uint16_t> sampleStrokes(sampleCount);
  ParallelFor(o.threads, classCount, [&](size_t c, int) {
    std::mt19937 rng(static_cast<unsigned>(o.seed * 1000003u + c * 7919u));
    for (size_t i = first[c]; i < firstPrinted[c]; ++i) {
      const size_t v = i - first[c];
      Distortion d = o.realEvery > 0 && v % 4 == 3 && (v / 4) % o.realEvery == 0
                         ? RealHandDistortion()
                         : TrainingDistortion(static_cast<int>(v));
      d.reorder = o.reorderShare;
      d.joinCarry = o.joinCarry;
      const Ink ink = MakeVariant(templates[c], d, rng);
      ExtractFeatures(ink, &X[i * F]);
      sampleStrokes[i] = static_cast<uint16_t>(std::min<size_t>(StrokeCount(ink), 65535));
    }
    for (size_t i = firstPrinted[c]; i < first[c + 1]; ++i) {
      const size_t k = i - firstPrinted[c];
      // A printed shape is already far from the template; heavy distortion on top of that
      // would spread the class over its neighbours.
      const Ink ink = MakeVariant(printed[c][k / o.fontSamples],
                                  k % 2 ? RealisticDistortion() : MildDistortion(), rng);
      ExtractFeatures(ink, &X[i * F]);
      sampleStrokes[i] = static_cast<uint16_t>(std::min<size_t>(StrokeCount(ink), 65535));
    }
  });
  // How many strokes the writing of a class comes in against its template's count: joins in the
  // templates' variants take strokes away, printed shapes traced from outlines are cut where the
  // tracer sees corners and crossings. Only the hanzi count: digits and letters have no printed
  // shapes, and they read their rows from the hanzi of their own count.
  const size_t strokeSide = static_cast<size_t>(o.strokeTable);
  std::vector<double> strokeCounts(strokeSide * strokeSide, 0);
  for (size_t c = 0; c < classCount && strokeSide > 0; ++c) {
    if (templates[c].kind != kCommonHanzi && templates[c].kind != kRareHanzi) continue;
    const size_t N = std::min(strokeSide, std::max<size_t>(1, StrokeCount(templates[c].strokes)));
    for (size_t i = first[c]; i < first[c + 1]; ++i) {
      const size_t n = std::min<size_t>(strokeSide, std::max<uint16_t>(1, sampleStrokes[i]));
      strokeCounts[(N - 1) * strokeSide + n - 1] += 1;
    }
  }
  std::fprintf(stderr, "screcog-model: %zu samples in %.1f s\n", sampleCount, Seconds(start));

  const size_t D = static_cast<size_t>(o.dim);
  ModelData model;
  model.featureDim = kFeatureDim;
  model.dim = static_cast<uint32_t>(D);
  model.coarseDim = static_cast<uint32_t>(std::min(o.coarseDim, o.dim));
  if (!o.frequencies.empty()) model.rarityWeight = o.rarityWeight;
  if (strokeSide > 0) {
    model.strokeTable = static_cast<uint32_t>(strokeSide);
    model.strokeWeight = o.strokeWeight;
    model.strokeCost = LearnStrokeCosts(strokeCounts, strokeSide, 5000, 0.01, o.strokeSpread);
    // A few rows for the record: the cost of each departure from the class's count, in nats.
    for (const size_t N : {2, 5, 9, 14}) {
      if (N > strokeSide) continue;
      std::fprintf(stderr, "screcog-model: strokes written for %zu:", N);
      for (size_t n = N > 4 ? N - 4 : 1; n <= std::min(strokeSide, N + 6); ++n)
        std::fprintf(stderr, " %zu:%.2f", n,
                     kStrokeCostUnit * model.strokeCost[(N - 1) * strokeSide + n - 1]);
      std::fprintf(stderr, "\n");
    }
  }
  // The main space is learned mostly from the template variants: with the printed shapes' wide
  // spread fully in the within-class scatter, it loses much of its hold on strongly distorted
  // writing. A little of it makes the space lean less on what sets the template apart from
  // other hands.
  auto copyFeatures = [&](size_t i, float* out) { std::copy(&X[i * F], &X[i * F] + F, out); };
  // Variants of the templates for the within-class scatter alone, each kind with its distortion,
  // the fewest strokes a template needs for it, and the steps that give each variant a seed of
  // its own: made afresh for each space that takes them (the same ones), which is cheaper than
  // keeping them.
  struct ScatterKind {
    Distortion distortion;
    size_t minStrokes;
    unsigned seedStep, classStep, variantStep;
  };
  auto scatterVariant = [&](const ScatterKind& kind) {
    return [&, kind](size_t c, size_t k, float* out) {
      if (templates[c].kind >= kDigit || templates[c].strokes.size() < kind.minStrokes)
        return false;
      std::mt19937 rng(static_cast<unsigned>(o.seed * kind.seedStep + c * kind.classStep +
                                             k * kind.variantStep));
      ExtractFeatures(MakeVariant(templates[c], kind.distortion, rng), out);
      return true;
    };
  };
  // Loose mouse writing turns each stroke on its own. As samples of the prototypes such variants
  // spread a class over its neighbours; in the within-class scatter alone they teach a space to
  // look past the turns.
  Distortion turned = HeavyDistortion();
  turned.turn = o.strokeTurn;
  turned.joinCarry = o.joinCarry;
  const auto turnedVariant = scatterVariant({turned, 0, 2000029u, 104729u, 31u});
  // Writers differ in stroke order, and so in the pen-up moves between strokes; the templates
  // mostly show one order. Variants in another order, in the within-class scatter alone, teach
  // a space how little those moves can be trusted, without spreading the prototypes.
  Distortion reordered = RealisticDistortion();
  reordered.reorder = 1;
  reordered.reorderSteps = o.reorderSteps;
  reordered.joinCarry = o.joinCarry;
  const auto reorderedVariant = scatterVariant({reordered, 3, 3000017u, 130363u, 37u});
  // Cursive writers run many strokes into the next: their pen-up moves become ink. Variants so
  // written teach a space how far a join moves writing.
  Distortion cursive = RealisticDistortion();
  cursive.joinRate = o.joinedRate;
  cursive.joinCarry = o.joinCarry;
  const auto joinedVariant = scatterVariant({cursive, 2, 4000037u, 160001u, 41u});
  // Real hands: horizontals sheared on their own, round corners, shrunk dots, parts resized.
  Distortion real = RealHandDistortion();
  real.joinCarry = o.joinCarry;
  const auto realVariant = scatterVariant({real, 0, 5000011u, 190027u, 43u});
  // The first `turnedCount` scatter-only variants turned, the next `reorderedCount` reordered,
  // the next `realCount` real hands, the rest joined.
  auto scatterOnly = [&](size_t turnedCount, size_t reorderedCount, size_t realCount) {
    return [&, turnedCount, reorderedCount, realCount](size_t c, size_t k, float* out) {
      if (k < turnedCount) return turnedVariant(c, k, out);
      if (k < turnedCount + reorderedCount) return reorderedVariant(c, k - turnedCount, out);
      if (k < turnedCount + reorderedCount + realCount)
        return realVariant(c, k - turnedCount - reorderedCount, out);
      return joinedVariant(c, k - turnedCount - reorderedCount - realCount, out);
    };
  };
  LearnDiscriminant(
      F, D, o.threads, first, firstPrinted, false, o.printedScatter, copyFeatures,
      static_cast<size_t>(o.turnedMain + o.reorderedMain + o.realMain + o.joinedMain),
      scatterOnly(static_cast<size_t>(o.turnedMain), static_cast<size_t>(o.reorderedMain),
                  static_cast<size_t>(o.realMain)),
      o.ldaReg, &model.mean, &model.projection);
  std::fprintf(stderr, "screcog-model: discriminant space (%zu of %zu) in %.1f s\n", D, F,
               Seconds(start));

  // The all-hands space, and each class's prototype there: the mean of all its samples. Here
  // the printed shapes take part fully: this space only orders the nearest classes anew, and
  // holding on to a character across hands is what it is for.
  const size_t HD = static_cast<size_t>(o.handsDim);
  std::vector<float> handsProtos;
  if (HD > 0) {
    LearnDiscriminant(
        F, HD, o.threads, first, firstPrinted, true, 0.0f, copyFeatures,
        static_cast<size_t>(o.turnedHands + o.reorderedHands + o.realHands + o.joinedHands),
        scatterOnly(static_cast<size_t>(o.turnedHands), static_cast<size_t>(o.reorderedHands),
                    static_cast<size_t>(o.realHands)),
        0.05, &model.handsMean, &model.handsProjection, &handsProtos);
    std::fprintf(stderr, "screcog-model: all-hands space (%zu of %zu) in %.1f s\n", HD, F,
                 Seconds(start));
  }

  // Every sample in the discriminant space.
  std::vector<float> Z(sampleCount * D);
  ParallelFor(o.threads, sampleCount, [&](size_t i, int) {
    float centred[kFeatureDim];
    for (size_t k = 0; k < F; ++k) centred[k] = X[i * F + k] - model.mean[k];
    for (size_t d = 0; d < D; ++d) {
      const float* row = &model.projection[d * F];
      float s = 0;
      for (size_t k = 0; k < F; ++k) s += row[k] * centred[k];
      Z[i * D + d] = s;
    }
  });
  X.clear();
  X.shrink_to_fit();

  // Prototypes: k-means within each class (the variants of a character are not one blob:
  // joined and separate strokes, strong slants); the printed shapes' variants get one of their
  // own, so that they do not pull the template's prototypes away from it.
  const size_t K = static_cast<size_t>(o.protos);
  std::vector<float> P(classCount * K * D);
  std::vector<float> weight(classCount * K, 1.0f);
  auto dist = [&](const float* a, const float* b) {
    float s = 0;
    for (size_t d = 0; d < D; ++d) s += (a[d] - b[d]) * (a[d] - b[d]);
    return s;
  };
  // Class c's prototype nearest to z: its distance and index.
  auto nearestOf = [&](const float* z, size_t c) {
    std::pair<float, size_t> best{1e30f, c * K};
    for (size_t k = 0; k < K; ++k) {
      const float dd = dist(z, &P[(c * K + k) * D]);
      if (dd < best.first) best = {dd, c * K + k};
    }
    return best;
  };
  auto cluster = [&](size_t from, size_t to, float* centres, size_t centreCount) {
    const size_t n = to - from;
    const float* z = &Z[from * D];
    std::vector<float> m(D, 0);
    for (size_t i = 0; i < n; ++i)
      for (size_t d = 0; d < D; ++d) m[d] += z[i * D + d] / n;
    for (size_t k = 0; k < centreCount; ++k) std::copy(m.begin(), m.end(), centres + k * D);
    if (centreCount == 1 || n < 2 * centreCount) return;
    // Farthest-first seeding, then Lloyd iterations.
    std::copy(z, z + D, centres);
    for (size_t k = 1; k < centreCount; ++k) {
      size_t best = 0;
      float bestD = -1;
      for (size_t i = 0; i < n; ++i) {
        float nearest = 1e30f;
        for (size_t j = 0; j < k; ++j)
          nearest = std::min(nearest, dist(z + i * D, centres + j * D));
        if (nearest > bestD) {
          bestD = nearest;
          best = i;
        }
      }
      std::copy(z + best * D, z + best * D + D, centres + k * D);
    }
    std::vector<size_t> assign(n), count(centreCount);
    for (int iter = 0; iter < 10; ++iter) {
      for (size_t i = 0; i < n; ++i) {
        float bd = 1e30f;
        for (size_t k = 0; k < centreCount; ++k) {
          const float dd = dist(z + i * D, centres + k * D);
          if (dd < bd) {
            bd = dd;
            assign[i] = k;
          }
        }
      }
      std::fill(centres, centres + centreCount * D, 0.0f);
      std::fill(count.begin(), count.end(), 0);
      for (size_t i = 0; i < n; ++i) {
        ++count[assign[i]];
        for (size_t d = 0; d < D; ++d) centres[assign[i] * D + d] += z[i * D + d];
      }
      for (size_t k = 0; k < centreCount; ++k) {
        if (count[k] == 0) {
          std::copy(m.begin(), m.end(), centres + k * D);
        } else {
          for (size_t d = 0; d < D; ++d) centres[k * D + d] /= count[k];
        }
      }
    }
  };
  ParallelFor(o.threads, classCount, [&](size_t c, int) {
    float* centres = &P[c * K * D];
    if (K == 1 || firstPrinted[c] == first[c + 1]) {
      cluster(first[c], first[c + 1], centres, K);
    } else {
      cluster(first[c], firstPrinted[c], centres, K - 1);
      cluster(firstPrinted[c], first[c + 1], centres + (K - 1) * D, 1);
      weight[c * K + K - 1] = o.printedWeight;
    }
  });
  std::fprintf(stderr, "screcog-model: %zu prototypes per class in %.1f s\n", K, Seconds(start));

  // LVQ refinement against the nearest rival classes: pull the right prototype towards a sample
  // and push the wrong one away when they are close to a tie. It works on plain distances: the
  // printed prototypes' weight is a handicap for recognition, and refining with it would only
  // pull them inwards until it is made up for.
  if (o.lvqEpochs > 0) {
    const size_t rivals = 24;
    std::vector<std::vector<uint32_t>> rivalOf(classCount);
    // Rivals are judged by the class centres on the leading dimensions: cheap, and near enough.
    const size_t RD = std::min<size_t>(D, 48);
    std::vector<float> centre(classCount * RD, 0);
    for (size_t c = 0; c < classCount; ++c)
      for (size_t k = 0; k < K; ++k)
        for (size_t d = 0; d < RD; ++d) centre[c * RD + d] += P[(c * K + k) * D + d] / K;
    ParallelFor(o.threads, classCount, [&](size_t c, int) {
      std::vector<std::pair<float, uint32_t>> near;
      near.reserve(classCount);
      const float* a = &centre[c * RD];
      for (size_t o2 = 0; o2 < classCount; ++o2) {
        if (o2 == c) continue;
        const float* b = &centre[o2 * RD];
        float s = 0;
        for (size_t d = 0; d < RD; ++d) s += (a[d] - b[d]) * (a[d] - b[d]);
        near.emplace_back(s, static_cast<uint32_t>(o2));
      }
      const size_t r = std::min(rivals, near.size());
      std::partial_sort(near.begin(), near.begin() + r, near.end());
      for (size_t i = 0; i < r; ++i) rivalOf[c].push_back(near[i].second);
    });
    std::fprintf(stderr, "screcog-model: rival classes in %.1f s\n", Seconds(start));
    std::vector<size_t> order(sampleCount);
    std::vector<uint32_t> label(sampleCount);
    for (size_t c = 0; c < classCount; ++c)
      for (size_t i = first[c]; i < first[c + 1]; ++i) label[i] = static_cast<uint32_t>(c);
    for (size_t i = 0; i < sampleCount; ++i) order[i] = i;
    std::mt19937 rng(o.seed);
    for (int epoch = 0; epoch < o.lvqEpochs; ++epoch) {
      std::shuffle(order.begin(), order.end(), rng);
      const float rate = 0.02f * (1 - static_cast<float>(epoch) / o.lvqEpochs);
      size_t errors = 0;
      for (size_t i : order) {
        const float* z = &Z[i * D];
        const uint32_t c = label[i];
        const auto [dOwn, own] = nearestOf(z, c);
        float dOther = 1e30f;
        size_t other = 0;
        for (uint32_t r : rivalOf[c]) {
          const auto [dd, p] = nearestOf(z, r);
          if (dd < dOther) {
            dOther = dd;
            other = p;
          }
        }
        if (dOther < dOwn) ++errors;
        // Sigmoid of the relative margin: only near-ties and errors move prototypes.
        const float mu = (dOwn - dOther) / (dOwn + dOther + 1e-6f);
        const float g = 1 / (1 + std::exp(-mu * o.lvqSlope));
        const float step = rate * g * (1 - g) * 4;
        if (step < 1e-5f) continue;
        float* pOwn = &P[own * D];
        float* pOther = &P[other * D];
        for (size_t d = 0; d < D; ++d) {
          pOwn[d] += step * (z[d] - pOwn[d]);
          pOther[d] -= step * (z[d] - pOther[d]);
        }
      }
      std::fprintf(stderr, "screcog-model: LVQ epoch %d, %.2f%% training errors, %.1f s\n", epoch,
                   100.0 * errors / sampleCount, Seconds(start));
    }
  }

  // Each class's directions of variation: the leading eigenvectors of the scatter of its printed
  // shapes' variants (of its template's, where no font has the character) around their nearest
  // own prototype, found through the small Gram matrix of the samples. They are what sets one
  // hand's shape of a character apart from another's, which the prototypes alone do not cover.
  const size_t rank = static_cast<size_t>(o.subspaceRank);
  const size_t SD = std::min<size_t>(D, static_cast<size_t>(o.subspaceDim));
  std::vector<float> rows(classCount * rank * SD, 0), variance(classCount * rank, 0);
  std::vector<double> residual(classCount, 0);
  ParallelFor(o.threads, rank > 0 ? classCount : 0, [&](size_t c, int) {
    const size_t from = firstPrinted[c] < first[c + 1] ? firstPrinted[c] : first[c];
    // At most 384 samples: a Latin class has eight times a hanzi's template variants and no
    // printed shapes, and the Gram matrix's eigenvectors cost the cube of its size (with 512 a
    // class, as 64 variants give, they took a third of the build).
    const size_t n = std::min<size_t>(first[c + 1] - from, 384);
    std::vector<float> A(n * SD);
    for (size_t i = 0; i < n; ++i) {
      const float* z = &Z[(from + i) * D];
      const float* own = &P[nearestOf(z, c).second * D];
      for (size_t d = 0; d < SD; ++d) A[i * SD + d] = z[d] - own[d];
    }
    std::vector<double> G(n * n);
    double trace = 0;
    for (size_t a = 0; a < n; ++a) {
      for (size_t b = 0; b <= a; ++b) {
        double g = 0;
        for (size_t d = 0; d < SD; ++d) g += static_cast<double>(A[a * SD + d]) * A[b * SD + d];
        G[a * n + b] = G[b * n + a] = g;
      }
      trace += G[a * n + a];
    }
    std::vector<double> mu, u;
    SymmetricEigen(G, static_cast<int>(n), &mu, &u);
    double kept = 0;
    for (size_t j = 0; j < rank && j < n && mu[j] > 0; ++j) {
      // Eigenvector of the scatter: the samples weighted by the Gram eigenvector, normalised.
      float* phi = &rows[(c * rank + j) * SD];
      double norm = 0;
      for (size_t d = 0; d < SD; ++d) {
        double v = 0;
        for (size_t i = 0; i < n; ++i) v += u[i * n + j] * A[i * SD + d];
        phi[d] = static_cast<float>(v);
        norm += v * v;
      }
      for (size_t d = 0; d < SD; ++d) phi[d] = static_cast<float>(phi[d] / std::sqrt(norm));
      variance[c * rank + j] = static_cast<float>(mu[j] / n);
      kept += mu[j];
    }
    residual[c] = (trace - kept) / n / static_cast<double>(SD > rank ? SD - rank : 1);
  });
  // The variance off the class directions, alike enough between classes to be taken as one;
  // along a direction, the share of the variance beyond it that is forgiven.
  double delta = 0;
  for (double r : residual) delta += r / classCount;
  for (size_t j = 0; j < classCount * rank; ++j) {
    const double share = variance[j] > delta ? o.subspaceDiscount * (1 - delta / variance[j]) : 0;
    for (size_t d = 0; d < SD; ++d) rows[j * SD + d] *= static_cast<float>(std::sqrt(share));
  }
  if (rank > 0)
    std::fprintf(stderr, "screcog-model: class directions (%zu over %zu dimensions) in %.1f s\n",
                 rank, SD, Seconds(start));

  model.protos.resize(P.size());
  model.protoScale = ToInt8(P.data(), P.size(), model.protos.data());
  SnapToSteps(&model.protos, D, static_cast<size_t>(o.packFrom), &model.protoSteps);
  for (size_t c = 0; c < classCount; ++c) {
    model.classes.push_back({templates[c].gbk, templates[c].kind, templates[c].unicode, rarity[c],
                             static_cast<uint8_t>(std::min<size_t>(
                                 255, std::max<size_t>(1, StrokeCount(templates[c].strokes))))});
    for (size_t k = 0; k < K; ++k) {
      model.protoClass.push_back(static_cast<uint16_t>(c));
      model.protoWeight.push_back(RoundedToHalf(weight[c * K + k]));
    }
  }
  if (rank > 0) {
    // Each row with a scale of its own.
    model.subspaceRank = static_cast<uint32_t>(rank);
    model.subspaceDim = static_cast<uint32_t>(SD);
    model.subspaceScale.resize(classCount * rank);
    model.subspace.resize(rows.size());
    for (size_t j = 0; j < classCount * rank; ++j)
      model.subspaceScale[j] = RoundedToHalf(ToInt8(&rows[j * SD], SD, &model.subspace[j * SD]));
    SnapToSteps(&model.subspace, SD, static_cast<size_t>(o.packDirectionsFrom),
                &model.subspaceSteps);
  }
  if (HD > 0) {
    model.handsDim = static_cast<uint32_t>(HD);
    model.handsWeight = o.handsWeight;
    model.handsProtos.resize(handsProtos.size());
    model.handsScale = ToInt8(handsProtos.data(), handsProtos.size(), model.handsProtos.data());
    SnapToSteps(&model.handsProtos, HD, static_cast<size_t>(o.packHandsFrom), &model.handsSteps);
  }
  const std::vector<uint8_t> bytes = SerializeModel(model);
  const std::string tmp = o.out + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "screcog-model: cannot write %s\n", tmp.c_str());
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), o.out.c_str()) != 0) {
    std::fprintf(stderr, "screcog-model: cannot write %s\n", o.out.c_str());
    return 1;
  }
  std::fprintf(stderr, "screcog-model: %s, %zu bytes, %.1f s\n", o.out.c_str(), bytes.size(),
               Seconds(start));
  return 0;
}

// Top-1 / top-10 on fresh variants (seeds and profile apart from training).
int Evaluate(const Options& o) {
  std::string error;
  const auto loadStart = std::chrono::steady_clock::now();
  std::unique_ptr<Engine> engine = Engine::Load(o.eval, &error);
  if (!engine) {
    std::fprintf(stderr, "screcog-model: %s\n", error.c_str());
    return 1;
  }
  const double loadSeconds = Seconds(loadStart);
  std::vector<Template> templates;
  if (!LoadTemplates(o, &templates)) return 1;
  std::vector<const Template*> pool;
  for (const Template& t : templates)
    if (t.kind == kCommonHanzi || (o.rare && t.kind == kRareHanzi)) pool.push_back(&t);
  Distortion d = o.profile == "heavy"  ? HeavyDistortion()
                 : o.profile == "mild" ? MildDistortion()
                                       : RealisticDistortion();
  std::mt19937 rng(o.seed + 99991);
  size_t top1 = 0, top10 = 0;
  double seconds = 0;
  std::map<std::string, int> confusions;
  for (int n = 0; n < o.count; ++n) {
    const Template& t = *pool[rng() % pool.size()];
    const Ink ink = MakeVariant(t, d, rng);
    const std::vector<int16_t> buf = ToPointBuffer(ink);
    char result[514];
    const auto s = std::chrono::steady_clock::now();
    const int count =
        engine->Recognize(buf.data(), buf.size() / 2, kRangeHanzi, o.rare, result, sizeof result);
    seconds += Seconds(s);
    const char want[2] = {static_cast<char>(t.gbk >> 8), static_cast<char>(t.gbk & 0xFF)};
    for (int i = 0; i < count; ++i) {
      if (std::memcmp(result + 2 * i, want, 2) == 0) {
        if (i == 0) ++top1;
        ++top10;
        break;
      }
    }
    if (count > 0 && std::memcmp(result, want, 2) != 0) {
      const uint16_t got = static_cast<uint16_t>(static_cast<uint8_t>(result[0]) << 8 |
                                                 static_cast<uint8_t>(result[1]));
      ++confusions[Utf8(t.unicode) + "->" + GbkToUtf8(got)];
    }
  }
  std::printf("profile %s: %d samples, top-1 %.2f%%, top-10 %.2f%%, %.3f ms/char, load %.0f ms\n",
              o.profile.c_str(), o.count, 100.0 * top1 / o.count, 100.0 * top10 / o.count,
              1000 * seconds / o.count, 1000 * loadSeconds);
  std::vector<std::pair<int, std::string>> worst;
  for (auto& [k, v] : confusions) worst.emplace_back(v, k);
  std::sort(worst.rbegin(), worst.rend());
  std::printf("confusions:");
  for (size_t i = 0; i < std::min<size_t>(30, worst.size()); ++i)
    std::printf(" %s", worst[i].second.c_str());
  std::printf("\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "screcog-model: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--hanzi")
      o.hanzi = next();
    else if (a == "--hershey")
      o.hershey = next();
    else if (a == "--out")
      o.out = next();
    else if (a == "--missing")
      o.missing = next();
    else if (a == "--eval")
      o.eval = next();
    else if (a == "--profile")
      o.profile = next();
    else if (a == "--font")
      o.fonts.push_back(next());
    else if (a == "--printed-weight")
      o.printedWeight = std::stof(next());
    else if (a == "--font-samples")
      o.fontSamples = std::stoi(next());
    else if (a == "--samples")
      o.samples = std::stoi(next());
    else if (a == "--dim")
      o.dim = std::stoi(next());
    else if (a == "--coarse-dim")
      o.coarseDim = std::stoi(next());
    else if (a == "--protos")
      o.protos = std::stoi(next());
    else if (a == "--subspace-rank")
      o.subspaceRank = std::stoi(next());
    else if (a == "--subspace-dim")
      o.subspaceDim = std::stoi(next());
    else if (a == "--printed-scatter")
      o.printedScatter = std::stof(next());
    else if (a == "--hands-dim")
      o.handsDim = std::stoi(next());
    else if (a == "--hands-weight")
      o.handsWeight = std::stof(next());
    else if (a == "--turned-main")
      o.turnedMain = std::stoi(next());
    else if (a == "--turned-hands")
      o.turnedHands = std::stoi(next());
    else if (a == "--reordered-main")
      o.reorderedMain = std::stoi(next());
    else if (a == "--reordered-hands")
      o.reorderedHands = std::stoi(next());
    else if (a == "--reorder-steps")
      o.reorderSteps = std::stoi(next());
    else if (a == "--joined-main")
      o.joinedMain = std::stoi(next());
    else if (a == "--joined-hands")
      o.joinedHands = std::stoi(next());
    else if (a == "--joined-rate")
      o.joinedRate = std::stof(next());
    else if (a == "--real-every")
      o.realEvery = std::stoi(next());
    else if (a == "--real-main")
      o.realMain = std::stoi(next());
    else if (a == "--real-hands")
      o.realHands = std::stoi(next());
    else if (a == "--join-carry")
      o.joinCarry = std::stof(next());
    else if (a == "--reorder-share")
      o.reorderShare = std::stof(next());
    else if (a == "--stroke-turn")
      o.strokeTurn = std::stof(next());
    else if (a == "--pack-from")
      o.packFrom = std::stoi(next());
    else if (a == "--pack-directions-from")
      o.packDirectionsFrom = std::stoi(next());
    else if (a == "--pack-hands-from")
      o.packHandsFrom = std::stoi(next());
    else if (a == "--frequencies")
      o.frequencies = next();
    else if (a == "--rarity-weight")
      o.rarityWeight = std::stof(next());
    else if (a == "--stroke-weight")
      o.strokeWeight = std::stof(next());
    else if (a == "--stroke-spread")
      o.strokeSpread = std::stof(next());
    else if (a == "--stroke-table")
      o.strokeTable = std::stoi(next());
    else if (a == "--subspace-discount")
      o.subspaceDiscount = std::stof(next());
    else if (a == "--lvq")
      o.lvqEpochs = std::stoi(next());
    else if (a == "--lvq-slope")
      o.lvqSlope = std::stof(next());
    else if (a == "--lda-reg")
      o.ldaReg = std::stod(next());
    else if (a == "--threads")
      o.threads = std::max(1, std::stoi(next()));
    else if (a == "--count")
      o.count = std::stoi(next());
    else if (a == "--seed")
      o.seed = static_cast<unsigned>(std::stoul(next()));
    else if (a == "--rare")
      o.rare = true;
    else {
      std::fprintf(stderr, "screcog-model: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  if (o.hanzi.empty() || o.hershey.empty()) {
    std::fprintf(stderr, "screcog-model: --hanzi and --hershey are required\n");
    return 2;
  }
  if (!o.eval.empty()) return Evaluate(o);
  if (o.out.empty() || o.missing.empty() || o.samples < 2 || o.fontSamples < 1 || o.dim < 1 ||
      !(o.printedWeight >= kMinProtoWeight && o.printedWeight <= kMaxProtoWeight) ||
      o.dim > kFeatureDim || o.protos < 1 || o.coarseDim < 1 || o.subspaceRank < 0 ||
      o.subspaceRank > 16 || o.subspaceDim < 1 ||
      !(o.subspaceDiscount >= 0 && o.subspaceDiscount < 1) ||
      !(o.printedScatter >= 0 && o.printedScatter <= 1) || o.handsDim < 0 ||
      o.handsDim > kFeatureDim || o.packFrom < 0 || o.packDirectionsFrom < 0 ||
      o.packHandsFrom < 0 || !(o.handsWeight >= 0 && o.handsWeight <= 100) ||
      !(o.rarityWeight >= 0 && o.rarityWeight <= 100) ||
      !(o.strokeWeight >= 0 && o.strokeWeight <= 100) || o.strokeTable < 0 ||
      !(o.strokeSpread >= 0 && o.strokeSpread <= 8) ||
      o.strokeTable > static_cast<int>(kMaxStrokeTable) || o.turnedMain < 0 || o.turnedMain > 64 ||
      o.turnedHands < 0 || o.turnedHands > 64 || !(o.strokeTurn >= 0 && o.strokeTurn <= 0.5f) ||
      o.reorderedMain < 0 || o.reorderedMain > 64 || o.reorderedHands < 0 ||
      o.reorderedHands > 64 || !(o.reorderShare >= 0 && o.reorderShare <= 1) ||
      o.reorderSteps < 1 || o.reorderSteps > 8 || o.joinedMain < 0 || o.joinedMain > 64 ||
      o.joinedHands < 0 || o.joinedHands > 64 || !(o.joinedRate >= 0 && o.joinedRate <= 1) ||
      !(o.joinCarry >= 0 && o.joinCarry <= 2) || !(o.ldaReg > 0 && o.ldaReg <= 10) ||
      !(o.lvqSlope > 0 && o.lvqSlope <= 1000)) {
    std::fprintf(stderr, "screcog-model: bad options\n");
    return 2;
  }
  return Build(o);
}
