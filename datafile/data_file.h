// Whole-file reading and crash-safe replacement of the small data files of the dictionary
// libraries (user words, learned association pairs). Readers take a file exclusively where the
// platform allows it, as those formats expect; a writer never leaves a half-written file behind.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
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

// What a reader of learned data found, for the user to be told once. A damaged file gives what
// could be trusted in it and its bytes are kept aside (kDamaged), or, when they could not be,
// the file stays as it is (kDamagedUntouched); an unreadable one (it exists, but is locked or
// denied) is never replaced until it can be read again.
enum class FileState { kOk = 0, kDamaged = 1, kUnreadable = 2, kDamagedUntouched = 4 };

// `path` + ".bad": where the bytes of a damaged file are kept before the file is rewritten.
std::string DamagedCopyPath(const std::string& path);
// Keeps `bytes` (a damaged file as it was read) as DamagedCopyPath(path), replacing an older copy.
// False when it could not be written: the damaged file must then stay as it is.
bool KeepDamagedCopy(const std::string& path, const std::vector<uint8_t>& bytes);

// Reads a file of learned data whole (at most `max_size` bytes) and hands it to `parse`, which
// answers whether the bytes were intact, keeping what it can trust of them otherwise. A missing
// file is not parsed. A damaged one has its bytes kept aside first (one longer than `max_size`
// is moved aside whole, unparsed). `state` becomes kDamaged, kDamagedUntouched or kUnreadable
// when the file was found so, and is left alone otherwise. False when the file must not be
// replaced: it could not be read, or it is damaged and its bytes could not be kept aside.
bool ReadLearnedFile(const std::string& path, size_t max_size,
                     const std::function<bool(const uint8_t*, size_t)>& parse, FileState& state);

// `folder` + separator + `name`; a bare `name` when `folder` is empty (the current directory).
std::string JoinPath(const std::string& folder, const char* name);

}  // namespace scv
