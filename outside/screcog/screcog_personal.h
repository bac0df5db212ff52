// The personal sample file: characters the user taught in his own hand, kept between sessions and
// ranked by the engine as extra prototypes of their characters. Portable; the kernel DLL keeps the
// file in the user's data folder.
// Layout (little-endian): a 24-byte header (magic "SCVPERSN", format version, sample count, CRC-32
// of everything after the header, reserved), then each sample: its length in bytes and the CRC-32
// of those bytes, so that each sample can be trusted on its own, then its GBK code (lead byte << 8
// | trail byte), its stroke count, and each stroke's point count and (x, y) int16 pairs. Version 1
// files (the samples without length and checksum) are still read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data_file.h"
#include "screcog_engine.h"

namespace screcog {

constexpr char kPersonalFileName[] = "scvlearn.dat";

class PersonalStore {
 public:
  static constexpr uint32_t kVersion = 2;
  static constexpr size_t kHeaderSize = 24;
  // A character keeps its newest samples; the file keeps the newest overall.
  static constexpr size_t kMaxPerCharacter = 5;
  static constexpr size_t kMaxSamples = 500;
  // Longer writing is thinned to this many points (features do not depend on point density).
  static constexpr size_t kMaxPoints = 1000;
  static constexpr size_t kMaxStrokes = 64;
  // The largest file the limits allow.
  static constexpr size_t kMaxSampleBytes = 4 + kMaxStrokes * 2 + kMaxPoints * 4;
  static constexpr size_t kMaxFileBytes = kHeaderSize + kMaxSamples * (8 + kMaxSampleBytes);

  const std::vector<PersonalSample>& Samples() const { return m_samples; }

  // Keeps `ink` as the newest sample of `gbk` (a GBK double-byte code), dropping the oldest
  // sample of that character, or the oldest of all, beyond the limits. False (nothing changed)
  // for a code that is not a double-byte GBK code or writing without points.
  bool Add(uint16_t gbk, const Ink& ink);

  std::vector<uint8_t> Serialize() const;
  // Replaces the samples with the file's. True when the file is intact (magic, version, every
  // checksum, counts that add up and keep the limits). Otherwise the store holds what can be
  // trusted in it: every sample whose own checksum holds and that keeps the limits (in a version
  // 1 file, the well-formed samples before the first that is not).
  bool Parse(const uint8_t* data, size_t size);

  // Reads the file at `path`. A missing file gives no samples. A damaged one gives the samples
  // that can be trusted: its bytes are kept beside it (".bad") and it is rewritten with those at
  // once. A file that exists but cannot be read (or a damaged one whose copy could not be
  // written) is held: Save does not replace it until it can be read, and then adds the samples
  // taught meanwhile to it. False when the file was not read intact (see State()).
  bool Load(const std::string& path);
  // Writes the file through a temporary file and a replace: on failure the old file stays whole.
  bool Save(const std::string& path);

  // What Load found, and how many samples of a damaged file were kept.
  scv::FileState State() const { return m_state; }
  size_t Kept() const { return m_kept; }

 private:
  bool Read(const std::string& path, PersonalStore& into);

  std::vector<PersonalSample> m_samples;  // oldest first
  scv::FileState m_state = scv::FileState::kOk;
  size_t m_kept = 0;
  bool m_held = false;  // the file on disk could not be read: never replace it unread
};

bool IsGbkDoubleByte(uint16_t code);

// How a writer's hand departs from the printed shapes in ways that hold for every character he
// writes: how far his horizontals rise (y moved up by `rise` times x, verticals kept) and how
// wide he writes (x scaled by `width`), about the writing's centre.
struct WritingStyle {
  float rise = 0;
  float width = 1;
  bool Plain() const { return rise == 0 && width == 1; }
};
// The writing as the same hand would write it without the style (and `style` applied: the
// reverse).
Ink WithoutStyle(const Ink& ink, const WritingStyle& style);
Ink WithStyle(const Ink& ink, const WritingStyle& style);

// The user's hand as his samples teach it: the style they share, and the samples, read without
// it, placed as prototypes of their characters. Writing is read without the style too, so that
// the style learned from a few characters helps every character.
struct PersonalHand {
  std::shared_ptr<const PersonalPrototypes> prototypes;
  std::vector<uint16_t> taught;  // the samples' characters, sorted, each once
  WritingStyle style;
  Ink Unstyled(const Ink& ink) const { return style.Plain() ? ink : WithoutStyle(ink, style); }
};
PersonalHand LearnHand(const Engine& engine, const std::vector<PersonalSample>& samples);

// The style is learned from the newest kStyleSamples samples, once there are kStyleMinSamples:
// the rise and then the width among the steps below that bring them nearest to their own
// characters, kept when that brings them nearer by kStyleGain (a share, on average) than reading
// them as written.
constexpr size_t kStyleSamples = 24, kStyleMinSamples = 12, kStyleCandidates = 30;
constexpr float kStyleRises[] = {-0.3f, -0.2f, -0.1f, 0.1f, 0.2f, 0.3f, 0.4f};
constexpr float kStyleWidths[] = {0.75f, 0.87f, 1.15f, 1.3f};
constexpr float kStyleGain = 0.03f;
WritingStyle LearnStyle(const Engine& engine, const std::vector<PersonalSample>& samples);

}  // namespace screcog
