#include "writing/recognition.h"

#include <atomic>
#include <cstring>

#include "screcog.h"
#include "scrivlet_shared.h"
#include "recognition_queue.h"
#include "writing/ink_store.h"

namespace scv {

namespace {

// The result a worker is delivering right now, and the screen slot being announced: UM_NOTIFY 3
// and 4 name these, and a message from anywhere else names something else.
std::atomic<const BoxResult*> g_boxDelivery{nullptr};
int g_screenDelivery = -1;

// Set by the worker whenever its queue runs empty.
HANDLE IdleEvent() {
  static const HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  return event;
}

// The one box worker, in the order the characters were finished. Never destroyed: StopBoxWorker
// joins it at exit; a process that never stops it ends with its worker waiting.
RecognitionQueue& BoxQueue() {
  static RecognitionQueue* const queue = new RecognitionQueue([] { SetEvent(IdleEvent()); });
  return *queue;
}

}  // namespace

void RecognizeOne(std::vector<int16_t> points, int matchRange, HWND mainWindow) {
  BoxQueue().Submit([points = std::move(points), matchRange, mainWindow] {
    BoxResult result = {};
    SCCharacterRecognize(points.data(), result.text, matchRange);
    // Synchronous: the main window has the set before the next character is recognised.
    g_boxDelivery.store(&result);
    SendMessageA(mainWindow, UM_NOTIFY, UMN_BOX_CHAR, reinterpret_cast<LPARAM>(&result));
    g_boxDelivery.store(nullptr);
  });
}

bool WaitForBoxWorkers(DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    // The worker may be waiting for this thread to take its message.
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    if (BoxQueue().Idle()) return true;
    const DWORD waited = GetTickCount() - start;
    if (waited >= timeoutMs) return false;
    HANDLE idle = IdleEvent();
    MsgWaitForMultipleObjects(1, &idle, FALSE, timeoutMs - waited, QS_SENDMESSAGE);
  }
}

void StopBoxWorker(DWORD timeoutMs) {
  // Closed first, so that nothing is queued meanwhile; the wait takes the worker's messages, so
  // the join does not wait on this thread.
  BoxQueue().Close();
  WaitForBoxWorkers(timeoutMs);
  BoxQueue().Stop();
}

void RecognizeAll(CInkStore& store, int matchRange, HWND mainWindow, CInkStore* slots) {
  // The gap rule splits characters whose strokes stand apart; their whole may read better.
  const int n = store.RejoinCharacters(
      store.MergeCharacters(), [matchRange](const std::vector<int16_t>& points) {
        return static_cast<double>(SCCharacterDistance(points.data(), matchRange));
      });
  for (int i = 0; i < n; ++i) {
    const std::vector<int16_t> points = store.PointBuffer(i);
    SCCharacterRecognize(points.data(), store.results[i], matchRange);
    if (slots && slots != &store)
      std::memcpy(slots->results[i], store.results[i], sizeof store.results[i]);
    g_screenDelivery = i;
    SendMessageA(mainWindow, UM_NOTIFY, UMN_SCREEN_CHAR, i);
    g_screenDelivery = -1;
  }
  store.Reset();
}

bool BoxResultInDelivery(LPARAM lParam) {
  return lParam != 0 && reinterpret_cast<const BoxResult*>(lParam) == g_boxDelivery.load();
}

bool ScreenResultInDelivery(LPARAM lParam) {
  return g_screenDelivery >= 0 && lParam == g_screenDelivery;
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
