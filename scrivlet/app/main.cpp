// The program's entry point: the one application object runs start-up, the loop and exit.
#include <windows.h>

#include "app/scrivlet_app.h"

static scv::CScrivletApp theApp;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  return theApp.Run(instance);
}
