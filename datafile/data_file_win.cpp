// Windows side of the crash-safe replacement: the C runtime's rename refuses an existing target.
#include "data_file.h"

#include <windows.h>

namespace scv {

bool MoveReplacing(const std::string& from, const std::string& to) {
  // Another program reading the file just now (a virus scanner, an indexer, a backup) keeps it
  // from being replaced for as long as it holds it: wait a second for it before giving up, so a
  // save is not lost to a moment's look at the file.
  const int kAttempts = 50;
  const DWORD kPauseMs = 20;
  for (int attempt = 1;; ++attempt) {
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return true;
    const DWORD error = GetLastError();
    if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) || attempt == kAttempts)
      return false;
    Sleep(kPauseMs);
  }
}

}  // namespace scv
