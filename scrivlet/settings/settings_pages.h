// The settings sheets "参数设置": the writing pen page (ink width and colour, write pace,
// temporary-mouse delay, pen type) and the system page (code set, recognition range, start mode,
// continuous writing, learning dictionary, speech program), each the only page of its sheet.
#pragma once
#include <windows.h>

#include <vector>

#include "dialog_rules.h"
#include "fw_dialog.h"

namespace scv {

class CAppSettings;

class CPenPage : public fw::CPropertyPage {
 public:
  explicit CPenPage(CAppSettings& settings);

 protected:
  BOOL OnInitDialog() override;
  bool OnApply() override;
  INT_PTR DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowValues();
  void Paint(HDC dc);
  void PaintSwatch(HDC dc);
  void OnEdited(int control);
  void OnSpin(int spin, bool up);
  void OnLeftDown(POINT p);
  void OnMouseMove(POINT p);
  void Defaults();
  DelayValue& DelayOf(int control);
  RECT ControlRect(int control) const;

  CAppSettings& m_settings;
  int m_inkWidth, m_inkColor;
  DelayValue m_pace, m_mouse;
  int m_penType;
  bool m_hover = false;
  bool m_showing = false;  // our own SetDlgItemText is no user change
  RECT m_area = {}, m_swatch = {};
  std::vector<Rect> m_rows;
  HCURSOR m_penCursor = nullptr;
};

class CSystemPage : public fw::CPropertyPage {
 public:
  // `mainBar` receives UM_NOTIFY 2 after every apply.
  CSystemPage(CAppSettings& settings, HWND mainBar);

 protected:
  BOOL OnInitDialog() override;
  bool OnApply() override;
  INT_PTR DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowValues();

  CAppSettings& m_settings;
  HWND m_mainBar;
  int m_penState, m_sendState, m_continueWrite, m_startFixed, m_learn, m_codeSet, m_boardWnd;
  int m_chinese, m_digits, m_letters, m_speech;
};

enum class SettingsSheet { kPen, kSystem };
// Commands 32852 and 32789: runs the sheet modally over `mainBar`, or only brings the open one
// forward when it is already up.
void RunSettingsSheet(SettingsSheet which, HWND mainBar, CAppSettings& settings);

}  // namespace scv
