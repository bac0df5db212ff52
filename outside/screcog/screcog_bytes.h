// Little-endian byte writing and reading for the kernel's files (the model, the personal
// samples). The reader trusts its caller to ask Has() before reading.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace screcog {

class ByteWriter {
 public:
  void U8(uint8_t v) { bytes.push_back(v); }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
  }
  void F32(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    U32(u);
  }
  // Half precision, rounded to the nearest (see HalfBits).
  void F16(float v);
  std::vector<uint8_t> bytes;
};

class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : m_p(data), m_end(data + size) {}
  bool Has(uint64_t n) const { return static_cast<uint64_t>(m_end - m_p) >= n; }
  bool AtEnd() const { return m_p == m_end; }
  uint8_t U8() { return *m_p++; }
  uint16_t U16() {
    const uint16_t lo = U8();
    return static_cast<uint16_t>(lo | U8() << 8);
  }
  uint32_t U32() {
    const uint32_t lo = U16();
    return lo | static_cast<uint32_t>(U16()) << 16;
  }
  float F32() {
    const uint32_t u = U32();
    float v;
    std::memcpy(&v, &u, 4);
    return v;
  }
  float F16();
  // Bytes need no byte order: the largest table is copied in one go.
  void Bytes(void* out, size_t n) {
    std::memcpy(out, m_p, n);
    m_p += n;
  }
  // The next n bytes where they lie, passed over.
  const uint8_t* Skip(size_t n) {
    const uint8_t* at = m_p;
    m_p += n;
    return at;
  }

 private:
  const uint8_t* m_p;
  const uint8_t* m_end;
};

// IEEE half precision: the bits of the nearest half (ties to even; beyond its range infinity),
// and back. Large float tables whose values need no more than three decimal digits are kept so.
inline uint16_t HalfBits(float f) {
  uint32_t x;
  std::memcpy(&x, &f, 4);
  const uint16_t sign = static_cast<uint16_t>((x >> 16) & 0x8000);
  const uint32_t a = x & 0x7FFFFFFF;
  if (a >= 0x7F800000) return static_cast<uint16_t>(sign | 0x7C00 | (a > 0x7F800000 ? 0x200 : 0));
  if (a >= 0x477FF000) return static_cast<uint16_t>(sign | 0x7C00);  // 65520 and more
  if (a < 0x38800000) {  // below the smallest normal half: multiples of 2^-24
    float v;
    std::memcpy(&v, &a, 4);
    return static_cast<uint16_t>(sign | std::lrint(v * 16777216.0f));
  }
  uint32_t h = ((a >> 23) - 112) << 10 | (a & 0x7FFFFF) >> 13;
  const uint32_t rest = a & 0x1FFF;
  if (rest > 0x1000 || (rest == 0x1000 && (h & 1))) ++h;  // a carry moves into the exponent
  return static_cast<uint16_t>(sign | h);
}

inline float FromHalfBits(uint16_t h) {
  const uint32_t sign = static_cast<uint32_t>(h & 0x8000) << 16, e = (h >> 10) & 0x1F,
                 m = h & 0x3FF;
  if (e == 0) {
    const float v = static_cast<float>(m) * (1.0f / 16777216.0f);
    return sign ? -v : v;
  }
  const uint32_t bits = sign | (e == 31 ? 0x7F800000 | m << 13 : (e + 112) << 23 | m << 13);
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}

inline float RoundedToHalf(float v) {
  return FromHalfBits(HalfBits(v));
}

inline void ByteWriter::F16(float v) {
  U16(HalfBits(v));
}

inline float ByteReader::F16() {
  return FromHalfBits(U16());
}

}  // namespace screcog
