// The tablet driver's one window: the small stay-on-top form that shows the outcome of the
// tablet search with a countdown and doubles as the work-area dialog, the tray icon with its
// menu, the settings, and the fast periodic timer that moves the pointer from the pen packets.
#pragma once
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "comm_port.h"
#include "fw_gdi.h"
#include "fw_wnd.h"
#include "pen_pkt.h"
#include "tablet_rules.h"
#include "tray_icon.h"

namespace tvx {

extern const char kFormCaption[];
extern const char kApplicationTitle[];

class TMainForm : public fw::CWnd {
 public:
  // Tray menu commands (WM_COMMAND ids of the form).
  enum : UINT { kCmdRightButton = 101, kCmdRemoveTremble, kCmdSetup, kCmdAbout, kCmdClose };
  // The form's controls.
  enum : int {
    kIdStatus = 201,
    kIdYCaption,
    kIdWorkAreaX,
    kIdWorkAreaY,
    kIdWorkAreaXSpin,
    kIdWorkAreaYSpin
  };
  enum : int { kIdOk = IDOK, kIdCancel = IDCANCEL };
  // A press on the tray icon: wParam the button message, lParam the screen point.
  static constexpr UINT kTrayPress = WM_APP + 1;
  static constexpr UINT_PTR kCountdownTimer = 1;
  static constexpr UINT_PTR kTrayAnimation = 2;

  explicit TMainForm(SettingsStore& store);
  ~TMainForm() override;

  // Creates the form (hidden) owned by the application window and starts up: settings,
  // detection, polling (StartUp). Show() afterwards puts it on the screen.
  bool Create(HWND applicationWindow);
  void Show();

  const TabletSettings& Settings() const { return m_settings; }
  const std::string& StatusText() const { return m_statusText; }
  bool TabletConnected() { return m_port.Connected(); }
  bool RightButton() const { return m_switches.rightButton; }
  bool RemoveTremble() const { return m_switches.removeTremble; }
  bool TrayActive() const { return m_tray && m_tray->Active(); }
  bool CountdownRunning() const { return m_countdownRunning; }

 protected:
  // The system's port names; overridden by tests that control the list.
  virtual bool ListPorts(std::vector<std::string>& names, std::string& error);
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void BuildControls();
  void SetStatus(const std::string& text);
  void StartUp();
  void StartPenPolling();
  void CountdownTick();
  void ShowTrayMenu(POINT pt);
  void ShowWorkAreaDialog();
  void AcceptWorkArea();
  void CancelWorkArea();
  void ToggleRightButton();
  void ToggleRemoveTremble();
  void ShowVersionInfo();
  void RequestClose();
  void SaveOnClose();
  void ShutDown();
  void UpdateMenuChecks();
  static void CALLBACK PenTimerTick(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR);

  SettingsStore& m_store;
  TabletSettings m_settings;
  PenSwitches m_switches;
  PenPath m_path{m_switches};
  CommPortDriver m_port;
  std::unique_ptr<TrayIcon> m_tray;
  HMENU m_menu = nullptr;
  HWND m_appWindow = nullptr;
  HWND m_status = nullptr, m_yCaption = nullptr, m_workAreaX = nullptr, m_workAreaY = nullptr;
  HWND m_workAreaXSpin = nullptr, m_workAreaYSpin = nullptr, m_cancelButton = nullptr;
  fw::Font m_font;
  std::string m_statusText;
  int m_countdown = 5;
  bool m_countdownRunning = false;
  std::atomic<UINT> m_penTimer{0};
  std::atomic<bool> m_inTick{false};
  bool m_closed = false;
  uint8_t m_rxBuffer[CommPortDriver::kInputBuffer];
};

}  // namespace tvx
