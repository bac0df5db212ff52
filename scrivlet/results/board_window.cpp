#include "results/board_window.h"

#include <cstring>

#include "app_settings.h"
#include "board_options_dlg.h"
#include "fw_gdi.h"
#include "fw_rect.h"
#include "fw_res.h"
#include "res/resource.h"
#include "results/board_rules.h"
#include "results/library_links.h"
#include "results/pick_cells.h"
#include "results/recog_context.h"
#include "writing/ink_store.h"
#include "writing/recognition.h"

namespace scv {

namespace {

const char kBoardClass[] = "BoardWindow";
const int kReRecognitionButton = IDC_BAR_RERECOGNISE;

void Place(HWND hwnd, const Rect& r) {
  SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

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
  if (e.hideWordPopup) HideWordPopup();
  if (e.hintsChanged) toolwin::CHintButton::EnableFamilyHints(m_hints == 1);
  if (e.showAssociation || e.hideAssociation) ShowAssociation(e.showAssociation);
}

bool CBoardWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  switch (id) {
    case ID_BOARD_RERECOGNISE: {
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
    case ID_BOARD_SHOW_SYMBOLS:
      ShowSymbols();
      return true;
    case ID_BOARD_ASSOCIATION:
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
