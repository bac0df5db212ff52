// ToneSpell32 exports: one process-wide table, created by InitPinYin and destroyed by ExitPinYin.
// All calls come from the caller's user-interface thread, so the pointer needs no lock.
#define TONESPELL_BUILD
#include "tonespell32.h"

#include <new>

#include "pinyin_table.h"

namespace {
scv::PinYinTable* g_table = nullptr;
}

int WINAPI InitPinYin(void) {
  // A second InitPinYin starts over instead of leaking the first table.
  delete g_table;
  g_table = new (std::nothrow) scv::PinYinTable();
  if (!g_table) return 0;
  return g_table->Load(scv::PinYinTable::kFileName) ? 1 : 0;
}

int WINAPI GetPinYin(int character, char* out, int max_len) {
  if (!g_table) return -1;
  return g_table->Lookup(static_cast<unsigned>(character), out, max_len);
}

int WINAPI ExitPinYin(void) {
  delete g_table;
  g_table = nullptr;
  return 1;
}
