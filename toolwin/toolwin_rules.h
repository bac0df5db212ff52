// The rules of the tool windows that need no window: the balloon of the hint window, the naming
// and reuse of registered window classes. The windows in this folder draw and act on what these
// compute; the native tests check them against worked examples.
#pragma once
#include <cstdint>
#include <string>

namespace toolwin {

struct Box {
  int left, top, right, bottom;
  bool operator==(const Box& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};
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
  int tail;    // T: height of the tail
  int corner;  // M: width and height of the rounded corners' ellipse
  Box window;  // left, top, right, bottom on the screen (W + 1 by H + 1)
  bool above;  // the balloon sits above the button, tail at the bottom
  Box body;    // the rounded rectangle
  Spot baseA, baseB, tip;
  Box text;  // where the text is written
};

// `pointerX` and `button` on the screen, the measured text size (DT_WORDBREAK at the wrap width)
// and the desktop rectangle.
HintBalloon LayoutHintBalloon(int pointerX, const Box& button, int textWidth, int textHeight,
                              const Box& desktop);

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

}  // namespace toolwin
