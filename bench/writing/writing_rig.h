// What the writing benchmarks share: a millisecond clock, and the rig they write on (the pen
// paths, real pointer input, our target editor in the foreground, the recognition kernel, the
// settings at the shortest writing pace, the real main bar with one writing box), with a
// character drawn along its stroke medians.
#pragma once
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app_settings.h"
#include "bar/main_bar.h"
#include "foreign_editor.h"
#include "pen_paths.h"
#include "profile.h"
#include "real_input.h"
#include "screcog.h"
#include "writing/fix_write_wnd.h"
#include "writing/ink_store.h"
#include "writing/recognition.h"

namespace scvbench {

inline double Now() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

class WritingRig {
 public:
  // False, with what is missing said on stdout, when the rig cannot be set up.
  bool Start() {
    if (paths.empty()) {
      std::printf("pen-paths.txt missing\n");
      return false;
    }
    if (!input.ok() || !editor.edit) {
      std::printf("no pointer hook or no editor\n");
      return false;
    }
    SCInitRecognitionKernel();
    m_kernel = true;
    settings.writePace = 200;  // the shortest the settings allow
    settings.initX = 500;
    settings.initY = 20;
    bar.reset(new scv::CMainBar(settings, store, LoadIcon(nullptr, IDI_APPLICATION)));
    bar->Create();
    ShowWindow(*bar, SW_SHOWNOACTIVATE);
    writing = bar->WritingWindow();
    ShowWindow(*writing, SW_SHOWNOACTIVATE);
    writing->SetBoxCount(1);
    editor.Prepare(L"");
    input.MoveTo(1000, 740);
    return true;
  }
  ~WritingRig() {
    bar.reset();
    if (!m_kernel) return;
    // As the program at exit: the worker joined before the kernel goes.
    scv::StopBoxWorker(5000);
    SCExitRecognitionKernel();
  }

  // Draws one character with `pointer`, each point of the path placed in a width x height box
  // at `origin` on the screen; the moment of its last pen-up. Steps that never reached Windows'
  // input (xdotool not started, or its event not seen) are counted in `lostSteps`.
  double Write(scvtest::RealInput& pointer, const scvtest::PenPath& path, POINT origin, int width,
               int height) {
    double penUp = 0;
    for (const std::vector<POINT>& stroke : path.strokes) {
      for (size_t i = 0; i < stroke.size(); ++i) {
        const POINT p = scvtest::PenPointInBox(stroke[i], width, height);
        steps += i == 0 ? 2 : 1;
        if (!pointer.MoveTo(origin.x + p.x, origin.y + p.y)) ++lostSteps;
        if (i == 0 && !pointer.Press()) ++lostSteps;
      }
      ++steps;
      if (!pointer.Release()) ++lostSteps;
      penUp = Now();
    }
    return penUp;
  }
  // The same into the writing box.
  double WriteInBox(const scvtest::PenPath& path) {
    HWND box = writing->Box(0);
    RECT client;
    GetClientRect(box, &client);
    POINT origin = {0, 0};
    ClientToScreen(box, &origin);
    return Write(input, path, origin, client.right, client.bottom);
  }

  const std::vector<scvtest::PenPath> paths = scvtest::LoadPenPaths();
  scvtest::RealInput input;
  scvtest::ForeignEditor editor;
  scv::MemoryProfile profile;
  scv::CAppSettings settings{
      profile, {0, 0, 1024, 768}, std::vector<std::string>(scv::kHotKeyCount)};
  scv::CInkStore store;
  std::unique_ptr<scv::CMainBar> bar;
  scv::CFixWriteWnd* writing = nullptr;
  int steps = 0, lostSteps = 0;

 private:
  bool m_kernel = false;
};

}  // namespace scvbench
