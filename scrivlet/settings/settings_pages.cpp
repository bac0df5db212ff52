#include "settings_pages.h"

#include <commctrl.h>

#include <cstdio>
#include <string>

#include "app/scrivlet_app.h"
#include "app_settings.h"
#include "bar/speech_link.h"
#include "fw_gdi.h"
#include "fw_res.h"
#include "popup_wnd.h"
#include "bar/writing_target_guard.h"
#include "res/resource.h"
#include "scrivlet_shared.h"
#include "screcog.h"
#include "settings_schema.h"

namespace scv {

namespace {

// "缺省值" gives what a new settings file starts with.
constexpr int kDefaultInkWidth = SettingDefault(ini::kPenTrack, "PenWidth");
constexpr int kDefaultInkColor = SettingDefault(ini::kPenTrack, "PenColor");
constexpr int kDefaultPace = SettingDefault(ini::kVizParam, "WritePace");
constexpr int kDefaultMouse = SettingDefault(ini::kVizParam, "TempMouse");
constexpr int kDefaultMatchRange = SettingDefault(ini::kVizParam, "MatchRange");

std::string ItemText(HWND dlg, int control) {
  char text[64] = {};
  GetDlgItemTextA(dlg, control, text, sizeof text);
  return text;
}

bool Checked(HWND dlg, int control) {
  return IsDlgButtonChecked(dlg, control) == BST_CHECKED;
}

void Check(HWND dlg, int control, int on) {
  CheckDlgButton(dlg, control, on ? BST_CHECKED : BST_UNCHECKED);
}

void RangeMessage(HWND owner, ValueRange range) {
  char text[64];
  std::snprintf(text, sizeof text, "Please select number from %d to %d", range.low, range.high);
  MessageBoxA(owner, text, kAppCaption, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

CPenPage::CPenPage(CAppSettings& settings)
    : fw::CPropertyPage(IDD_PEN_PAGE),
      m_settings(settings),
      m_inkWidth(settings.penWidth),
      m_inkColor(settings.penColor),
      m_pace(settings.writePace, kWritePaceRange),
      m_mouse(settings.tempMouse, kTempMouseRange),
      m_penType(settings.brushPen) {}

RECT CPenPage::ControlRect(int control) const {
  RECT r = {};
  HWND item = GetDlgItem(m_hWnd, control);
  GetWindowRect(item, &r);
  MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

BOOL CPenPage::OnInitDialog() {
  m_inkWidth = m_settings.penWidth;
  m_inkColor = m_settings.penColor;
  m_pace.Set(m_settings.writePace);
  m_mouse.Set(m_settings.tempMouse);
  m_penCursor = LoadCursorA(GetModuleHandleA(nullptr), "PENHAND");
  m_area = ControlRect(IDC_PEN_WIDTH_AREA);
  m_rows = WidthRows({m_area.left, m_area.top, m_area.right, m_area.bottom});
  m_swatch = ControlRect(IDC_PEN_SWATCH);
  SendDlgItemMessageA(m_hWnd, IDC_PEN_PACE, EM_LIMITTEXT, 4, 0);
  SendDlgItemMessageA(m_hWnd, IDC_PEN_MOUSE, EM_LIMITTEXT, 4, 0);
  SendDlgItemMessageA(m_hWnd, IDC_PEN_PACE_SPIN, UDM_SETRANGE32, kWritePaceRange.low,
                      kWritePaceRange.high);
  SendDlgItemMessageA(m_hWnd, IDC_PEN_MOUSE_SPIN, UDM_SETRANGE32, kTempMouseRange.low,
                      kTempMouseRange.high);
  ShowValues();
  return TRUE;
}

void CPenPage::ShowValues() {
  m_showing = true;
  SetDlgItemTextA(m_hWnd, IDC_PEN_PACE, m_pace.Text().c_str());
  SetDlgItemTextA(m_hWnd, IDC_PEN_MOUSE, m_mouse.Text().c_str());
  m_showing = false;
  SendDlgItemMessageA(m_hWnd, IDC_PEN_PACE_SPIN, UDM_SETPOS32, 0, m_pace.Value());
  SendDlgItemMessageA(m_hWnd, IDC_PEN_MOUSE_SPIN, UDM_SETPOS32, 0, m_mouse.Value());
  CheckRadioButton(m_hWnd, IDC_PEN_SIMPLE, IDC_PEN_BRUSH_COLORS, IDC_PEN_SIMPLE + m_penType);
}

DelayValue& CPenPage::DelayOf(int control) {
  return control == IDC_PEN_PACE || control == IDC_PEN_PACE_SPIN ? m_pace : m_mouse;
}

void CPenPage::OnEdited(int control) {
  if (m_showing) return;
  DelayValue& delay = DelayOf(control);
  if (!delay.Edited(ItemText(m_hWnd, control))) {
    // A non-digit: the edit shows the value it had, the caret at its end.
    m_showing = true;
    SetDlgItemTextA(m_hWnd, control, delay.Text().c_str());
    m_showing = false;
    SendDlgItemMessageA(m_hWnd, control, EM_SETSEL, 4, 4);
    return;
  }
  SetModified();
}

void CPenPage::OnSpin(int spin, bool up) {
  // The edits first: a value out of range gives way to the last one in range.
  m_pace.Settle();
  m_mouse.Settle();
  SendDlgItemMessageA(m_hWnd, IDC_PEN_PACE_SPIN, UDM_SETPOS32, 0, m_pace.Value());
  SendDlgItemMessageA(m_hWnd, IDC_PEN_MOUSE_SPIN, UDM_SETPOS32, 0, m_mouse.Value());
  DelayValue& delay = DelayOf(spin);
  const int value = SpinStep(delay.Value(), up, delay.Range());
  if (value != delay.Value()) {
    delay.Set(value);
    SetModified();
  }
  ShowValues();
}

void CPenPage::OnLeftDown(POINT p) {
  const int row = WidthRowAt(m_rows, p.x, p.y);
  if (row >= 0 && row + 1 != m_inkWidth) {
    m_inkWidth = row + 1;
    InvalidateRect(m_hWnd, &m_area, TRUE);
    SetModified();
    return;
  }
  if (!PtInRect(&m_swatch, p)) return;
  static COLORREF custom[16];
  CHOOSECOLORA choose = {};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = m_hWnd;
  choose.rgbResult = static_cast<COLORREF>(m_inkColor);
  choose.lpCustColors = custom;
  choose.Flags = CC_RGBINIT;
  if (ChooseColorA(&choose) && static_cast<int>(choose.rgbResult) != m_inkColor) {
    m_inkColor = static_cast<int>(choose.rgbResult);
    InvalidateRect(m_hWnd, &m_area, TRUE);
    InvalidateRect(m_hWnd, &m_swatch, TRUE);
    SetModified();
  }
}

void CPenPage::OnMouseMove(POINT p) {
  const bool over = PtInRect(&m_swatch, p) != FALSE;
  if (over == m_hover) return;
  m_hover = over;
  if (over) {
    TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, m_hWnd, 0};
    TrackMouseEvent(&track);
  }
  fw::ClientDC dc(m_hWnd);
  PaintSwatch(dc);
}

void CPenPage::PaintSwatch(HDC dc) {
  toolwin::DrawDoubleFrame(dc, m_swatch, m_hover ? 1 : 0);
  RECT inner = m_swatch;
  InflateRect(&inner, -2, -2);
  fw::Brush ink(CreateSolidBrush(static_cast<COLORREF>(m_inkColor)));
  FillRect(dc, &inner, ink);
}

void CPenPage::Paint(HDC dc) {
  toolwin::DrawFrame(dc, m_area, 0);
  for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
    const Rect& row = m_rows[i];
    const int top = (row.top + row.bottom) / 2 - i / 2;
    RECT line = {row.left, top, row.right, top + i + 1};
    fw::Brush ink(CreateSolidBrush(static_cast<COLORREF>(m_inkColor)));
    FillRect(dc, &line, ink);
  }
  if (m_inkWidth >= 1 && m_inkWidth <= static_cast<int>(m_rows.size())) {
    const Rect& row = m_rows[m_inkWidth - 1];
    fw::Pen dotted(CreatePen(PS_DOT, 1, RGB(0, 0, 0)));
    fw::SelectGuard pen(dc, dotted);
    fw::SelectGuard hollow(dc, GetStockObject(NULL_BRUSH));
    SetBkMode(dc, TRANSPARENT);
    Rectangle(dc, row.left - 2, row.top - 2, row.right + 2, row.bottom + 2);
  }
  PaintSwatch(dc);
}

void CPenPage::Defaults() {
  m_inkWidth = kDefaultInkWidth;
  m_inkColor = kDefaultInkColor;
  m_pace.Set(kDefaultPace);
  m_mouse.Set(kDefaultMouse);
  InvalidateRect(m_hWnd, nullptr, TRUE);
  ShowValues();
  SetModified();
}

bool CPenPage::OnApply() {
  m_pace.Edited(ItemText(m_hWnd, IDC_PEN_PACE));
  m_mouse.Edited(ItemText(m_hWnd, IDC_PEN_MOUSE));
  bool ok = true;
  if (!m_pace.Settle()) {
    RangeMessage(m_hWnd, kWritePaceRange);
    ok = false;
  }
  if (!m_mouse.Settle()) {
    RangeMessage(m_hWnd, kTempMouseRange);
    ok = false;
  }
  if (!ok) {
    // Nothing is stored; the sheet stays so the restored values can be seen and confirmed.
    ShowValues();
    return false;
  }
  for (int i = 0; i < 3; ++i)
    if (Checked(m_hWnd, IDC_PEN_SIMPLE + i)) m_penType = i;
  m_settings.penWidth = m_inkWidth;
  m_settings.penColor = m_inkColor;
  m_settings.writePace = m_pace.Value();
  m_settings.tempMouse = m_mouse.Value();
  m_settings.brushPen = m_penType;
  // What the user confirmed survives a crash or a killed session.
  m_settings.Save();
  SetModified(false);
  return true;
}

INT_PTR CPenPage::DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      fw::PaintDC dc(m_hWnd);
      Paint(dc);
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      if ((id == IDC_PEN_PACE || id == IDC_PEN_MOUSE) && code == EN_CHANGE) {
        OnEdited(id);
        return TRUE;
      }
      if (id == IDC_PEN_DEFAULTS && code == BN_CLICKED) {
        Defaults();
        return TRUE;
      }
      if (id >= IDC_PEN_SIMPLE && id <= IDC_PEN_BRUSH_COLORS && code == BN_CLICKED) {
        SetModified();
        return TRUE;
      }
      break;
    }
    case WM_NOTIFY: {
      const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (hdr->code == static_cast<UINT>(UDN_DELTAPOS) &&
          (hdr->idFrom == IDC_PEN_PACE_SPIN || hdr->idFrom == IDC_PEN_MOUSE_SPIN)) {
        const NMUPDOWN* spin = reinterpret_cast<const NMUPDOWN*>(lParam);
        OnSpin(static_cast<int>(hdr->idFrom), spin->iDelta > 0);
        // The bar's own step is replaced by ours.
        SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, TRUE);
        return TRUE;
      }
      break;
    }
    case WM_LBUTTONDOWN:
      OnLeftDown({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return TRUE;
    case WM_MOUSEMOVE:
      OnMouseMove({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return TRUE;
    case WM_MOUSELEAVE:
      OnMouseMove({-1, -1});
      return TRUE;
    case WM_SETCURSOR: {
      POINT p;
      GetCursorPos(&p);
      ScreenToClient(m_hWnd, &p);
      if (reinterpret_cast<HWND>(wParam) == m_hWnd && m_penCursor &&
          WidthRowAt(m_rows, p.x, p.y) >= 0) {
        SetCursor(m_penCursor);
        SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, TRUE);
        return TRUE;
      }
      break;
    }
  }
  return fw::CPropertyPage::DialogProc(msg, wParam, lParam);
}

CSystemPage::CSystemPage(CAppSettings& settings, HWND mainBar)
    : fw::CPropertyPage(IDD_SYSTEM_PAGE), m_settings(settings), m_mainBar(mainBar) {}

BOOL CSystemPage::OnInitDialog() {
  m_penState = m_settings.penState;
  m_sendState = m_settings.sendState;
  m_continueWrite = m_settings.continueWrite;
  m_startFixed = m_settings.screenOrFix;
  m_learn = m_settings.learnFlag;
  m_speech = m_settings.parlivoFlag;
  m_boardWnd = m_settings.boardWnd;
  m_codeSet = m_settings.codeFlag;
  m_chinese = (m_settings.matchRange & 1) != 0;
  m_digits = (m_settings.matchRange & 2) != 0;
  m_letters = (m_settings.matchRange & 4) != 0;
  ShowValues();
  return TRUE;
}

void CSystemPage::ShowValues() {
  Check(m_hWnd, IDC_SYS_GBK, m_codeSet == 0);
  Check(m_hWnd, IDC_SYS_GB, m_codeSet == 1);
  Check(m_hWnd, IDC_SYS_CHINESE, m_chinese);
  Check(m_hWnd, IDC_SYS_DIGITS, m_digits);
  Check(m_hWnd, IDC_SYS_LETTERS, m_letters);
  Check(m_hWnd, IDC_SYS_START_FIXED, m_startFixed);
  Check(m_hWnd, IDC_SYS_CONTINUE, m_continueWrite);
  Check(m_hWnd, IDC_SYS_LEARN, m_learn);
  Check(m_hWnd, IDC_SYS_SPEECH, m_speech);
}

bool CSystemPage::OnApply() {
  SetModified(false);
  // A code set without a radio of its own (the stored 2) stays as it is.
  if (Checked(m_hWnd, IDC_SYS_GBK)) m_codeSet = 0;
  if (Checked(m_hWnd, IDC_SYS_GB)) m_codeSet = 1;
  m_chinese = Checked(m_hWnd, IDC_SYS_CHINESE);
  m_digits = Checked(m_hWnd, IDC_SYS_DIGITS);
  m_letters = Checked(m_hWnd, IDC_SYS_LETTERS);
  m_startFixed = Checked(m_hWnd, IDC_SYS_START_FIXED);
  m_continueWrite = Checked(m_hWnd, IDC_SYS_CONTINUE);
  m_learn = Checked(m_hWnd, IDC_SYS_LEARN);
  m_speech = Checked(m_hWnd, IDC_SYS_SPEECH);
  if (m_speech != m_settings.parlivoFlag) {
    m_settings.parlivoFlag = m_speech;
    if (m_speech)
      StartSpeechProgram();
    else
      StopSpeechProgram();
  }
  // A new way of writing takes effect now, not only at the next start.
  const bool wayChanged = m_startFixed != m_settings.screenOrFix;
  m_settings.penState = static_cast<uint8_t>(m_penState);
  m_settings.sendState = static_cast<uint8_t>(m_sendState);
  m_settings.continueWrite = static_cast<uint8_t>(m_continueWrite);
  m_settings.screenOrFix = static_cast<uint8_t>(m_startFixed);
  m_settings.learnFlag = static_cast<uint8_t>(m_learn);
  m_settings.boardWnd = m_boardWnd;
  m_settings.codeFlag = m_codeSet;
  m_settings.matchRange = MatchRangeFromBoxes(m_chinese, m_digits, m_letters);
  SCUsePersonalSamples(m_learn);
  m_settings.Save();
  PostMessageA(m_mainBar, UM_NOTIFY, UMN_FLYBAR_REFRESH, 0);
  if (wayChanged) PostMessageA(m_mainBar, WM_COMMAND, ID_WRITING_WAY_SET, 0);
  return true;
}

INT_PTR CSystemPage::DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    if (LOWORD(wParam) == IDC_SYS_DEFAULTS) {
      m_penState = SettingDefault(ini::kVizParam, "PenState");
      m_sendState = SettingDefault(ini::kSystem, "SendState");
      m_continueWrite = SettingDefault(ini::kVizParam, "ContinueWrite");
      m_speech = SettingDefault(ini::kParlivo, "ParlivoFlag");
      m_boardWnd = SettingDefault(ini::kSystem, "BoardWnd");
      m_chinese = (kDefaultMatchRange & 1) != 0;
      m_digits = (kDefaultMatchRange & 2) != 0;
      m_letters = (kDefaultMatchRange & 4) != 0;
      ShowValues();
    }
    SetModified();
    return TRUE;
  }
  return fw::CPropertyPage::DialogProc(msg, wParam, lParam);
}

void RunSettingsSheet(SettingsSheet which, HWND mainBar, CAppSettings& settings) {
  // One sheet of each kind at a time: a second request brings the open one forward.
  static fw::CPropertySheet* open[2] = {nullptr, nullptr};
  fw::CPropertySheet*& slot = open[which == SettingsSheet::kPen ? 0 : 1];
  if (slot) {
    if (HWND hwnd = slot->GetSafeHwnd()) SetForegroundWindow(hwnd);
    return;
  }
  fw::CPropertySheet sheet(fw::LoadResString(IDS_SHEET_CAPTION));
  sheet.ShowApplyButton(true);
  CPenPage pen(settings);
  CSystemPage system(settings, mainBar);
  if (which == SettingsSheet::kPen)
    sheet.AddPage(&pen);
  else
    sheet.AddPage(&system);
  slot = &sheet;
  WritingTargetGuard keepTarget;
  sheet.DoModal(mainBar);
  slot = nullptr;
}

}  // namespace scv
