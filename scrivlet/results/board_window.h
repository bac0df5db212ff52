// The result board under the main bar's buttons: the result line, which sends every accepted
// character to the focused application, the candidate bar, the association bar and the symbol
// bar with its pages. Every recognised, typed or picked character passes through here.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "buttons.h"
#include "hint_wnd.h"
#include "popup_wnd.h"
#include "window_drag.h"
#include "results/select_bar.h"
#include "result_bar.h"

namespace scv {

class CAppSettings;
class CBoardWindow;
class CInkStore;

class CBoardWindow : public toolwin::CPopupView {
 public:
  enum {
    kResultLineId = 111,
    kCandidateBarId = 222,
    kAssociationBarId = 333,
    kSymbolBarId = 444,
    kAssocPrevId = 409,
    kAssocNextId = 410,
    kSymbolPrevId = 411,
    kSymbolNextId = 412,
  };
  CBoardWindow(CAppSettings& settings, CInkStore& store);
  ~CBoardWindow() override;

  bool Create(HWND mainWindow);
  void Recognised(const char* set);
  void AddText(const std::string& text);
  // Offers a command; true when the board took it.
  bool OnCommand(WPARAM wParam, LPARAM lParam);
  void Relayout();
  void ShowSymbols();
  void HideSymbols();

  CResultBar& ResultLine() { return *m_result; }
  CSelectBar& CandidateBar() { return m_candidates; }
  CSelectBar& AssociationBar() { return m_association; }
  CSelectBar& SymbolBar() { return m_symbols; }
  bool AssociationShown() const { return m_assocShown; }
  bool SymbolsShown() const { return m_symbolsCreated && IsWindowVisible(m_symbols); }

 protected:
  void OnDraw(HDC dc) override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowAssociation(bool show);
  void TurnSymbolPage(int direction);
  void ApplyOption(int option);
  HWND MainWindow() const { return GetParent(m_hWnd); }

  CAppSettings& m_settings;
  CInkStore& m_store;
  std::unique_ptr<CResultBar> m_result;
  CSelectBar m_candidates{0};
  CSelectBar m_association{0};
  CSelectBar m_symbols{-1};
  toolwin::CPseudoBmpButton m_assocPrev, m_assocNext, m_symbolPrev, m_symbolNext;
  int m_symbolOffset = 0, m_symbolLength = 0;
  bool m_assocShown = false;
  bool m_symbolsCreated = false;
  int m_follow = 0, m_hints = 1;
  int m_width = 0, m_height = 0;
  toolwin::CWindowDrag m_drag;  // moves the main window
};

}  // namespace scv
