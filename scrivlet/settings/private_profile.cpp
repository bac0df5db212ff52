#include "private_profile.h"

#include <windows.h>

#include <vector>

namespace scv {

int PrivateProfile::GetInt(const std::string& section, const std::string& key, int def) {
  return static_cast<int>(
      GetPrivateProfileIntA(section.c_str(), key.c_str(), def, m_fileName.c_str()));
}

std::string PrivateProfile::GetString(const std::string& section, const std::string& key,
                                      const std::string& def, size_t capacity) {
  if (capacity == 0) return std::string();
  std::vector<char> buffer(capacity, '\0');
  DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), def.c_str(), buffer.data(),
                                     static_cast<DWORD>(capacity), m_fileName.c_str());
  return std::string(buffer.data(), n < capacity ? n : capacity - 1);
}

void PrivateProfile::WriteString(const std::string& section, const std::string& key,
                                 const std::string& value) {
  WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), m_fileName.c_str());
}

}  // namespace scv
