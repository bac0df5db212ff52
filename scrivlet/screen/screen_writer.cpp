#include "screen/screen_writer.h"

#include "app_settings.h"
#include "fw_gdi.h"
#include "popup_wnd.h"
#include "scrivlet_shared.h"
#include "systap32.h"
#include "writing/ink_store.h"
#include "writing/recognition.h"

namespace scv {

namespace {
const UINT kInjectPress = WM_APP + 1, kInjectRelease = WM_APP + 2, kRecognizePending = WM_APP + 3;
}  // namespace

CScreenWriter::CScreenWriter(CAppSettings& settings, CInkStore& store, HWND mainBar,
                             HWND eraseWindow, std::function<void()> showBoard)
    : m_settings(settings),
      m_store(store),
      m_mainBar(mainBar),
      m_eraseWindow(eraseWindow),
      m_showBoard(std::move(showBoard)) {
  m_injector.owner = this;
  m_injector.CreateEx(0, fw::CWnd::DefaultClassName(), "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
}

CScreenWriter::~CScreenWriter() {
  for (UINT id = kScreenCharTimer; id <= kScreenHoldTimer; ++id) KillTimer(m_mainBar, id);
}

LRESULT CScreenWriter::OnCopyData(const COPYDATASTRUCT* data) {
  TapMouseRecord record;
  if (!TapMouseRecordOf(data, &record)) return 0;
  return OnRecord(record.message, record.x, record.y, record.keyState & 0xFFFF);
}

LRESULT CScreenWriter::OnRecord(UINT message, int x, int y, DWORD flags) {
  const ScreenSettings s = Settings();
  ScreenActions actions;
  const bool own =
      s.penState != PEN_STATE_MOUSE && toolwin::IsOwnWindow(WindowFromPoint(POINT{x, y}));
  // The hook library hands each event over as it happens.
  const int answer = m_rules.OnRecord(s, {message, x, y, flags, own, GetTickCount()}, actions);
  m_inRecord = true;
  Carry(actions);
  m_inRecord = false;
  return answer;
}

bool CScreenWriter::OnTimer(UINT_PTR id) {
  if (id < kScreenCharTimer || id > kScreenHoldTimer) return false;
  ScreenActions actions;
  m_rules.OnTimer(Settings(), static_cast<int>(id), actions);
  Carry(actions);
  return true;
}

ScreenSettings CScreenWriter::Settings() const {
  ScreenSettings s;
  s.penState = m_settings.penState;
  s.brushPen = m_settings.brushPen;
  s.penWidth = m_settings.penWidth;
  s.penColor = static_cast<uint32_t>(m_settings.penColor);
  s.writePace = m_settings.writePace;
  s.tempMouse = m_settings.tempMouse;
  s.desktopWidth = m_settings.desktop.right - m_settings.desktop.left;
  s.desktopHeight = m_settings.desktop.bottom - m_settings.desktop.top;
  s.continueWrite = m_settings.continueWrite == 1;
  return s;
}

void CScreenWriter::Carry(const ScreenActions& actions) {
  for (const ScreenAction& a : actions) {
    if (ApplyToInkStore(a, m_store)) continue;
    switch (a.kind) {
      case ScreenAction::kDrawSegment:
        DrawSegment(a);
        break;
      case ScreenAction::kStartTimer:
        SetTimer(m_mainBar, static_cast<UINT_PTR>(a.timer), static_cast<UINT>(a.interval), nullptr);
        break;
      case ScreenAction::kKillTimer:
        KillTimer(m_mainBar, static_cast<UINT_PTR>(a.timer));
        break;
      case ScreenAction::kInjectPress:
        PostMessageA(m_injector, kInjectPress, 0, 0);
        break;
      case ScreenAction::kInjectRelease:
        PostMessageA(m_injector, kInjectRelease, 0, 0);
        break;
      case ScreenAction::kBeep:
        MessageBeep(0xFFFFFFFF);
        break;
      case ScreenAction::kErase:
        Erase(a);
        break;
      case ScreenAction::kRecognizeAll:
        if (m_inRecord)
          RecognizeLater();
        else
          RecognizeAll(m_store, m_settings.matchRange, m_mainBar);
        break;
      case ScreenAction::kShowCursor:
        ShowCursor(TRUE);
        break;
      case ScreenAction::kShowBoard:
        if (m_showBoard) m_showBoard();
        break;
      default:
        break;
    }
  }
}

void CScreenWriter::DrawSegment(const ScreenAction& a) const {
  fw::ClientDC screen(nullptr);
  if (!screen) return;
  fw::Pen pen(CreatePen(PS_SOLID, a.width, static_cast<COLORREF>(a.colour)));
  // Without a pen the segment still shows, in the screen's current one.
  HGDIOBJ old = pen ? SelectObject(screen, pen) : nullptr;
  const int oldMode = SetROP2(screen, R2_COPYPEN);
  MoveToEx(screen, a.x0, a.y0, nullptr);
  LineTo(screen, a.x1, a.y1);
  SetROP2(screen, oldMode);
  if (old) SelectObject(screen, old);
}

void CScreenWriter::Erase(const ScreenAction& a) const {
  if (!m_eraseWindow) return;
  // Covering the area and uncovering it again makes the windows below paint it afresh.
  SetWindowPos(m_eraseWindow, HWND_TOPMOST, a.x0, a.y0, a.x1 - a.x0, a.y1 - a.y0,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  ShowWindow(m_eraseWindow, SW_HIDE);
}

void CScreenWriter::RecognizeLater() {
  m_pending.push_back(std::make_unique<CInkStore>(m_store));
  m_store.Reset();
  PostMessageA(m_injector, kRecognizePending, 0, 0);
}

void CScreenWriter::RecognizePending() {
  while (!m_pending.empty()) {
    std::unique_ptr<CInkStore> run = std::move(m_pending.front());
    m_pending.erase(m_pending.begin());
    RecognizeAll(*run, m_settings.matchRange, m_mainBar, &m_store);
  }
}

LRESULT CScreenWriter::Injector::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kRecognizePending) {
    if (owner) owner->RecognizePending();
    return 0;
  }
  if (msg == kInjectPress || msg == kInjectRelease) {
    // Untagged on purpose: the hook library reports these back, and the rules let them pass.
    mouse_event(msg == kInjectPress ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    return 0;
  }
  return fw::CWnd::WindowProc(msg, wParam, lParam);
}

}  // namespace scv
