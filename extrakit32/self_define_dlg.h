// The user word library of ExtraKit32: dialog 122 "自定义词库" lists the words of "selfdef.dat"
// sorted, adds, changes and deletes them (saving the whole file after each change), and sends the
// selected word to the calling program one character per timer tick. A navy popup shows an item
// too wide for the list in full.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "buttons.h"
#include "extrakit32_res.h"
#include "fw_dialog.h"
#include "fw_wnd.h"

namespace scv::extrakit {

// The popup that shows a long list item in full: white text on navy, never activated.
class CExtendHint : public fw::CWnd {
 public:
  bool Create();
  // Shows `text` with its top-left corner at the screen point `at`, in `font`.
  void Show(const std::string& text, POINT at, HFONT font);
  void Hide();

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void Draw(HDC dc) const;
  std::string m_text;
  HFONT m_font = nullptr;
};

class CSelfDefineDlg : public fw::CDialog {
 public:
  enum { kSendTimer = 256, kPendingBytes = 255 };

  CSelfDefineDlg(HWND target, UINT message);

  // The list's words in list order.
  std::vector<std::string> Words() const;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  INT_PTR DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  HWND List() const { return GetDlgItem(m_hWnd, IDC_WORD_LIST); }
  void ReplaceButtons();
  void EnableEditing(bool on);
  void Save();
  // Reads the word file into `words` for the list: what can be trusted of it, with the words of
  // a run that could not save joined. True when that differs from the file, so it must be saved.
  bool TakeFile(std::vector<std::string>& words);
  // Tells the user about the file once a run (posted, so it shows over the open dialog).
  void Tell(UINT text, size_t kept);
  void ShowTold(UINT text, size_t kept);
  void OnAdd();
  void OnModify();
  void OnRemove();
  void OnSend();
  void DeliverNext();
  void ShowFullItem();
  bool SelectedText(std::string& text) const;

  HWND m_target;
  UINT m_message;
  toolwin::CHintButton m_buttons[5];
  CExtendHint m_extendHint;
  std::string m_pending;
  int m_hintTop = -1;       // the list's top row while the popup is shown
  bool m_keepFile = false;  // the file could not be read or kept aside: saving would lose words
};

// Dialogs 123 and 126: one edit of at most 255 characters.
class CWordEditDlg : public fw::CDialog {
 public:
  CWordEditDlg(UINT templateId, std::string text) : fw::CDialog(templateId), m_text(text) {}
  const std::string& Text() const { return m_text; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  INT_PTR DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  std::string m_text;
};

}  // namespace scv::extrakit
