// The two bases every clickable window of ours derives from. Each marks its windows as our own,
// tracks the last foreground window of another application (TargetWindow) as the system reports
// each change of the foreground (timer 99 where no such report can be had), and hands the
// foreground straight back to it on every click, so the keyboard focus never leaves the
// application the user writes into. Built into each deliverable that has such windows; each base
// keeps its own process-wide state in each of them.
#pragma once
#include <windows.h>

#include <vector>

#include "fw_wnd.h"

namespace scv {
class CAppSettings;
}

namespace toolwin {

// The settings object of the program, for bases that need it; libraries without one leave it
// unset and their windows see none.
typedef scv::CAppSettings* (*SettingsSource)();
void SetSettingsSource(SettingsSource source);

// Returns, in `buffer`, the name of a window class of this module with exactly these attributes
// (see DecideClassStep), registering it with the window layer's dispatcher when needed and
// re-registering a class whose attributes changed if no window of it is left. Without a name,
// "Afx:%x:%x:%x:%x" is formed from the attributes.
const char* RegisterClassInto(char (&buffer)[64], UINT style, HCURSOR cursor, HBRUSH brush,
                              HICON icon, const char* name);

// A solid brush for a window class's background: a class uses its brush for as long as it is
// registered, so these live as long as the module, one per colour (equal colours, one class).
HBRUSH ClassBrush(COLORREF colour);

// Process-wide state of one base, shared by every window derived from it.
struct ToolFamily {
  HWND targetWindow = nullptr;
  RECT desktop = {32760, 32760, -1, -1};
  int cellSize = 0;
  scv::CAppSettings* settings = nullptr;
  char className[64] = "";  // RegisterNamedClass's answer; each call overwrites it
  // The live windows of the base. Every one of them would write the same TargetWindow, so only
  // the first tracks; when it goes, the next takes over.
  std::vector<HWND> windows;
  // Reports every change of the foreground while the base has windows. Until it has reported
  // one (where it never does), the first window's timer 99 looks every millisecond.
  HWINEVENTHOOK foregroundHook = nullptr;
  bool foregroundReported = false;
};

class CToolWindow : public fw::CWnd {
 public:
  enum { kTrackingTimer = 99 };

  HWND TargetWindow() const { return m_family.targetWindow; }
  int CellSize() const { return m_family.cellSize; }
  const RECT& DesktopRect() const { return m_family.desktop; }
  scv::CAppSettings* SettingsPtr() const { return m_family.settings; }

  // RegisterClassInto the base's own name buffer (each call overwrites it).
  const char* RegisterNamedClass(UINT style, HCURSOR cursor, HBRUSH brush, HICON icon,
                                 const char* name) {
    return RegisterClassInto(m_family.className, style, cursor, brush, icon, name);
  }

  // Gives the foreground back to the target application, if it still has a window.
  void HandBackForeground() const;

 protected:
  explicit CToolWindow(ToolFamily& family);
  // Destroys the window while this base still handles its messages, so it leaves the family.
  ~CToolWindow() override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  ToolFamily& m_family;
};

// Base of the bars, buttons, writing and signature windows.
class CPopupWnd : public CToolWindow {
 public:
  CPopupWnd();
  static ToolFamily& Family();
};

// Base of the result board and the result line: painting goes through OnDraw.
class CPopupView : public CToolWindow {
 public:
  CPopupView();
  static ToolFamily& Family();

 protected:
  virtual void OnDraw(HDC dc) { (void)dc; }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
};

// The window that has the keyboard focus in the foreground application (may be none). Attaches
// this thread's input to the foreground thread for the look-up and always detaches again.
HWND FocusOfForeground();

// Where the pointer was when the message being handled happened, in screen coordinates. A drag
// follows these points, not the pointer's place now: the queue may lag behind the pointer.
POINT MessageScreenPoint();

// Whether `hwnd` is one of our own windows (carries OWN_WINDOW_MARKER).
bool IsOwnWindow(HWND hwnd);
// Whether `hwnd` belongs to this program: one of our own windows, or any window of this process
// (our dialogs, message boxes and menus carry no marker). Such a window is never a target.
bool OfThisProgram(HWND hwnd);

// From (left, bottom - 1) up and right in `light`, then down and back left in `dark`.
void DrawEdgeFrame(HDC dc, const RECT& r, COLORREF light, COLORREF dark);
// One-pixel 3-D frame along the inner edge of `r`: raised (1) white top-left and grey
// bottom-right, sunken (0) the reverse.
void DrawFrame(HDC dc, const RECT& r, int raised);
// The double frame: an outer and an inner one-pixel frame.
void DrawDoubleFrame(HDC dc, const RECT& r, int raised);

}  // namespace toolwin
