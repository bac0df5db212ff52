// The association popup of WordChain32: a small borderless window beside its owner that lists the
// words following one character, lets the user pick one with the mouse and delivers the picked
// word to the target window one character per notification. The exports drive it.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "popup_wnd.h"

namespace scv::wordchain {

// The list inside the popup: 18-pixel rows, a selected row, mouse picking and drag scrolling.
class CPseudoListBox : public toolwin::CPopupWnd {
 public:
  enum { kPickCode = 1 };

  bool Create(HWND parent, const RECT& rect);
  void Reset();
  void AddString(const std::string& text);
  // The text of the selected row; false when no valid row is selected.
  bool SelectedText(std::string& text) const;

  int Count() const { return static_cast<int>(m_items.size()); }
  int Selected() const { return m_selected; }
  int TopRow() const { return m_top; }
  int RowsPerPage() const;
  int ClientHeight() const { return m_clientHeight; }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint(HDC dc);
  void Select(int row);
  void InvalidateRow(int row);
  void ScrollTo(int top);
  void UpdateScrollBar();
  void MeasureClient();

  std::vector<std::string> m_items;
  int m_selected = -1;
  int m_top = 0;
  bool m_pressed = false;
  bool m_barShown = false;
  int m_clientHeight = 0, m_clientWidth = 0;
};

class CMultiThinkWnd : public toolwin::CPopupWnd {
 public:
  enum { kPendingBytes = 255 };

  CMultiThinkWnd(HWND target, HWND owner, UINT message)
      : m_target(target), m_owner(owner), m_message(message) {}
  ~CMultiThinkWnd() override;

  // The hidden popup and its list.
  bool Create();
  // Replaces the list by these words (in this order).
  void SetWords(const std::vector<std::string>& words);
  // Shows the popup beside its owner without activating it.
  bool ShowBesideOwner();
  void Hide();

  CPseudoListBox& List() { return m_list; }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void Deliver();

  HWND m_target, m_owner;
  UINT m_message;
  CPseudoListBox m_list;
  std::string m_pending;
};

// The words of a lookup result: `count` words separated by line feeds.
std::vector<std::string> SplitWords(const char* text, size_t size, int count);

}  // namespace scv::wordchain
