/*
 * Turns written characters into candidate texts along two paths. A finished box character gets a
 * detached worker with its own copy of the points, and tickets let the workers call the kernel and
 * report to the main window one after another; a screen run is recognised and reported in a loop
 * on the calling thread, which then resets the store.
 */
#include "writing/recognition.h"

#include <atomic>
#include <cstring>
#include <thread>

#include "screcog.h"
#include "scrivlet_shared.h"
#include "writing/ink_store.h"

namespace scv {

namespace {

// Tickets keep the workers in the order their characters were finished.
std::atomic<int> g_nextTicket{0};
// The ticket whose turn it is: worker 2 sleeps until 0 and 1 have each raised this by one.
std::atomic<int> g_serving{0};
std::atomic<int> g_running{0};

}  // namespace

void RecognizeOne(std::vector<int16_t> points, int matchRange, HWND mainWindow) {
  // Counted before the thread exists, so a wait begun right after this call already sees the
  // worker.
  ++g_running;
  const int ticket = g_nextTicket++;
  std::thread([points = std::move(points), matchRange, mainWindow, ticket] {
    while (g_serving.load() != ticket) Sleep(1);
    BoxResult result = {};
    SCCharacterRecognize(points.data(), result.text, matchRange);
    // Synchronous: the main window has the set before the next worker goes on.
    SendMessageA(mainWindow, UM_NOTIFY, UMN_BOX_CHAR, reinterpret_cast<LPARAM>(&result));
    ++g_serving;
    --g_running;
  }).detach();
}

bool WaitForBoxWorkers(DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (g_running.load() != 0) {
    if (GetTickCount() - start >= timeoutMs) return false;
    // A worker may be waiting for this thread to take its message.
    MSG msg;
    // Peeking handles sent messages inside the call and leaves posted ones queued.
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    Sleep(1);
  }
  return true;
}

void RecognizeAll(CInkStore& store, int matchRange, HWND mainWindow) {
  const int n = store.MergeCharacters();
  for (int i = 0; i < n; ++i) {
    const std::vector<int16_t> points = store.PointBuffer(i);
    SCCharacterRecognize(points.data(), store.results[i], matchRange);
    SendMessageA(mainWindow, UM_NOTIFY, UMN_SCREEN_CHAR, i);
  }
  store.Reset();
}

const char* ReRecognize(CInkStore& store) {
  const std::vector<int16_t> points = store.PointBuffer(0, false);
  SCReCharacterRecognize(points.data(), store.results[0]);
  return store.results[0];
}

CandidateSet CopyCandidates(const char* slot) {
  // Zeroed first: a slot with no NUL in its 514 bytes still ends in one, as the set has 516.
  CandidateSet set = {};
  if (slot) {
    const void* end = std::memchr(slot, 0, CInkStore::kResultSlotSize);
    const size_t n = end ? static_cast<size_t>(static_cast<const char*>(end) - slot)
                         : static_cast<size_t>(CInkStore::kResultSlotSize);
    std::memcpy(set.text, slot, n);
  }
  return set;
}

}  // namespace scv
