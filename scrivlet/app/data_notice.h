// What the program tells the user once at start about its data files: a recognition model that
// is missing, damaged or unreadable (nothing written can be recognised, everything else works),
// and learned data (personal samples, association pairs) found damaged, with what was kept and
// where the old file lies, or unreadable. The libraries have no window for this: they report
// what they found, and the program shows it in one message box.
#pragma once
#include <windows.h>

#include <string>

namespace scv {

// One file as its library reports it: the state (the values of SCGetFileState and
// GetThinkFileState), its path and how many entries of a damaged file were kept.
struct DataFileState {
  int state = 0;
  std::string path;
  int kept = 0;
};
struct DataFileStates {
  DataFileState model, personal, pairs;
};

// Asks SCRecog and AssocDict32 (both initialised) what they found.
DataFileStates QueryDataFileStates();
// The text to tell the user, one paragraph for each file with something to tell; empty when
// every file was fine.
std::string DataFilesNotice(const DataFileStates& states);
// Shows DataFilesNotice in one message box owned by `owner`, when there is something to tell;
// the application the user writes into gets the foreground back afterwards.
void TellAboutDataFiles(HWND owner, const DataFileStates& states);

}  // namespace scv
