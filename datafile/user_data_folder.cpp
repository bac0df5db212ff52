#include "user_data_folder.h"

#include <cctype>

namespace scv::userdata {

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

std::string Trimmed(const std::string& folder) {
  std::string out = folder;
  while (!out.empty() && IsSeparator(out.back())) out.pop_back();
  return out;
}

}  // namespace

std::string DataFolder(const Places& places) {
  const bool ownFolder = !places.installed && places.programWritable;
  if (ownFolder || places.appData.empty()) return places.program;
  return places.appData + kFolderName + '\\';
}

std::string OldFolder(const char* name, const Places& places) {
  return std::string(name) == "selfdef.dat" ? places.program : places.windows;
}

bool SameFolder(const std::string& a, const std::string& b) {
  const std::string x = Trimmed(a), y = Trimmed(b);
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i) {
    const unsigned char p = static_cast<unsigned char>(x[i]), q = static_cast<unsigned char>(y[i]);
    if (IsSeparator(x[i]) && IsSeparator(y[i])) continue;
    if (std::tolower(p) != std::tolower(q)) return false;
  }
  return true;
}

Plan PlanFor(const char* name, const Places& places,
             const std::function<bool(const std::string&)>& exists) {
  Plan plan;
  const std::string folder = DataFolder(places);
  plan.path = folder + name;
  const std::string old = OldFolder(name, places);
  // An unknown old place (empty) would be the working folder: only a known one is looked at.
  if (old.empty() || SameFolder(old, folder)) return plan;
  const std::string oldPath = old + name;
  if (!exists(plan.path) && exists(oldPath)) plan.moveFrom = oldPath;
  return plan;
}

}  // namespace scv::userdata
