/*
 * Publishes one application object through a static pointer and drives its life: InitInstance, the
 * message loop, then ExitInstance.
 */
#include "fw_app.h"

namespace fw {

CWinAppBase* CWinAppBase::s_current = nullptr;

CWinAppBase::CWinAppBase() {
  s_current = this;
}

CWinAppBase::~CWinAppBase() {
  if (s_current == this) s_current = nullptr;
}

int CWinAppBase::Run(HINSTANCE instance) {
  m_instance = instance;
  if (!InitInstance()) return 0;
  MSG msg;
  // GetMessageA returns -1 on error, which also ends the loop.
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  m_quitCode = static_cast<int>(msg.wParam);
  return ExitInstance();
}

}  // namespace fw
