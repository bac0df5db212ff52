/*
 * Converts ini values and keeps an ini store in memory. GetInt and GetString fetch a value through
 * Find, which folds the case of both names, and trim it before converting or cutting it.
 * WriteString replaces the stored value and also logs the write with the names as the caller
 * spelled them.
 */
#include "profile.h"

#include <cctype>
#include <cstdint>

namespace scv {

// Conversion stops at the first character that is not a digit: " -12px" gives -12, "px" gives 0
// and 4294967295 wraps to -1.
int ProfileTextToInt(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // The platform accumulates in an unsigned 32-bit value and lets it wrap.
  uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10u + static_cast<uint32_t>(text[i] - '0');
  // Negating while still unsigned avoids signed overflow for 2147483648.
  if (negative) value = 0u - value;
  return static_cast<int>(value);
}

std::string ProfileTrimValue(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  // One matching pair comes off and blanks inside it stay. The length test keeps a lone quote from
  // counting as both ends.
  if (e - b >= 2 && (text[b] == '"' || text[b] == '\'') && text[e - 1] == text[b]) ++b, --e;
  return text.substr(b, e - b);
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
  std::string trimmed = ProfileTrimValue(*value);
  if (trimmed.empty()) return def;
  return ProfileTextToInt(trimmed);
}

std::string MemoryProfile::GetString(const std::string& section, const std::string& key,
                                     const std::string& def, size_t capacity) {
  // Zero leaves no room even for the terminator, and capacity - 1 below would wrap to a huge
  // number.
  if (capacity == 0) return std::string();
  const std::string* value = Find(section, key);
  std::string text = value ? ProfileTrimValue(*value) : ProfileTrimValue(def);
  if (text.size() > capacity - 1) text.resize(capacity - 1);
  return text;
}

void MemoryProfile::WriteString(const std::string& section, const std::string& key,
                                const std::string& value) {
  sections_[Fold(section)][Fold(key)] = value;
  writes_.push_back({section, key, value});
}

}  // namespace scv
