// WordChain32 exports: one association data object and one popup per process, both made by
// InitMultiThink and dropped by ExitMultiThink. Every call comes from the thread that owns the
// popup, so the two pointers need no lock.
#define WORDCHAIN_BUILD
#include "wordchain32.h"

#include <new>

#include "think_data.h"
#include "user_data_folder.h"
#include "user_word_file.h"
#include "think_wnd.h"

namespace {

scv::ThinkData* g_data = nullptr;
scv::wordchain::CMultiThinkWnd* g_popup = nullptr;

void DropAll() {
  delete g_popup;
  g_popup = nullptr;
  delete g_data;
  g_data = nullptr;
}

}  // namespace

int WINAPI InitMultiThink(HWND target, HWND owner, UINT message) {
  DropAll();
  g_data = new (std::nothrow)
      scv::ThinkData(std::string(), scv::userdata::UserDataPath(scv::userword::kFileName));
  if (!g_data) return 0;
  // Missing files only make the lookups find less.
  g_data->Load();
  g_popup = new (std::nothrow) scv::wordchain::CMultiThinkWnd(target, owner, message);
  if (!g_popup) return 0;
  if (!g_popup->Create()) {
    delete g_popup;
    g_popup = nullptr;
    return 0;
  }
  return 1;
}

int WINAPI MultiThink(int character) {
  if (!g_data || !g_popup) return 0;
  const unsigned lead = static_cast<unsigned>(character) & 0xFF;
  const unsigned trail = (static_cast<unsigned>(character) >> 8) & 0xFF;
  const scv::AssociationResult* found = g_data->Lookup(static_cast<uint16_t>(lead << 8 | trail));
  const std::vector<std::string> words =
      found ? scv::wordchain::SplitWords(found->text, found->size, found->count)
            : std::vector<std::string>();
  g_popup->SetWords(words);
  if (words.empty()) {
    g_popup->Hide();
    return 0;
  }
  g_popup->ShowBesideOwner();
  return 1;
}

int WINAPI ShowThinkWindow(int flag) {
  if (!g_popup) return 0;
  if (flag == 1) return g_popup->ShowBesideOwner() ? 1 : 0;
  g_popup->Hide();
  return 0;
}

void WINAPI ReReadSelfDef(void) {
  if (g_data) g_data->ReloadUserWords();
}

int WINAPI ExitMultiThink(void) {
  DropAll();
  return 1;
}
