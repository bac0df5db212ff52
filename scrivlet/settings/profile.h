// The ini-file access the settings store needs, with the semantics of the Win32 private-profile
// functions. The program implements it over GetPrivateProfile*/WritePrivateProfileString; tests
// use MemoryProfile, which mimics those functions' parsing so the rules can be checked natively.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace scv {

class Profile {
 public:
  virtual ~Profile() = default;
  // As GetPrivateProfileIntA: a missing or empty value gives `def`; otherwise the leading number
  // (optional blanks, sign and 0x/0o/0b prefix, else decimal), 0 when there is none.
  virtual int GetInt(const std::string& section, const std::string& key, int def) = 0;
  // As GetPrivateProfileStringA into a buffer of `capacity` characters (terminator included): the
  // value (or `def` when the key is missing), trimmed, cut to capacity - 1 characters.
  virtual std::string GetString(const std::string& section, const std::string& key,
                                const std::string& def, size_t capacity) = 0;
  virtual void WriteString(const std::string& section, const std::string& key,
                           const std::string& value) = 0;
};

// Decimal conversion as GetPrivateProfileInt applies it to a stored value.
int ProfileTextToInt(const std::string& text);
// Whether the number at the start of `text` lies within the range of int: as GetPrivateProfileInt
// reads it (`prefixes`: optional 0x/0o/0b base prefix), or as atoi reads it (decimal only). Both
// conversions wrap a longer number; the settings store takes it as invalid instead. Text without
// a number fits (it reads as 0).
bool ProfileNumberFitsInt(const std::string& text, bool prefixes);
// atoi's reading of `text` for a number that fits (0 without a number).
int ProfileDecimalToInt(const std::string& text);
// Blanks around stored values are not part of them.
std::string ProfileTrimValue(const std::string& text);
// What GetPrivateProfileString puts into a buffer of `capacity` characters for a trimmed value.
std::string ProfileCopyValue(const std::string& value, size_t capacity);

// An ini file held in memory. Section and key names compare without regard to ASCII case.
class MemoryProfile : public Profile {
 public:
  int GetInt(const std::string& section, const std::string& key, int def) override;
  std::string GetString(const std::string& section, const std::string& key, const std::string& def,
                        size_t capacity) override;
  void WriteString(const std::string& section, const std::string& key,
                   const std::string& value) override;

  // Test helpers: the raw stored value (nullptr when absent), and every write in order.
  const std::string* Find(const std::string& section, const std::string& key) const;
  struct Write {
    std::string section, key, value;
  };
  const std::vector<Write>& Writes() const { return writes_; }
  void ClearWrites() { writes_.clear(); }

 private:
  static std::string Fold(const std::string& name);
  std::map<std::string, std::map<std::string, std::string>> sections_;
  std::vector<Write> writes_;
};

}  // namespace scv
