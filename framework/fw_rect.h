// The program's rectangle at the Win32 edge: to and from RECT.
#pragma once
#include <windows.h>

#include "scv_rect.h"

namespace fw {

inline RECT ToRECT(const scv::Rect& r) {
  return RECT{r.left, r.top, r.right, r.bottom};
}
inline scv::Rect FromRECT(const RECT& r) {
  return scv::Rect{static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right),
                   static_cast<int>(r.bottom)};
}

}  // namespace fw
