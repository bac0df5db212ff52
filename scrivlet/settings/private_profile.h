// The settings store's ini access on Windows: the private-profile functions with a bare file
// name, so the file lives in the Windows directory as the program has always kept it.
#pragma once
#include <string>

#include "profile.h"

namespace scv {

class PrivateProfile : public Profile {
 public:
  explicit PrivateProfile(std::string fileName) : m_fileName(std::move(fileName)) {}
  int GetInt(const std::string& section, const std::string& key, int def) override;
  std::string GetString(const std::string& section, const std::string& key, const std::string& def,
                        size_t capacity) override;
  void WriteString(const std::string& section, const std::string& key,
                   const std::string& value) override;

 private:
  std::string m_fileName;
};

}  // namespace scv
