#include "results/board_window.h"

#include <cstring>

#include "assocdict32.h"
#include "bar/app_settings.h"
#include "bar/board_options_dlg.h"
#include "bar/speech_link.h"
#include "fw_gdi.h"
#include "fw_rect.h"
#include "fw_res.h"
#include "res/resource.h"
#include "results/board_rules.h"
#include "results/key_strokes.h"
#include "results/library_links.h"
#include "results/pick_cells.h"
#include "results/recog_context.h"
#include "tonespell32.h"
#include "writing/ink_store.h"
#include "writing/recognition.h"

namespace scv {

namespace {

const char kBoardClass[] = "BoardWindow";
const char kResultClass[] = "ResultBar";
const int kReRecognitionButton = 10006;
// How long a run offered on the clipboard may wait for the target to take it.
const DWORD kPasteTakeTimeout = 2000;

void Place(HWND hwnd, const Rect& r) {
  SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

HGLOBAL GlobalCopy(const void* data, size_t bytes) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!mem) return nullptr;
  if (void* p = GlobalLock(mem)) {
    std::memcpy(p, data, bytes);
    GlobalUnlock(mem);
  }
  return mem;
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

// ---- the result line: sending ---------------------------------------------------------------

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
  m_queue.Append(text.c_str());
  if (IsApplicationWindow(GetForegroundWindow()))
    if (HWND focus = toolwin::FocusOfForeground())
      if (IsApplicationWindow(GetAncestor(focus, GA_ROOT))) m_target = focus;
  if (!m_target || !IsWindow(m_target)) {
    MessageBeep(0xFFFFFFFF);
    return false;
  }
  SetTimer(m_hWnd, kSendTimer, kSendPeriod, nullptr);
  return true;
}

void CResultBar::Drain() {
  if (m_busy) return;
  if (!m_pendingRun.empty() && !RunAwaitingTarget()) {
    // The target never took the run it was offered: it did not arrive, and the queue goes on.
    MessageBeep(0xFFFFFFFF);
    m_pendingRun.clear();
  }
  if (m_queue.Empty()) {
    // Once the last run has been taken, the user's own text goes back on the clipboard, and
    // the word popup follows the last character: it takes a while to fill and show, and the
    // target waits for our answer to its paste request.
    RestoreUserClipboard();
    if (!m_wordsFor.empty() && !RunAwaitingTarget()) {
      OfferWords(m_board, m_wordsFor, m_settings.multiAssocState);
      m_wordsFor.clear();
    }
    if (!m_holdingUserText) KillTimer(m_hWnd, kSendTimer);
    return;
  }
  if (!TargetInFront()) return;
  const SendStep step = m_queue.Next();
  if (step.kind == SendStep::kKey) {
    PressKey(step.virtualKey);
    m_queue.Consume(step);
    return;
  }
  // A run still waiting on the clipboard would be replaced before the target read it.
  if (RunAwaitingTarget()) return;
  if (step.kind == SendStep::kPaste && Paste(step.run)) m_queue.Consume(step);
}

bool CResultBar::TargetInFront() {
  if (IsApplicationWindow(GetForegroundWindow())) {
    m_noTargetSince = 0;
    return true;
  }
  // One of our own windows is in front (a dialog of ours has just closed) or nothing is: keys
  // and pastes would go there. The application the text is for comes back first; without one
  // the text waits, and after a while it waits for the next character the user writes.
  HWND root = m_target && IsWindow(m_target) ? GetAncestor(m_target, GA_ROOT) : nullptr;
  if (root && IsApplicationWindow(root)) SetForegroundWindow(root);
  const DWORD now = GetTickCount();
  if (!m_noTargetSince) m_noTargetSince = now | 1;
  if (now - m_noTargetSince >= kPasteTakeTimeout) {
    RestoreUserClipboard();
    KillTimer(m_hWnd, kSendTimer);
    m_noTargetSince = 0;
  }
  return false;
}

void CResultBar::PressKey(unsigned char virtualKey) {
  EchoToSpeech(reinterpret_cast<const char*>(&virtualKey), 1);
  TapKey(virtualKey);
}

bool CResultBar::Paste(const std::string& text) {
  m_busy = true;
  const std::string& run = text;
  if (!OpenClipboard(m_hWnd)) {
    m_busy = false;  // held by another program: the next tick tries again
    return false;
  }
  // The first paste after the user's text went back saves it again (it may be the text we put
  // back ourselves).
  if (!m_holdingUserText) {
    m_userHadText = false;
    m_userText.clear();
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
      if (const wchar_t* p = static_cast<const wchar_t*>(GlobalLock(data))) {
        m_userText = p;
        m_userHadText = true;
        GlobalUnlock(data);
      }
    }
    m_holdingUserText = true;
  }
  // Offered, not copied: the target asks for the text when it pastes, which tells us it has
  // taken it.
  const bool offered = EmptyClipboard() != 0;
  if (offered) {
    SetClipboardData(CF_TEXT, nullptr);
    SetClipboardData(CF_UNICODETEXT, nullptr);
  }
  CloseClipboard();
  if (!offered) {
    m_busy = false;
    return false;
  }
  m_pendingRun = run;
  m_offeredAt = GetTickCount();
  TapPasteKeys();
  m_busy = false;
  return true;
}

void CResultBar::RenderRun(bool taken) {
  // Called inside the target's request, the clipboard open on its side. The speech program hears
  // the run once the target has really taken it.
  if (taken) EchoToSpeech(m_pendingRun.data(), m_pendingRun.size());
  const std::wstring wide = fw::GbkToWide(m_pendingRun);
  if (HGLOBAL mem = GlobalCopy(m_pendingRun.c_str(), m_pendingRun.size() + 1))
    if (!SetClipboardData(CF_TEXT, mem)) GlobalFree(mem);
  if (HGLOBAL mem = GlobalCopy(wide.c_str(), (wide.size() + 1) * sizeof(wchar_t)))
    if (!SetClipboardData(CF_UNICODETEXT, mem)) GlobalFree(mem);
  m_pendingRun.clear();
}

bool CResultBar::RunAwaitingTarget() const {
  return !m_pendingRun.empty() && GetTickCount() - m_offeredAt < kPasteTakeTimeout;
}

void CResultBar::RestoreUserClipboard() {
  if (!m_holdingUserText || RunAwaitingTarget()) return;
  // Another program put something on the clipboard meanwhile: that stays.
  if (GetClipboardOwner() != m_hWnd) {
    m_holdingUserText = false;
    m_pendingRun.clear();
    return;
  }
  if (!OpenClipboard(m_hWnd)) return;  // the target still reads it: the next tick
  EmptyClipboard();
  if (m_userHadText) {
    if (HGLOBAL mem = GlobalCopy(m_userText.c_str(), (m_userText.size() + 1) * sizeof(wchar_t)))
      if (!SetClipboardData(CF_UNICODETEXT, mem)) GlobalFree(mem);
  }
  CloseClipboard();
  m_pendingRun.clear();
  m_holdingUserText = false;
}

// ---- the result line: characters and associations --------------------------------------------

bool CResultBar::Accept(const char* set, bool notify) {
  const std::string unit(set, set[0] ? 2 : 0);
  const bool accepted = Send(unit);
  // A key unit (Enter, Backspace) is no character to offer candidates for.
  const bool keyUnit =
      !unit.empty() && static_cast<unsigned char>(unit[0]) < 0x80 && unit[1] != ' ';
  if (accepted) {
    std::strncpy(m_candidates[m_insert], keyUnit ? "" : set, kCandidateFieldSize - 1);
    m_candidates[m_insert][kCandidateFieldSize - 1] = '\0';
    m_board.CandidateBar().SetText(m_candidates[m_insert]);
    if (!unit.empty()) {
      PassRecognitionContext(unit, m_target, m_settings.adjustByAssocState);
      const unsigned code = UnitCode(set);
      // The pairs this user really writes, when the results are to follow the associations.
      if (m_settings.adjustByAssocState == 1 && notify) Learn(code);
      UpdateAssociation(code);
      if (!keyUnit) m_wordsFor = unit;
    }
  }
  if (notify)
    SendMessageA(m_board, WM_COMMAND, IDN_RERECOG_ENABLE,
                 m_lastRecognised != -1 && m_lastRecognised == m_cursor ? 1 : 0);
  return accepted;
}

void CResultBar::AddRecognised(const char* set) {
  Accept(set, true);
}

void CResultBar::AddTyped(const std::string& unit) {
  if (unit.size() < 2) return;
  if (m_settings.adjustByAssocState != 1) Learn(UnitCode(unit.c_str()));
  Accept(unit.c_str(), true);
}

void CResultBar::ReplaceCurrent(const char* set) {
  Accept(set, false);
}

void CResultBar::PickCandidate(unsigned unit) {
  UpdateAssociation(unit);
  // The word popup follows the character that replaced the one it offered words for.
  if (Send(std::string("\x08\x0E", 2) + UnitText(unit))) {
    m_wordsFor = UnitText(unit);
    PassRecognitionContext(m_wordsFor, m_target, m_settings.adjustByAssocState);
  }
  m_previousCode = unit;
}

void CResultBar::Learn(unsigned code) {
  // With "利用联想调整结果状态" the character before it is the pair's first: the dictionary
  // learns what this user writes after what.
  const unsigned first = m_settings.adjustByAssocState == 1 ? m_previousCode : 0;
  AdjustThinkWord(first, code, 0);
  m_previousCode = code;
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

void CResultBar::OnDraw(HDC dc) {
  RECT client;
  GetClientRect(m_hWnd, &client);
  toolwin::DrawFrame(dc, client, 0);
}

LRESULT CResultBar::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_TIMER:
      if (wParam == kSendTimer) Drain();
      if (wParam == kPinyinTimer) {
        KillTimer(m_hWnd, kPinyinTimer);
        m_pinyinBalloon.HideHint();
      }
      break;
    case WM_RENDERFORMAT:
      if (!m_pendingRun.empty()) RenderRun(true);
      return 0;
    case WM_RENDERALLFORMATS:
      // We are going: what was offered and not yet taken stays on the clipboard as text.
      if (!m_pendingRun.empty() && OpenClipboard(m_hWnd)) {
        RenderRun(false);
        CloseClipboard();
      }
      return 0;
    case WM_LBUTTONDOWN:
      HideWordPopup();
      SendMessageA(m_board, WM_COMMAND, IDN_RERECOG_ENABLE,
                   m_lastRecognised != -1 && m_lastRecognised == m_cursor ? 1 : 0);
      break;
  }
  return CPopupView::WindowProc(msg, wParam, lParam);
}

// ---- the board -------------------------------------------------------------------------------

CBoardWindow::CBoardWindow(CAppSettings& settings, CInkStore& store)
    : m_settings(settings), m_store(store) {
  const CAppSettings::BoardWindowKeys keys = settings.ReadBoardWindowKeys();
  m_follow = keys.follow;
  m_hints = keys.hints;
  m_result.reset(new CResultBar(settings, *this));
}

CBoardWindow::~CBoardWindow() {
  // The popup goes with the main window it stands beside.
  EndWordPopup();
  DestroyWindow();
  m_settings.WriteBoardWindowKeys({m_follow, m_hints});
}

bool CBoardWindow::Create(HWND mainWindow) {
  const int c = CellSize();
  const char* cls = RegisterNamedClass(
      CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, nullptr,
      toolwin::ClassBrush(static_cast<COLORREF>(m_settings.barColor)), nullptr, kBoardClass);
  m_width = BoardWidth(c);
  m_height = BoardCreationHeight(c, m_settings.assocState == 1);
  if (!CreateEx(0, cls, "VizBoard", WS_CHILD | WS_VISIBLE, 1, 31, m_width, m_height, mainWindow,
                nullptr))
    return false;
  // Every bar is made where the layout puts it, the association row as it stands when shown.
  const BoardLayout l = LayOutBoard(c, m_width, true, false);
  m_result->Create(m_hWnd, fw::ToRECT(l.result));
  m_candidates.Create(m_hWnd, kCandidateBarId, fw::ToRECT(l.candidates));
  ShowWindow(m_candidates, SW_SHOWNOACTIVATE);
  m_association.Create(m_hWnd, kAssociationBarId, fw::ToRECT(l.association));
  m_association.SetHotColours(0x808000, 0xFFFFFF);
  // The association pages, shown with the bar; the list enables them when it has more.
  m_assocPrev.Create("Prev", WS_DISABLED, fw::ToRECT(l.associationPrev), m_hWnd, kAssocPrevId);
  m_assocPrev.LoadBitmaps("PREVU", nullptr);
  m_assocNext.Create("Next", WS_DISABLED, fw::ToRECT(l.associationNext), m_hWnd, kAssocNextId);
  m_assocNext.LoadBitmaps("NEXTU", nullptr);
  // The text buttons' hints follow "是否显示按钮提示", also in windows opened later.
  toolwin::CHintButton::EnableFamilyHints(m_hints == 1);
  ShowAssociation(false);
  return true;
}

void CBoardWindow::OnDraw(HDC dc) {
  RECT client;
  GetClientRect(m_hWnd, &client);
  toolwin::DrawDoubleFrame(dc, client, 1);
}

void CBoardWindow::Relayout() {
  const int c = CellSize();
  const BoardLayout l = LayOutBoard(c, m_width, m_assocShown, SymbolsShown());
  if (m_assocShown) {
    Place(m_association, l.association);
    Place(m_assocPrev, l.associationPrev);
    Place(m_assocNext, l.associationNext);
  }
  if (SymbolsShown()) {
    Place(m_symbols, l.symbols);
    Place(m_symbolPrev, l.symbolPrev);
    Place(m_symbolNext, l.symbolNext);
  }
  m_height = l.height;
  SetWindowPos(m_hWnd, nullptr, 0, 31, m_width, m_height, SWP_NOZORDER | SWP_NOACTIVATE);
  RECT main;
  GetWindowRect(MainWindow(), &main);
  SetWindowPos(MainWindow(), nullptr, 0, 0, main.right - main.left, m_height + 35,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CBoardWindow::ShowAssociation(bool show) {
  m_assocShown = show;
  for (HWND w : {m_association.GetSafeHwnd(), m_assocPrev.GetSafeHwnd(), m_assocNext.GetSafeHwnd()})
    ShowWindow(w, show ? SW_SHOWNOACTIVATE : SW_HIDE);
  Relayout();
}

void CBoardWindow::ShowSymbols() {
  const int c = CellSize();
  if (!m_symbolsCreated) {
    const BoardLayout l = LayOutBoard(c, m_width, m_assocShown, true);
    m_symbols.Create(m_hWnd, kSymbolBarId, fw::ToRECT(l.symbols));
    m_symbols.SetHotColours(0xC0C0C0, 0x0000FF);
    m_symbolPrev.Create("Prev", 0, fw::ToRECT(l.symbolPrev), m_hWnd, kSymbolPrevId);
    m_symbolPrev.LoadBitmaps("PREVU", nullptr);
    m_symbolNext.Create("Next", 0, fw::ToRECT(l.symbolNext), m_hWnd, kSymbolNextId);
    m_symbolNext.LoadBitmaps("NEXTU", nullptr);
    m_symbolLength = static_cast<int>(std::strlen(kBoardSymbols));
    m_symbolsCreated = true;
    m_symbolOffset = 0;
    TurnSymbolPage(0);
  }
  ShowWindow(m_symbols, SW_SHOWNOACTIVATE);
  ShowWindow(m_symbolPrev, SW_SHOWNOACTIVATE);
  ShowWindow(m_symbolNext, SW_SHOWNOACTIVATE);
  Relayout();
}

void CBoardWindow::HideSymbols() {
  if (!m_symbolsCreated) return;
  ShowWindow(m_symbols, SW_HIDE);
  ShowWindow(m_symbolPrev, SW_HIDE);
  ShowWindow(m_symbolNext, SW_HIDE);
  Relayout();
}

void CBoardWindow::TurnSymbolPage(int direction) {
  const PickPage page = scv::TurnSymbolPage(m_symbolOffset, m_symbolLength, direction);
  m_symbolOffset = page.offset;
  m_symbols.SetText(kBoardSymbols + m_symbolOffset);
  EnableWindow(m_symbolNext, page.nextEnabled);
  EnableWindow(m_symbolPrev, page.prevEnabled);
}

void CBoardWindow::Recognised(const char* set) {
  const std::string units = CandidatesInWidth(set, m_settings.fullHalf);
  m_result->AddRecognised(units.c_str());
  m_candidates.SetText(units.c_str());
  ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  UpdateWindow(m_hWnd);
  HWND again = GetDlgItem(MainWindow(), kReRecognitionButton);
  if (again) EnableWindow(again, TRUE);
}

void CBoardWindow::AddText(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); i += 2) m_result->AddTyped(text.substr(i, 2));
}

void CBoardWindow::ApplyOption(int option) {
  BoardOptions o = {m_settings.assocState,
                    m_follow,
                    m_hints,
                    m_settings.sendMode,
                    m_settings.multiAssocState,
                    m_settings.adjustByAssocState,
                    m_settings.pinyinMode};
  const BoardOptionEffect e = ApplyBoardOption(option, o);
  m_settings.assocState = o.assocState;
  m_follow = o.follow;
  m_hints = o.hints;
  m_settings.sendMode = o.sendMode;
  m_settings.multiAssocState = o.multiAssocState;
  m_settings.adjustByAssocState = o.adjustByAssocState;
  m_settings.pinyinMode = o.pinyinMode;
  PassRecognitionSetting(m_settings.adjustByAssocState);
  if (e.hideMultiThink) HideWordPopup();
  if (e.hintsChanged) toolwin::CHintButton::EnableFamilyHints(m_hints == 1);
  if (e.showAssociation || e.hideAssociation) ShowAssociation(e.showAssociation);
}

bool CBoardWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  switch (id) {
    case 403: {
      // Re-recognition: the character just sent goes, the second answer replaces it. The
      // Backspace is queued, so it never overtakes a character still waiting to be sent.
      m_result->Send(std::string("\x08\x0E", 2));
      const std::string set =
          CandidatesInWidth(CopyCandidates(ReRecognize(m_store)).text, m_settings.fullHalf);
      m_result->ReplaceCurrent(set.c_str());
      m_candidates.SetText(set.c_str());
      if (HWND again = GetDlgItem(MainWindow(), kReRecognitionButton)) EnableWindow(again, FALSE);
      return true;
    }
    case 32874:
      ShowSymbols();
      return true;
    case 32879:
      ShowAssociation(!m_assocShown);
      return true;
    case kAssocPrevId:
    case kAssocNextId:
      m_result->TurnAssociationPage(id == kAssocPrevId ? -1 : +1);
      return true;
    case kSymbolPrevId:
    case kSymbolNextId:
      if (m_symbolsCreated) TurnSymbolPage(id == kSymbolPrevId ? -1 : +1);
      return true;
    case IDN_BAR_PICK: {
      const UINT bar = LOWORD(lParam);
      const unsigned unit = HIWORD(lParam);
      if (bar == kCandidateBarId)
        m_result->PickCandidate(unit);
      else if (bar == kAssociationBarId)
        AddText(UnitText(unit));
      else if (bar == kSymbolBarId)
        AddText(SymbolPickText(unit));
      return true;
    }
    case IDN_BOARD_OPTION:
      ApplyOption(static_cast<int>(lParam));
      return true;
    case ID_BOARD_OPTIONS:
      if (RunBoardOptionsDialog(
              m_hWnd, MainWindow(),
              {m_settings.assocState, m_follow, m_hints, m_settings.sendMode,
               m_settings.multiAssocState, m_settings.adjustByAssocState, m_settings.pinyinMode})) {
        // The options as the user left them survive a crash or a killed session.
        m_settings.Save();
        m_settings.WriteBoardWindowKeys({m_follow, m_hints});
      }
      return true;
    case IDN_RERECOG_ENABLE:
      if (HWND again = GetDlgItem(MainWindow(), kReRecognitionButton))
        EnableWindow(again, lParam == 1);
      return true;
    case IDN_SHOW_RESTORE:
    case IDN_SHOW_SEND:
    case IDN_ASSOC_COUNT:
      return true;
  }
  return OnLibraryCommand(MainWindow(), id);
}

LRESULT CBoardWindow::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      if (OnCommand(wParam, lParam)) return 0;
      // Everything else is the main window's.
      return SendMessageA(MainWindow(), WM_COMMAND, wParam, lParam);
    case WM_RBUTTONUP:
      // The board's own menu at the pointer; its commands go the main window's way.
      if (HMENU menu = LoadMenuA(fw::ModuleInstance(), MAKEINTRESOURCEA(IDR_BOARD_MENU))) {
        const POINT p = toolwin::MessageScreenPoint();
        // Checked: the bars that are shown now.
        CheckMenuItem(menu, ID_ASSOC_WORDS, MF_BYCOMMAND | (m_assocShown ? MF_CHECKED : 0));
        CheckMenuItem(menu, ID_SYMBOL_BOX, MF_BYCOMMAND | (SymbolsShown() ? MF_CHECKED : 0));
        TrackPopupMenu(GetSubMenu(menu, 0), TPM_LEFTALIGN | TPM_RIGHTBUTTON, p.x, p.y, 0,
                       MainWindow(), nullptr);
        DestroyMenu(menu);
        HandBackForeground();
      }
      break;
    case WM_LBUTTONDOWN:
      m_drag.Begin(m_hWnd, MainWindow(), toolwin::MessageScreenPoint());
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      if (m_drag.Active()) {
        const POINT p = toolwin::MessageScreenPoint();
        if (m_drag.Moved(p) || msg == WM_LBUTTONUP) {
          const POINT to = m_drag.Follow(p);
          SetWindowPos(MainWindow(), nullptr, to.x, to.y, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
          UpdateWindow(MainWindow());
        }
        if (msg == WM_LBUTTONUP) m_drag.End();
      }
      break;
  }
  return CPopupView::WindowProc(msg, wParam, lParam);
}

}  // namespace scv
