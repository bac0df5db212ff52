// Fast writing under load: the real main window, our target editor in the foreground, characters
// written with real pointer input (xdotool) along their stroke medians, one after the other with
// a pause of a quarter more than the writing pace between them (200 ms pace, 250 ms pauses): in
// the writing box, then over the editor in screen writing. Every 50 characters the process's
// memory (working set) and GDI objects; at the end what was written and what arrived, and the
// time from each character's last pen-up to its arrival in the editor.
//   stress.exe [box characters=300] [screen characters=50]   (in the ready-to-run folder, with
//   a display)
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "systap32.h"
#include "win_test_util.h"
#include "writing_rig.h"

using scvbench::Now;
using scvtest::PumpUntil;

namespace {

// Watches the editor's text from a thread of its own: the moment each character arrives.
class ArrivalWatch {
 public:
  explicit ArrivalWatch(HWND edit) : m_edit(edit), m_thread([this] { Run(); }) {}
  ~ArrivalWatch() {
    m_stop = true;
    m_thread.join();
  }
  std::vector<double> Arrivals() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_arrivals;
  }
  // The editor was emptied: what arrives from now on comes after what has arrived.
  void Emptied() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_before = m_arrivals.size();
  }

 private:
  void Run() {
    while (!m_stop) {
      DWORD_PTR length = 0;
      if (SendMessageTimeoutW(m_edit, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 500, &length)) {
        const double now = Now();
        std::lock_guard<std::mutex> hold(m_lock);
        while (m_arrivals.size() < m_before + length) m_arrivals.push_back(now);
      }
      Sleep(2);
    }
  }
  HWND m_edit;
  std::atomic<bool> m_stop{false};
  std::mutex m_lock;
  std::vector<double> m_arrivals;
  size_t m_before = 0;
  std::thread m_thread;
};

// The process's GDI objects. Wine answers GetGuiResources with 0; there the handle table is
// probed instead: a handle's low word is its place in the table, and a handle without the high
// word (the entry's type and generation) still names the entry.
unsigned long GdiObjects() {
  const DWORD counted = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  if (counted) return counted;
  unsigned long n = 0;
  for (uintptr_t low = 1; low <= 0xFFFF; ++low)
    if (GetObjectType(reinterpret_cast<HGDIOBJ>(low))) ++n;
  return n;
}

void Sample(int written, const char* phase) {
  PROCESS_MEMORY_COUNTERS memory = {};
  memory.cb = sizeof memory;
  GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
  std::printf("%s written=%d rss_mb=%.2f gdi=%lu\n", phase, written,
              static_cast<double>(memory.WorkingSetSize) / (1024.0 * 1024.0), GdiObjects());
  std::fflush(stdout);
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p / 100.0 * (v.size() - 1) + 0.5));
  return v[i];
}

// The pause after a character's last pen-up, the program's messages handled meanwhile.
void Pause(double penUp, double ms) {
  PumpUntil([&] { return Now() - penUp >= ms; }, static_cast<DWORD>(ms) + 1000);
}

}  // namespace

int main(int argc, char** argv) {
  const int boxCount = argc > 1 ? std::atoi(argv[1]) : 300;
  const int screenCount = argc > 2 ? std::atoi(argv[2]) : 50;
  scvbench::WritingRig rig;
  if (!rig.Start()) return 1;
  rig.settings.tempMouse = 600;  // room for a busy display between a press and its first move
  const double pause = rig.settings.writePace * 1.25;
  ArrivalWatch watch(rig.editor.edit);

  std::vector<double> penUps;
  Sample(0, "box");
  for (int n = 0; n < boxCount; ++n) {
    penUps.push_back(rig.WriteInBox(rig.paths[n % rig.paths.size()]));
    Pause(penUps.back(), pause);
    if ((n + 1) % 50 == 0) Sample(n + 1, "box");
  }
  PumpUntil([&] { return watch.Arrivals().size() >= penUps.size(); }, 10000);
  const size_t boxArrived = watch.Arrivals().size();

  // Screen writing: the writing window goes, the hooks take the pointer, each character is
  // written over the editor and ends with the pace.
  DestroyWindow(*rig.writing);
  scvtest::PumpFor(100);
  rig.settings.penState = 2;
  SetMessageWindow(*rig.bar);
  SetHook(TAP_HOOK_SET_ALL, 1);
  // The pointer helper's hook after the hook library's, so that it sees the swallowed events.
  scvtest::RealInput screenInput;
  // An empty editor again, its caret at the top: the board follows the caret, and over the
  // program's own windows a press is no writing.
  rig.editor.Prepare(L"");
  watch.Emptied();
  RECT edit;
  GetWindowRect(rig.editor.edit, &edit);
  for (int n = 0; n < screenCount; ++n) {
    const POINT at = {edit.left + 20 + (n % 3) * 120, edit.top + 40};
    penUps.push_back(rig.Write(screenInput, rig.paths[n % rig.paths.size()], at, 100, 100));
    Pause(penUps.back(), pause);
    if ((n + 1) % 50 == 0) Sample(n + 1, "screen");
  }
  PumpUntil([&] { return watch.Arrivals().size() >= penUps.size(); }, 10000);
  SetHook(TAP_HOOK_SET_ALL, 0);
  const std::vector<double> arrivals = watch.Arrivals();

  std::vector<double> delays;
  for (size_t i = 0; i < arrivals.size() && i < penUps.size(); ++i)
    delays.push_back(arrivals[i] - penUps[i]);
  std::printf("box_written=%d box_arrived=%zu screen_written=%d screen_arrived=%zu\n", boxCount,
              boxArrived, screenCount, arrivals.size() - boxArrived);
  std::printf("penup_to_arrival_ms p50=%.0f p90=%.0f p99=%.0f max=%.0f (pace %d ms included)\n",
              Percentile(delays, 50), Percentile(delays, 90), Percentile(delays, 99),
              Percentile(delays, 100), rig.settings.writePace);
  const std::wstring text = rig.editor.Text();
  char tail[256] = "";
  WideCharToMultiByte(CP_UTF8, 0, text.c_str() + (text.size() > 60 ? text.size() - 60 : 0), -1,
                      tail, sizeof tail - 1, nullptr, nullptr);
  std::printf("screen_text_chars=%zu last=%s\n", text.size(), tail);
  std::printf("pointer_steps=%d lost=%d\n", rig.steps, rig.lostSteps);
  return arrivals.size() == penUps.size() ? 0 : 1;
}
