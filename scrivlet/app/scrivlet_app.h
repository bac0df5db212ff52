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

  CAppSettings* Settings() const;
  CInkStore* InkStore() const;
  CBackWnd* BackWnd() const;
  CMainBar* MainBar() const { return m_mainBar.get(); }
  HICON AppIcon() const { return m_icon; }

 private:
  // Another copy already runs: bring it forward and say so. True when one was found.
  static bool ActivateRunningCopy();

  // What the windows reach for the program's whole life, declared in the order it is made: it
  // goes the other way round, the splash and the erase window first, then the ink store, the
  // settings (writing every setting back) and last their file.
  struct Lasting {
    std::unique_ptr<PrivateProfile> profile;
    std::unique_ptr<CAppSettings> settings;
    std::unique_ptr<CInkStore> inkStore;
    std::unique_ptr<CBackWnd> backWnd;
    std::unique_ptr<CSplashDlg> splash;
  };

  HICON m_icon = nullptr;
  std::unique_ptr<Lasting> m_lasting;
  // Goes before all of that: its windows reach it, and the recognition worker, joined once the
  // bar has gone, still delivers into the ink store.
  std::unique_ptr<CMainBar> m_mainBar;
};

// The one application object of the process.
CScrivletApp* TheApp();

}  // namespace scv
