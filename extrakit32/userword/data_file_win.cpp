// Windows side of the crash-safe replacement: the C runtime's rename refuses an existing target.
#include "data_file.h"

#include <windows.h>

namespace scv {

bool MoveReplacing(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace scv
