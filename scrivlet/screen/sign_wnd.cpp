#include "screen/sign_wnd.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app_settings.h"
#include "fw_gdi.h"
#include "fw_global.h"
#include "res/resource.h"
#include "results/key_strokes.h"
#include "scrivlet_shared.h"
#include "systap32.h"
#include "screen/sign_rules.h"

namespace scv {

namespace {
const char kSignTitle[] = "签名";
}  // namespace

CSignatureWnd::CSignatureWnd(CAppSettings& settings, HWND mainWindow)
    : m_settings(settings), m_mainWindow(mainWindow) {}

bool CSignatureWnd::Create(HICON icon) {
  const char* cls = RegisterNamedClass(
      CS_HREDRAW | CS_VREDRAW, LoadCursor(nullptr, IDC_SIZEALL),
      toolwin::ClassBrush(static_cast<COLORREF>(m_settings.barColor)), icon, kSignTitle);
  const RECT& desk = DesktopRect();
  const int w = desk.right - desk.left, h = desk.bottom - desk.top;
  if (!CreateEx(WS_EX_TOPMOST, cls, kSignTitle, WS_POPUP, w / 2 - BarWidth() / 2, h * 2 / 3,
                2 * (BarWidth() / 2), BarHeight(), nullptr, nullptr))
    return false;
  ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  return true;
}

void CSignatureWnd::OnCreated() {
  CPopupWnd::OnCreated();
  // The main bar switches the hooks on for it once it is made.
  SetMessageWindow(m_hWnd);
  m_drag.Cancel();
  m_ink.Clear();

  const RECT& desk = DesktopRect();
  fw::ClientDC screen(nullptr);
  m_pictureDC = CreateCompatibleDC(screen);
  m_picture = m_pictureDC
                  ? CreateCompatibleBitmap(screen, desk.right - desk.left, desk.bottom - desk.top)
                  : nullptr;
  if (m_picture) {
    m_pictureOld = SelectObject(m_pictureDC, m_picture);
    PatBlt(m_pictureDC, 0, 0, desk.right - desk.left, desk.bottom - desk.top, WHITENESS);
  } else {
    ReleasePicture();
  }

  const int c = CellSize();
  struct {
    toolwin::CHintButton& button;
    const char* text;
    UINT id, hint;
    RECT rect;
  } buttons[] = {
      {m_send, "发送", kSendId, IDS_SIGN_SEND, {3, 3, 2 * c + 9, c + 9}},
      {m_clear, "清除", kClearId, IDS_SIGN_CLEAR, {2 * c + 12, 3, 4 * c + 18, c + 9}},
      {m_exit, "退出", kExitId, IDS_SIGN_EXIT, {4 * c + 21, 3, 6 * c + 27, c + 9}},
  };
  for (auto& b : buttons) {
    b.button.Create(b.text, WS_VISIBLE, b.rect, m_hWnd, b.id);
    b.button.SetHint(1, b.hint);
  }
}

void CSignatureWnd::ReleasePicture() {
  if (m_pictureDC && m_pictureOld) SelectObject(m_pictureDC, m_pictureOld);
  if (m_picture) DeleteObject(m_picture);
  if (m_pictureDC) DeleteDC(m_pictureDC);
  m_pictureDC = nullptr;
  m_picture = nullptr;
  m_pictureOld = nullptr;
}

LRESULT CSignatureWnd::OnCopyData(const COPYDATASTRUCT* data) {
  TapMouseRecord r;
  if (!TapMouseRecordOf(data, &r)) return 0;
  const bool own = toolwin::IsOwnWindow(WindowFromPoint(POINT{r.x, r.y}));
  std::vector<SignStroke> strokes;
  const int answer =
      m_ink.OnRecord(r.message, r.x, r.y, own, m_drag.Active(),
                     {m_settings.brushPen, static_cast<uint32_t>(m_settings.penColor)}, strokes);
  for (const SignStroke& s : strokes) Draw(s);
  return answer;
}

void CSignatureWnd::Draw(const SignStroke& stroke) {
  std::vector<POINT> points;
  for (const SignPoint& p : stroke.points) points.push_back({p.x, p.y});
  fw::Pen pen(CreatePen(PS_SOLID, stroke.width, static_cast<COLORREF>(stroke.colour)));
  fw::ClientDC screen(nullptr);
  for (HDC dc : {static_cast<HDC>(screen), m_pictureDC}) {
    if (!dc) continue;
    HGDIOBJ old = pen ? SelectObject(dc, pen) : nullptr;
    const int mode = SetROP2(dc, R2_COPYPEN);
    Polyline(dc, points.data(), static_cast<int>(points.size()));
    SetROP2(dc, mode);
    if (old) SelectObject(dc, old);
  }
}

void CSignatureWnd::Clear() {
  if (!m_ink.HasInk()) return;
  const RECT& desk = DesktopRect();
  const int w = desk.right - desk.left, h = desk.bottom - desk.top;
  if (m_pictureDC) PatBlt(m_pictureDC, 0, 0, w, h, WHITENESS);
  const Rect r = m_ink.SentArea(m_settings.penWidth, w, h);
  // An invisible window over the ink, shown and gone again: the windows below repaint there.
  HWND cover = CreateWindowExA(WS_EX_TRANSPARENT | WS_EX_TOPMOST, fw::CWnd::DefaultClassName(),
                               "BackWnd", WS_POPUP, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, m_hWnd, nullptr, fw::ModuleInstance(), nullptr);
  if (cover) {
    ShowWindow(cover, SW_SHOWNOACTIVATE);
    ::DestroyWindow(cover);
  }
  m_ink.Clear();
}

namespace {

// The bitmap as a packed device-independent bitmap (header, then 24-bit rows) in movable memory.
HGLOBAL PackedDib(HBITMAP bitmap) {
  BITMAP info;
  if (!GetObjectA(bitmap, sizeof info, &info)) return nullptr;
  BITMAPINFOHEADER header = {};
  header.biSize = sizeof header;
  header.biWidth = info.bmWidth;
  header.biHeight = info.bmHeight;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  const DWORD rowBytes = ((static_cast<DWORD>(info.bmWidth) * 3 + 3) / 4) * 4;
  header.biSizeImage = rowBytes * static_cast<DWORD>(info.bmHeight);
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, sizeof header + header.biSizeImage);
  if (!mem) return nullptr;
  bool ok = false;
  if (auto* p = static_cast<BYTE*>(GlobalLock(mem))) {
    std::memcpy(p, &header, sizeof header);
    fw::ClientDC screen(nullptr);
    ok = GetDIBits(screen, bitmap, 0, static_cast<UINT>(info.bmHeight), p + sizeof header,
                   reinterpret_cast<BITMAPINFO*>(p), DIB_RGB_COLORS) == info.bmHeight;
    GlobalUnlock(mem);
  }
  if (ok) return mem;
  GlobalFree(mem);
  return nullptr;
}

// A metafile that draws the bitmap at its own size.
HENHMETAFILE MetafileOf(HBITMAP bitmap, int width, int height) {
  fw::ClientDC screen(nullptr);
  // The frame is in hundredths of a millimetre.
  const RECT frame = {
      0, 0, MulDiv(width, GetDeviceCaps(screen, HORZSIZE) * 100, GetDeviceCaps(screen, HORZRES)),
      MulDiv(height, GetDeviceCaps(screen, VERTSIZE) * 100, GetDeviceCaps(screen, VERTRES))};
  HDC dc = CreateEnhMetaFileA(screen, nullptr, &frame, nullptr);
  if (!dc) return nullptr;
  {
    fw::MemoryDC source(screen);
    fw::SelectGuard select(source, bitmap);
    BitBlt(dc, 0, 0, width, height, source, 0, 0, SRCCOPY);
  }
  return CloseEnhMetaFile(dc);
}

// The rich-text document holding the packed bitmap, in movable memory.
HGLOBAL RtfOf(HGLOBAL dib, int width, int height) {
  std::vector<uint8_t> bytes(GlobalSize(dib));
  if (const void* p = GlobalLock(dib)) {
    std::memcpy(bytes.data(), p, bytes.size());
    GlobalUnlock(dib);
  } else {
    return nullptr;
  }
  fw::ClientDC screen(nullptr);
  const std::string rtf = PictureRtf(bytes, width, height, GetDeviceCaps(screen, LOGPIXELSX));
  return fw::GlobalCopy(rtf.c_str(), rtf.size() + 1);
}

}  // namespace

bool CSignatureWnd::Send() {
  if (!m_ink.HasInk()) return false;
  const RECT& desk = DesktopRect();
  const Rect r =
      m_ink.SentArea(m_settings.penWidth, desk.right - desk.left, desk.bottom - desk.top);
  if (m_pictureDC) {
    fw::ClientDC screen(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, r.right - r.left, r.bottom - r.top);
    if (bitmap) {
      {
        fw::MemoryDC dc(screen);
        fw::SelectGuard select(dc, bitmap);
        BitBlt(dc, 0, 0, r.right - r.left, r.bottom - r.top, m_pictureDC, r.left, r.top, SRCCOPY);
      }
      // The picture in every form an application may paste: the bitmap, the same as a packed
      // device-independent bitmap, a metafile that draws it, and a rich-text document holding
      // the packed bitmap at its size (what rich-text editors take first).
      HGLOBAL dib = PackedDib(bitmap);
      HENHMETAFILE metafile = MetafileOf(bitmap, r.right - r.left, r.bottom - r.top);
      HGLOBAL rtf = dib ? RtfOf(dib, r.right - r.left, r.bottom - r.top) : nullptr;
      bool bitmapTaken = false, dibTaken = false, metafileTaken = false, rtfTaken = false;
      if (OpenClipboard(m_hWnd)) {
        EmptyClipboard();
        bitmapTaken = SetClipboardData(CF_BITMAP, bitmap) != nullptr;
        dibTaken = dib && SetClipboardData(CF_DIB, dib) != nullptr;
        metafileTaken = metafile && SetClipboardData(CF_ENHMETAFILE, metafile) != nullptr;
        rtfTaken = rtf && SetClipboardData(RegisterClipboardFormatA("Rich Text Format"), rtf);
        CloseClipboard();
      }
      if (!bitmapTaken) DeleteObject(bitmap);
      if (dib && !dibTaken) GlobalFree(dib);
      if (metafile && !metafileTaken) DeleteEnhMetaFile(metafile);
      if (rtf && !rtfTaken) GlobalFree(rtf);
    }
    TapPasteKeys();  // into the application in front
  }
  Clear();
  return true;
}

void CSignatureWnd::OnDrag(UINT msg, LPARAM lParam) {
  POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  ClientToScreen(m_hWnd, &p);
  switch (msg) {
    case WM_LBUTTONDOWN: {
      // The pad stays whole on the desktop.
      const RECT& desk = DesktopRect();
      m_drag.KeepWithin({0, 0, static_cast<int>(desk.right - desk.left) - BarWidth(),
                         static_cast<int>(desk.bottom - desk.top) - BarHeight()});
      m_drag.Begin(m_hWnd, m_hWnd, p);
      m_ink.RestartWidth();
      break;
    }
    case WM_MOUSEMOVE: {
      if (!m_drag.Active()) break;
      RECT w;
      GetWindowRect(m_hWnd, &w);
      const POINT to = m_drag.Follow(p);
      if (to.x == w.left && to.y == w.top) break;
      SetWindowPos(m_hWnd, HWND_TOPMOST, to.x, to.y, 0, 0,
                   SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
      break;
    }
    case WM_LBUTTONUP:
      if (!m_drag.Active()) break;
      m_drag.End();
      m_ink.RestartWidth();
      break;
  }
}

LRESULT CSignatureWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      fw::PaintDC dc(m_hWnd);
      toolwin::DrawDoubleFrame(dc, RECT{0, 0, BarWidth(), BarHeight()}, 1);
      return 0;
    }
    case WM_COPYDATA:
      if (TapRecordFromHook(wParam) && reinterpret_cast<const COPYDATASTRUCT*>(lParam) &&
          reinterpret_cast<const COPYDATASTRUCT*>(lParam)->dwData == TAP_RECORD_MOUSE)
        return OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
      break;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kClearId:
          Clear();
          return 0;
        case kSendId:
          Send();
          ::DestroyWindow(m_hWnd);
          return 0;
        case kExitId:
          Clear();
          ::DestroyWindow(m_hWnd);
          return 0;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      OnDrag(msg, lParam);
      break;
    case WM_DESTROY:
      // The main bar stops the records at once when it is this window that says so.
      SetMessageWindow(m_mainWindow);
      SendMessageA(m_mainWindow, UM_NOTIFY, UMN_SIGNATURE_CLOSED, reinterpret_cast<LPARAM>(m_hWnd));
      ReleasePicture();
      break;
  }
  return CPopupWnd::WindowProc(msg, wParam, lParam);
}

}  // namespace scv
