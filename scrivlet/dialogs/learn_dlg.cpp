#include "learn_dlg.h"

#include <string>
#include <utility>

#include "app_settings.h"
#include "fw_gdi.h"
#include "fw_res.h"
#include "popup_wnd.h"
#include "res/resource.h"
#include "screcog.h"

namespace scv {

bool CLearnDlg::s_learnAgain = false;

CLearnDlg::CLearnDlg(const CAppSettings& settings, Learner learner)
    : fw::CDialog(IDD_LEARN), m_settings(settings), m_learner(std::move(learner)) {
  if (!m_learner)
    m_learner = [](const short* points, const char* character) {
      return SCLearnCharacter(points, character);
    };
}

RECT CLearnDlg::ItemRect(int control) const {
  RECT r = {};
  GetWindowRect(GetDlgItem(m_hWnd, control), &r);
  MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

BOOL CLearnDlg::OnInitDialog() {
  RECT dialog, desktop;
  GetWindowRect(m_hWnd, &dialog);
  GetWindowRect(GetDesktopWindow(), &desktop);
  SetWindowPos(m_hWnd, nullptr,
               (desktop.right - desktop.left - (dialog.right - dialog.left)) / 2 + desktop.left,
               (desktop.bottom - desktop.top - (dialog.bottom - dialog.top)) / 2 + desktop.top, 0,
               0, SWP_NOSIZE | SWP_NOZORDER);
  Prompt(IDS_LEARN_TYPE);
  m_area = ItemRect(IDC_LEARN_AREA);
  m_prompt = ItemRect(IDC_LEARN_PROMPT);
  SendDlgItemMessageA(m_hWnd, IDC_LEARN_CHAR, EM_LIMITTEXT, 2, 0);
  SetFocus(GetDlgItem(m_hWnd, IDC_LEARN_CHAR));
  EnableWindow(GetDlgItem(m_hWnd, IDCANCEL), FALSE);
  EnableWindow(GetDlgItem(m_hWnd, IDC_LEARN_CANCEL), FALSE);
  return FALSE;  // the focus is set
}

void CLearnDlg::Prompt(UINT id) {
  SetDlgItemTextA(m_hWnd, IDC_LEARN_PROMPT, fw::LoadResString(id).c_str());
}

void CLearnDlg::EraseWritingArea() {
  RECT r = m_area;
  InflateRect(&r, 5, 5);
  InvalidateRect(m_hWnd, &r, TRUE);
}

void CLearnDlg::WaitForCharacter() {
  HWND edit = GetDlgItem(m_hWnd, IDC_LEARN_CHAR);
  SetWindowTextA(edit, "");
  SetFocus(edit);
}

void CLearnDlg::OnCharacterEdited() {
  char text[8] = {};
  GetDlgItemTextA(m_hWnd, IDC_LEARN_CHAR, text, sizeof text);
  if (!text[0]) {
    Prompt(IDS_LEARN_TYPE);
    return;
  }
  if (IsDoubleByteStart(text)) {
    m_entered = 1;
    Prompt(IDS_LEARN_WRITE);
    EnableWindow(GetDlgItem(m_hWnd, IDCANCEL), TRUE);
    EnableWindow(GetDlgItem(m_hWnd, IDC_LEARN_CANCEL), TRUE);
    EnableWindow(GetDlgItem(m_hWnd, IDOK), FALSE);
    return;
  }
  MessageBoxA(m_hWnd, fw::LoadResString(IDS_LEARN_ONE_CHAR).c_str(),
              fw::LoadResString(IDS_LEARN_ERROR).c_str(), MB_OK | MB_ICONERROR);
  EraseWritingArea();
  WaitForCharacter();
}

void CLearnDlg::KeepSample(const char* character) {
  const std::vector<short> points = m_strokes.KernelPoints();
  const bool kept = m_learner(points.data(), character) == 1;
  MessageBoxA(m_hWnd, fw::LoadResString(kept ? IDS_LEARN_KEPT : IDS_LEARN_FAILED).c_str(),
              fw::LoadResString(kept ? IDS_LEARN_NOTE : IDS_LEARN_ERROR).c_str(),
              MB_OK | (kept ? MB_ICONINFORMATION : MB_ICONERROR));
}

void CLearnDlg::OnCancel() {
  EraseWritingArea();
  m_entered = 0;
  Prompt(IDS_LEARN_TYPE);
  char text[8] = {};
  GetDlgItemTextA(m_hWnd, IDC_LEARN_CHAR, text, sizeof text);
  if (std::string(text).size() < 2) {
    WaitForCharacter();
    return;
  }
  // The strokes written for this character become its personal sample.
  if (IsDoubleByteStart(text) && m_strokes.HasInk()) {
    const char character[3] = {text[0], text[1], 0};
    KeepSample(character);
  }
  m_strokes.Clear();
  if (s_learnAgain) {
    s_learnAgain = false;
  } else if (MessageBoxA(m_hWnd, fw::LoadResString(IDS_LEARN_AGAIN).c_str(),
                         fw::LoadResString(IDS_LEARN_NOTE).c_str(),
                         MB_YESNO | MB_ICONQUESTION) == IDYES) {
    m_entered = 1;
    s_learnAgain = true;
  }
  if (m_entered == 1) return;  // the character stays; the user writes it again
  WaitForCharacter();
  EnableWindow(GetDlgItem(m_hWnd, IDCANCEL), FALSE);
  EnableWindow(GetDlgItem(m_hWnd, IDC_LEARN_CANCEL), FALSE);
  EnableWindow(GetDlgItem(m_hWnd, IDOK), TRUE);
}

void CLearnDlg::CancelCharacter() {
  EraseWritingArea();
  m_strokes.Clear();
  m_entered = 0;
  WaitForCharacter();
  Prompt(IDS_LEARN_TYPE);
  EnableWindow(GetDlgItem(m_hWnd, IDCANCEL), FALSE);
  EnableWindow(GetDlgItem(m_hWnd, IDC_LEARN_CANCEL), FALSE);
  EnableWindow(GetDlgItem(m_hWnd, IDOK), TRUE);
}

void CLearnDlg::OnLeftDown(POINT p) {
  if (!PtInRect(&m_area, p) || m_entered != 1) return;
  SetCapture(m_hWnd);
  m_last = p;
  m_drawing = true;
  m_strokes.AddPoint(p.x, p.y);
}

void CLearnDlg::OnMouseMove(WPARAM keys, POINT p) {
  if (keys != MK_LBUTTON || !m_drawing || !PtInRect(&m_area, p)) return;
  // A full buffer neither draws nor stores.
  if (!m_strokes.AddPoint(p.x, p.y)) return;
  fw::ClientDC dc(m_hWnd);
  fw::Pen pen(CreatePen(PS_SOLID, m_settings.penWidth, static_cast<COLORREF>(m_settings.penColor)));
  fw::SelectGuard use(dc, pen);
  MoveToEx(dc, m_last.x, m_last.y, nullptr);
  LineTo(dc, p.x, p.y);
  m_last = p;
}

void CLearnDlg::OnLeftUp() {
  if (!m_drawing) return;
  m_drawing = false;
  m_strokes.EndStroke();
  ReleaseCapture();
}

void CLearnDlg::Paint(HDC dc) {
  RECT prompt = m_prompt;
  InflateRect(&prompt, 1, 1);
  toolwin::DrawFrame(dc, prompt, 0);
  toolwin::DrawFrame(dc, m_area, 0);
  RECT edit = ItemRect(IDC_LEARN_CHAR);
  InflateRect(&edit, 2, 2);
  toolwin::DrawDoubleFrame(dc, edit, 0);
}

INT_PTR CLearnDlg::DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  const POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  switch (msg) {
    case WM_PAINT: {
      fw::PaintDC dc(m_hWnd);
      Paint(dc);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_LEARN_CHAR && HIWORD(wParam) == EN_CHANGE) {
        OnCharacterEdited();
        return TRUE;
      }
      if (LOWORD(wParam) == IDC_LEARN_CANCEL && HIWORD(wParam) == BN_CLICKED) {
        CancelCharacter();
        return TRUE;
      }
      break;
    case WM_LBUTTONDOWN:
      OnLeftDown(p);
      return TRUE;
    case WM_MOUSEMOVE:
      OnMouseMove(wParam, p);
      return TRUE;
    case WM_LBUTTONUP:
      OnLeftUp();
      return TRUE;
    case WM_CAPTURECHANGED:
      // Losing the mouse mid-stroke (a message box, another window) ends the stroke.
      if (m_drawing && reinterpret_cast<HWND>(lParam) != m_hWnd) {
        m_drawing = false;
        m_strokes.EndStroke();
      }
      return TRUE;
  }
  return fw::CDialog::DialogProc(msg, wParam, lParam);
}

}  // namespace scv
