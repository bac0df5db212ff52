// Windows side of the user-data rule: the folders, the installer's mark, whether the program's
// folder takes a new file, and moving an older copy in.
#include <windows.h>
#include <shlobj.h>

#include "user_data_folder.h"

namespace scv::userdata {

namespace {

std::string WithSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return folder;
}

bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A file can be made in the folder: the only sure test (rights, read-only media, a folder
// marked read-only by the system all show here).
bool TakesNewFile(const std::string& folder) {
  const std::string probe = folder + "~scvprobe.tmp";
  HANDLE h = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

Places FindPlaces() {
  Places p;
  char path[MAX_PATH];
  DWORD n = GetCurrentDirectoryA(MAX_PATH, path);
  if (n > 0 && n < MAX_PATH) p.program = WithSeparator(std::string(path, n));
  const UINT w = GetWindowsDirectoryA(path, MAX_PATH);
  if (w > 0 && w < MAX_PATH) p.windows = WithSeparator(std::string(path, w));
  if (SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr,
                                 SHGFP_TYPE_CURRENT, path)))
    p.appData = WithSeparator(path);
  p.installed = !p.program.empty() && Exists(p.program + kInstalledMark);
  p.programWritable = !p.program.empty() && TakesNewFile(p.program);
  return p;
}

}  // namespace

std::string UserDataPath(const char* name) {
  const Places places = FindPlaces();
  const std::string folder = DataFolder(places);
  if (!folder.empty() && !SameFolder(folder, places.program))
    CreateDirectoryA(folder.c_str(), nullptr);
  const Plan plan = PlanFor(name, places, Exists);
  if (!plan.moveFrom.empty() &&
      !MoveFileExA(plan.moveFrom.c_str(), plan.path.c_str(), MOVEFILE_COPY_ALLOWED))
    CopyFileA(plan.moveFrom.c_str(), plan.path.c_str(), TRUE);
  return plan.path;
}

}  // namespace scv::userdata
