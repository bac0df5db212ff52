// The window layer every window of the program is built on: CWnd registers and creates windows
// (or subclasses existing ones) and routes each message to one virtual WindowProc, falling back to
// the default procedure. The object is found from the HWND through a window property.
#pragma once
#include <windows.h>

#include <string>

namespace fw {

// The module this code is linked into (the program, or a DLL that links the layer): its window
// classes and resources are its own.
HINSTANCE ModuleInstance();

class CWnd {
 public:
  CWnd() = default;
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }

  // Registers a class whose procedure is this layer's dispatcher; true when it exists afterwards.
  static bool RegisterClass(const char* name, UINT style, HCURSOR cursor, HBRUSH background,
                            HICON icon);
  // Registers `name` in this module with the dispatcher as window procedure and 4 window extra
  // bytes; false when the system refuses (a class of that name exists, for one).
  static bool RegisterDispatchedClass(const char* name, UINT style, HCURSOR cursor,
                                      HBRUSH background, HICON icon);
  // Name of the plain class of this layer (no cursor, icon or brush).
  static const char* DefaultClassName();

  bool CreateEx(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y,
                int width, int height, HWND parent, HMENU menuOrId);
  // Takes over an existing window: its messages come to WindowProc, and Default hands them to
  // the procedure it had before.
  bool SubclassWindow(HWND hwnd);
  HWND UnsubclassWindow();
  bool DestroyWindow();

  // The object attached to a window of this layer, or nullptr.
  static CWnd* FromHandle(HWND hwnd);

 protected:
  virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT Default(UINT msg, WPARAM wParam, LPARAM lParam);
  // Called once the base classes have handled WM_CREATE and the window is made: a window class
  // finishes its own creation here (an override calls its base's first) instead of handling
  // WM_CREATE around its base. Not called when the creation fails.
  virtual void OnCreated() {}
  // Called after the last message (WM_NCDESTROY); the handle is already detached.
  virtual void PostNcDestroy() {}

  HWND m_hWnd = nullptr;

 private:
  static LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void Attach(HWND hwnd);
  void Detach();
  WNDPROC m_oldProc = nullptr;
  bool m_ownsWindow = false;
};

}  // namespace fw
