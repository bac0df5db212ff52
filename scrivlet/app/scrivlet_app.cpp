#include "app/scrivlet_app.h"

#include <vector>

#include "app/back_wnd.h"
#include "app/data_notice.h"
#include "bar/main_bar.h"
#include "private_profile.h"
#include "bar/speech_link.h"
#include "fw_rect.h"
#include "fw_res.h"
#include "writing/ink_store.h"
#include "writing/recognition.h"
#include "res/resource.h"
#include "screcog.h"
#include "app_settings.h"
#include "splash/splash_dlg.h"
#include "systap32.h"
#include "user_data_folder.h"

namespace scv {

const char kAppCaption[] = "scrivlet";
const char kIniFileName[] = "scrivlet.ini";

// The lambda looks the settings up at each call, so it can be registered before they exist: it
// gives null until InitInstance has made them and again once ExitInstance has cleared the pointer.
CScrivletApp::CScrivletApp() {
  // The tool windows reach the settings through their base.
  toolwin::SetSettingsSource(
      []() -> CAppSettings* { return TheApp() ? TheApp()->Settings() : nullptr; });
}
CScrivletApp::~CScrivletApp() = default;

CScrivletApp* TheApp() {
  return static_cast<CScrivletApp*>(fw::CWinAppBase::Current());
}

namespace {
// Held by the running copy from its first step to its exit. The window search alone lets two
// copies started at the same instant both run: neither has its window yet.
const char kInstanceMutexName[] = "Local\\Scrivlet.Instance";
HANDLE g_instanceMutex = nullptr;
// How long a second copy waits for the first one's main bar to appear.
const DWORD kFirstCopyWaitMs = 15000;
// What a second copy says before it ends.
const char kAlreadyRunning[] = "青笺墨客已经启动,请点确定";

HWND FindRunningCopy() {
  // The platform compares window titles without regard to case; so does this search.
  for (HWND w = FindWindowExA(nullptr, nullptr, "ZaveDedAdo", nullptr); w;
       w = FindWindowExA(nullptr, w, "ZaveDedAdo", nullptr)) {
    char title[64];
    GetWindowTextA(w, title, sizeof title);
    if (lstrcmpiA(title, "scrivlet") == 0) return w;
  }
  return nullptr;
}
}  // namespace

bool CScrivletApp::ActivateRunningCopy() {
  HWND found = FindRunningCopy();
  if (!found && !g_instanceMutex) {
    g_instanceMutex = CreateMutexA(nullptr, TRUE, kInstanceMutexName);
    if (g_instanceMutex && GetLastError() == ERROR_ALREADY_EXISTS) {
      // Another copy is running or just starting: wait for its main bar, or take over when it
      // has ended meanwhile (its mutex is then ours).
      bool owned = false;
      for (const DWORD start = GetTickCount(); !found && !owned;) {
        const DWORD wait = WaitForSingleObject(g_instanceMutex, 20);
        owned = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
        if (!owned) found = FindRunningCopy();
        if (!found && !owned && GetTickCount() - start >= kFirstCopyWaitMs) {
          // A first copy that is still starting and shows no window: this one stays out.
          CloseHandle(g_instanceMutex);
          g_instanceMutex = nullptr;
          MessageBoxA(nullptr, kAlreadyRunning, kAppCaption, MB_OK);
          return true;
        }
      }
    }
  }
  if (!found) return false;
  if (g_instanceMutex) {
    CloseHandle(g_instanceMutex);
    g_instanceMutex = nullptr;
  }
  HWND popup = GetLastActivePopup(found);
  // Minimised, or hidden with its icon in the tray: it comes back as from its own restore.
  DWORD_PTR answer = 0;
  if (IsIconic(found) || !IsWindowVisible(found))
    SendMessageTimeoutA(found, WM_SYSCOMMAND, SC_RESTORE, 0, SMTO_ABORTIFHUNG, 5000, &answer);
  SetForegroundWindow(popup);
  MessageBoxA(nullptr, kAlreadyRunning, kAppCaption, MB_OK);
  return true;
}

bool CScrivletApp::InitInstance() {
  if (GetSystemMetrics(SM_DBCSENABLED) == 0)
    MessageBoxA(nullptr, "Please start Chinese system first!", kAppCaption, MB_ICONINFORMATION);

  if (ActivateRunningCopy()) {
    PostQuitMessage(0);
    return false;
  }

  m_icon = static_cast<HICON>(
      LoadImageA(Instance(), MAKEINTRESOURCEA(IDI_APP), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));

  RECT desktop;
  GetWindowRect(GetDesktopWindow(), &desktop);
  std::vector<std::string> hotKeyNames;
  for (int i = 0; i < kHotKeyCount; ++i)
    hotKeyNames.push_back(fw::LoadResString(IDS_HOTKEY_FIRST + i));
  m_lasting = std::make_unique<Lasting>();
  Lasting& l = *m_lasting;
  l.profile = std::make_unique<PrivateProfile>(userdata::UserDataPath(kIniFileName));
  l.settings = std::make_unique<CAppSettings>(*l.profile, fw::FromRECT(desktop), hotKeyNames);

  l.backWnd = std::make_unique<CBackWnd>();
  l.backWnd->Create();

  char cwd[256] = "";
  GetCurrentDirectoryA(255, cwd);
  l.settings->workDir = cwd;
  l.settings->helpDir = l.settings->workDir + "\\" + "HELP";
  SetHelpPath(l.settings->helpDir);

  l.inkStore = std::make_unique<CInkStore>();

  SetRegistryKey("Oru Ltd");

  SCInitRecognitionKernel();
  SCUsePersonalSamples(l.settings->learnFlag);

  m_mainBar = std::make_unique<CMainBar>(*l.settings, *l.inkStore, m_icon);
  m_mainBar->Create();
  SetMainWnd(m_mainBar.get());

  l.splash = std::make_unique<CSplashDlg>();
  l.splash->SetNotifyWindow(m_mainBar->GetSafeHwnd());
  l.splash->Start();

  ShowWindow(m_mainBar->GetSafeHwnd(), SW_SHOWNORMAL);
  SetMessageWindow(m_mainBar->GetSafeHwnd());

  if (l.settings->parlivoFlag != 0) StartSpeechProgram();
  // Told once, with the bar on the screen: a model or learned data missing, damaged or unreadable.
  TellAboutDataFiles(m_mainBar->GetSafeHwnd(), QueryDataFileStates());
  return true;
}

CAppSettings* CScrivletApp::Settings() const {
  return m_lasting ? m_lasting->settings.get() : nullptr;
}
CInkStore* CScrivletApp::InkStore() const {
  return m_lasting ? m_lasting->inkStore.get() : nullptr;
}
CBackWnd* CScrivletApp::BackWnd() const {
  return m_lasting ? m_lasting->backWnd.get() : nullptr;
}

int CScrivletApp::ExitInstance() {
  if (m_icon) DestroyIcon(m_icon);
  m_icon = nullptr;
  SetMainWnd(nullptr);
  m_mainBar.reset();
  // The box worker may still be recognising: the kernel and the store stay until it is joined.
  StopBoxWorker(5000);
  m_lasting.reset();
  SCExitRecognitionKernel();
  StopSpeechProgram();
  if (g_instanceMutex) {
    ReleaseMutex(g_instanceMutex);
    CloseHandle(g_instanceMutex);
    g_instanceMutex = nullptr;
  }
  return m_quitCode;
}

}  // namespace scv
