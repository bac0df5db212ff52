// AssocDict32 exports. The base data lies beside this DLL; what the user teaches it is kept with
// the program's settings, in the user's data folder (user_data_folder.h).
#define ASSOCDICT_BUILD
#include "assocdict32.h"

#include <new>
#include <string>

#include "assoc_dict.h"
#include "user_data_folder.h"

namespace {

// Kept because GetModuleFileNameA with a null module would name the host program, not this DLL.
HMODULE g_module = nullptr;
scv::assoc::Dictionary* g_dictionary = nullptr;

std::string ModuleFolder() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(g_module, path, MAX_PATH);
  // A length of MAX_PATH means the path was cut off, so it is treated like a failure.
  if (n == 0 || n >= MAX_PATH) return std::string();
  std::string folder(path, n);
  const size_t slash = folder.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = instance;
  return TRUE;
}

int WINAPI InitThink(void) {
  ExitThink();
  g_dictionary = new (std::nothrow) scv::assoc::Dictionary();
  if (!g_dictionary) return 0;
  const bool base = g_dictionary->LoadBase(ModuleFolder() + scv::assoc::kBaseFileName);
  g_dictionary->OpenLearned(scv::userdata::UserDataPath(scv::assoc::kLearnedFileName));
  return base ? 1 : 0;
}

void WINAPI ExitThink(void) {
  if (!g_dictionary) return;
  // Last chance to store pairs whose earlier write failed, before the dictionary is deleted.
  g_dictionary->Flush();
  delete g_dictionary;
  g_dictionary = nullptr;
}

int WINAPI GetThinkWord(unsigned int code, char* out, int capacity, int direction) {
  if (!g_dictionary) {
    // Callers get an empty text even before InitThink or after ExitThink.
    if (out && capacity > 0) out[0] = 0;
    return -1;
  }
  return g_dictionary->GetWords(scv::assoc::CodeFromArgument(code), out, capacity, direction);
}

int WINAPI AdjustThinkWord(unsigned int first, unsigned int second, int direction) {
  if (!g_dictionary) return 0;
  return g_dictionary->Adjust(scv::assoc::CodeFromArgument(first),
                              scv::assoc::CodeFromArgument(second), direction)
             ? 1
             : 0;
}

int WINAPI GetThinkFileState(char* path, int capacity, int* kept) {
  const std::string file = g_dictionary ? g_dictionary->learned_path() : std::string();
  if (path && capacity > 0) lstrcpynA(path, file.c_str(), capacity);
  if (kept) *kept = g_dictionary ? static_cast<int>(g_dictionary->learned_kept()) : 0;
  return g_dictionary ? static_cast<int>(g_dictionary->learned_state()) : THINK_FILE_OK;
}
