#include "screcog_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "screcog_bytes.h"
#include "screcog_features.h"

namespace screcog {

namespace {

const char kMagic[8] = {'S', 'C', 'R', 'E', 'C', 'O', 'G', 0};

// Index of the first four-bit column (cols when there is none).
size_t PackedFrom(const std::vector<uint8_t>& steps, size_t cols) {
  // A table without steps has only full-byte columns, so the answer is cols and the loop below has
  // nothing to walk.
  size_t from = steps.empty() ? cols : 0;
  while (from < steps.size() && steps[from] == 0) ++from;
  return from;
}

// Rounds value to whole steps and clips at 7 either way, so that adding 8 gives 1 to 15 and fits
// four bits. For example 50 at step 6 is 8.33, rounds to 8 and is clipped to 7. A step of 0 gives
// 0 rather than a division by zero.
int8_t Multiple(int8_t value, uint8_t step) {
  if (step == 0) return 0;
  const long n = std::lround(static_cast<double>(value) / step);
  return static_cast<int8_t>(std::max(-7l, std::min(7l, n)));
}

// Bits that hold 0..span.
int BitsFor(int span) {
  // A span of 0 needs no bits at all: a constant column costs only its width and base. A span of 5
  // gives 3 bits, one of 255 gives 8.
  int bits = 0;
  while ((1 << bits) <= span) ++bits;
  return bits;
}

// The steps; for each leading full-byte column its width in bits (0 to 8) and its smallest value;
// those columns of all rows as one stream of bits (each value less its column's smallest, low
// bits first), ending on a byte; then each row's four-bit columns, two to a byte. Most columns
// of a discriminant space spread over far less than the byte its largest column needs.
void WriteTable(ByteWriter& w, const std::vector<int8_t>& table, size_t cols,
                const std::vector<uint8_t>& steps) {
  w.U32(static_cast<uint32_t>(steps.size()));
  for (uint8_t s : steps) w.U8(s);
  const size_t from = PackedFrom(steps, cols);
  // With no columns there are no rows either, which is how an absent subspace table (rank and
  // dimension 0) gets through.
  const size_t rows = cols > 0 ? table.size() / cols : 0;
  std::vector<int> base(from, 0), width(from, 0);
  for (size_t c = 0; c < from && rows > 0; ++c) {
    int lo = 127, hi = -128;
    for (size_t row = 0; row < rows; ++row) {
      lo = std::min<int>(lo, table[row * cols + c]);
      hi = std::max<int>(hi, table[row * cols + c]);
    }
    // With values from 123 to 127 the span 4 takes 3 bits, which from 123 would reach 130. The
    // base drops to 128 - 8 = 120, and the values are stored as 3 to 7.
    width[c] = BitsFor(hi - lo);
    // Lowered where needed so that every value the width holds is a byte value (the reader
    // insists on it).
    base[c] = std::min(lo, 128 - (1 << width[c]));
  }
  for (size_t c = 0; c < from; ++c) {
    w.U8(static_cast<uint8_t>(width[c]));
    w.U8(static_cast<uint8_t>(static_cast<int8_t>(base[c])));
  }
  uint32_t bits = 0;
  int held = 0;
  for (size_t row = 0; row < rows; ++row) {
    for (size_t c = 0; c < from; ++c) {
      // Fewer than 8 bits are held here and at most 8 are added, so the 32-bit buffer cannot
      // overflow. Rows are not aligned: left-over bits run on into the next row, and ReadTable
      // counts on that.
      bits |= static_cast<uint32_t>(table[row * cols + c] - base[c]) << held;
      held += width[c];
      for (; held >= 8; held -= 8, bits >>= 8) w.U8(static_cast<uint8_t>(bits));
    }
  }
  // The last partial byte is filled up with zero bits, which the reader steps over because it
  // rounds the stream length up to whole bytes.
  if (held > 0) w.U8(static_cast<uint8_t>(bits));
  for (size_t row = 0; row < rows; ++row) {
    const int8_t* v = &table[row * cols];
    for (size_t c = from; c < cols; c += 2) {
      const int lo = Multiple(v[c], steps[c]) + 8;
      // An odd number of four-bit columns leaves the last high half without a column; it gets 8,
      // the code for zero steps.
      const int hi = c + 1 < cols ? Multiple(v[c + 1], steps[c + 1]) + 8 : 8;
      // The earlier column goes into the low half. Multiples 3 and -2 become 11 and 6, written as
      // 11 + 6 * 16 = 107.
      w.U8(static_cast<uint8_t>(lo | hi << 4));
    }
  }
}

// rows x cols values; false when the steps, widths or the table do not read so.
bool ReadTable(ByteReader& r, uint64_t rows, uint32_t cols, std::vector<uint8_t>* steps,
               std::vector<int8_t>* table) {
  if (!r.Has(4)) return false;
  const uint32_t count = r.U32();
  // Either no steps or one for each column; any other count would put the columns out of line with
  // their steps.
  if ((count != 0 && count != cols) || !r.Has(count)) return false;
  steps->resize(count);
  for (uint8_t& s : *steps) s = r.U8();
  const size_t from = PackedFrom(*steps, cols);
  // Once a column has a step, all after it must have one too: the four-bit part holds a value for
  // every column from there on, and a 0 among them would have no meaning.
  for (size_t c = from; c < steps->size(); ++c)
    if ((*steps)[c] == 0 || (*steps)[c] > kMaxColumnStep) return false;
  if (!r.Has(2ull * from)) return false;
  std::vector<int> base(from), width(from);
  uint64_t rowBits = 0;
  for (size_t c = 0; c < from; ++c) {
    // The width is tested against 8 before it is used as a shift count below, so the order of the
    // two conditions matters.
    width[c] = r.U8();
    base[c] = static_cast<int8_t>(r.U8());
    // Every value the width can hold must be a byte value.
    if (width[c] > 8 || base[c] + (1 << width[c]) - 1 > 127) return false;
    rowBits += static_cast<uint64_t>(width[c]);
  }
  // The stream length is rounded up once for the whole table, not per row: 3 rows of 5 bits are 15
  // bits, so 2 bytes. The four-bit part is rounded up per row, since each row there starts on a
  // fresh byte.
  const uint64_t streamBytes = (rows * rowBits + 7) / 8;
  const uint64_t packedBytes = rows * ((cols - from + 1) / 2);
  if (!r.Has(streamBytes) || !r.Has(streamBytes + packedBytes)) return false;
  table->resize(static_cast<size_t>(rows * cols));
  // The loop below reads through this raw pointer with no bounds checks of its own, so it relies
  // on the length test just made. The reader itself now stands at the four-bit part.
  const uint8_t* stream = r.Skip(static_cast<size_t>(streamBytes));
  uint32_t bits = 0;
  int held = 0;
  for (uint64_t row = 0; row < rows; ++row) {
    int8_t* v = &(*table)[static_cast<size_t>(row * cols)];
    for (size_t c = 0; c < from; ++c) {
      // A width of at most 8 bits: one more byte is always enough.
      if (held < width[c]) {
        // With 3 bits held and a width of 5, the next byte is placed above those 3, giving 11; the
        // low 5 are taken and 6 stay for the next column or row.
        bits |= static_cast<uint32_t>(*stream++) << held;
        held += 8;
      }
      v[c] = static_cast<int8_t>(base[c] + static_cast<int>(bits & ((1u << width[c]) - 1)));
      bits >>= width[c];
      held -= width[c];
    }
  }
  if (from == cols) return true;
  std::vector<uint8_t> packed((cols - from + 1) / 2);
  for (uint64_t row = 0; row < rows; ++row) {
    int8_t* v = &(*table)[static_cast<size_t>(row * cols)];
    r.Bytes(packed.data(), packed.size());
    for (size_t c = from; c < cols; ++c) {
      // The shift binds before the mask: even offsets take the low half, odd ones the high half,
      // as WriteTable laid them out.
      const int nibble = packed[(c - from) / 2] >> ((c - from) % 2 * 4) & 15;
      const int value = (nibble - 8) * (*steps)[c];
      // Seven steps of the largest step make 126 and fit. A half of 0 means -8 steps, which
      // WriteTable does not produce; at step 18 that is -144 and is refused here before the cast
      // could wrap it.
      if (value < -127 || value > 127) return false;
      v[c] = static_cast<int8_t>(value);
    }
  }
  return true;
}

// Returns false in every case, so that a caller can report and leave in one statement. A null
// error just drops the text.
bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

}  // namespace

void SnapToSteps(std::vector<int8_t>* table, size_t cols, size_t from,
                 std::vector<uint8_t>* steps) {
  steps->clear();
  if (from >= cols) return;
  // Columns before from keep step 0, the mark of a full-byte column.
  steps->assign(cols, 0);
  const size_t rows = table->size() / cols;
  for (size_t c = from; c < cols; ++c) {
    // The step that loses least to rounding and clipping together, for values spread about as a
    // normal distribution: a third of their root mean square. The few beyond 7 steps are clipped.
    double sum = 0;
    for (size_t row = 0; row < rows; ++row) {
      const double v = (*table)[row * cols + c];
      sum += v * v;
    }
    const double rms = rows > 0 ? std::sqrt(sum / rows) : 0;
    // An rms of 20 gives step 7, reaching 49 either way; an rms of 60 would give 20 and is held to
    // 18. The lower bound matters for a column of zeros: a step of 0 would mark it as full-byte.
    const uint8_t step =
        static_cast<uint8_t>(std::max(1l, std::min<long>(kMaxColumnStep, std::lround(rms / 3))));
    (*steps)[c] = step;
    for (size_t row = 0; row < rows; ++row) {
      int8_t& v = (*table)[row * cols + c];
      // The table in memory takes the rounded values too, so WriteTable later finds exact
      // multiples and the file reads back as the same numbers.
      v = static_cast<int8_t>(Multiple(v, step) * step);
    }
  }
}

// The common CRC-32 with the reflected polynomial; empty input gives 0. The tables are built once,
// on the first call. The personal sample file uses the same function, so a change here would
// invalidate both kinds of file.
uint32_t Crc32(const uint8_t* data, size_t size) {
  // Eight bytes a step ("slicing by 8"): table k advances the remainder past k further bytes.
  static const auto t = [] {
    std::array<std::array<uint32_t, 256>, 8> tables{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      tables[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; ++i)
      for (int k = 1; k < 8; ++k)
        tables[k][i] = (tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFF];
    return tables;
  }();
  // Put together byte by byte, so neither the alignment of data nor the byte order of the machine
  // affects the result.
  auto word = [](const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  };
  uint32_t crc = 0xFFFFFFFFu;
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    // Only the first word mixes in the running remainder. Its lowest byte still has seven bytes of
    // the block behind it and so uses table 7; the block's last byte uses table 0.
    const uint32_t lo = crc ^ word(data + i), hi = word(data + i + 4);
    crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
          t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
  }
  // The up to seven bytes that do not fill a block go one at a time.
  for (; i < size; ++i) crc = t[0][(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

std::vector<uint8_t> SerializeModel(const ModelData& m) {
  ByteWriter w;
  w.U32(m.featureDim);
  w.U32(m.dim);
  w.U32(m.coarseDim);
  w.U32(static_cast<uint32_t>(m.classes.size()));
  w.U32(static_cast<uint32_t>(m.protoClass.size()));
  w.F32(m.protoScale);
  for (float v : m.mean) w.F32(v);
  for (float v : m.projection) w.F16(v);
  for (const ClassInfo& c : m.classes) {
    w.U16(c.gbk);
    w.U8(c.kind);
    w.U8(c.rarity);
    w.U8(c.strokes);
    w.U32(c.unicode);
  }
  // Prototypes go class by class, so that each class needs only its count.
  const size_t protoCount = m.protoClass.size();
  std::vector<uint32_t> order(protoCount);
  for (size_t p = 0; p < protoCount; ++p) order[p] = static_cast<uint32_t>(p);
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return m.protoClass[a] < m.protoClass[b]; });
  // A prototype of no class is left out of the counts, and the file is refused on reading.
  std::vector<uint16_t> counts(m.classes.size());
  for (uint16_t c : m.protoClass)
    if (c < counts.size()) ++counts[c];
  for (uint16_t n : counts) w.U16(n);
  std::vector<int8_t> protos(m.protos.size());
  for (size_t i = 0; i < protoCount; ++i) {
    w.F16(m.protoWeight[order[i]]);
    std::copy_n(&m.protos[order[i] * m.dim], m.dim, &protos[i * m.dim]);
  }
  WriteTable(w, protos, m.dim, m.protoSteps);
  w.U32(m.subspaceRank);
  w.U32(m.subspaceDim);
  for (float v : m.subspaceScale) w.F16(v);
  WriteTable(w, m.subspace, m.subspaceDim, m.subspaceSteps);
  w.U32(m.handsDim);
  w.F32(m.handsWeight);
  w.F32(m.handsScale);
  if (m.handsDim > 0) {
    for (float v : m.handsMean) w.F32(v);
    for (float v : m.handsProjection) w.F16(v);
    WriteTable(w, m.handsProtos, m.handsDim, m.handsSteps);
  }
  w.F32(m.rarityWeight);
  w.U32(m.strokeTable);
  w.F32(m.strokeWeight);
  for (uint8_t v : m.strokeCost) w.U8(v);

  ByteWriter head;
  for (char c : kMagic) head.U8(static_cast<uint8_t>(c));
  head.U32(kModelVersion);
  head.U32(static_cast<uint32_t>(kModelHeaderSize + w.bytes.size()));
  head.U32(Crc32(w.bytes.data(), w.bytes.size()));
  head.U32(0);
  head.bytes.insert(head.bytes.end(), w.bytes.begin(), w.bytes.end());
  return head.bytes;
}

bool ParseModel(const uint8_t* data, size_t size, ModelData* out, std::string* error) {
  if (!data || size < kModelHeaderSize) return Fail(error, "model file too short");
  if (std::memcmp(data, kMagic, sizeof kMagic) != 0) return Fail(error, "not a model file");
  ByteReader head(data + 8, kModelHeaderSize - 8);
  const uint32_t version = head.U32();
  const uint32_t fileSize = head.U32();
  const uint32_t crc = head.U32();
  if (version != kModelVersion) return Fail(error, "unsupported model version");
  if (fileSize != size) return Fail(error, "model file truncated or oversized");
  if (Crc32(data + kModelHeaderSize, size - kModelHeaderSize) != crc)
    return Fail(error, "model checksum mismatch");

  ByteReader r(data + kModelHeaderSize, size - kModelHeaderSize);
  if (!r.Has(24)) return Fail(error, "model tables truncated");
  ModelData m;
  m.featureDim = r.U32();
  m.dim = r.U32();
  m.coarseDim = r.U32();
  const uint32_t classCount = r.U32();
  const uint32_t protoCount = r.U32();
  m.protoScale = r.F32();
  if (m.featureDim != static_cast<uint32_t>(kFeatureDim))
    return Fail(error, "model built for other features");
  if (m.dim == 0 || m.dim > 1024 || m.coarseDim == 0 || m.coarseDim > m.dim)
    return Fail(error, "bad model dimensions");
  if (classCount == 0 || classCount > 65535 || protoCount == 0 || protoCount > 1000000)
    return Fail(error, "bad model counts");
  const uint64_t need = 4ull * m.featureDim + 2ull * m.dim * m.featureDim + 11ull * classCount +
                        2ull * protoCount + 12;
  if (need > size - kModelHeaderSize - 24) return Fail(error, "model tables do not add up");
  m.mean.resize(m.featureDim);
  for (float& v : m.mean) v = r.F32();
  m.projection.resize(static_cast<size_t>(m.dim) * m.featureDim);
  for (float& v : m.projection) v = r.F16();
  m.classes.resize(classCount);
  for (ClassInfo& c : m.classes) {
    c.gbk = r.U16();
    c.kind = r.U8();
    c.rarity = r.U8();
    c.strokes = r.U8();
    c.unicode = r.U32();
    if (c.kind < kCommonHanzi || c.kind > kLetter || c.gbk < 0x8140 || (c.gbk & 0xFF) < 0x40 ||
        c.strokes == 0)
      return Fail(error, "bad class entry in model");
  }
  m.protoClass.reserve(protoCount);
  for (uint32_t c = 0; c < classCount; ++c) {
    const uint16_t n = r.U16();
    if (n > protoCount - m.protoClass.size()) return Fail(error, "prototype counts do not add up");
    m.protoClass.insert(m.protoClass.end(), n, static_cast<uint16_t>(c));
  }
  if (m.protoClass.size() != protoCount) return Fail(error, "prototype counts do not add up");
  m.protoWeight.resize(protoCount);
  for (float& v : m.protoWeight) {
    v = r.F16();
    if (!(v >= kMinProtoWeight && v <= kMaxProtoWeight)) return Fail(error, "bad prototype weight");
  }
  if (!ReadTable(r, protoCount, m.dim, &m.protoSteps, &m.protos))
    return Fail(error, "bad prototype table in model");
  if (!r.Has(8)) return Fail(error, "model tables do not add up");
  m.subspaceRank = r.U32();
  m.subspaceDim = r.U32();
  if (m.subspaceRank > 16 || m.subspaceDim > m.dim || (m.subspaceRank > 0) != (m.subspaceDim > 0))
    return Fail(error, "bad class subspaces in model");
  const uint64_t rowCount = uint64_t{classCount} * m.subspaceRank;
  if (!r.Has(2 * rowCount)) return Fail(error, "model tables do not add up");
  m.subspaceScale.resize(rowCount);
  for (float& v : m.subspaceScale) {
    v = r.F16();
    if (!(v >= 0 && v <= 1)) return Fail(error, "bad class subspaces in model");
  }
  if (!ReadTable(r, rowCount, m.subspaceDim, &m.subspaceSteps, &m.subspace))
    return Fail(error, "bad class subspaces in model");
  // No row may be longer than a unit vector: it would forgive more than a departure is.
  for (uint64_t row = 0; row < rowCount; ++row) {
    const int8_t* q = &m.subspace[static_cast<size_t>(row) * m.subspaceDim];
    double norm = 0;
    for (uint32_t d = 0; d < m.subspaceDim; ++d) norm += static_cast<double>(q[d]) * q[d];
    if (norm * m.subspaceScale[row] * m.subspaceScale[row] > 1.0001)
      return Fail(error, "bad class subspaces in model");
  }
  if (!r.Has(12)) return Fail(error, "model tables do not add up");
  m.handsDim = r.U32();
  m.handsWeight = r.F32();
  m.handsScale = r.F32();
  if (m.handsDim > m.featureDim || !(m.handsWeight >= 0 && m.handsWeight <= 100) ||
      !(m.handsScale > 0 && m.handsScale < 1e6f))
    return Fail(error, "bad all-hands space in model");
  if (m.handsDim > 0) {
    if (!r.Has(4ull * m.featureDim + 2ull * m.handsDim * m.featureDim))
      return Fail(error, "model tables do not add up");
    m.handsMean.resize(m.featureDim);
    for (float& v : m.handsMean) v = r.F32();
    m.handsProjection.resize(static_cast<size_t>(m.handsDim) * m.featureDim);
    for (float& v : m.handsProjection) v = r.F16();
    if (!ReadTable(r, classCount, m.handsDim, &m.handsSteps, &m.handsProtos))
      return Fail(error, "bad all-hands space in model");
  }
  if (!r.Has(4)) return Fail(error, "model tables do not add up");
  m.rarityWeight = r.F32();
  if (!(m.rarityWeight >= 0 && m.rarityWeight <= 100)) return Fail(error, "bad rarity weight");
  if (!r.Has(8)) return Fail(error, "model tables do not add up");
  m.strokeTable = r.U32();
  m.strokeWeight = r.F32();
  if (m.strokeTable > kMaxStrokeTable || !(m.strokeWeight >= 0 && m.strokeWeight <= 100) ||
      (m.strokeTable == 0 && m.strokeWeight > 0))
    return Fail(error, "bad stroke-count table");
  const size_t cells = size_t{m.strokeTable} * m.strokeTable;
  if (!r.Has(cells)) return Fail(error, "model tables do not add up");
  m.strokeCost.resize(cells);
  if (cells > 0) r.Bytes(m.strokeCost.data(), cells);
  // Each row must be a distribution over the writing's counts: rounding to sixteenths of a nat
  // moves a probability by at most 3 %, the clipping at 255 units loses next to nothing.
  for (size_t row = 0; row < m.strokeTable; ++row) {
    double sum = 0;
    for (size_t n = 0; n < m.strokeTable; ++n)
      sum += std::exp(-kStrokeCostUnit * m.strokeCost[row * m.strokeTable + n]);
    if (!(sum >= 0.96 && sum <= 1.04)) return Fail(error, "bad stroke-count table");
  }
  if (!r.AtEnd()) return Fail(error, "model tables do not add up");
  *out = std::move(m);
  return true;
}

}  // namespace screcog
