// How long a written character takes to reach the user's application: the real main window and
// its writing box, our target editor in the foreground, characters written with real pointer
// input (xdotool) along their stroke medians. For each character, the time from the pen-up that
// finishes it (the last stroke's release, plus the writing pace) to its arrival in the editor.
//   writing_latency.exe [characters=20]      (run in the ready-to-run folder, inside a display)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app_settings.h"
#include "bar/main_bar.h"
#include "profile.h"
#include "foreign_editor.h"
#include "pen_paths.h"
#include "real_input.h"
#include "screcog.h"
#include "writing/fix_write_wnd.h"
#include "writing/ink_store.h"

using scvtest::PumpUntil;

namespace {

double Now() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 20;
  const std::vector<scvtest::PenPath> paths = scvtest::LoadPenPaths();
  if (paths.empty()) {
    std::printf("pen-paths.txt missing\n");
    return 1;
  }
  scvtest::RealInput input;
  scvtest::ForeignEditor editor;
  if (!input.ok() || !editor.edit) {
    std::printf("no pointer hook or no editor\n");
    return 1;
  }
  SCInitRecognitionKernel();
  scv::MemoryProfile profile;
  scv::CAppSettings settings(profile, {0, 0, 1024, 768},
                             std::vector<std::string>(scv::kHotKeyCount));
  settings.writePace = 200;  // the shortest the settings allow: the pace itself is not measured
  settings.initX = 500;
  settings.initY = 20;
  scv::CInkStore store;
  std::unique_ptr<scv::CMainBar> bar(
      new scv::CMainBar(settings, store, LoadIcon(nullptr, IDI_APPLICATION)));
  bar->Create();
  ShowWindow(*bar, SW_SHOWNOACTIVATE);
  scv::CFixWriteWnd* writing = bar->WritingWindow();
  ShowWindow(*writing, SW_SHOWNOACTIVATE);
  writing->SetBoxCount(1);
  editor.Prepare(L"");
  input.MoveTo(1000, 740);

  HWND box = writing->Box(0);
  RECT client;
  GetClientRect(box, &client);
  std::vector<double> delays;
  for (int n = 0; n < count; ++n) {
    const auto& strokes = paths[n % paths.size()].strokes;
    const size_t before = editor.Text().size();
    double penUp = 0;
    for (const std::vector<POINT>& stroke : strokes) {
      for (size_t i = 0; i < stroke.size(); ++i) {
        POINT p = scvtest::PenPointInBox(stroke[i], client.right, client.bottom);
        ClientToScreen(box, &p);
        input.MoveTo(p.x, p.y);
        if (i == 0) input.Press();
      }
      input.Release();
      penUp = Now();
    }
    if (!PumpUntil([&] { return editor.Text().size() > before; }, 10000)) {
      std::printf("character %d did not arrive\n", n);
      return 1;
    }
    delays.push_back(Now() - penUp - settings.writePace);
  }
  std::vector<double> sorted = delays;
  std::sort(sorted.begin(), sorted.end());
  std::printf("characters=%d median_ms=%.1f worst_ms=%.1f best_ms=%.1f\n", count,
              sorted[sorted.size() / 2], sorted.back(), sorted.front());
  bar.reset();
  scv::WaitForBoxWorkers(5000);
  SCExitRecognitionKernel();
  return 0;
}
