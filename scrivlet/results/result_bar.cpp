#include "result_bar.h"

#include <cstring>

#include "assocdict32.h"
#include "app_settings.h"
#include "bar/speech_link.h"
#include "board_rules.h"
#include "board_window.h"
#include "fw_global.h"
#include "fw_res.h"
#include "key_strokes.h"
#include "library_links.h"
#include "pick_cells.h"
#include "recog_context.h"
#include "res/resource.h"
#include "tonespell32.h"

namespace scv {

namespace {

const char kResultClass[] = "ResultBar";

void PutText(UINT format, const void* data, size_t bytes) {
  if (HGLOBAL mem = fw::GlobalCopy(data, bytes))
    if (!SetClipboardData(format, mem)) GlobalFree(mem);
}

// Whether the foreground window is an application's to send text to: not this program's own (in
// front at start-up) nor the desktop (in front when nothing else is); the text then waits.
bool IsApplicationWindow(HWND hwnd) {
  if (!hwnd || hwnd == GetDesktopWindow() || hwnd == GetShellWindow() || !IsWindowVisible(hwnd))
    return false;
  char cls[16] = "";
  GetClassNameA(hwnd, cls, sizeof cls);
  if (lstrcmpA(cls, "#32769") == 0) return false;  // a desktop
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  return process != GetCurrentProcessId();
}

}  // namespace

// ---- the session's ports ---------------------------------------------------------------------

uint32_t CResultBar::TickClock::Now() {
  return GetTickCount();
}

bool CResultBar::Clipboard::Open() {
  return OpenClipboard(m_owner) != 0;
}

void CResultBar::Clipboard::Close() {
  CloseClipboard();
}

bool CResultBar::Clipboard::Owned() {
  return GetClipboardOwner() == m_owner;
}

bool CResultBar::Clipboard::ReadText(std::wstring& text) {
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  const wchar_t* p = data ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr;
  if (!p) return false;
  text = p;
  GlobalUnlock(data);
  return true;
}

bool CResultBar::Clipboard::Offer() {
  // Offered, not copied: the target asks for the text when it pastes.
  if (!EmptyClipboard()) return false;
  SetClipboardData(CF_TEXT, nullptr);
  SetClipboardData(CF_UNICODETEXT, nullptr);
  return true;
}

void CResultBar::Clipboard::Put(const std::wstring* text) {
  EmptyClipboard();
  if (text) PutText(CF_UNICODETEXT, text->c_str(), (text->size() + 1) * sizeof(wchar_t));
}

void CResultBar::Clipboard::Render(const std::string& run) {
  const std::wstring wide = fw::GbkToWide(run);
  PutText(CF_TEXT, run.c_str(), run.size() + 1);
  PutText(CF_UNICODETEXT, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
}

bool CResultBar::Desktop::FindTarget() {
  if (IsApplicationWindow(GetForegroundWindow()))
    if (HWND focus = toolwin::FocusOfForeground())
      if (IsApplicationWindow(GetAncestor(focus, GA_ROOT))) m_bar.m_target = focus;
  return m_bar.m_target && IsWindow(m_bar.m_target);
}

bool CResultBar::Desktop::TargetInFront() {
  return IsApplicationWindow(GetForegroundWindow());
}

void CResultBar::Desktop::BringTargetBack() {
  HWND target = m_bar.m_target;
  HWND root = target && IsWindow(target) ? GetAncestor(target, GA_ROOT) : nullptr;
  if (root && IsApplicationWindow(root)) SetForegroundWindow(root);
}

void CResultBar::Desktop::PressKey(unsigned char virtualKey) {
  TapKey(virtualKey);
}

void CResultBar::Desktop::PressPaste() {
  TapPasteKeys();
}

void CResultBar::Desktop::Echo(const std::string& bytes) {
  EchoToSpeech(bytes.data(), bytes.size());
}

void CResultBar::Desktop::Beep() {
  MessageBeep(0xFFFFFFFF);
}

void CResultBar::Desktop::OfferWords(const std::string& unit) {
  scv::OfferWords(m_bar.m_board, unit, m_bar.m_settings.multiAssocState);
}

// ---- the result line -------------------------------------------------------------------------

CResultBar::CResultBar(CAppSettings& settings, CBoardWindow& board)
    : m_settings(settings), m_board(board) {
  m_pinyinBalloon.fallbackFonts = true;  // every tone mark of the readings
  InitThink();
  InitPinYin();
  PassRecognitionSetting(m_settings.adjustByAssocState);
}

CResultBar::~CResultBar() {
  DestroyWindow();
  ExitThink();
  ExitPinYin();
}

bool CResultBar::Create(HWND parent, const RECT& r) {
  const char* cls = RegisterNamedClass(
      CS_HREDRAW | CS_VREDRAW, nullptr,
      toolwin::ClassBrush(static_cast<COLORREF>(m_settings.barColor)), nullptr, kResultClass);
  // Hidden: it holds no text while sending is direct, and shown it would lie over the bars'
  // cells. Its window owns the send timer and the clipboard all the same.
  return CreateEx(0, cls, kResultClass, WS_CHILD, r.left, r.top, r.right - r.left, r.bottom - r.top,
                  parent,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(CBoardWindow::kResultLineId)));
}

bool CResultBar::Send(const std::string& text) {
  const bool queued = m_session.Send(text);
  KeepSending();
  return queued;
}

void CResultBar::KeepSending() {
  if (m_session.Running()) SetTimer(m_hWnd, kSendTimer, kSendPeriod, nullptr);
}

void CResultBar::AddRecognised(const char* set) {
  Carry(m_session.Accept(set, AcceptFrom::kRecognised, m_settings.adjustByAssocState == 1));
}

void CResultBar::AddTyped(const std::string& unit) {
  Carry(m_session.Accept(unit.c_str(), AcceptFrom::kTyped, m_settings.adjustByAssocState == 1));
}

void CResultBar::ReplaceCurrent(const char* set) {
  Carry(m_session.Accept(set, AcceptFrom::kReplacement, m_settings.adjustByAssocState == 1));
}

void CResultBar::PickCandidate(unsigned unit) {
  Carry(m_session.Pick(unit));
}

void CResultBar::Carry(const Accepted& a) {
  KeepSending();
  if (a.showCandidates) m_board.CandidateBar().SetText(a.candidates.c_str());
  if (a.passContext) PassRecognitionContext(a.context, m_target, m_settings.adjustByAssocState);
  if (a.learn) AdjustThinkWord(a.first, a.second, 0);
  if (a.associate) UpdateAssociation(a.code);
  if (a.disableAgain) DisableRecognisingAgain();
}

void CResultBar::DisableRecognisingAgain() {
  SendMessageA(m_board, WM_COMMAND, IDN_RERECOG_ENABLE, 0);
}

void CResultBar::UpdateAssociation(unsigned code) {
  const int n = GetThinkWord(code, m_assoc, sizeof m_assoc, 0);
  if (n == -1) m_assoc[0] = '\0';
  m_assoc[sizeof m_assoc - 1] = '\0';
  m_assocCount = n == -1 ? 0 : n;
  m_assocOffset = 0;
  TurnAssociationPage(0);
  if (m_settings.pinyinMode == 1) {
    char readings[1001] = "";
    if (GetPinYin(static_cast<int>(code), readings, 1000) >= 0)
      m_pinyin = std::string("拼音：") + readings;
    else
      m_pinyin.clear();
    ShowPinyin();
  }
}

void CResultBar::TurnAssociationPage(int direction) {
  const int c = CellSize();
  const int pageBytes = AssociationPageBytes(c, BoardWidth(c));
  const PickPage page =
      TurnPickPage(m_assocOffset, static_cast<int>(std::strlen(m_assoc)), pageBytes, direction);
  m_assocOffset = page.offset;
  // The page alone: a part of the next character would show at the bar's edge.
  m_board.AssociationBar().SetText(
      std::string(m_assoc + m_assocOffset).substr(0, pageBytes).c_str());
  EnableWindow(GetDlgItem(m_board, CBoardWindow::kAssocPrevId), page.prevEnabled);
  EnableWindow(GetDlgItem(m_board, CBoardWindow::kAssocNextId), page.nextEnabled);
  SendMessageA(m_board, WM_COMMAND, IDN_ASSOC_COUNT, (m_assocCount << 16) | m_assocOffset);
}

void CResultBar::ShowPinyin() {
  if (m_pinyin.empty()) return;
  // The readings of the last character, in a balloon under the board for the display time.
  RECT board;
  GetWindowRect(m_board, &board);
  m_pinyinBalloon.ShowHint(board.left + 8, board, m_pinyin.c_str());
  SetTimer(m_hWnd, kPinyinTimer, m_pinyinBalloon.displayTime, nullptr);
}

void CResultBar::OnSendTick() {
  m_session.Tick();
  if (!m_session.Running()) KillTimer(m_hWnd, kSendTimer);
}

void CResultBar::OnDraw(HDC dc) {
  RECT client;
  GetClientRect(m_hWnd, &client);
  toolwin::DrawFrame(dc, client, 0);
}

LRESULT CResultBar::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_TIMER:
      if (wParam == kSendTimer) OnSendTick();
      if (wParam == kPinyinTimer) {
        KillTimer(m_hWnd, kPinyinTimer);
        m_pinyinBalloon.HideHint();
      }
      break;
    case WM_RENDERFORMAT:
      m_session.RenderRequested();
      return 0;
    case WM_RENDERALLFORMATS:
      m_session.Leaving();
      return 0;
    case WM_LBUTTONDOWN:
      HideWordPopup();
      DisableRecognisingAgain();
      break;
  }
  return CPopupView::WindowProc(msg, wParam, lParam);
}

}  // namespace scv
