#include "results/library_links.h"

#include "extrakit32.h"
#include "fw_rect.h"
#include "popup_rules.h"
#include "resource.h"
#include "results/board_rules.h"
#include "scrivlet_shared.h"
#include "wordchain32.h"

namespace scv {

namespace {

enum { kKeyboardCount = 10 };

// The main window the popup was made for; the popup is remade for another one.
HWND g_popupFor = nullptr;

// What FindPopup looks for and its answer travel together, because the callback gets a single
// LPARAM.
struct PopupSearch {
  HWND owner;
  HINSTANCE module;
  HWND found;
};

BOOL CALLBACK FindPopup(HWND hwnd, LPARAM lParam) {
  PopupSearch& s = *reinterpret_cast<PopupSearch*>(lParam);
  if (GetWindow(hwnd, GW_OWNER) == s.owner && IsWindowVisible(hwnd) &&
      reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(hwnd, GWLP_HINSTANCE)) == s.module) {
    // Returning FALSE ends the enumeration at the first match; found stays null when no window
    // matches.
    s.found = hwnd;
    return FALSE;
  }
  return TRUE;
}

// The visible fixed writing window of this process, if any.
bool WritingBox(RECT& box) {
  // Each search resumes after the last window found, so one of the same class in another process
  // is passed over and does not end the search.
  for (HWND w = FindWindowExA(nullptr, nullptr, "FixWriteWnd", nullptr); w;
       w = FindWindowExA(nullptr, w, "FixWriteWnd", nullptr)) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == GetCurrentProcessId() && IsWindowVisible(w)) return GetWindowRect(w, &box) != 0;
  }
  return false;
}

// The popup stands beside the main window; where that covers the writing box it moves clear.
void KeepWritingBoxClear(HWND mainWindow) {
  RECT box;
  if (!WritingBox(box)) return;
  PopupSearch search = {mainWindow, GetModuleHandleA("WordChain32.dll"), nullptr};
  EnumThreadWindows(GetCurrentThreadId(), FindPopup, reinterpret_cast<LPARAM>(&search));
  if (!search.found) return;
  RECT popup, owner, desktop;
  GetWindowRect(search.found, &popup);
  GetWindowRect(mainWindow, &owner);
  GetWindowRect(GetDesktopWindow(), &desktop);
  const wordchain::Spot at = wordchain::PlaceClearOf(fw::FromRECT(popup), fw::FromRECT(owner),
                                                     fw::FromRECT(box), fw::FromRECT(desktop));
  if (at.x != popup.left || at.y != popup.top)
    SetWindowPos(search.found, HWND_TOPMOST, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace

bool OnLibraryCommand(HWND mainWindow, UINT id) {
  if (id >= ID_KEYBOARD_FIRST && id < ID_KEYBOARD_FIRST + kKeyboardCount) {
    ShowKeyBoardDll(mainWindow, UM_NOTIFY, 1, static_cast<int>(id - ID_KEYBOARD_FIRST));
    return true;
  }
  if (id == ID_KEYBOARD_EXIT) {
    ShowKeyBoardDll(mainWindow, UM_NOTIFY, 0, 0);
    return true;
  }
  if (id == ID_USER_WORDS) {
    CreateSelfDefineLib(mainWindow, UM_NOTIFY);
    return true;
  }
  return false;
}

void OfferWords(HWND board, const std::string& unit, int multiAssocState) {
  if (multiAssocState != 1 || unit.size() < 2) return;
  HWND mainWindow = GetParent(board);
  // Not while the bar is hidden with its icon in the tray.
  if (!IsWindowVisible(mainWindow)) return;
  if (g_popupFor != mainWindow) {
    if (!InitMultiThink(mainWindow, mainWindow, UM_NOTIFY)) return;
    g_popupFor = mainWindow;
  }
  if (MultiThink(static_cast<int>(UnitCode(unit.c_str())))) KeepWritingBoxClear(mainWindow);
}

void HideWordPopup() {
  ShowThinkWindow(0);
}

void EndWordPopup() {
  ExitMultiThink();
  g_popupFor = nullptr;
}

}  // namespace scv
