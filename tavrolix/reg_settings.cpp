#include "reg_settings.h"

#include <vector>

namespace tvx {

const char kRegistryPath[] = "Software\\Vorn Computer\\Tavrolix";

namespace {
// Settings are short numbers; anything longer than this is not one of ours.
constexpr DWORD kMaxValueBytes = 256;
}  // namespace

std::optional<std::string> RegistrySettings::Read(const std::string& section,
                                                  const std::string& name) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, (m_path + "\\" + section).c_str(), 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return std::nullopt;
  DWORD type = 0, size = kMaxValueBytes;
  std::vector<char> data(kMaxValueBytes + 1, '\0');
  const LONG rc = RegQueryValueExA(key, name.c_str(), nullptr, &type,
                                   reinterpret_cast<BYTE*>(data.data()), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
  data[size < kMaxValueBytes ? size : kMaxValueBytes] = '\0';
  return std::string(data.data());
}

void RegistrySettings::Write(const std::string& section, const std::string& name,
                             const std::string& value) {
  HKEY key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, (m_path + "\\" + section).c_str(), 0, nullptr, 0,
                      KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>(value.size() + 1));
  RegCloseKey(key);
}

}  // namespace tvx
