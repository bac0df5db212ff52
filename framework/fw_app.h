// The application object: one per program, reached through CWinAppBase::Current(). Run() calls
// InitInstance, pumps messages until WM_QUIT and calls ExitInstance; a failed initialisation ends
// the program without the exit step, since nothing was set up that needs tearing down.
#pragma once
#include <windows.h>

#include <string>

namespace fw {

class CWnd;

class CWinAppBase {
 public:
  CWinAppBase();
  virtual ~CWinAppBase();
  CWinAppBase(const CWinAppBase&) = delete;
  CWinAppBase& operator=(const CWinAppBase&) = delete;

  static CWinAppBase* Current() { return s_current; }

  // WinMain's body: returns the process exit code.
  int Run(HINSTANCE instance);
  virtual bool InitInstance() = 0;
  // Returns the exit code; by default the code the quit message carried.
  virtual int ExitInstance() { return m_quitCode; }

  HINSTANCE Instance() const { return m_instance; }
  CWnd* GetMainWnd() const { return m_mainWnd; }
  void SetMainWnd(CWnd* wnd) { m_mainWnd = wnd; }
  const std::string& HelpPath() const { return m_helpPath; }
  void SetHelpPath(const std::string& path) { m_helpPath = path; }
  // The company name under which per-user registry settings would be kept.
  const std::string& RegistryKey() const { return m_registryKey; }
  void SetRegistryKey(const std::string& key) { m_registryKey = key; }

 protected:
  int m_quitCode = 0;

 private:
  static CWinAppBase* s_current;
  HINSTANCE m_instance = nullptr;
  CWnd* m_mainWnd = nullptr;
  std::string m_helpPath;
  std::string m_registryKey;
};

}  // namespace fw
