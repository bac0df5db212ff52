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
  // Characters the font draws without ink are written in a font that draws them: pinyin readings
  // need every tone mark, and a CJK font may carry empty outlines for ǎ ǒ ǐ ǔ ǚ ǜ.
  bool fallbackFonts = false;
};

// Whether the font selected into `dc` draws `ch`: it has a glyph for it, and the glyph has ink.
bool FontDraws(HDC dc, wchar_t ch);
// A font as high as the one selected into `dc` that draws every character of the GBK `text` where
// that one leaves some without ink; null when it draws them all or no other face does. The caller
// deletes it.
HFONT CreateFallbackFont(HDC dc, const char* text, int len);

}  // namespace toolwin
