// CHintWnd: the light-yellow balloon with a tail that the hinted buttons show when the pointer
// rests on them. Never activated; drawn once per ShowHint (it does not repaint itself). One is
// shared by each family of hinted buttons, which decide when it shows.
#pragma once
#include <windows.h>

#include "fw_wnd.h"

namespace toolwin {

class CHintWnd : public fw::CWnd {
 public:
  enum { kRestDelay = 250, kDisplayTime = 3000 };

  CHintWnd();
  ~CHintWnd() override;

  // Sizes, places, shows and draws the balloon for a pointer at screen x `pointerX` over the
  // button whose screen rectangle is `button`; `text` is GBK.
  void ShowHint(int pointerX, const RECT& button, const char* text);
  void HideHint();

  int restDelay = kRestDelay;
  int displayTime = kDisplayTime;
};

}  // namespace toolwin
