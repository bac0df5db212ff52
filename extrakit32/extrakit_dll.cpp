// ExtraKit32 exports: one soft keyboard per process, built at the first ShowKeyBoardDll and
// rebuilt if its window went with its owner; the word library runs per call.
#define EXTRAKIT_BUILD
#include "extrakit32.h"

#include <new>

#include "keyboard_rules.h"
#include "self_define_dlg.h"
#include "soft_keyboard.h"
#include "user_data_folder.h"
#include "user_word_file.h"
#include "wordchain32.h"

namespace {
scv::extrakit::CSoftKeyboard* g_keyboard = nullptr;
}

void WINAPI ShowKeyBoardDll(HWND target, UINT message, int show, int type) {
  if (type < 0 || type >= scv::extrakit::kTypeCount) return;
  if (g_keyboard && !g_keyboard->GetSafeHwnd()) {
    delete g_keyboard;
    g_keyboard = nullptr;
  }
  if (!g_keyboard) {
    g_keyboard = new (std::nothrow) scv::extrakit::CSoftKeyboard();
    if (!g_keyboard) return;
    if (!g_keyboard->Create(target)) {
      delete g_keyboard;
      g_keyboard = nullptr;
      return;
    }
  }
  g_keyboard->Use(target, message, show != 0, type);
}

void WINAPI CreateSelfDefineLib(HWND target, UINT message) {
  scv::extrakit::CSelfDefineDlg dlg(target, message);
  dlg.DoModal(target);
}

void WINAPI AddNewWord(const char* word) {
  if (!word) return;
  if (scv::userword::AppendWord(scv::userdata::UserDataPath(scv::userword::kFileName), word))
    ReReadSelfDef();
}
