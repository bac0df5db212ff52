// The rules of the tool windows that need no window: the balloon of the hint window, the naming
// and reuse of registered window classes. The windows in this folder draw and act on what these
// compute; the native tests check them against worked examples.
#pragma once
#include <cstdint>
#include <string>

#include "scv_rect.h"

namespace toolwin {

struct Spot {
  int x, y;
  bool operator==(const Spot& o) const { return x == o.x && y == o.y; }
};

// ---- hint balloon ----------------------------------------------------------------------------

// How many leading bytes of a hint text decide its wrap width: lines of about 25 bytes or fewer.
int HintWrapBytes(int textBytes);

// Where and how a balloon is drawn: window place and size in screen coordinates, the rest in the
// window's own coordinates.
struct HintBalloon {
  int tail;          // T: height of the tail
  int corner;        // M: width and height of the rounded corners' ellipse
  scv::Rect window;  // left, top, right, bottom on the screen (W + 1 by H + 1)
  bool above;        // the balloon sits above the button, tail at the bottom
  scv::Rect body;    // the rounded rectangle
  Spot baseA, baseB, tip;
  scv::Rect text;  // where the text is written
};

// `pointerX` and `button` on the screen, the measured text size (DT_WORDBREAK at the wrap width)
// and the desktop rectangle.
HintBalloon LayoutHintBalloon(int pointerX, const scv::Rect& button, int textWidth, int textHeight,
                              const scv::Rect& desktop);

// ---- window classes ----------------------------------------------------------------------------

// The attributes that make two registrations of a class name the same class.
struct ClassAttributes {
  unsigned style;
  uintptr_t cursor, brush, icon;
  bool operator==(const ClassAttributes& o) const {
    return style == o.style && cursor == o.cursor && brush == o.brush && icon == o.icon;
  }
};

enum class ClassStep {
  Reuse,            // a class of that name with exactly these attributes exists
  Register,         // no class of that name exists
  ReplaceIfUnused,  // one exists with other attributes: unregister it (if no window of it is
                    // left) and register anew; otherwise keep it as it is
};
// `existing` is null when no class of that name is registered in the module.
ClassStep DecideClassStep(const ClassAttributes* existing, const ClassAttributes& wanted);

// The generated name of an unnamed class: "Afx:%x:%x:%x:%x" of style, cursor, brush and icon.
std::string GeneratedClassName(const ClassAttributes& attributes);

// ---- dragging ----------------------------------------------------------------------------------

// A window dragged with the pointer: where its top-left corner goes, in screen coordinates. The
// corner goes as far as the pointer went since the press. Within bounds (a window that may not
// leave the screen) the corner stays inside them; a drag that goes step by step takes each move
// from where the last one left the corner, so a window held at an edge comes back as soon as the
// pointer turns, while a drag from the press keeps the pointer on the spot it took the window by.
class DragMove {
 public:
  enum class From { kPress, kLastStep };
  explicit DragMove(From from = From::kPress) : from_(from) {}
  // The corners allowed, edges included; the lower edge wins where they cross.
  void KeepWithin(const scv::Rect& corners);
  void Press(Spot corner, Spot pointer);
  // The corner for the pointer at `pointer`.
  Spot Follow(Spot pointer);
  void Release() { active_ = false; }
  bool Active() const { return active_; }

 private:
  Spot Bounded(Spot corner) const;
  From from_;
  bool active_ = false, bounded_ = false;
  scv::Rect bounds_{};
  Spot corner_{}, pointer_{};
};

}  // namespace toolwin
