// Recognition benchmark: writes the GB2312 level-1 (or level-2) characters in several synthetic
// hands and measures our engine and, on a seeded subset of the same samples, Zinnia. Each engine
// runs in a child process of its own, so its load time and peak memory are its own and a crash in
// it is reported instead of ending the run.
#include "handgen/glyphs.h"
#include "handgen/handgen.h"
#include "recognizers.h"

#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  std::vector<std::string> sets{"realistic", "heavy", "other", "strong", "joined", "realhand"};
  bool ours = true, zinnia = true, rare = false;
  size_t limit = 0;  // 0: every character
  // Cuts each set from the front of the shuffled characters. Unlike limit, 0 here means that
  // Zinnia is not run at all.
  size_t zinniaLimit = 1000;
  uint64_t seed = 1;
  // An upper bound per engine and set on the misses recorded; 0 records none.
  size_t misses = 0;
  size_t level = 1;
  std::string templates = SCV_BENCH_TEMPLATES_DIR;
  std::string font = SCV_BENCH_FONT;
  std::string model = SCV_BENCH_MODEL;
  std::string zinniaModel = SCV_BENCH_ZINNIA_MODEL;
  std::string markdown, dump;
};

const char kUsage[] =
    "usage: recog_bench [--set realistic|heavy|other|strong|joined|realhand|all]\n"
    "                   [--engine ours|zinnia|both]\n"
    "                   [--limit N] [--zinnia-limit N] [--seed S] [--misses N] [--rare]\n"
    "                   [--templates DIR] [--font FILE] [--model FILE] [--zinnia-model FILE]\n"
    "                   [--markdown FILE] [--dump DIR] [--level 1|2]\n"
    "  --set clean       templates traced without distortion (a check, not in all)\n"
    "  --limit N         characters per set, a seeded choice (default all 3755)\n"
    "  --level 2         the 3008 GB2312 level-2 (less common) characters instead\n"
    "  --zinnia-limit N  Zinnia runs on the first N of those (default 1000)\n"
    "  --misses N        list N characters each engine missed per set\n"
    "  --dump DIR        write each set's first 60 samples as pictures (PPM)\n";

// Accepts the text only if strtoull consumes all of it: "12x" stops at the x and "" consumes
// nothing, so both fail. errno is cleared first because it is the only sign of overflow, the
// returned maximum being a valid number too. A leading minus is refused because strtoull would
// wrap "-5" to a huge value. *out is untouched on failure.
bool ParseCount(const char* text, size_t* out) {
  char* end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(text, &end, 10);
  if (errno || end == text || *end || text[0] == '-') return false;
  *out = static_cast<size_t>(v);
  return true;
}

bool Parse(int argc, char** argv, Options* o, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) return nullptr;
      return argv[++i];
    };
    const char* v = nullptr;
    if (a == "--rare") {
      o->rare = true;
      continue;
    }
    if (a == "--help" || a == "-h") {
      *error = "";
      return false;
    }
    if (!(v = value())) {
      *error = "missing value after " + a;
      return false;
    }
    size_t n = 0;
    if (a == "--set") {
      std::string s = v;
      if (s == "all") continue;
      if (s != "realistic" && s != "heavy" && s != "other" && s != "strong" && s != "joined" &&
          s != "realhand" && s != "clean") {
        *error = "unknown set " + s;
        return false;
      }
      o->sets = {s};
    } else if (a == "--engine") {
      std::string s = v;
      if (s != "ours" && s != "zinnia" && s != "both") {
        *error = "unknown engine " + s;
        return false;
      }
      o->ours = s != "zinnia";
      o->zinnia = s != "ours";
    } else if (a == "--limit" || a == "--zinnia-limit" || a == "--seed" || a == "--misses" ||
               a == "--level") {
      if (!ParseCount(v, &n)) {
        *error = a + " needs a whole number, not " + v;
        return false;
      }
      if (a == "--limit") o->limit = n;
      if (a == "--zinnia-limit") o->zinniaLimit = n;
      if (a == "--seed") o->seed = n;
      if (a == "--misses") o->misses = n;
      if (a == "--level") {
        if (n != 1 && n != 2) {
          *error = "--level is 1 or 2";
          return false;
        }
        o->level = n;
      }
    } else if (a == "--templates") {
      o->templates = v;
    } else if (a == "--font") {
      o->font = v;
    } else if (a == "--model") {
      o->model = v;
    } else if (a == "--zinnia-model") {
      o->zinniaModel = v;
    } else if (a == "--markdown") {
      o->markdown = v;
    } else if (a == "--dump") {
      o->dump = v;
    } else {
      *error = "unknown option " + a;
      return false;
    }
  }
  return true;
}

// Measure gets pointers to these, so a set's items must not be added to or moved while an engine
// is being measured.
struct Item {
  handgen::CharCode code;
  handgen::Sample sample;
};

struct SetSamples {
  std::string name;
  std::vector<Item> items;
  size_t skipped = 0;  // characters the shape source has no shape for
};

// CPU time of this thread: unlike wall time, hardly affected by other work on the machine.
double ThreadCpuMicros() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

// Finds a line such as "VmRSS:   1234 kB" and returns 1234: atol skips the blanks and stops at the
// unit. The colon must follow the key directly, so a key that is merely the start of a longer name
// does not match. Returns -1 if there is no such line.
long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  size_t n = std::strlen(key);
  while (std::getline(in, line)) {
    if (line.compare(0, n, key) == 0 && line.size() > n && line[n] == ':') {
      return std::atol(line.c_str() + n + 1);
    }
  }
  return -1;
}

// What the parent gets back from one child. ranks, micros and cpuMicros run parallel to the
// samples passed to Measure; when ok is false, error holds the reason and the figures are not to
// be used.
struct Run {
  bool ok = false;
  std::string error;
  double loadMs = 0;
  double peakMb = 0;          // high-water RSS over the resident size before loading
  std::vector<int8_t> ranks;  // per sample: 0..9, or -1
  std::vector<double> micros, cpuMicros;
  std::vector<std::string> misses;  // "expected -> candidates", for the first few misses
};

// Runs one engine over the samples in a child process and reads its results through a pipe.
Run Measure(const std::string& engine, const Options& o, const std::vector<const Item*>& items) {
  // The child collects its results as text in memory and sends them in one go at the end, so no
  // pipe traffic falls into the timings. The parent parses the fields in exactly the order the
  // child writes them, so both halves must change together.
  Run run;
  int fds[2];
  if (pipe(fds) != 0) {
    run.error = "pipe failed";
    return run;
  }
  // Empties the stdio buffers before the fork, so that the child does not inherit pending output
  // that could then appear twice.
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) {
    run.error = "fork failed";
    return run;
  }
  if (pid == 0) {
    close(fds[0]);
    std::ostringstream out;
    std::string why;
    std::unique_ptr<bench::Recognizer> r = engine == "ours"
                                               ? bench::MakeOurs(o.model, o.rare, &why)
                                               : bench::MakeZinnia(o.zinniaModel, &why);
    // The high-water mark starts again at what is resident now (samples, shapes): what it then
    // reaches above that is the engine's.
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    // Read after the reset above, whose stream is closed at the end of its own block. The
    // recognizer object already exists here, so only what Load and Rank add counts towards the
    // peak.
    long base = StatusKb("VmRSS");
    bool ok = false;
    double loadMs = 0;
    if (r) {
      auto t0 = Clock::now();
      ok = r->Load(&why);
      loadMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    // The message goes with its length in front because it may be empty or contain line breaks.
    out << (ok ? 1 : 0) << '\n' << why.size() << '\n' << why << '\n';
    if (ok) {
      std::vector<int> ranks;
      std::vector<double> micros, cpuMicros;
      std::vector<std::string> misses;
      for (const Item* it : items) {
        auto t0 = Clock::now();
        // The CPU clock is read inside the wall clock's interval, so the CPU figure covers little
        // but Rank, while the wall figure includes the two CPU clock readings.
        double c0 = ThreadCpuMicros();
        int rank = r->Rank(it->sample, it->code);
        cpuMicros.push_back(ThreadCpuMicros() - c0);
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        ranks.push_back(rank);
        // Everything but first place counts as a miss here, including characters found further
        // down the list. The candidates are asked for before the next Rank call.
        if (rank != 0 && misses.size() < o.misses) {
          misses.push_back(it->code.utf8 + " -> " + r->LastCandidates());
        }
      }
      long peak = StatusKb("VmHWM");
      out << loadMs << '\n' << (peak - base) / 1024.0 << '\n' << ranks.size() << '\n';
      for (size_t i = 0; i < ranks.size(); ++i)
        out << ranks[i] << ' ' << micros[i] << ' ' << cpuMicros[i] << '\n';
      out << misses.size() << '\n';
      for (const std::string& m : misses) out << m << '\n';
    }
    std::string text = out.str();
    const char* p = text.data();
    size_t left = text.size();
    // A pipe holds a limited amount, so one write may take only part of the text; the rest is sent
    // as the parent drains it.
    while (left > 0) {
      ssize_t w = write(fds[1], p, left);
      if (w <= 0) break;
      p += w;
      left -= static_cast<size_t>(w);
    }
    close(fds[1]);
    // Ends the child without running the destructors and exit handlers it inherited from the
    // parent, and keeps it from going on into the parent's code below.
    _exit(0);
  }
  // The parent's copy of the write end has to go, or the read loop would never see the end of the
  // data, even after the child has exited.
  close(fds[1]);
  std::string text;
  char buf[65536];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  // Waits only after reading to the end: a child with more results than the pipe holds would block
  // in write while the parent blocked here. A crash ends the reading as well, since the system
  // then closes the child's descriptors.
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    run.error = WIFSIGNALED(status)
                    ? "engine crashed (signal " + std::to_string(WTERMSIG(status)) + ")"
                    : "engine process failed";
    return run;
  }
  std::istringstream in(text);
  int ok = 0;
  size_t len = 0;
  in >> ok >> len;
  // Skips the line break after the length, so that the message starts at its first byte. For an
  // empty message the text is "1\n0\n\n": this takes the second break, read takes nothing, and the
  // next >> skips the third.
  in.get();
  run.error.resize(len);
  in.read(run.error.data(), static_cast<std::streamsize>(len));
  if (!ok) {
    if (run.error.empty()) run.error = "engine failed to load";
    return run;
  }
  size_t count = 0;
  in >> run.loadMs >> run.peakMb >> count;
  for (size_t i = 0; i < count; ++i) {
    int rank = -1;
    double us = 0, cpu = 0;
    in >> rank >> us >> cpu;
    run.ranks.push_back(static_cast<int8_t>(rank));
    run.micros.push_back(us);
    run.cpuMicros.push_back(cpu);
  }
  size_t m = 0;
  in >> m;
  // Skips the line break after the count; without this the first getline would return an empty
  // line and shift the list by one.
  in.get();
  for (size_t i = 0; i < m; ++i) {
    std::string line;
    std::getline(in, line);
    run.misses.push_back(line);
  }
  // Having reached the end of the text is no error in itself. There must be one rank per sample,
  // because Summarise looks them up by sample position.
  run.ok = in.good() || in.eof();
  if (!run.ok || run.ranks.size() != items.size()) {
    run.ok = false;
    run.error = "engine results unreadable";
  }
  return run;
}

// One line of the result table. A failed run leaves chars at 0 and error set, and main goes by
// both to print dashes instead of figures.
struct Row {
  std::string set, engine, error;
  size_t chars = 0;
  double top1 = 0, top10 = 0, micros = 0, cpuMicros = 0, loadMs = 0, peakMb = 0;
};

// Averages over the first count samples, which must not exceed those in the run; a smaller count
// gives the figures for a subset without measuring again. Load time and peak memory remain those
// of the whole run. Ranks 0, 3, -1, 0 give 50 % top-1 and 75 % top-10.
Row Summarise(const std::string& set, const std::string& engine, const Run& run, size_t count) {
  Row row{set, engine, run.error};
  if (!run.ok) return row;
  row.chars = count;
  size_t t1 = 0, t10 = 0;
  double us = 0, cpu = 0;
  for (size_t i = 0; i < count; ++i) {
    t1 += run.ranks[i] == 0;
    t10 += run.ranks[i] >= 0;
    us += run.micros[i];
    cpu += run.cpuMicros[i];
  }
  row.top1 = count ? 100.0 * t1 / count : 0;
  row.top10 = count ? 100.0 * t10 / count : 0;
  row.micros = count ? us / count : 0;
  row.cpuMicros = count ? cpu / count : 0;
  row.loadMs = run.loadMs;
  row.peakMb = run.peakMb;
  return row;
}

std::string Fixed(double v, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

std::string Machine() {
  std::ifstream in("/proc/cpuinfo");
  std::string line, cpu = "unknown CPU";
  while (std::getline(in, line)) {
    if (line.rfind("model name", 0) == 0) {
      // The value starts two characters after the colon's position, past the colon and the blank
      // behind it.
      cpu = line.substr(line.find(':') + 2);
      break;
    }
  }
  utsname u{};
  uname(&u);
  long cores = sysconf(_SC_NPROCESSORS_ONLN);
  return cpu + ", " + std::to_string(cores) + " cores, " + u.sysname + " " + u.release;
}

// Other work on the machine slows every engine alike; the figure goes with the timings.
std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  // The first field of /proc/loadavg is the average over the last minute.
  std::string one;
  in >> one;
  return one.empty() ? "unknown" : one;
}

// A contact sheet of a set's first samples (PPM): each in its writing box, ink in black, the
// first point of every stroke in red, so that stroke order and joins can be seen.
void Dump(const SetSamples& set, const std::string& dir) {
  const int cell = 128, cols = 10;
  size_t n = std::min<size_t>(60, set.items.size());
  // Rounds the row count up: 25 samples give (25 + 9) / 10 = 3 rows, a sheet of 1280 by 384
  // pixels.
  int rows = static_cast<int>((n + cols - 1) / cols), w = cols * cell, h = rows * cell;
  std::vector<uint8_t> img(static_cast<size_t>(w) * h * 3, 255);
  // Ink may leave its writing box, so points off the sheet are dropped here; within the sheet they
  // may run into a neighbouring cell.
  auto dot = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* p = &img[(static_cast<size_t>(y) * w + x) * 3];
    p[0] = r, p[1] = g, p[2] = b;
  };
  for (size_t i = 0; i < n; ++i) {
    const handgen::Sample& s = set.items[i].sample;
    // Each cell keeps a margin of 8 pixels around a box of 112. Sample 13 is in column 3, row 1,
    // so its box starts at (392, 136).
    int ox = static_cast<int>(i % cols) * cell + 8, oy = static_cast<int>(i / cols) * cell + 8;
    int side = cell - 16;
    for (int k = 0; k <= side; ++k) {
      dot(ox + k, oy, 200, 200, 200), dot(ox + k, oy + side, 200, 200, 200);
      dot(ox, oy + k, 200, 200, 200), dot(ox + side, oy + k, 200, 200, 200);
    }
    // Brings writing boxes of every size to the same side: a box of 224 pixels is halved, so a
    // point 100 pixels from its left edge lands 50 pixels from ox.
    double scale = static_cast<double>(side) / s.boxSize;
    auto map = [&](const handgen::Vec2& v) {
      return handgen::Vec2{ox + (v.x - s.boxX) * scale, oy + (v.y - s.boxY) * scale};
    };
    std::vector<std::vector<handgen::Vec2>> strokes;
    handgen::SplitBuffer(s.buffer, &strokes);
    for (const auto& st : strokes) {
      for (size_t j = 1; j < st.size(); ++j) {
        handgen::Vec2 a = map(st[j - 1]), b = map(st[j]);
        // One step more than the longer axis distance keeps neighbouring dots at most a pixel
        // apart, so the line has no gaps, and avoids dividing by zero when both points coincide.
        int steps = static_cast<int>(std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y))) + 1;
        for (int k = 0; k <= steps; ++k) {
          double t = static_cast<double>(k) / steps;
          dot(static_cast<int>(a.x + (b.x - a.x) * t), static_cast<int>(a.y + (b.y - a.y) * t), 0,
              0, 0);
        }
      }
      // Drawn after the stroke's own ink, which would otherwise cover the mark. A stroke of a
      // single point shows as this mark alone.
      handgen::Vec2 a = map(st.front());
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx)
          dot(static_cast<int>(a.x) + dx, static_cast<int>(a.y) + dy, 230, 0, 0);
      }
    }
  }
  std::ofstream out(dir + "/" + set.name + ".ppm", std::ios::binary);
  out << "P6\n" << w << ' ' << h << "\n255\n";
  out.write(reinterpret_cast<const char*>(img.data()), static_cast<std::streamsize>(img.size()));
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::string error;
  if (!Parse(argc, argv, &o, &error)) {
    if (!error.empty()) std::cerr << "recog_bench: " << error << "\n";
    std::cerr << kUsage;
    return error.empty() ? 0 : 2;
  }

  // The characters, in a seeded order, so that any limit takes a spread over all rows.
  std::vector<handgen::CharCode> chars = handgen::Gb2312Hanzi(static_cast<int>(o.level));
  if (chars.size() != (o.level == 1 ? 3755u : 3008u)) {
    std::cerr << "recog_bench: the GBK converter gave " << chars.size() << " level-" << o.level
              << " characters\n";
    return 1;
  }
  handgen::Rng order(handgen::MixSeed(o.seed, 0x5EED));
  for (size_t i = chars.size() - 1; i > 0; --i) {
    std::swap(chars[i], chars[static_cast<size_t>(order.Int(0, static_cast<int>(i)))]);
  }
  if (o.limit && o.limit < chars.size()) chars.resize(o.limit);

  std::string loadBefore = LoadAverage();
  auto t0 = Clock::now();
  std::map<char32_t, handgen::Glyph> templates;
  std::unique_ptr<handgen::FontHand> font;
  std::vector<SetSamples> sets;
  for (const std::string& name : o.sets) {
    SetSamples set{name, {}, 0};
    bool other = name == "other";
    if (other && !font) {
      font = handgen::FontHand::Open(o.font, &error);
      if (!font) {
        std::cerr << "recog_bench: " << error << "\n";
        return 1;
      }
    }
    handgen::Distortion d = name == "heavy"      ? handgen::HeavyDistortion()
                            : name == "strong"   ? handgen::StrongDistortion()
                            : name == "joined"   ? handgen::StrongJoinedDistortion()
                            : name == "clean"    ? handgen::CleanWriting()
                            : name == "realhand" ? handgen::RealHandDistortion()
                                                 : handgen::RealisticDistortion();
    // The joined set is the strong set's writing with joins: the same seeds.
    uint64_t setId = name == "realistic"  ? 1
                     : name == "heavy"    ? 2
                     : name == "other"    ? 3
                     : name == "clean"    ? 4
                     : name == "realhand" ? 6
                                          : 5;
    for (const handgen::CharCode& c : chars) {
      handgen::Glyph g;
      if (other) {
        if (!font->Shape(c.unicode, &g)) {
          ++set.skipped;
          continue;
        }
      } else {
        auto it = templates.find(c.unicode);
        if (it == templates.end()) {
          std::string why;
          if (!handgen::LoadTemplate(o.templates + "/" + c.utf8 + ".json", &g, &why)) {
            ++set.skipped;
            continue;
          }
          it = templates.emplace(c.unicode, std::move(g)).first;
        }
        g = it->second;
      }
      uint64_t seed = handgen::MixSeed(o.seed, setId << 16 | (c.lead << 8 | c.trail));
      set.items.push_back({c, handgen::Write(g, d, seed)});
    }
    if (set.items.empty()) {
      std::cerr << "recog_bench: no samples for set " << name << " (templates: " << o.templates
                << ", font: " << o.font << ")\n";
      return 1;
    }
    if (!o.dump.empty()) Dump(set, o.dump);
    sets.push_back(std::move(set));
  }
  double genSec = std::chrono::duration<double>(Clock::now() - t0).count();

  std::vector<Row> rows;
  std::vector<std::string> misses;
  bool anyFigures = false, anyFailure = false;
  for (const SetSamples& set : sets) {
    std::vector<const Item*> all;
    for (const Item& it : set.items) all.push_back(&it);
    size_t zn = std::min(o.zinniaLimit, all.size());
    if (o.ours) {
      Run run = Measure("ours", o, all);
      rows.push_back(Summarise(set.name, "ours", run, all.size()));
      if (run.ok && o.zinnia && zn < all.size()) {
        rows.push_back(Summarise(set.name, "ours (Zinnia's subset)", run, zn));
      }
      for (const std::string& m : run.misses) misses.push_back("[" + set.name + "] " + m);
    }
    if (o.zinnia && zn > 0) {
      std::vector<const Item*> sub(all.begin(), all.begin() + static_cast<long>(zn));
      Run run = Measure("zinnia", o, sub);
      rows.push_back(Summarise(set.name, "Zinnia", run, zn));
      for (const std::string& m : run.misses) misses.push_back("[" + set.name + ", Zinnia] " + m);
    }
  }

  std::ostringstream md;
  char date[64];
  std::time_t now = std::time(nullptr);
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
  struct stat st {};
  std::string modelSize =
      stat(o.model.c_str(), &st) == 0
          ? std::to_string(st.st_size) + " bytes (" + Fixed(st.st_size / 1e6, 2) + " MB)"
          : "not found";
  md << "Run " << date << " on " << Machine() << " (load average " << loadBefore << " before, "
     << LoadAverage() << " after); seed " << o.seed << ", "
     << sets.front().items.size() + sets.front().skipped << " level-" << o.level
     << " characters per set";
  for (const SetSamples& s : sets) {
    if (s.skipped) md << ", " << s.skipped << " without a shape in set " << s.name;
  }
  md << "; samples generated in " << Fixed(genSec, 1) << " s; our model file " << modelSize
     << ".\n\n";
  md << "| set | engine | chars | top-1 % | top-10 % | us/char | CPU us/char | load ms | peak MB "
        "|\n";
  md << "|---|---|---:|---:|---:|---:|---:|---:|---:|\n";
  for (const Row& r : rows) {
    if (!r.error.empty() && r.chars == 0) {
      md << "| " << r.set << " | " << r.engine << " | - | - | - | - | - | - | - |\n";
      anyFailure = true;
      continue;
    }
    anyFigures = true;
    md << "| " << r.set << " | " << r.engine << " | " << r.chars << " | " << Fixed(r.top1, 2)
       << " | " << Fixed(r.top10, 2) << " | " << Fixed(r.micros, 0) << " | "
       << Fixed(r.cpuMicros, 0) << " | " << Fixed(r.loadMs, 1) << " | " << Fixed(r.peakMb, 1)
       << " |\n";
  }
  for (const Row& r : rows) {
    if (!r.error.empty() && r.chars == 0)
      md << "\n" << r.engine << " on " << r.set << ": " << r.error;
  }
  if (anyFailure) md << "\n";
  // How the sets write: points a stroke and strokes a character (medians), which the device's
  // rate and the writing's speed set.
  md << "\nPoints a stroke / strokes a character (medians):";
  for (const SetSamples& s : sets) {
    std::vector<size_t> points, strokes;
    for (const Item& it : s.items) {
      std::vector<std::vector<handgen::Vec2>> split;
      if (!handgen::SplitBuffer(it.sample.buffer, &split)) continue;
      for (const auto& st : split) points.push_back(st.size());
      strokes.push_back(split.size());
    }
    const auto median = [](std::vector<size_t>& v) {
      if (v.empty()) return size_t{0};
      std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
      return v[v.size() / 2];
    };
    md << (&s == &sets.front() ? " " : ", ") << s.name << " " << median(points) << " / "
       << median(strokes);
  }
  md << ".\n";
  std::cout << md.str();
  if (!misses.empty()) std::cout << "\nMisses (expected -> candidates):\n";
  for (const std::string& m : misses) std::cout << "  " << m << "\n";
  if (!o.markdown.empty()) {
    std::ofstream out(o.markdown);
    out << md.str();
    if (!out) {
      std::cerr << "recog_bench: cannot write " << o.markdown << "\n";
      return 1;
    }
  }
  return anyFigures && !anyFailure ? 0 : 1;
}
