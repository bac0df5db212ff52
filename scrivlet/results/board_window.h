// The result board under the main bar's buttons: the result line, which sends every accepted
// character to the focused application and remembers its candidates, the candidate bar, the
// association bar and the symbol bar with its pages. Every recognised, typed or picked
// character passes through here.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "buttons.h"
#include "hint_wnd.h"
#include "popup_wnd.h"
#include "window_drag.h"
#include "results/select_bar.h"
#include "results/send_queue.h"

namespace scv {

class CAppSettings;
class CBoardWindow;
class CInkStore;

enum {
  IDN_SHOW_RESTORE = 63001,
  IDN_SHOW_SEND = 63002,
  IDN_BOARD_OPTION = 63004,
  IDN_ASSOC_COUNT = 63005,
  IDN_RERECOG_ENABLE = 63007,
};

class CResultBar : public toolwin::CPopupView {
 public:
  enum {
    kSendTimer = 256,
    kPinyinTimer = 257,
    kSendPeriod = 20,
    kCandidateFields = 19,
    kCandidateFieldSize = 21
  };

  CResultBar(CAppSettings& settings, CBoardWindow& board);
  ~CResultBar() override;
  bool Create(HWND parent, const RECT& rect);

  void AddRecognised(const char* set);
  void AddTyped(const std::string& unit);
  void ReplaceCurrent(const char* set);
  void PickCandidate(unsigned unit);
  // Shows the association page before (-1), after (+1) or at (0) the one shown, and enables
  // the board's association page buttons by what is left on either side.
  void TurnAssociationPage(int direction);
  // Queues units for sending; false (with a beep) when there is no window to send to.
  bool Send(const std::string& text);

  const char* AssociationList() const { return m_assoc; }
  const std::string& PinyinText() const { return m_pinyin; }
  bool Sending() const { return !m_queue.Empty(); }

 protected:
  void OnDraw(HDC dc) override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  bool Accept(const char* set, bool notify);
  void Drain();
  bool Paste(const std::string& run);
  void PressKey(unsigned char virtualKey);
  void UpdateAssociation(unsigned code);
  void Learn(unsigned code);
  // Puts the offered run on the clipboard; `taken` when the target asked for it.
  void RenderRun(bool taken);
  // Whether an application of another program is in front to take keys and pastes; brings the
  // target back when one of our windows is.
  bool TargetInFront();
  // A run offered on the clipboard that the target has not taken yet (and may still take).
  bool RunAwaitingTarget() const;
  void RestoreUserClipboard();
  void ShowPinyin();
  // The last character accepted, for the word popup once it has gone out.
  std::string m_wordsFor;

  CAppSettings& m_settings;
  CBoardWindow& m_board;
  SendQueue m_queue;
  HWND m_target = nullptr;
  bool m_busy = false;
  int m_insert = 0, m_cursor = -1, m_lastRecognised = -1;
  char m_candidates[kCandidateFields][kCandidateFieldSize] = {};
  char m_assoc[500] = {};
  int m_assocCount = 0, m_assocOffset = 0;
  std::string m_pinyin;
  toolwin::CHintWnd m_pinyinBalloon;
  unsigned m_previousCode = 0;  // the last character that went out, for learning pairs

  // The user's clipboard text while our runs pass through the clipboard.
  bool m_holdingUserText = false;
  bool m_userHadText = false;
  std::wstring m_userText;
  std::string m_pendingRun;  // offered on the clipboard, not yet taken by the target
  DWORD m_offeredAt = 0;
  DWORD m_noTargetSince = 0;  // since when no application has been in front to send to
};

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
