// scrivlet-recognize: recognises handwritten characters given as JSON Lines.
//
//   in:  {"id": <any JSON value>, "strokes": [[[x, y], ...], ...]}   (y downwards, any scale)
//   out: {"id": <same>, "candidates": ["中", "申", ...]}             (UTF-8, best first, <= 10)
//
// Options: --model PATH (default: screcog.model beside the executable), --range N (bits: 1 hanzi,
// 2 digits, 4 letters; default 1), --rare (also rank GBK characters beyond GB2312).
// A malformed line is reported on stderr with its line number; the next line is read as usual.
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "screcog_engine.h"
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
    "usage: scrivlet-recognize [--model PATH] [--range N] [--rare] < samples.jsonl\n";

std::unique_ptr<screcog::Engine> LoadModel(const std::string& path, std::string* error) {
#ifdef _WIN32
  // Read by wide-character name, so folders with Chinese names work whatever the code page.
  std::wstring wide;
  if (path.empty()) {
    std::vector<wchar_t> buf(32768);
    const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0 || n >= buf.size()) {
      *error = "cannot find the executable's folder";
      return nullptr;
    }
    wide.assign(buf.data(), n);
    wide = wide.substr(0, wide.find_last_of(L"\\/") + 1) + L"screcog.model";
  } else {
    const int n = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    std::vector<wchar_t> buf(n > 0 ? n : 1);
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, buf.data(), n);
    wide = buf.data();
  }
  FILE* f = _wfopen(wide.c_str(), L"rb");
  if (!f) {
    *error = "cannot open model file";
    return nullptr;
  }
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + got);
  const bool bad = std::ferror(f) != 0;
  std::fclose(f);
  if (bad) {
    *error = "cannot read model file";
    return nullptr;
  }
  return screcog::Engine::LoadFromMemory(bytes.data(), bytes.size(), error);
#else
  std::string file = path;
  if (file.empty()) {
    std::vector<char> buf(4096);
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) {
      *error = "cannot find the executable's folder";
      return nullptr;
    }
    file.assign(buf.data(), static_cast<size_t>(n));
    file = file.substr(0, file.find_last_of('/') + 1) + "screcog.model";
  }
  return screcog::Engine::Load(file, error);
#endif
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

}  // namespace

int main(int argc, char** argv) {
  std::string modelPath;
  int range = screcog::kRangeHanzi;
  bool rare = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--model" && i + 1 < argc) {
      modelPath = argv[++i];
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
  std::string error;
  const std::unique_ptr<screcog::Engine> engine = LoadModel(modelPath, &error);
  if (!engine) {
    std::fprintf(stderr, "scrivlet-recognize: %s\n", error.c_str());
    return 1;
  }

  std::string line;
  long lineNumber = 0;
  bool anyBad = false;
  while (std::getline(std::cin, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    std::string why;
    const nlohmann::json sample = nlohmann::json::parse(line, nullptr, false);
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
    if (!why.empty()) {
      std::fprintf(stderr, "scrivlet-recognize: line %ld: %s\n", lineNumber, why.c_str());
      anyBad = true;
      continue;
    }
    nlohmann::json out;
    out["id"] = sample["id"];
    out["candidates"] = nlohmann::json::array();
    for (const screcog::Candidate& c : engine->Rank(ink, range, rare, 10))
      out["candidates"].push_back(Utf8(c.unicode));
    std::fputs((out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n").c_str(),
               stdout);
    std::fflush(stdout);
  }
  return anyBad ? 1 : 0;
}
