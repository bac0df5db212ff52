#include "fw_wnd.h"

#include "fw_app.h"

namespace fw {

namespace {

const char kObjectProp[] = "ScvFrameworkObject";
// The object whose window is being created on this thread: the first messages arrive before
// CreateWindowEx returns, so the dispatcher attaches it when it sees a window it does not know.
thread_local CWnd* t_creating = nullptr;

HINSTANCE Instance() {
  return ModuleInstance();
}

}  // namespace

extern "C" IMAGE_DOS_HEADER __ImageBase;

HINSTANCE ModuleInstance() {
  return reinterpret_cast<HINSTANCE>(&__ImageBase);
}

CWnd::~CWnd() {
  if (!m_hWnd) return;
  HWND hwnd = m_hWnd;
  // A control keeps its own procedure for its last messages; a window this object created
  // goes with it, one it only subclassed stays.
  if (m_oldProc)
    UnsubclassWindow();
  else
    Detach();
  if (m_ownsWindow) ::DestroyWindow(hwnd);
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  return hwnd ? static_cast<CWnd*>(GetPropA(hwnd, kObjectProp)) : nullptr;
}

void CWnd::Attach(HWND hwnd) {
  m_hWnd = hwnd;
  SetPropA(hwnd, kObjectProp, this);
}

void CWnd::Detach() {
  if (m_hWnd) RemovePropA(m_hWnd, kObjectProp);
  m_hWnd = nullptr;
}

const char* CWnd::DefaultClassName() {
  static const char* name = [] {
    RegisterClass("ScvWnd", 0, nullptr, nullptr, nullptr);
    return "ScvWnd";
  }();
  return name;
}

bool CWnd::RegisterClass(const char* name, UINT style, HCURSOR cursor, HBRUSH background,
                         HICON icon) {
  WNDCLASSA existing;
  if (GetClassInfoA(Instance(), name, &existing)) return true;
  return RegisterDispatchedClass(name, style, cursor, background, icon);
}

bool CWnd::RegisterDispatchedClass(const char* name, UINT style, HCURSOR cursor, HBRUSH background,
                                   HICON icon) {
  WNDCLASSA wc = {};
  wc.style = style;
  wc.lpfnWndProc = StaticWndProc;
  wc.cbWndExtra = 4;
  wc.hInstance = Instance();
  wc.hCursor = cursor;
  wc.hbrBackground = background;
  wc.hIcon = icon;
  wc.lpszClassName = name;
  return ::RegisterClassA(&wc) != 0;
}

bool CWnd::CreateEx(DWORD exStyle, const char* className, const char* title, DWORD style, int x,
                    int y, int width, int height, HWND parent, HMENU menuOrId) {
  if (m_hWnd) return false;
  CWnd* outer = t_creating;
  t_creating = this;
  HWND hwnd = CreateWindowExA(exStyle, className, title, style, x, y, width, height, parent,
                              menuOrId, Instance(), nullptr);
  t_creating = outer;
  if (!hwnd) return false;
  // A class with another procedure (a system control) never reached the dispatcher.
  if (!m_hWnd) SubclassWindow(hwnd);
  m_ownsWindow = true;
  return true;
}

bool CWnd::SubclassWindow(HWND hwnd) {
  if (m_hWnd || !hwnd || FromHandle(hwnd)) return false;
  m_ownsWindow = false;
  Attach(hwnd);
  m_oldProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(StaticWndProc)));
  return true;
}

HWND CWnd::UnsubclassWindow() {
  HWND hwnd = m_hWnd;
  if (!hwnd || !m_oldProc) return nullptr;
  SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_oldProc));
  m_oldProc = nullptr;
  Detach();
  return hwnd;
}

bool CWnd::DestroyWindow() {
  return m_hWnd && ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = Default(msg, wParam, lParam);
  if (msg == WM_CREATE && result != -1) OnCreated();
  return result;
}

LRESULT CWnd::Default(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (m_oldProc) return CallWindowProcA(m_oldProc, m_hWnd, msg, wParam, lParam);
  return DefWindowProcA(m_hWnd, msg, wParam, lParam);
}

LRESULT CALLBACK CWnd::StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CWnd* self = FromHandle(hwnd);
  if (!self && t_creating && !t_creating->m_hWnd) {
    self = t_creating;
    self->Attach(hwnd);
  }
  if (!self) return DefWindowProcA(hwnd, msg, wParam, lParam);
  if (msg != WM_NCDESTROY) return self->WindowProc(msg, wParam, lParam);

  LRESULT result = self->WindowProc(msg, wParam, lParam);
  WNDPROC old = self->m_oldProc;
  if (old) SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
  self->m_oldProc = nullptr;
  self->m_ownsWindow = false;
  self->Detach();
  // Closing the application's main window ends the message loop, as users expect.
  CWinAppBase* app = CWinAppBase::Current();
  if (app && app->GetMainWnd() == self) PostQuitMessage(0);
  self->PostNcDestroy();
  return result;
}

}  // namespace fw
