// Where the user's own files live: "scrivlet.ini", "selfdef.dat", "assoclearn.dat" and
// "scvlearn.dat". An installed copy (its folder holds the installer's mark) keeps them in the
// user's application-data folder, "Scrivlet" under %APPDATA%; a portable copy keeps them in its
// own folder (the working folder it runs in, where it reads its other data) while that folder
// is writable, and in the application-data folder otherwise. A file that an older version kept
// elsewhere (the Windows folder, or the program's folder) is moved to the new place the first
// time it is asked for, when the new place has none of its own yet.
#pragma once
#include <functional>
#include <string>

namespace scv::userdata {

// The file the installer leaves in the program's folder.
inline constexpr char kInstalledMark[] = "installed.txt";
// The folder under the application-data folder.
inline constexpr char kFolderName[] = "Scrivlet";

// What the rule decides from; each folder ends with a separator, or is empty when unknown.
struct Places {
  std::string program;  // the folder the program runs in
  std::string windows;  // the Windows folder, where older versions kept most files
  std::string appData;  // the user's application-data folder (roaming)
  bool installed = false;
  bool programWritable = false;
};

// The folder for the user's files, ending with a separator; empty means the working folder.
std::string DataFolder(const Places& places);

// Where an older version kept `name`: the program's folder for "selfdef.dat", else the Windows
// folder.
std::string OldFolder(const char* name, const Places& places);

struct Plan {
  std::string path;      // where the file is read and written
  std::string moveFrom;  // an older copy to move to `path` first; empty when there is none
};

// The path of `name` and whether an older copy is to be moved there. `exists` tells whether a
// file is there.
Plan PlanFor(const char* name, const Places& places,
             const std::function<bool(const std::string&)>& exists);

// Whether two folders are the same, ignoring letter case and a trailing separator.
bool SameFolder(const std::string& a, const std::string& b);

// Windows: the path of the user's file `name`, with an older copy moved in on the way (copied
// when the old place cannot give it up); the folder is created when missing. Worked out at
// each call: the working folder may change.
std::string UserDataPath(const char* name);

}  // namespace scv::userdata
