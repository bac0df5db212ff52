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
  // As GetPrivateProfileIntA: a missing or empty value gives `def`; otherwise the leading decimal
  // number (optional blanks and sign), 0 when there is none.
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
// Blanks and a pair of enclosing quotes are removed from stored values, as the platform does.
std::string ProfileTrimValue(const std::string& text);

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
