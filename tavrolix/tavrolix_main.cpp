// Tavrolix, the pen-tablet driver: a hidden application window that carries the program's
// title, and the main form, which finds the tablet and then lives in the tray.
#include <windows.h>

#include "fw_app.h"
#include "main_form.h"
#include "reg_settings.h"

namespace {

class TavrolixApp : public fw::CWinAppBase {
 public:
  bool InitInstance() override {
    m_appWindow.CreateEx(0, fw::CWnd::DefaultClassName(), tvx::kApplicationTitle, WS_POPUP, 0, 0, 0,
                         0, nullptr, nullptr);
    m_form = std::make_unique<tvx::TMainForm>(m_settings);
    if (!m_form->Create(m_appWindow)) return false;
    SetMainWnd(m_form.get());
    m_form->Show();
    return true;
  }
  int ExitInstance() override {
    m_form.reset();
    return fw::CWinAppBase::ExitInstance();
  }

 private:
  tvx::RegistrySettings m_settings;
  fw::CWnd m_appWindow;
  std::unique_ptr<tvx::TMainForm> m_form;
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  TavrolixApp app;
  return app.Run(instance);
}
