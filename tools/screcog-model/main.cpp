// screcog-model: builds the recognition model from public data at build time.
//
//   screcog-model --hanzi DIR --hershey FONT.jhf --out screcog.model --missing LIST
//                 [--samples N] [--dim D] [--coarse-dim D] [--protos K] [--threads T]
//   screcog-model --eval screcog.model --hanzi DIR --hershey FONT.jhf
//                 [--profile mild|realistic|heavy] [--count N] [--seed S]
//
// Training: many synthetic variants of every template give direction features; linear
// discriminant analysis finds the space in which variants of one character stay together; each
// character keeps a few prototypes there (k-means), refined against its nearest rivals (LVQ).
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

#include "linalg.h"
#include "screcog_engine.h"
#include "screcog_features.h"
#include "screcog_model.h"
#include "screcog_training.h"
#include "screcog_utf8.h"

using namespace screcog;

namespace {

using screcog::Utf8;

struct Options {
  std::string hanzi, hershey, out, missing, eval, profile = "realistic";
  int samples = 24, dim = 160, coarseDim = 40, protos = 2, threads = 2, count = 2000;
  int lvqEpochs = 2;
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

Distortion TrainingDistortion(int i) {
  switch (i % 4) {
    case 0:
      return MildDistortion();
    case 3:
      return HeavyDistortion();
    default:
      return RealisticDistortion();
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

  // Synthetic training samples. The few Latin classes get more, as each has a single shape.
  std::vector<size_t> first(classCount + 1, 0);
  for (size_t c = 0; c < classCount; ++c) {
    const int n = templates[c].kind >= kDigit ? o.samples * 8 : o.samples;
    first[c + 1] = first[c] + n;
  }
  const size_t sampleCount = first[classCount];
  const size_t F = kFeatureDim;
  std::vector<float> X(sampleCount * F);
  ParallelFor(o.threads, classCount, [&](size_t c, int) {
    std::mt19937 rng(static_cast<unsigned>(o.seed * 1000003u + c * 7919u));
    for (size_t i = first[c]; i < first[c + 1]; ++i) {
      const Ink ink =
          MakeVariant(templates[c], TrainingDistortion(static_cast<int>(i - first[c])), rng);
      ExtractFeatures(ink, &X[i * F]);
    }
  });
  std::fprintf(stderr, "screcog-model: %zu samples in %.1f s\n", sampleCount, Seconds(start));

  // Class means and the overall mean (each class counts once).
  std::vector<double> classMean(classCount * F, 0), mean(F, 0);
  for (size_t c = 0; c < classCount; ++c) {
    const double n = static_cast<double>(first[c + 1] - first[c]);
    for (size_t i = first[c]; i < first[c + 1]; ++i)
      for (size_t k = 0; k < F; ++k) classMean[c * F + k] += X[i * F + k] / n;
    for (size_t k = 0; k < F; ++k) mean[k] += classMean[c * F + k] / classCount;
  }
  // Within-class scatter from a few samples of every class (enough for a 512 x 512 matrix),
  // between-class scatter from the class means.
  const size_t perClass = 6;
  std::vector<std::vector<double>> swPart(o.threads, std::vector<double>(F * F, 0));
  std::vector<std::vector<double>> sbPart(o.threads, std::vector<double>(F * F, 0));
  std::vector<size_t> swCount(o.threads, 0);
  ParallelFor(o.threads, classCount, [&](size_t c, int t) {
    std::vector<double> dev(F);
    double* sw = swPart[t].data();
    double* sb = sbPart[t].data();
    const size_t n = std::min(perClass, first[c + 1] - first[c]);
    for (size_t s = 0; s < n; ++s) {
      const size_t i = first[c] + s;
      for (size_t k = 0; k < F; ++k) dev[k] = X[i * F + k] - classMean[c * F + k];
      for (size_t a = 0; a < F; ++a) {
        const double da = dev[a];
        double* row = sw + a * F;
        for (size_t b = 0; b <= a; ++b) row[b] += da * dev[b];
      }
      ++swCount[t];
    }
    for (size_t k = 0; k < F; ++k) dev[k] = classMean[c * F + k] - mean[k];
    for (size_t a = 0; a < F; ++a) {
      const double da = dev[a];
      double* row = sb + a * F;
      for (size_t b = 0; b <= a; ++b) row[b] += da * dev[b];
    }
  });
  std::vector<double> Sw(F * F, 0), Sb(F * F, 0);
  size_t swTotal = 0;
  for (int t = 0; t < o.threads; ++t) {
    swTotal += swCount[t];
    for (size_t k = 0; k < F * F; ++k) {
      Sw[k] += swPart[t][k];
      Sb[k] += sbPart[t][k];
    }
  }
  swPart.clear();
  sbPart.clear();
  for (size_t a = 0; a < F; ++a) {
    for (size_t b = 0; b <= a; ++b) {
      Sw[a * F + b] /= swTotal;
      Sw[b * F + a] = Sw[a * F + b];
      Sb[a * F + b] /= classCount;
      Sb[b * F + a] = Sb[a * F + b];
    }
  }
  std::fprintf(stderr, "screcog-model: scatter matrices in %.1f s\n", Seconds(start));

  // Whitening of the within-class scatter (regularised), then the leading directions of the
  // between-class scatter in the whitened space.
  std::vector<double> lw, vw;
  SymmetricEigen(Sw, static_cast<int>(F), &lw, &vw);
  double avg = 0;
  for (double l : lw) avg += std::max(0.0, l) / F;
  std::vector<double> W(F * F);  // F x F: column j = v_j / sqrt(l_j + reg)
  for (size_t j = 0; j < F; ++j) {
    const double s = 1 / std::sqrt(std::max(0.0, lw[j]) + 0.05 * avg);
    for (size_t k = 0; k < F; ++k) W[k * F + j] = vw[k * F + j] * s;
  }
  // Sb' = W^T Sb W
  std::vector<double> T(F * F, 0), Sb2(F * F, 0);
  for (size_t a = 0; a < F; ++a)
    for (size_t k = 0; k < F; ++k) {
      const double s = Sb[a * F + k];
      for (size_t j = 0; j < F; ++j) T[a * F + j] += s * W[k * F + j];
    }
  for (size_t i = 0; i < F; ++i)
    for (size_t a = 0; a < F; ++a) {
      const double w = W[a * F + i];
      for (size_t j = 0; j < F; ++j) Sb2[i * F + j] += w * T[a * F + j];
    }
  std::vector<double> lb, vb;
  SymmetricEigen(Sb2, static_cast<int>(F), &lb, &vb);
  const size_t D = static_cast<size_t>(o.dim);
  ModelData model;
  model.featureDim = kFeatureDim;
  model.dim = static_cast<uint32_t>(D);
  model.coarseDim = static_cast<uint32_t>(std::min(o.coarseDim, o.dim));
  model.mean.assign(mean.begin(), mean.end());
  model.projection.assign(D * F, 0);
  for (size_t d = 0; d < D; ++d)
    for (size_t k = 0; k < F; ++k) {
      double s = 0;
      for (size_t j = 0; j < F; ++j) s += W[k * F + j] * vb[j * F + d];
      model.projection[d * F + k] = static_cast<float>(s);
    }
  std::fprintf(stderr, "screcog-model: discriminant space (%zu of %zu) in %.1f s\n", D, F,
               Seconds(start));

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
  // joined and separate strokes, strong slants).
  const size_t K = static_cast<size_t>(o.protos);
  std::vector<float> P(classCount * K * D);
  auto dist = [&](const float* a, const float* b) {
    float s = 0;
    for (size_t d = 0; d < D; ++d) s += (a[d] - b[d]) * (a[d] - b[d]);
    return s;
  };
  ParallelFor(o.threads, classCount, [&](size_t c, int) {
    const size_t n = first[c + 1] - first[c];
    float* centres = &P[c * K * D];
    const float* z = &Z[first[c] * D];
    std::vector<float> m(D, 0);
    for (size_t i = 0; i < n; ++i)
      for (size_t d = 0; d < D; ++d) m[d] += z[i * D + d] / n;
    for (size_t k = 0; k < K; ++k) std::copy(m.begin(), m.end(), centres + k * D);
    if (K == 1 || n < 2 * K) return;
    // Farthest-first seeding, then Lloyd iterations.
    std::copy(z, z + D, centres);
    for (size_t k = 1; k < K; ++k) {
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
    std::vector<size_t> assign(n), count(K);
    for (int iter = 0; iter < 10; ++iter) {
      for (size_t i = 0; i < n; ++i) {
        float bd = 1e30f;
        for (size_t k = 0; k < K; ++k) {
          const float dd = dist(z + i * D, centres + k * D);
          if (dd < bd) {
            bd = dd;
            assign[i] = k;
          }
        }
      }
      std::fill(centres, centres + K * D, 0.0f);
      std::fill(count.begin(), count.end(), 0);
      for (size_t i = 0; i < n; ++i) {
        ++count[assign[i]];
        for (size_t d = 0; d < D; ++d) centres[assign[i] * D + d] += z[i * D + d];
      }
      for (size_t k = 0; k < K; ++k) {
        if (count[k] == 0) {
          std::copy(m.begin(), m.end(), centres + k * D);
        } else {
          for (size_t d = 0; d < D; ++d) centres[k * D + d] /= count[k];
        }
      }
    }
  });
  std::fprintf(stderr, "screcog-model: %zu prototypes per class in %.1f s\n", K, Seconds(start));

  // LVQ refinement against the nearest rival classes: pull the right prototype towards a sample
  // and push the wrong one away when they are close to a tie.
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
        size_t own = 0, other = 0;
        float dOwn = 1e30f, dOther = 1e30f;
        for (size_t k = 0; k < K; ++k) {
          const float dd = dist(z, &P[(c * K + k) * D]);
          if (dd < dOwn) {
            dOwn = dd;
            own = c * K + k;
          }
        }
        for (uint32_t r : rivalOf[c]) {
          for (size_t k = 0; k < K; ++k) {
            const float dd = dist(z, &P[(r * K + k) * D]);
            if (dd < dOther) {
              dOther = dd;
              other = r * K + k;
            }
          }
        }
        if (dOther < dOwn) ++errors;
        // Sigmoid of the relative margin: only near-ties and errors move prototypes.
        const float mu = (dOwn - dOther) / (dOwn + dOther + 1e-6f);
        const float g = 1 / (1 + std::exp(-mu * 8));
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

  // int8 prototypes with one scale.
  float peak = 0;
  for (float v : P) peak = std::max(peak, std::fabs(v));
  model.protoScale = peak > 0 ? peak / 127 : 1;
  model.protos.resize(P.size());
  for (size_t i = 0; i < P.size(); ++i) {
    const float q = std::round(P[i] / model.protoScale);
    model.protos[i] = static_cast<int8_t>(std::max(-127.0f, std::min(127.0f, q)));
  }
  for (size_t c = 0; c < classCount; ++c) {
    model.classes.push_back({templates[c].gbk, templates[c].kind, templates[c].unicode});
    for (size_t k = 0; k < K; ++k) model.protoClass.push_back(static_cast<uint16_t>(c));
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
    else if (a == "--samples")
      o.samples = std::stoi(next());
    else if (a == "--dim")
      o.dim = std::stoi(next());
    else if (a == "--coarse-dim")
      o.coarseDim = std::stoi(next());
    else if (a == "--protos")
      o.protos = std::stoi(next());
    else if (a == "--lvq")
      o.lvqEpochs = std::stoi(next());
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
  if (o.out.empty() || o.missing.empty() || o.samples < 1 || o.dim < 1 || o.dim > kFeatureDim ||
      o.protos < 1 || o.coarseDim < 1) {
    std::fprintf(stderr, "screcog-model: bad options\n");
    return 2;
  }
  return Build(o);
}
