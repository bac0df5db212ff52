// The driver's notification-area icon: a hint, a few icons shown in turn (one step a second),
// and mouse presses on it reported to the owner window as a message with the pointer position.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace tvx {

class TrayIcon {
 public:
  // `message` arrives at `owner` for a press on the icon (wParam the button message, lParam the
  // screen point); `timerId` is the owner's timer that steps the animation.
  TrayIcon(HWND owner, UINT message, UINT_PTR timerId);
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  void SetHint(const std::string& hint) { m_hint = hint; }
  // Takes ownership of the icons.
  void SetIcons(std::vector<HICON> icons) { m_icons = std::move(icons); }
  void SetActive(bool active);
  bool Active() const { return m_active; }
  // The owner passes its timer and callback messages here; true when they were the icon's.
  bool HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  bool Notify(DWORD action);
  HWND m_owner;
  UINT m_message;
  UINT_PTR m_timerId;
  std::string m_hint;
  std::vector<HICON> m_icons;
  size_t m_step = 0;
  bool m_active = false;
};

// Icons of the pen drawn at run time: frame 0..frames-1 of the animation.
HICON MakePenIcon(int frame, int size);

}  // namespace tvx
