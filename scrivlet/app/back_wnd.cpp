/*
 * Makes a topmost child of the desktop window, created hidden and without size.
 */
#include "back_wnd.h"

namespace scv {

bool CBackWnd::Create() {
  return CreateEx(WS_EX_TRANSPARENT | WS_EX_TOPMOST, DefaultClassName(), "BackWnd", WS_CHILD, 0, 0,
                  0, 0, GetDesktopWindow(), nullptr);
}

}  // namespace scv
