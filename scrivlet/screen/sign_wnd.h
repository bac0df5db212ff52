// CSignatureWnd: the signature window "签名". While it is open it takes the hook library's records:
// the pen writes a signature anywhere on the screen, drawn there and into a desktop-sized picture,
// and "发送" pastes the written area into the target application as a bitmap.
#pragma once
#include <windows.h>

#include "buttons.h"
#include "popup_wnd.h"
#include "window_drag.h"
#include "screen/sign_rules.h"

namespace scv {

class CAppSettings;

class CSignatureWnd : public toolwin::CPopupWnd {
 public:
  enum { kClearId = 100, kSendId = 101, kExitId = 1 };

  // `mainWindow` gets the hook records back and UM_NOTIFY 1 when this window goes. Made with
  // new: the object deletes itself once its window is gone.
  CSignatureWnd(CAppSettings& settings, HWND mainWindow);

  bool Create(HICON icon);
  const SignatureInk& Ink() const { return m_ink; }
  // Wipes the ink from the screen and the picture and forgets it ("清除").
  void Clear();
  bool HasPicture() const { return m_picture != nullptr; }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnCreated() override;

 private:
  int BarWidth() const { return 6 * CellSize() + 30; }
  int BarHeight() const { return CellSize() + 12; }
  LRESULT OnCopyData(const COPYDATASTRUCT* data);
  void Draw(const SignStroke& stroke);
  // Puts the written area on the clipboard as a bitmap and pastes it; false without ink.
  bool Send();
  void OnDrag(UINT msg, LPARAM lParam);
  void ReleasePicture();
  void PostNcDestroy() override { delete this; }

  CAppSettings& m_settings;
  HWND m_mainWindow;
  SignatureInk m_ink;
  // The picture, selected into its own memory DC while the window lives; none when the system
  // could not make a desktop-sized bitmap (the signature is then drawn on the screen only).
  HDC m_pictureDC = nullptr;
  HBITMAP m_picture = nullptr;
  HGDIOBJ m_pictureOld = nullptr;
  toolwin::CWindowDrag m_drag;
  toolwin::CHintButton m_send, m_clear, m_exit;
};

}  // namespace scv
