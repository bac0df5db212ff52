#include "data_file.h"

#include <cerrno>
#include <cstdio>

#ifdef _WIN32
#include <io.h>
#include <share.h>
#else
#include <unistd.h>
#endif

namespace scv {

namespace {

FILE* OpenExclusive(const std::string& path, const char* mode) {
#ifdef _WIN32
  return _fsopen(path.c_str(), mode, _SH_DENYRW);
#else
  return std::fopen(path.c_str(), mode);
#endif
}

bool FlushToDisk(FILE* f) {
  if (std::fflush(f) != 0) return false;
#ifdef _WIN32
  return _commit(_fileno(f)) == 0;
#else
  return fsync(fileno(f)) == 0;
#endif
}

}  // namespace

ReadStatus ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t max_size) {
  out.clear();
  errno = 0;
  FILE* f = OpenExclusive(path, "rb");
  if (!f) return errno == ENOENT ? ReadStatus::kMissing : ReadStatus::kFailed;
  ReadStatus status = ReadStatus::kOk;
  uint8_t chunk[16384];
  for (;;) {
    size_t got = std::fread(chunk, 1, sizeof chunk, f);
    if (out.size() + got > max_size) {
      status = ReadStatus::kTooLarge;
      break;
    }
    out.insert(out.end(), chunk, chunk + got);
    if (got < sizeof chunk) {
      if (std::ferror(f)) status = ReadStatus::kFailed;
      break;
    }
  }
  std::fclose(f);
  if (status != ReadStatus::kOk) out.clear();
  return status;
}

bool ReplaceFileContents(const std::string& path, const void* data, size_t size) {
  const std::string tmp = path + ".tmp";
  FILE* f = OpenExclusive(tmp, "wb");
  if (!f) return false;
  bool ok = (size == 0 || std::fwrite(data, 1, size, f) == size) && FlushToDisk(f);
  ok = (std::fclose(f) == 0) && ok;
  if (ok) ok = MoveReplacing(tmp, path);
  if (!ok) std::remove(tmp.c_str());
  return ok;
}

std::string DamagedCopyPath(const std::string& path) {
  return path + ".bad";
}

bool KeepDamagedCopy(const std::string& path, const std::vector<uint8_t>& bytes) {
  return ReplaceFileContents(DamagedCopyPath(path), bytes.data(), bytes.size());
}

bool ReadLearnedFile(const std::string& path, size_t max_size,
                     const std::function<bool(const uint8_t*, size_t)>& parse, FileState& state) {
  std::vector<uint8_t> data;
  bool set_aside = false;
  switch (ReadWholeFile(path, data, max_size)) {
    case ReadStatus::kMissing:
      return true;
    case ReadStatus::kFailed:
      state = FileState::kUnreadable;
      return false;
    case ReadStatus::kTooLarge:
      // No file of ours is that long: nothing in it is kept, the whole of it is set aside.
      set_aside = MoveReplacing(path, DamagedCopyPath(path));
      break;
    case ReadStatus::kOk:
      if (parse(data.data(), data.size())) return true;
      set_aside = KeepDamagedCopy(path, data);
      break;
  }
  state = set_aside ? FileState::kDamaged : FileState::kDamagedUntouched;
  return set_aside;
}

std::string JoinPath(const std::string& folder, const char* name) {
  if (folder.empty()) return name;
  const char last = folder.back();
  if (last == '/' || last == '\\') return folder + name;
#ifdef _WIN32
  return folder + "\\" + name;  // the paths are shown to the user
#else
  return folder + "/" + name;
#endif
}

#ifndef _WIN32
bool MoveReplacing(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}
#endif

}  // namespace scv
