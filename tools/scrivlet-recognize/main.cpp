// scrivlet-recognize: recognises handwritten characters given as JSON Lines.
//
//   in:  {"id": <any JSON value>, "strokes": [[[x, y], ...], ...], "prev": "我"}
//        (y downwards, any scale; "prev", optional: the character written just before, "" or
//        null for none)
//   out: {"id": <same>, "candidates": ["中", "申", ...]}             (UTF-8, best first, <= 10)
//
// Candidates are ranked as the program ranks them with its default settings: the engine's
// candidates that it finds about as near ordered by how often each character is written and how
// often it follows "prev" (the priors; a clear writing keeps its character first), and the
// personal samples of --personal learned first.
// Options: --model PATH (default: screcog.model beside the executable), --priors PATH (default:
// screcog.priors beside it), --no-priors (the engine's ranking alone), --personal FILE (JSON
// Lines {"char": "中", "box": [x, y, width, height], "strokes": [...]}, learned in order as the
// learning dialog keeps them before any input is read; "box", optional, is the writing box the
// strokes' coordinates are given in), --range N (bits: 1 hanzi, 2 digits, 4 letters; default 1),
// --rare (also rank GBK characters beyond GB2312, by shape alone as re-recognition does).
// A malformed line is reported on stderr with its line number (and file, for --personal); the
// next line is read as usual, and the exit status is 1.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <unordered_map>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "screcog_engine.h"
#include "screcog_personal.h"
#include "screcog_priors.h"
#include "screcog_utf8.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

using screcog::Utf8;

const char kUsage[] =
    "usage: scrivlet-recognize [--model PATH] [--priors PATH | --no-priors] [--personal FILE]\n"
    "                          [--range N] [--rare] < samples.jsonl\n";

// The bytes of the file at `path`, or of `name` beside the executable when path is empty.
bool ReadData(const std::string& path, const char* name, std::vector<uint8_t>* bytes,
              std::string* error) {
#ifdef _WIN32
  // Read by wide-character name, so folders with Chinese names work whatever the code page.
  std::wstring wide;
  if (path.empty()) {
    std::vector<wchar_t> buf(32768);
    const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0 || n >= buf.size()) {
      *error = "cannot find the executable's folder";
      return false;
    }
    wide.assign(buf.data(), n);
    const std::string narrow(name);
    wide =
        wide.substr(0, wide.find_last_of(L"\\/") + 1) + std::wstring(narrow.begin(), narrow.end());
  } else {
    const int n = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    std::vector<wchar_t> buf(n > 0 ? n : 1);
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, buf.data(), n);
    wide = buf.data();
  }
  FILE* f = _wfopen(wide.c_str(), L"rb");
#else
  std::string file = path;
  if (file.empty()) {
    std::vector<char> buf(4096);
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) {
      *error = "cannot find the executable's folder";
      return false;
    }
    file.assign(buf.data(), static_cast<size_t>(n));
    file = file.substr(0, file.find_last_of('/') + 1) + name;
  }
  FILE* f = std::fopen(file.c_str(), "rb");
#endif
  if (!f) {
    *error = std::string("cannot open ") + (path.empty() ? name : path.c_str());
    return false;
  }
  bytes->clear();
  uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
    bytes->insert(bytes->end(), chunk, chunk + got);
  const bool bad = std::ferror(f) != 0;
  std::fclose(f);
  if (bad) *error = std::string("cannot read ") + (path.empty() ? name : path.c_str());
  return !bad;
}

std::unique_ptr<screcog::Engine> LoadModel(const std::string& path, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!ReadData(path, "screcog.model", &bytes, error)) return nullptr;
  return screcog::Engine::LoadFromMemory(bytes.data(), bytes.size(), error);
}

std::unique_ptr<screcog::Priors> LoadPriors(const std::string& path, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!ReadData(path, screcog::kPriorsFileName, &bytes, error)) return nullptr;
  return screcog::Priors::FromMemory(bytes.data(), bytes.size(), error);
}

// Reads the strokes of one sample; false and a reason when they are not a list of lists of
// [x, y] number pairs. Coordinates of any size are brought into the kernel's 16-bit range.
bool ReadStrokes(const nlohmann::json& sample, screcog::Ink* ink, std::string* why) {
  const auto it = sample.find("strokes");
  if (it == sample.end()) return *why = "no \"strokes\"", false;
  if (!it->is_array()) return *why = "\"strokes\" is not a list", false;
  double minX = std::numeric_limits<double>::max(), minY = minX;
  double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
  std::vector<std::vector<std::pair<double, double>>> raw;
  for (const auto& stroke : *it) {
    if (!stroke.is_array()) return *why = "a stroke is not a list of points", false;
    raw.emplace_back();
    for (const auto& point : stroke) {
      if (!point.is_array() || point.size() != 2 || !point[0].is_number() || !point[1].is_number())
        return *why = "a point is not an [x, y] pair of numbers", false;
      const double x = point[0].get<double>(), y = point[1].get<double>();
      if (!std::isfinite(x) || !std::isfinite(y)) return *why = "a coordinate is not finite", false;
      raw.back().emplace_back(x, y);
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  // Shifted to start at 0 and, when wider than the kernel's coordinates allow, scaled down; the
  // recogniser normalises position and size anyway.
  const bool any = minX <= maxX;
  const double extent = !any ? 0 : std::max(maxX - minX, maxY - minY);
  if (!std::isfinite(extent)) return *why = "coordinates out of range", false;
  const double scale = extent > 30000 ? 30000 / extent : 1;
  ink->clear();
  for (const auto& stroke : raw) {
    if (stroke.empty()) continue;
    screcog::Stroke s;
    for (const auto& [x, y] : stroke) {
      s.push_back({static_cast<float>(std::round((x - minX) * scale)),
                   static_cast<float>(std::round((y - minY) * scale))});
    }
    ink->push_back(std::move(s));
  }
  return true;
}

// Calls each(line number, JSON) for every line of `in` that is not blank (a carriage return
// before the line's end dropped); the JSON is discarded where the line is not valid JSON.
template <typename Each>
void ForEachJsonLine(std::istream& in, Each each) {
  std::string line;
  long lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    each(lineNumber, nlohmann::json::parse(line, nullptr, false));
  }
}

// The GBK code of a JSON string holding one character the model knows; false and a reason
// otherwise.
bool ReadCharacter(const nlohmann::json& value, const std::unordered_map<uint32_t, uint16_t>& gbkOf,
                   const char* field, uint16_t* gbk, std::string* why) {
  const std::string text = value.is_string() ? value.get<std::string>() : std::string();
  const auto b = reinterpret_cast<const unsigned char*>(text.c_str());
  uint32_t cp = 0;
  if (text.size() == 3 && (b[0] & 0xF0) == 0xE0 && (b[1] & 0xC0) == 0x80 && (b[2] & 0xC0) == 0x80)
    cp = (b[0] & 0x0Fu) << 12 | (b[1] & 0x3Fu) << 6 | (b[2] & 0x3Fu);
  const auto found = gbkOf.find(cp);
  if (found == gbkOf.end()) {
    *why = std::string("\"") + field + "\" is not one character the recogniser knows";
    return false;
  }
  *gbk = found->second;
  return true;
}

// A writing box [x, y, width, height]: the writing window's frame of the strokes. The engine
// places the writing by its own ink, so the box is only checked.
bool ReadBox(const nlohmann::json& sample, std::string* why) {
  const auto it = sample.find("box");
  if (it == sample.end()) return true;
  bool ok = it->is_array() && it->size() == 4;
  for (size_t i = 0; ok && i < 4; ++i)
    ok = (*it)[i].is_number() && std::isfinite((*it)[i].get<double>()) &&
         (i < 2 || (*it)[i].get<double>() > 0);
  if (!ok) *why = "\"box\" is not [x, y, width, height] with a width and height above 0";
  return ok;
}

// Learns the samples of a --personal file in order, as the learning dialog keeps them (the
// newest five of a character, the newest 500 in all). False when the file cannot be read; a
// malformed line is reported and skipped (*anyBad).
bool LearnFile(const std::string& path, const std::unordered_map<uint32_t, uint16_t>& gbkOf,
               screcog::PersonalStore* store, bool* anyBad) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  ForEachJsonLine(in, [&](long lineNumber, const nlohmann::json& sample) {
    std::string why;
    screcog::Ink ink;
    uint16_t gbk = 0;
    if (sample.is_discarded() || !sample.is_object()) {
      why = "not a JSON object";
    } else if (!sample.contains("char")) {
      why = "no \"char\"";
    } else if (ReadCharacter(sample["char"], gbkOf, "char", &gbk, &why) && ReadBox(sample, &why) &&
               ReadStrokes(sample, &ink, &why) && !store->Add(gbk, ink)) {
      why = "no ink, or more strokes than a sample may have";
    }
    if (!why.empty()) {
      std::fprintf(stderr, "scrivlet-recognize: %s line %ld: %s\n", path.c_str(), lineNumber,
                   why.c_str());
      *anyBad = true;
    }
  });
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string modelPath, priorsPath, personalPath;
  bool usePriors = true;
  int range = screcog::kRangeHanzi;
  bool rare = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--model" && i + 1 < argc) {
      modelPath = argv[++i];
    } else if (a == "--priors" && i + 1 < argc) {
      priorsPath = argv[++i];
    } else if (a == "--no-priors") {
      usePriors = false;
    } else if (a == "--personal" && i + 1 < argc) {
      personalPath = argv[++i];
    } else if (a == "--range" && i + 1 < argc) {
      const std::string v = argv[++i];
      char* end = nullptr;
      const long n = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end != 0 || n < 1 || n > 7) {
        std::fprintf(stderr,
                     "scrivlet-recognize: --range takes 1 to 7 (1 hanzi, 2 digits, 4 letters)\n");
        return 2;
      }
      range = static_cast<int>(n);
    } else if (a == "--rare") {
      rare = true;
    } else if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      std::fprintf(stderr, "scrivlet-recognize: unknown or incomplete option %s\n%s", a.c_str(),
                   kUsage);
      return 2;
    }
  }
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  if (!usePriors && !priorsPath.empty()) {
    std::fprintf(stderr, "scrivlet-recognize: --priors and --no-priors exclude each other\n");
    return 2;
  }
  std::string error;
  const std::unique_ptr<screcog::Engine> engine = LoadModel(modelPath, &error);
  if (!engine) {
    std::fprintf(stderr, "scrivlet-recognize: %s\n", error.c_str());
    return 1;
  }
  std::unique_ptr<screcog::Priors> priors;
  if (usePriors && !(priors = LoadPriors(priorsPath, &error))) {
    std::fprintf(stderr, "scrivlet-recognize: %s (--no-priors ranks without it)\n", error.c_str());
    return 1;
  }
  std::unordered_map<uint32_t, uint16_t> gbkOf;
  for (const screcog::ClassInfo& c : engine->Model().classes) gbkOf.emplace(c.unicode, c.gbk);
  bool anyBad = false;
  screcog::PersonalHand hand;
  if (!personalPath.empty()) {
    screcog::PersonalStore store;
    if (!LearnFile(personalPath, gbkOf, &store, &anyBad)) {
      std::fprintf(stderr, "scrivlet-recognize: cannot read %s\n", personalPath.c_str());
      return 1;
    }
    hand = screcog::LearnHand(*engine, store.Samples());
  }

  ForEachJsonLine(std::cin, [&](long lineNumber, const nlohmann::json& sample) {
    std::string why;
    screcog::Ink ink;
    if (sample.is_discarded()) {
      why = "not valid JSON";
    } else if (!sample.is_object()) {
      why = "not a JSON object";
    } else if (!sample.contains("id")) {
      why = "no \"id\"";
    } else {
      ReadStrokes(sample, &ink, &why);
    }
    uint16_t previous = 0;
    if (why.empty() && sample.contains("prev") && !sample["prev"].is_null() && sample["prev"] != "")
      ReadCharacter(sample["prev"], gbkOf, "prev", &previous, &why);
    if (!why.empty()) {
      std::fprintf(stderr, "scrivlet-recognize: line %ld: %s\n", lineNumber, why.c_str());
      anyBad = true;
      return;
    }
    nlohmann::json out;
    out["id"] = sample["id"];
    out["candidates"] = nlohmann::json::array();
    ink = hand.Unstyled(ink);
    const std::vector<screcog::Candidate> ranked =
        priors && !rare ? screcog::RankWithPriors(*engine, *priors, ink, range, previous,
                                                  screcog::PriorWeights(), 10,
                                                  hand.prototypes.get(), &hand.taught)
                        : engine->Rank(ink, range, rare, 10, hand.prototypes.get());
    for (const screcog::Candidate& c : ranked) out["candidates"].push_back(Utf8(c.unicode));
    std::fputs((out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n").c_str(),
               stdout);
    std::fflush(stdout);
  });
  return anyBad ? 1 : 0;
}
