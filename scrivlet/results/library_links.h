// The main program's use of its two window libraries: the soft keyboard and user word commands,
// and the driver of the word popup, which offers the whole words that follow each accepted
// character when "多字词联想状态" is on, away from the writing box.
#pragma once
#include <windows.h>

#include <string>

namespace scv {

// Commands 32853..32862 (soft keyboards 0..9), 32863 (hide the keyboard) and 32864 (user word
// library), offered by the board; true when `id` was one of them.
bool OnLibraryCommand(HWND mainWindow, UINT id);

// After `unit` (two bytes) went out through the board: with `multiAssocState` 1 the popup lists
// its words beside the main window, or hides when there are none.
void OfferWords(HWND board, const std::string& unit, int multiAssocState);
// Hides the word popup (ShowThinkWindow with 0).
void HideWordPopup();
// Destroys the popup and its data with the main window (ExitMultiThink).
void EndWordPopup();

}  // namespace scv
