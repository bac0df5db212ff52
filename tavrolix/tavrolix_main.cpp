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
    appWindow_.CreateEx(0, fw::CWnd::DefaultClassName(), tvx::kApplicationTitle, WS_POPUP, 0, 0, 0,
                        0, nullptr, nullptr);
    form_ = std::make_unique<tvx::TMainForm>(settings_);
    if (!form_->Create(appWindow_)) return false;
    SetMainWnd(form_.get());
    form_->Show();
    return true;
  }
  int ExitInstance() override {
    form_.reset();
    return fw::CWinAppBase::ExitInstance();
  }

 private:
  tvx::RegistrySettings settings_;
  fw::CWnd appWindow_;
  std::unique_ptr<tvx::TMainForm> form_;
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  TavrolixApp app;
  return app.Run(instance);
}
