// How long a written character takes to reach the user's application: the real main window and
// its writing box, our target editor in the foreground, characters written with real pointer
// input (xdotool) along their stroke medians. For each character, the time from the pen-up that
// finishes it (the last stroke's release, plus the writing pace) to its arrival in the editor.
//   writing_latency.exe [characters=20]      (run in the ready-to-run folder, inside a display)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "writing_rig.h"

using scvtest::PumpUntil;

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 20;
  scvbench::WritingRig rig;
  if (!rig.Start()) return 1;
  std::vector<double> delays;
  for (int n = 0; n < count; ++n) {
    const size_t before = rig.editor.Text().size();
    const double penUp = rig.WriteInBox(rig.paths[n % rig.paths.size()]);
    if (!PumpUntil([&] { return rig.editor.Text().size() > before; }, 10000)) {
      std::printf("character %d did not arrive\n", n);
      return 1;
    }
    // The pace itself is not measured.
    delays.push_back(scvbench::Now() - penUp - rig.settings.writePace);
  }
  std::vector<double> sorted = delays;
  std::sort(sorted.begin(), sorted.end());
  std::printf("characters=%d median_ms=%.1f worst_ms=%.1f best_ms=%.1f\n", count,
              sorted[sorted.size() / 2], sorted.back(), sorted.front());
  return 0;
}
