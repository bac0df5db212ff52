// Our own push buttons: text and bitmap buttons that draw a one-pixel 3-D frame, follow the
// mouse with capture so a press can be cancelled by moving off, and post WM_COMMAND to their
// parent on a click; their hinted variants that show a balloon when the pointer rests on them;
// and the owner-drawn arrow button that opens a menu below itself.
#pragma once
#include <windows.h>

#include <string>

#include "popup_wnd.h"

namespace toolwin {

class CHintWnd;

// Press tracking and the click notification shared by the text and the bitmap button.
class CPressButton : public CPopupWnd {
 public:
  enum { kPressed = 1, kDisabled = 4 };
  unsigned State() const { return m_state; }
  bool Tracking() const { return m_tracking != 0; }

 protected:
  bool CreateButton(const char* cls, const char* text, DWORD style, const RECT& rect, HWND parent,
                    UINT id);
  virtual void Paint(HDC dc, const RECT& client) = 0;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // The frame and the light/dark swap of the pressed look.
  void PaintFrame(HDC dc, const RECT& client) const;

  unsigned m_state = 0;
  int m_tracking = 0;
};

class CPseudoButton : public CPressButton {
 public:
  bool Create(const char* text, DWORD style, const RECT& rect, HWND parent, UINT id);
  // Text and face colour; the face becomes the background brush of the class "PseudoButton".
  void SetColors(COLORREF text, COLORREF face);

 protected:
  void Paint(HDC dc, const RECT& client) override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  COLORREF m_textColour = 0;
  COLORREF m_faceColour = 0xC0C0C0;
};

class CPseudoBmpButton : public CPressButton {
 public:
  ~CPseudoBmpButton() override;
  bool Create(const char* text, DWORD style, const RECT& rect, HWND parent, UINT id);
  // Bitmap resources of this module by name; 0 when the normal one is missing, otherwise 1 when
  // the disabled one is absent (null) or loaded.
  int LoadBitmaps(const char* normal, const char* disabled);

 protected:
  void Paint(HDC dc, const RECT& client) override;

 private:
  void ReleaseBitmaps();
  HBITMAP m_normal = nullptr;
  HBITMAP m_disabled = nullptr;
};

// The hover machine of the hinted buttons, run before the button's own handling of each message.
// One balloon is shared by a family of buttons, created with its first member and destroyed
// with its last; the family's show-hints switch outlives them, so a button made later follows it.
struct HintFamily {
  CHintWnd* wnd = nullptr;
  int count = 0;
  int showHints = 1;
};

class HintHover {
 public:
  enum { kDisplayTimer = 1, kRestTimer = 2 };
  enum State { kResting = 0, kShowRequested = 1, kShown = 2, kTimedOut = 3, kPressedHovering = 4 };

  explicit HintHover(HintFamily& family);
  ~HintHover();
  HintHover(const HintHover&) = delete;
  HintHover& operator=(const HintHover&) = delete;

  void SetHint(int mode, UINT stringId);
  void SetHint(int mode, const char* text);
  void EnableHints(HWND button, int on);
  // Runs before the button's handling; `tracking` is the button's press tracking.
  void Before(HWND button, UINT msg, WPARAM wParam, LPARAM lParam, bool tracking);

  int HoverState() const { return m_hover; }
  // The text the balloon shows for this button.
  std::string HintText() const;
  CHintWnd* Balloon() const { return m_family.wnd; }

 private:
  void Reset();
  bool PointerOver(HWND button, POINT screen) const;

  HintFamily& m_family;
  int m_mode = 1;
  int m_hover = kResting;
  POINT m_last = {-1, -1};
  bool m_stored = false;
  UINT m_stringId = 0;
  std::string m_text;
};

// A button with a balloon hint; each instantiation is a family with one shared balloon.
template <class Button>
class HintedButton : public Button {
 public:
  HintedButton() : m_hover(Family()) {}
  void SetHint(int mode, UINT stringId) { m_hover.SetHint(mode, stringId); }
  void SetHint(int mode, const char* text) { m_hover.SetHint(mode, text); }
  void EnableHints(int on) { m_hover.EnableHints(this->m_hWnd, on); }
  // The family's switch, for an owner that holds none of its buttons (balloons already shown
  // stay until their time runs out).
  static void EnableFamilyHints(int on) { Family().showHints = on; }
  const HintHover& Hover() const { return m_hover; }
  static HintFamily& Family() {
    static HintFamily family;
    return family;
  }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    m_hover.Before(this->m_hWnd, msg, wParam, lParam, this->Tracking());
    return Button::WindowProc(msg, wParam, lParam);
  }

 private:
  HintHover m_hover;
};

class CHintButton : public HintedButton<CPseudoButton> {};
class CHintBmpButton : public HintedButton<CPseudoBmpButton> {};

// An owner-drawn system push button with a small triangle pointing right. Its parent draws it by
// passing WM_DRAWITEM on (the tool-window bases do this for their children).
class CArrowButton : public fw::CWnd {
 public:
  bool Create(const RECT& rect, HWND parent, UINT id);
  void DrawItem(const DRAWITEMSTRUCT& item);
  // Opens the first submenu of the menu resource at the button's lower left corner; returns the
  // chosen command, or 0 when the menu was dismissed. The caller dispatches it.
  UINT PopupMenuBelow(UINT menuId);
};

}  // namespace toolwin
