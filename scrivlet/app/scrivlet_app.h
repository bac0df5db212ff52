// CScrivletApp: the program's application object. It decides at start whether the program may
// run, creates the long-lived objects every window reaches through it (settings, erase window,
// ink store, main bar), runs the splash, and tears everything down in a fixed order at exit.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "fw_app.h"

namespace scv {

class CAppSettings;
class CBackWnd;
class CInkStore;
class CMainBar;
class CSplashDlg;
class PrivateProfile;

extern const char kAppCaption[];
extern const char kIniFileName[];  // "scrivlet.ini"

class CScrivletApp : public fw::CWinAppBase {
 public:
  CScrivletApp();
  ~CScrivletApp() override;

  bool InitInstance() override;
  int ExitInstance() override;

  CAppSettings* Settings() const { return m_settings; }
  CInkStore* InkStore() const { return m_inkStore; }
  CBackWnd* BackWnd() const { return m_backWnd; }
  CMainBar* MainBar() const { return m_mainBar; }
  HICON AppIcon() const { return m_icon; }

 private:
  // Another copy already runs: bring it forward and say so. True when one was found.
  static bool ActivateRunningCopy();

  HICON m_icon = nullptr;
  std::unique_ptr<PrivateProfile> m_profile;
  CAppSettings* m_settings = nullptr;
  CBackWnd* m_backWnd = nullptr;
  CInkStore* m_inkStore = nullptr;
  CMainBar* m_mainBar = nullptr;
  CSplashDlg* m_splash = nullptr;
};

// The one application object of the process.
CScrivletApp* TheApp();

}  // namespace scv
