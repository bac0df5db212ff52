// CSoftKeyboard: the topmost soft keyboard of ExtraKit32 with 47 character keys, a space bar, ten
// function keys and a type button for ten symbol sets. A click never takes the focus: the key's
// label goes to the calling program as a character notification. Shift, Caps and Ctrl latch and
// change the calling thread's keyboard state.
#pragma once
#include <windows.h>

#include "buttons.h"
#include "extrakit32_res.h"
#include "fw_dialog.h"
#include "fw_wnd.h"
#include "keyboard_rules.h"
#include "window_drag.h"

namespace scv::extrakit {

// The menu item of each type, in type order.
int TypeMenuId(int type);
// The type of a menu item, or -1.
int TypeOfMenuId(int id);

class CSoftKeyboard : public fw::CWnd {
 public:
  CSoftKeyboard();
  ~CSoftKeyboard() override;

  // Builds the hidden keyboard, owned by `owner`, with type 0.
  bool Create(HWND owner);
  // ShowKeyBoardDll's work after creation: where notifications go, the type, shown or hidden.
  void Use(HWND target, UINT message, bool show, int type);
  void SelectType(int type);

  int Type() const { return m_type; }
  bool Caps() const { return m_caps; }
  bool Shift() const { return m_shift; }
  bool Ctrl() const { return m_ctrl; }
  bool Alt() const { return m_alt; }
  bool WindowFollows() const { return m_follow; }
  // The current label of character key `key` (0..46).
  std::string KeyText(int key) const;
  // The popup menu 127 as it opens now (check on the current type); the caller destroys it.
  HMENU LoadTypeMenu() const;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;

 private:
  void CreateKeys();
  void Relabel(int firstKey);
  void SetLatchColour(FunctionKey key, bool latched);
  void Notify(const std::string& text);
  void OnCharacterKey(int key);
  void OnFunctionKey(FunctionKey key);
  void ToggleCaps();
  void SetShift(bool on, bool relabel);
  void SetCtrl(bool on);
  void SetAlt(bool on);
  void OnTypeButton();
  void OpenMenu();
  void OpenProperties();
  void DragStart(POINT screen);
  void DragMove(POINT screen);
  void DragEnd(POINT screen);
  void DrawDragFrame() const;
  void MoveTo(int x, int y);

  HWND m_target = nullptr;
  UINT m_message = 0;
  int m_type = 0;
  bool m_caps = false, m_shift = false, m_ctrl = false, m_alt = false;
  BYTE m_savedShift = 0, m_savedCtrl = 0;
  bool m_follow = true;
  int m_x = 0, m_y = 0;
  int m_screenWidth = 0, m_screenHeight = 0;
  // The keyboard stays whole on the screen; held at an edge, it comes back as the pointer does.
  toolwin::CWindowDrag m_drag{toolwin::DragMove::From::kLastStep};
  toolwin::CPseudoButton m_keys[kKeyCount + 1];  // the character keys and the space bar
  toolwin::CHintButton m_functions[kFunctionKeyCount];
  toolwin::CHintButton m_typeButton;
};

// Dialog 121: whether the window follows the pointer while the keyboard is dragged.
class CKeyboardPropertiesDlg : public fw::CDialog {
 public:
  explicit CKeyboardPropertiesDlg(bool follow)
      : fw::CDialog(IDD_KEYBOARD_PROPERTIES), m_follow(follow) {}
  bool Follow() const { return m_follow; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  bool m_follow;
};

}  // namespace scv::extrakit
