// The recognizers the benchmark compares, behind one small interface: our engine, and the
// Zinnia library with its public Simplified Chinese model as a yardstick (benchmark only; nothing
// of it ships).
#pragma once

#include "handgen/glyphs.h"
#include "handgen/handgen.h"

#include <memory>
#include <string>

namespace bench {

class Recognizer {
 public:
  virtual ~Recognizer() = default;
  virtual bool Load(std::string* error) = 0;
  // Position of `expected` among the first ten candidates, or -1 when it is not among them.
  virtual int Rank(const handgen::Sample& sample, const handgen::CharCode& expected) = 0;
  // Candidates of the last call as UTF-8 text, for the list of misses.
  virtual std::string LastCandidates() const = 0;
};

// Null when this build has no such engine; `why` then says what is missing.
std::unique_ptr<Recognizer> MakeOurs(const std::string& modelPath, bool rare, std::string* why);
std::unique_ptr<Recognizer> MakeZinnia(const std::string& modelPath, std::string* why);

}  // namespace bench
