// Little-endian byte writing and reading for the kernel's files (the model, the personal
// samples). The reader trusts its caller to ask Has() before reading.
#pragma once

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
  std::vector<uint8_t> bytes;
};

class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  bool Has(uint64_t n) const { return static_cast<uint64_t>(end_ - p_) >= n; }
  bool AtEnd() const { return p_ == end_; }
  uint8_t U8() { return *p_++; }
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
  // Bytes need no byte order: the largest table is copied in one go.
  void Bytes(void* out, size_t n) {
    std::memcpy(out, p_, n);
    p_ += n;
  }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

}  // namespace screcog
