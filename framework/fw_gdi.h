// Owning wrappers for GDI objects and device contexts, so a drawing operation cannot leak a pen,
// brush, bitmap or DC on any path, and selections are undone before objects are deleted.
#pragma once
#include <windows.h>

namespace fw {

// Any HGDIOBJ type: deleted with DeleteObject when the wrapper goes.
template <typename H>
class GdiObject {
 public:
  GdiObject() = default;
  explicit GdiObject(H handle) : m_handle(handle) {}
  ~GdiObject() { Reset(); }
  GdiObject(GdiObject&& other) noexcept : m_handle(other.Release()) {}
  GdiObject& operator=(GdiObject&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  H Get() const { return m_handle; }
  operator H() const { return m_handle; }
  explicit operator bool() const { return m_handle != nullptr; }
  H Release() {
    H h = m_handle;
    m_handle = nullptr;
    return h;
  }
  void Reset(H handle = nullptr) {
    if (m_handle) DeleteObject(m_handle);
    m_handle = handle;
  }

 private:
  H m_handle = nullptr;
};

typedef GdiObject<HPEN> Pen;
typedef GdiObject<HBRUSH> Brush;
typedef GdiObject<HBITMAP> Bitmap;
typedef GdiObject<HPALETTE> Palette;
typedef GdiObject<HFONT> Font;

// Selects an object into a DC for one scope.
class SelectGuard {
 public:
  SelectGuard(HDC dc, HGDIOBJ object) : m_dc(dc), m_old(SelectObject(dc, object)) {}
  ~SelectGuard() {
    if (m_old) SelectObject(m_dc, m_old);
  }
  SelectGuard(const SelectGuard&) = delete;
  SelectGuard& operator=(const SelectGuard&) = delete;

 private:
  HDC m_dc;
  HGDIOBJ m_old;
};

// GetDC / ReleaseDC (a null window gives the screen).
class ClientDC {
 public:
  explicit ClientDC(HWND hwnd) : m_hwnd(hwnd), m_dc(GetDC(hwnd)) {}
  ~ClientDC() {
    if (m_dc) ReleaseDC(m_hwnd, m_dc);
  }
  ClientDC(const ClientDC&) = delete;
  ClientDC& operator=(const ClientDC&) = delete;
  operator HDC() const { return m_dc; }

 private:
  HWND m_hwnd;
  HDC m_dc;
};

// BeginPaint / EndPaint for a WM_PAINT handler.
class PaintDC {
 public:
  explicit PaintDC(HWND hwnd) : m_hwnd(hwnd) { m_dc = BeginPaint(hwnd, &m_ps); }
  ~PaintDC() { EndPaint(m_hwnd, &m_ps); }
  PaintDC(const PaintDC&) = delete;
  PaintDC& operator=(const PaintDC&) = delete;
  operator HDC() const { return m_dc; }
  const PAINTSTRUCT& Info() const { return m_ps; }

 private:
  HWND m_hwnd;
  HDC m_dc;
  PAINTSTRUCT m_ps;
};

// CreateCompatibleDC / DeleteDC.
class MemoryDC {
 public:
  explicit MemoryDC(HDC compatible) : m_dc(CreateCompatibleDC(compatible)) {}
  ~MemoryDC() {
    if (m_dc) DeleteDC(m_dc);
  }
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;
  operator HDC() const { return m_dc; }

 private:
  HDC m_dc;
};

}  // namespace fw
