// Recognition requests: a finished box character is recognised on the one box worker, strictly
// in the order the characters were finished, and its candidate set is delivered to the main window
// with a synchronous UM_NOTIFY 4; a screen-writing run is merged and recognised on the
// user-interface thread (UM_NOTIFY 3 per character); re-recognition asks the kernel's second
// entry point for the last character.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

namespace scv {

class CInkStore;

// The candidate set delivered with UM_NOTIFY 4: each box request has a result buffer of its
// own, so a worker never writes into a slot the user-interface thread may be using.
struct BoxResult {
  char text[514];
};

// Queues one box character for the worker: `points` is the character's point buffer, copied
// from the store on the user-interface thread before the store was reset. Nothing is queued
// once the worker has stopped.
void RecognizeOne(std::vector<int16_t> points, int matchRange, HWND mainWindow);
// Waits (at most `timeoutMs`) until the worker has nothing queued or running, taking the
// messages it sends; true when it is idle.
bool WaitForBoxWorkers(DWORD timeoutMs);
// At exit: waits as WaitForBoxWorkers, then stops the worker and joins it (what is still queued
// is recognised first). No result is sent after it returns, and none is queued again.
void StopBoxWorker(DWORD timeoutMs);

// Screen writing: merges the run's characters, recognises each into its result slot, sends
// UM_NOTIFY 3 with its index, and resets the store. A run kept apart (`slots` the main window's
// store) has its results copied into that store's slots before each is announced.
void RecognizeAll(CInkStore& store, int matchRange, HWND mainWindow, CInkStore* slots = nullptr);

// Whether UM_NOTIFY 4's lParam is the result a box worker is delivering at this moment, and
// UM_NOTIFY 3's the slot screen writing is announcing: numbers another program sends are not.
bool BoxResultInDelivery(LPARAM lParam);
bool ScreenResultInDelivery(LPARAM lParam);

// Recognises character slot 0's records again with the second entry point, into result slot 0.
const char* ReRecognize(CInkStore& store);

// A candidate set from a result slot, as the main window keeps it: up to its NUL, at most the
// slot's size, in a buffer of 516 bytes.
struct CandidateSet {
  char text[516];
};
CandidateSet CopyCandidates(const char* slot);

}  // namespace scv
