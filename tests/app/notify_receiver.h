// The main program's window as the shared libraries see it, for their Wine tests: a window of
// this thread that records every character notification (UM_NOTIFY, wParam 100) it is sent.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "real_input.h"
#include "scrivlet_shared.h"

namespace scvtest {

class NotifyReceiver {
 public:
  // A hidden window, or a visible one at (x, y) that never activates (an owner to place beside).
  explicit NotifyReceiver(bool visible = false, int x = 0, int y = 0, int w = 10, int h = 10) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ScvNotifyReceiver";
    RegisterClassA(&wc);
    hwnd = CreateWindowExA(visible ? WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE : 0, "ScvNotifyReceiver",
                           "receiver", WS_POPUP | (visible ? WS_VISIBLE : 0), x, y, w, h, nullptr,
                           nullptr, nullptr, nullptr);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~NotifyReceiver() { DestroyWindow(hwnd); }
  NotifyReceiver(const NotifyReceiver&) = delete;
  NotifyReceiver& operator=(const NotifyReceiver&) = delete;

  // Pumps this thread's messages until `n` notifications have arrived (5 s at most).
  bool WaitFor(size_t n) {
    return PumpUntil([&] { return texts.size() >= n; }, 5000);
  }

  HWND hwnd = nullptr;
  std::vector<std::string> texts;  // the 3 bytes of each notification

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == UM_NOTIFY && wParam == UMN_LIBRARY_CHAR) {
      auto* self = reinterpret_cast<NotifyReceiver*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
      char text[3];
      // The 3 bytes as the main bar takes them; a malformed text is kept as it came.
      if (self)
        self->texts.push_back(LibraryCharText(lParam, text) ? std::string(text, 3)
                                                            : "bad:" + std::to_string(lParam));
      return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
};

}  // namespace scvtest
