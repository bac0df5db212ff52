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
  enum : UINT { kCmdRKey = 101, kCmdRTremble, kCmdSetup, kCmdAbout, kCmdClose };
  // The form's controls.
  enum : int { kIdLabel1 = 201, kIdLabel2, kIdEdit1, kIdEdit2, kIdSpin1, kIdSpin2 };
  enum : int { kIdOk = IDOK, kIdCancel = IDCANCEL };
  // A press on the tray icon: wParam the button message, lParam the screen point.
  static constexpr UINT kTrayPress = WM_APP + 1;
  static constexpr UINT_PTR kTimer1 = 1;
  static constexpr UINT_PTR kTrayAnimation = 2;

  explicit TMainForm(SettingsStore& store);
  ~TMainForm() override;

  // Creates the form (hidden) owned by the application window and runs FormCreate: settings,
  // detection, polling. Show() afterwards puts it on the screen.
  bool Create(HWND applicationWindow);
  void Show();

  const TabletSettings& Settings() const { return settings_; }
  const std::string& Label1() const { return label1_; }
  bool TabletConnected() { return port_.Connected(); }
  bool RightButton() const { return switches_.rightButton; }
  bool RemoveTremble() const { return switches_.removeTremble; }
  bool TrayActive() const { return tray_ && tray_->Active(); }
  bool CountdownRunning() const { return timer1Enabled_; }

 protected:
  // The system's port names; overridden by tests that control the list.
  virtual bool ListPorts(std::vector<std::string>& names, std::string& error);
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void BuildControls();
  void SetLabel1(const std::string& text);
  void FormCreate();
  void StartPenPolling();
  void Timer1Timer();
  void TIcon1MouseDown(POINT pt);
  void Setup2Click();
  void Button4Click();
  void SpeedButton2Click();
  void RKeyClick();
  void RTrembleClick();
  void About2Click();
  void Close1Click();
  void FormClose();
  void FormDestroy();
  void UpdateMenuChecks();
  static void CALLBACK PenTimerTick(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR);

  SettingsStore& store_;
  TabletSettings settings_;
  PenSwitches switches_;
  PenPath path_{switches_};
  CommPortDriver port_;
  std::unique_ptr<TrayIcon> tray_;
  HMENU menu_ = nullptr;
  HWND appWindow_ = nullptr;
  HWND label1Wnd_ = nullptr, label2Wnd_ = nullptr, edit1_ = nullptr, edit2_ = nullptr;
  HWND spin1_ = nullptr, spin2_ = nullptr, okButton_ = nullptr, cancelButton_ = nullptr;
  fw::Font font_;
  std::string label1_;
  int countdown_ = 5;
  bool timer1Enabled_ = false;
  std::atomic<UINT> penTimer_{0};
  std::atomic<bool> inTick_{false};
  bool closed_ = false;
  uint8_t rxBuffer_[CommPortDriver::kInputBuffer];
};

}  // namespace tvx
