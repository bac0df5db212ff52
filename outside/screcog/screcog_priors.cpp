#include "screcog_priors.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "screcog_bytes.h"
#include "screcog_model.h"

namespace screcog {

namespace {

constexpr char kMagic[8] = {'S', 'C', 'V', 'P', 'R', 'I', 'O', 'R'};
constexpr size_t kHeaderSize = 8 + 6 * 4;
constexpr float kNatsPerStep = 1.0f / 16;
constexpr uint16_t kFirstCode = 0x8000;

bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

}  // namespace

std::unique_ptr<Priors> Priors::Load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path;
    return nullptr;
  }
  std::vector<uint8_t> bytes;
  char chunk[65536];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes.insert(bytes.end(), chunk, chunk + in.gcount());
    if (bytes.size() > kMaxFileBytes) {
      if (error) *error = path + " is too large";
      return nullptr;
    }
  }
  return FromMemory(bytes.data(), bytes.size(), error);
}

std::unique_ptr<Priors> Priors::FromMemory(const uint8_t* data, size_t size, std::string* error) {
  std::unique_ptr<Priors> p(new Priors);
  auto parse = [&]() {
    if (!data || size < kHeaderSize || size > kMaxFileBytes || std::memcmp(data, kMagic, 8) != 0)
      return Fail(error, "not a priors file");
    ByteReader head(data + 8, kHeaderSize - 8);
    const uint32_t version = head.U32(), payload = head.U32(), crc = head.U32();
    const uint32_t chars = head.U32(), firsts = head.U32(), pairs = head.U32();
    if (version != kVersion) return Fail(error, "priors file of another version");
    if (payload != size - kHeaderSize || Crc32(data + kHeaderSize, payload) != crc)
      return Fail(error, "priors file damaged");
    if (uint64_t{chars} * 3 + uint64_t{firsts} * 8 + uint64_t{pairs} * 3 != payload)
      return Fail(error, "priors file counts do not add up");
    ByteReader in(data + kHeaderSize, payload);
    p->m_rarity.assign(0x10000 - kFirstCode, 255);
    for (uint32_t i = 0, last = 0; i < chars; ++i) {
      const uint16_t code = in.U16();
      const uint8_t r = in.U8();
      if (code < kFirstCode || (i > 0 && code <= last))
        return Fail(error, "priors file characters out of order");
      last = code;
      p->m_rarity[code - kFirstCode] = r;
    }
    uint32_t expected = 0;
    for (uint32_t i = 0; i < firsts; ++i) {
      First f;
      f.code = in.U16();
      f.begin = in.U32();
      f.count = in.U16();
      if (f.begin != expected || (i > 0 && f.code <= p->m_firsts.back().code))
        return Fail(error, "priors file pairs out of order");
      expected += f.count;
      p->m_firsts.push_back(f);
    }
    if (expected != pairs) return Fail(error, "priors file pair counts do not add up");
    p->m_seconds.resize(pairs);
    p->m_lifts.resize(pairs);
    for (uint32_t i = 0; i < pairs; ++i) {
      p->m_seconds[i] = in.U16();
      p->m_lifts[i] = in.U8();
    }
    for (const First& f : p->m_firsts)
      if (!std::is_sorted(p->m_seconds.begin() + f.begin, p->m_seconds.begin() + f.begin + f.count))
        return Fail(error, "priors file pairs out of order");
    return in.AtEnd() ? true : Fail(error, "priors file damaged");
  };
  if (!parse()) return nullptr;
  return p;
}

float Priors::RarityNats(uint16_t gbk) const {
  const uint8_t r = gbk >= kFirstCode ? m_rarity[gbk - kFirstCode] : uint8_t{255};
  return r * kNatsPerStep;
}

float Priors::LiftNats(uint16_t previous, uint16_t next) const {
  const auto f = std::lower_bound(m_firsts.begin(), m_firsts.end(), previous,
                                  [](const First& e, uint16_t code) { return e.code < code; });
  if (f == m_firsts.end() || f->code != previous) return 0;
  const auto begin = m_seconds.begin() + f->begin, end = begin + f->count;
  const auto s = std::lower_bound(begin, end, next);
  if (s == end || *s != next) return 0;
  return m_lifts[static_cast<size_t>(s - m_seconds.begin())] * kNatsPerStep;
}

float Priors::Bonus(uint16_t gbk, uint16_t previous, const PriorWeights& w, bool taught) const {
  const float usage = taught ? w.usageCap : std::max(0.0f, w.usageCap - RarityNats(gbk));
  const float follow = previous ? std::min(w.followCap, LiftNats(previous, gbk)) : 0.0f;
  return w.usagePerNat * usage + w.followPerNat * follow;
}

void Priors::Rerank(std::vector<Candidate>* candidates, uint16_t previous, const PriorWeights& w,
                    const std::vector<uint16_t>* taught) const {
  for (Candidate& c : *candidates)
    c.distance -= Bonus(c.gbk, previous, w,
                        taught && std::binary_search(taught->begin(), taught->end(), c.gbk));
  std::stable_sort(candidates->begin(), candidates->end(),
                   [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
}

std::vector<Candidate> RankWithPriors(const Engine& engine, const Priors& priors, const Ink& ink,
                                      int range, uint16_t previous, const PriorWeights& w,
                                      size_t maxCount, const PersonalPrototypes* personal,
                                      const std::vector<uint16_t>* taught) {
  std::vector<Candidate> ranked =
      engine.Rank(ink, range, false, std::max(maxCount, kPriorCandidates), personal);
  priors.Rerank(&ranked, previous, w, taught);
  if (ranked.size() > maxCount) ranked.resize(maxCount);
  return ranked;
}

int WriteCandidates(const std::vector<Candidate>& ranked, char* result, size_t resultSize) {
  if (!result || resultSize == 0) return 0;
  const size_t room = std::min<size_t>(10, (resultSize - 1) / 2);
  size_t n = 0;
  for (; n < room && n < ranked.size(); ++n) {
    result[2 * n] = static_cast<char>(ranked[n].gbk >> 8);
    result[2 * n + 1] = static_cast<char>(ranked[n].gbk & 0xFF);
  }
  result[2 * n] = 0;
  return static_cast<int>(n);
}

}  // namespace screcog
