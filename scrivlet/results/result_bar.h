// The result line of the board: every accepted character goes out through it to the focused
// application (by its send session), and with it the candidate bar, the association bar and the
// readings balloon follow the character sent.
#pragma once
#include <windows.h>

#include <string>

#include "hint_wnd.h"
#include "popup_wnd.h"
#include "send_session.h"

namespace scv {

class CAppSettings;
class CBoardWindow;

class CResultBar : public toolwin::CPopupView {
 public:
  enum { kSendTimer = 256, kPinyinTimer = 257, kSendPeriod = 20 };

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
  // Queues units for sending; false (with a beep) when there is no window to send to or no room.
  bool Send(const std::string& text);

  const char* AssociationList() const { return m_assoc; }
  const std::string& PinyinText() const { return m_pinyin; }
  bool Sending() const { return m_session.Sending(); }

 protected:
  void OnDraw(HDC dc) override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  // The session's ports on this desktop.
  class TickClock : public SendClock {
   public:
    uint32_t Now() override;
  };
  class Clipboard : public SendClipboard {
   public:
    explicit Clipboard(const HWND& owner) : m_owner(owner) {}
    bool Open() override;
    void Close() override;
    bool Owned() override;
    bool ReadText(std::wstring& text) override;
    bool Offer() override;
    void Put(const std::wstring* text) override;
    void Render(const std::string& run) override;

   private:
    const HWND& m_owner;
  };
  class Desktop : public SendShell {
   public:
    explicit Desktop(CResultBar& bar) : m_bar(bar) {}
    bool FindTarget() override;
    bool TargetInFront() override;
    void BringTargetBack() override;
    void PressKey(unsigned char virtualKey) override;
    void PressPaste() override;
    void Echo(const std::string& bytes) override;
    void Beep() override;
    void OfferWords(const std::string& unit) override;

   private:
    CResultBar& m_bar;
  };

  // Carries out what accepting a character asks of the windows.
  void Carry(const Accepted& accepted);
  // The send timer ticks while the session has something to do.
  void KeepSending();
  void OnSendTick();
  void UpdateAssociation(unsigned code);
  void DisableRecognisingAgain();
  void ShowPinyin();

  CAppSettings& m_settings;
  CBoardWindow& m_board;
  HWND m_target = nullptr;
  char m_assoc[500] = {};
  int m_assocCount = 0, m_assocOffset = 0;
  std::string m_pinyin;
  toolwin::CHintWnd m_pinyinBalloon;

  TickClock m_clock;
  Clipboard m_clipboard{m_hWnd};
  Desktop m_desktop{*this};
  SendSession m_session{m_clock, m_clipboard, m_desktop};
};

}  // namespace scv
