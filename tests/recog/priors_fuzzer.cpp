// Arbitrary tables behind a well-formed header (right magic and version, the payload's size and
// checksum): the reader must refuse what does not add up without reading beyond the data, and
// whatever it accepts must answer every question within its ranges.
#include <cstdint>
#include <cstring>
#include <vector>

#include "screcog_model.h"
#include "screcog_priors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using screcog::Priors;
  if (size < 6) return 0;
  const size_t payload = size - 6;
  std::vector<uint8_t> file(32 + payload);
  std::memcpy(file.data(), "SCVPRIOR", 8);
  auto put = [&](size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) file[at + k] = static_cast<uint8_t>(v >> (8 * k));
  };
  // The counts from the input's first bytes, small enough to add up now and then.
  const uint32_t chars = data[0] | data[1] << 8, firsts = data[2] | data[3] << 8;
  const uint32_t pairs = data[4] | data[5] << 8;
  std::memcpy(file.data() + 32, data + 6, payload);
  put(8, Priors::kVersion);
  put(12, static_cast<uint32_t>(payload));
  put(16, screcog::Crc32(file.data() + 32, payload));
  put(20, chars);
  put(24, firsts);
  put(28, pairs);
  std::string error;
  const auto priors = Priors::FromMemory(file.data(), file.size(), &error);
  if (!priors) return 0;
  for (uint32_t code : {0x0000u, 0x8140u, 0xB0A1u, 0xFEFEu, 0xFFFFu}) {
    if (!(priors->RarityNats(static_cast<uint16_t>(code)) >= 0)) __builtin_trap();
    if (!(priors->LiftNats(static_cast<uint16_t>(code), 0xB0A1) >= 0)) __builtin_trap();
  }
  return 0;
}
