// The driver's settings in the registry: string values under
// HKEY_CURRENT_USER\Software\Vorn Computer\Tavrolix\<section>, the key made when missing.
#pragma once
#include <windows.h>

#include <string>

#include "tablet_rules.h"

namespace tvx {

extern const char kRegistryPath[];

class RegistrySettings : public SettingsStore {
 public:
  explicit RegistrySettings(std::string path = kRegistryPath) : m_path(std::move(path)) {}
  std::optional<std::string> Read(const std::string& section, const std::string& name) override;
  void Write(const std::string& section, const std::string& name,
             const std::string& value) override;

 private:
  std::string m_path;
};

}  // namespace tvx
