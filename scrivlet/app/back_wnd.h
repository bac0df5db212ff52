// CBackWnd: the invisible erase window. Screen writing erases ink drawn straight on the desktop
// by showing and hiding this window over it; it exists from start-up to exit.
#pragma once
#include "fw_wnd.h"

namespace scv {

class CBackWnd : public fw::CWnd {
 public:
  bool Create();
};

}  // namespace scv
