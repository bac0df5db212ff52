// The tablet's data path from arbitrary serial bytes, ticks and switch changes: every tick sends
// at most two events, each an absolute move inside the range 14-bit coordinates can map to, and
// two events only as a withheld press followed by its release.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "pen_pkt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tvx::PenSwitches switches;
  tvx::PenPath path(switches);
  uint32_t now = 0;
  constexpr int32_t kMaxX = 16383 * 65535 / tvx::kTabletRange;
  constexpr int32_t kMinY = (tvx::kTabletRange - 16383) * 65535 / tvx::kTabletRange;
  size_t i = 0;
  while (i < size) {
    // A control byte: switch states, how many serial bytes follow, the time to the next tick.
    const uint8_t control = data[i++];
    switches.removeTremble = control & 1;
    switches.rightButton = control & 2;
    size_t chunk = (control >> 2) & 7;
    if (chunk > size - i) chunk = size - i;
    path.ReceiveData(data + i, chunk);
    i += chunk;
    now += (control >> 5) * 40u;
    const tvx::TickEvents e = path.HandlePenTick(now);
    if (e.count < 0 || e.count > 2) abort();
    for (int k = 0; k < e.count; ++k) {
      const tvx::MouseEvent& m = e.events[k];
      const uint32_t must = tvx::kEventMove | tvx::kEventAbsolute;
      if ((m.flags & must) != must) abort();
      if (m.x < 0 || m.x > kMaxX || m.y < kMinY || m.y > 65535) abort();
    }
    if (e.count == 2 &&
        (!(e.events[0].flags & tvx::kEventLeftDown) || !(e.events[1].flags & tvx::kEventLeftUp)))
      abort();
  }
  return 0;
}
