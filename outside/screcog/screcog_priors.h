// What the kernel knows of running text, weighed against the engine's own confidence: how often
// each character is written, and how much more often it follows the character written before
// it. Both only ever lift a candidate, and never by more than PriorWeights::MaxShift() in the
// engine's distances, so that a writing the engine reads clearly keeps its character first
// whatever the priors say; only candidates the engine finds about as near move.
// The data ("screcog.priors", built from a word list with counts by tools/screcog-priors) is
// read whole and checked; portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screcog_engine.h"

namespace screcog {

constexpr char kPriorsFileName[] = "screcog.priors";

struct PriorWeights {
  // Engine distance a nat of each prior is worth, and the most nats each may bring.
  float usagePerNat = 2.0f, usageCap = 8.0f;
  float followPerNat = 8.0f, followCap = 6.0f;
  // The most a candidate can gain on another.
  float MaxShift() const { return usagePerNat * usageCap + followPerNat * followCap; }
};

class Priors {
 public:
  static constexpr uint32_t kVersion = 1;
  static constexpr size_t kMaxFileBytes = 16u << 20;
  // nullptr and a message in *error when the data is missing, truncated or corrupt.
  static std::unique_ptr<Priors> Load(const std::string& path, std::string* error);
  static std::unique_ptr<Priors> FromMemory(const uint8_t* data, size_t size, std::string* error);

  // -ln(P(c) / P(commonest character)) in nats; characters never written count as the rarest.
  float RarityNats(uint16_t gbk) const;
  // ln(P(next | previous) / P(next)) in nats where the pair is written more often than chance,
  // else 0.
  float LiftNats(uint16_t previous, uint16_t next) const;

  // How far `gbk` is lifted after `previous` (0: none, or context not known). A character the
  // user taught counts as common whatever its rarity, as in the engine.
  float Bonus(uint16_t gbk, uint16_t previous, const PriorWeights& w, bool taught = false) const;
  // Orders candidates (their engine distances, best first) by distance less bonus; candidates of
  // equal standing keep the engine's order. previous: the character written before, 0 for none;
  // taught: the characters of the user's samples, sorted (may be null).
  void Rerank(std::vector<Candidate>* candidates, uint16_t previous, const PriorWeights& w,
              const std::vector<uint16_t>* taught = nullptr) const;

 private:
  Priors() = default;
  struct First {
    uint16_t code;
    uint32_t begin, count;
  };
  std::vector<uint8_t> m_rarity;  // by GBK code - 0x8000; 255: never written
  std::vector<First> m_firsts;    // by code
  std::vector<uint16_t> m_seconds;
  std::vector<uint8_t> m_lifts;
};

// How many candidates the engine ranks for the priors to reorder: a character the context asks
// for may come from a little further down.
constexpr size_t kPriorCandidates = 30;

// The engine's candidates for `ink`, reordered by the priors (previous: 0 for none), best first,
// at most maxCount.
std::vector<Candidate> RankWithPriors(const Engine& engine, const Priors& priors, const Ink& ink,
                                      int range, uint16_t previous, const PriorWeights& w,
                                      size_t maxCount, const PersonalPrototypes* personal = nullptr,
                                      const std::vector<uint16_t>* taught = nullptr);
// Writes the first candidates' GBK codes into result as Engine::Recognize does (at most 10, NUL
// terminated, never more than resultSize bytes); returns how many.
int WriteCandidates(const std::vector<Candidate>& ranked, char* result, size_t resultSize);

}  // namespace screcog
