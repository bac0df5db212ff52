#include "app/data_notice.h"

#include <cstdio>
#include <initializer_list>
#include <utility>
#include <vector>

#include "assocdict32.h"
#include "bar/writing_target_guard.h"
#include "fw_res.h"
#include "fw_wnd.h"
#include "res/resource.h"
#include "screcog.h"

namespace scv {

namespace {

DataFileState Query(int (*ask)(int, char*, int, int*), int file) {
  DataFileState s;
  char path[MAX_PATH * 2] = "";
  s.state = ask(file, path, sizeof path, &s.kept);
  s.path = path;
  return s;
}

int AskKernel(int file, char* path, int capacity, int* kept) {
  return SCGetFileState(file, path, capacity, kept);
}
int AskPairs(int, char* path, int capacity, int* kept) {
  return GetThinkFileState(path, capacity, kept);
}

// The paragraph for `file` in `state`, from the string of that state (none for a state that
// needs no word): "%s" the file, "%d" the entries kept, "%s" the copy of the damaged file.
void AddParagraph(std::string& text, const DataFileState& file,
                  std::initializer_list<std::pair<int, UINT>> strings) {
  for (const auto& [state, id] : strings) {
    if (file.state != state) continue;
    const std::string format = fw::LoadResString(id, fw::ModuleInstance());
    const std::string bad = file.path + ".bad";
    std::vector<char> line(format.size() + 2 * file.path.size() + 64);
    std::snprintf(line.data(), line.size(), format.c_str(), file.path.c_str(), file.kept,
                  bad.c_str());
    if (!text.empty()) text += "\n\n";
    text += line.data();
  }
}

}  // namespace

DataFileStates QueryDataFileStates() {
  DataFileStates s;
  s.model = Query(AskKernel, SC_FILE_MODEL);
  s.personal = Query(AskKernel, SC_FILE_PERSONAL);
  s.pairs = Query(AskPairs, 0);
  return s;
}

std::string DataFilesNotice(const DataFileStates& states) {
  std::string text;
  AddParagraph(text, states.model,
               {{SC_FILE_STATE_MISSING, IDS_MODEL_MISSING},
                {SC_FILE_STATE_DAMAGED, IDS_MODEL_DAMAGED},
                {SC_FILE_STATE_UNREADABLE, IDS_MODEL_UNREADABLE}});
  AddParagraph(text, states.personal,
               {{SC_FILE_STATE_DAMAGED, IDS_PERSONAL_DAMAGED},
                {SC_FILE_STATE_UNREADABLE, IDS_PERSONAL_UNREADABLE},
                {SC_FILE_STATE_UNTOUCHED, IDS_PERSONAL_UNTOUCHED}});
  AddParagraph(text, states.pairs,
               {{THINK_FILE_DAMAGED, IDS_PAIRS_DAMAGED},
                {THINK_FILE_UNREADABLE, IDS_PAIRS_UNREADABLE},
                {THINK_FILE_UNTOUCHED, IDS_PAIRS_UNTOUCHED}});
  return text;
}

void TellAboutDataFiles(HWND owner, const DataFileStates& states) {
  const std::string text = DataFilesNotice(states);
  if (text.empty()) return;
  WritingTargetGuard keepTarget;
  MessageBoxA(owner, text.c_str(),
              fw::LoadResString(IDS_DATA_NOTICE_CAPTION, fw::ModuleInstance()).c_str(),
              MB_OK | MB_ICONWARNING);
}

}  // namespace scv
