// Whole-file reading and crash-safe replacement of the small data files of the dictionary
// libraries (user words, learned association pairs). Readers take a file exclusively where the
// platform allows it, as those formats expect; a writer never leaves a half-written file behind.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace scv {

enum class ReadStatus {
  kOk,
  kMissing,   // no file of that name
  kFailed,    // it exists but cannot be read: locked by another opener, a folder, an I/O error
  kTooLarge,  // longer than the caller accepts; nothing is kept
};

ReadStatus ReadWholeFile(const std::string& path, std::vector<uint8_t>& out,
                         size_t max_size = size_t{64} << 20);

// Writes `data` to a temporary file beside `path`, forces it to disk and then puts it in place of
// `path` in one step. On failure (full disk, no rights, `path` held open exclusively) `path`
// keeps its old contents and the temporary file is removed.
bool ReplaceFileContents(const std::string& path, const void* data, size_t size);

// Puts `from` in place of `to`, replacing an existing `to` in one step (platform specific).
bool MoveReplacing(const std::string& from, const std::string& to);

// `folder` + separator + `name`; a bare `name` when `folder` is empty (the current directory).
std::string JoinPath(const std::string& folder, const char* name);

}  // namespace scv
