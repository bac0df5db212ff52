// Another program that sends the main bar what any program could: hook records of its own
// making, UM_NOTIFY codes and numbers that are no pointers of the receiver's. Prints one line:
//   copydata=N consumed=M notify=K
// where M counts the records the receiver answered with anything but 0.
// Usage: e2e_hostile HWND [POINTER]   (HWND and POINTER decimal or 0x hex; POINTER is sent as
// UM_NOTIFY 100's lParam and as UM_NOTIFY 4's, as if it named memory of the receiver's)
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "scrivlet_shared.h"
#include "systap32.h"

namespace {

HWND g_target;
int g_copydata, g_consumed, g_notify;

void Record(ULONG_PTR kind, const void* data, DWORD size, WPARAM wParam) {
  COPYDATASTRUCT cds{kind, size, const_cast<void*>(data)};
  DWORD_PTR answer = 0;
  if (SendMessageTimeoutW(g_target, WM_COPYDATA, wParam, reinterpret_cast<LPARAM>(&cds),
                          SMTO_NORMAL, 2000, &answer)) {
    ++g_copydata;
    if (answer != 0) ++g_consumed;
  }
}

void Notify(WPARAM code, LPARAM lParam) {
  DWORD_PTR answer = 0;
  if (SendMessageTimeoutW(g_target, UM_NOTIFY, code, lParam, SMTO_NORMAL, 2000, &answer))
    ++g_notify;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  g_target = reinterpret_cast<HWND>(static_cast<uintptr_t>(strtoull(argv[1], nullptr, 0)));
  const LPARAM pointer = argc > 2 ? static_cast<LPARAM>(strtoull(argv[2], nullptr, 0)) : 0;
  if (!IsWindow(g_target)) return 1;
  // 10,000 mouse records: a press, moves over the whole screen, a release, again and again;
  // wParam as a sender might guess it.
  const WPARAM guesses[] = {0, reinterpret_cast<WPARAM>(g_target), 1, 0x53435654};
  srand(29);
  for (int i = 0; i < 10000; ++i) {
    const int step = i % 50;
    const uint32_t message = step == 0 ? WM_LBUTTONDOWN : step == 49 ? WM_LBUTTONUP : WM_MOUSEMOVE;
    TapMouseRecord r{message, rand() % 1024, rand() % 768, step == 49 ? 0u : MK_LBUTTON};
    Record(TAP_RECORD_MOUSE, &r, sizeof r, guesses[i % 4]);
  }
  // Random key records: every hot key is somewhere among them.
  for (int i = 0; i < 3000; ++i) {
    TapKeyRecord k{static_cast<uint16_t>(rand() % 256),
                   static_cast<uint32_t>(rand()) << 16 ^ static_cast<uint32_t>(rand())};
    Record(TAP_RECORD_KEY, &k, sizeof k, guesses[i % 4]);
  }
  // "The writing window has closed", "the signature window has closed", characters by pointer.
  Notify(UMN_WRITE_WINDOW_CLOSED, 0);
  Notify(UMN_SIGNATURE_CLOSED, 0);
  Notify(UMN_LIBRARY_CHAR, pointer);
  Notify(UMN_BOX_CHAR, pointer);
  Notify(UMN_SCREEN_CHAR, 0);
  PostMessageW(g_target, UM_NOTIFY, UMN_WRITE_WINDOW_CLOSED, 0);
  PostMessageW(g_target, UM_NOTIFY, UMN_LIBRARY_CHAR, pointer);
  std::printf("copydata=%d consumed=%d notify=%d\n", g_copydata, g_consumed, g_notify);
  return 0;
}
