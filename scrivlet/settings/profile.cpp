#include "profile.h"

#include <cctype>
#include <cstdint>

namespace scv {

int ProfileTextToInt(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // The platform reads a "0x", "0o" or "0b" prefix as the base, and otherwise decimal.
  uint32_t base = 10;
  if (i + 1 < text.size() && text[i] == '0') {
    char p = text[i + 1];
    base = p == 'x' ? 16 : p == 'o' ? 8 : p == 'b' ? 2 : 10;
    if (base != 10) i += 2;
  }
  // It accumulates in an unsigned 32-bit value and lets it wrap.
  uint32_t value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    uint32_t digit = c >= '0' && c <= '9'   ? static_cast<uint32_t>(c - '0')
                     : c >= 'a' && c <= 'f' ? static_cast<uint32_t>(c - 'a' + 10)
                     : c >= 'A' && c <= 'F' ? static_cast<uint32_t>(c - 'A' + 10)
                                            : 99u;
    if (digit >= base) break;
    value = value * base + digit;
  }
  if (negative) value = 0u - value;
  return static_cast<int>(value);
}

bool ProfileNumberFitsInt(const std::string& text, bool prefixes) {
  size_t i = 0;
  if (prefixes) {
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
  } else {
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  uint64_t base = 10;
  if (prefixes && i + 1 < text.size() && text[i] == '0') {
    char p = text[i + 1];
    base = p == 'x' ? 16 : p == 'o' ? 8 : p == 'b' ? 2 : 10;
    if (base != 10) i += 2;
  }
  const uint64_t limit = negative ? 0x80000000ull : 0x7FFFFFFFull;
  uint64_t value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    uint64_t digit = c >= '0' && c <= '9'               ? static_cast<uint64_t>(c - '0')
                     : prefixes && c >= 'a' && c <= 'f' ? static_cast<uint64_t>(c - 'a' + 10)
                     : prefixes && c >= 'A' && c <= 'F' ? static_cast<uint64_t>(c - 'A' + 10)
                                                        : 99u;
    if (digit >= base) break;
    value = value * base + digit;
    if (value > limit) return false;
  }
  return true;
}

int ProfileDecimalToInt(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10 + static_cast<uint32_t>(text[i] - '0');
  if (negative) value = 0u - value;
  return static_cast<int>(value);
}

std::string ProfileTrimValue(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  return text.substr(b, e - b);
}

std::string ProfileCopyValue(const std::string& value, size_t capacity) {
  if (capacity == 0) return std::string();
  // A value in matching quotes loses them; the platform drops the closing one only when the
  // buffer has room for the whole rest, so a cut quoted value loses one more character.
  std::string rest = value;
  bool quoted =
      value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0];
  if (quoted) rest = value.substr(1);
  std::string copy = rest.substr(0, capacity - 1);
  if (quoted && capacity >= rest.size() && !copy.empty()) copy.pop_back();
  return copy;
}

std::string MemoryProfile::Fold(const std::string& name) {
  std::string folded = name;
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

const std::string* MemoryProfile::Find(const std::string& section, const std::string& key) const {
  auto s = sections_.find(Fold(section));
  if (s == sections_.end()) return nullptr;
  auto k = s->second.find(Fold(key));
  return k == s->second.end() ? nullptr : &k->second;
}

int MemoryProfile::GetInt(const std::string& section, const std::string& key, int def) {
  const std::string* value = Find(section, key);
  if (!value) return def;
  // The platform reads the value as a string into a 30-character buffer first.
  std::string text = ProfileCopyValue(ProfileTrimValue(*value), 30);
  if (text.empty()) return def;
  return ProfileTextToInt(text);
}

std::string MemoryProfile::GetString(const std::string& section, const std::string& key,
                                     const std::string& def, size_t capacity) {
  if (capacity == 0) return std::string();
  const std::string* value = Find(section, key);
  return ProfileCopyValue(value ? ProfileTrimValue(*value) : ProfileTrimValue(def), capacity);
}

void MemoryProfile::WriteString(const std::string& section, const std::string& key,
                                const std::string& value) {
  sections_[Fold(section)][Fold(key)] = value;
  writes_.push_back({section, key, value});
}

}  // namespace scv
