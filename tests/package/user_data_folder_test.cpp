// The rule for where the user's files live, and when an older copy is moved in.
#include "user_data_folder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using scv::userdata::DataFolder;
using scv::userdata::Places;
using scv::userdata::PlanFor;

Places Make(bool installed, bool writable,
            std::string appData = "C:\\Users\\li\\AppData\\Roaming\\") {
  Places p;
  p.program = "C:\\Program Files\\Scrivlet\\";
  p.windows = "C:\\Windows\\";
  p.appData = std::move(appData);
  p.installed = installed;
  p.programWritable = writable;
  return p;
}

TEST(UserDataFolder, InstalledUsesAppDataPortableItsFolderWhileWritable) {
  const std::string appData = "C:\\Users\\li\\AppData\\Roaming\\Scrivlet\\";
  const std::string program = "C:\\Program Files\\Scrivlet\\";
  struct Case {
    bool installed, writable;
    std::string want;
  } cases[] = {
      {true, false, appData},   // a standard user's installed copy
      {true, true, appData},    // an administrator's: still his own folder, not the program's
      {false, true, program},   // portable, beside itself
      {false, false, appData},  // portable on a read-only medium or in a protected folder
  };
  for (const Case& c : cases)
    EXPECT_EQ(DataFolder(Make(c.installed, c.writable)), c.want)
        << "installed=" << c.installed << " writable=" << c.writable;
  // No application-data folder known: the program's own folder, as before.
  EXPECT_EQ(DataFolder(Make(true, false, "")), program);
}

TEST(UserDataFolder, OlderCopyMovedOnlyWhenTheNewPlaceHasNone) {
  const Places installed = Make(true, false);
  const std::string data = "C:\\Users\\li\\AppData\\Roaming\\Scrivlet\\";
  std::set<std::string> files;
  auto exists = [&](const std::string& path) { return files.count(path) > 0; };

  // The ini, learned pairs and samples were kept in the Windows folder, the user words beside
  // the program.
  files = {"C:\\Windows\\scrivlet.ini", "C:\\Windows\\assoclearn.dat", "C:\\Windows\\scvlearn.dat",
           "C:\\Program Files\\Scrivlet\\selfdef.dat"};
  for (const char* name : {"scrivlet.ini", "assoclearn.dat", "scvlearn.dat", "selfdef.dat"}) {
    const auto plan = PlanFor(name, installed, exists);
    EXPECT_EQ(plan.path, data + name);
    EXPECT_TRUE(files.count(plan.moveFrom)) << name << " from " << plan.moveFrom;
  }

  // Once the new place has its own file, the old one is left alone (read once, not every time).
  files = {"C:\\Windows\\scrivlet.ini", data + "scrivlet.ini"};
  EXPECT_EQ(PlanFor("scrivlet.ini", installed, exists).moveFrom, "");
  // Nothing at the old place: nothing to move.
  files.clear();
  EXPECT_EQ(PlanFor("scvlearn.dat", installed, exists).moveFrom, "");

  // Portable and writable: the user words are already in place; the rest comes over from the
  // Windows folder.
  const Places portable = Make(false, true);
  files = {"C:\\Windows\\scrivlet.ini", "C:\\Program Files\\Scrivlet\\selfdef.dat"};
  EXPECT_EQ(PlanFor("selfdef.dat", portable, exists).moveFrom, "");
  EXPECT_EQ(PlanFor("selfdef.dat", portable, exists).path,
            "C:\\Program Files\\Scrivlet\\selfdef.dat");
  EXPECT_EQ(PlanFor("scrivlet.ini", portable, exists).moveFrom, "C:\\Windows\\scrivlet.ini");
}

TEST(UserDataFolder, SameFolderIgnoresCaseAndTrailingSeparator) {
  Places p = Make(false, true);
  // The program run from inside the Windows folder itself (however it is spelled): the ini is
  // already where it belongs and must not be "moved" onto itself.
  p.program = "c:\\windows\\";
  p.windows = "C:\\WINDOWS\\";
  std::set<std::string> files = {"C:\\WINDOWS\\scrivlet.ini"};
  const auto plan =
      PlanFor("scrivlet.ini", p, [&](const std::string& f) { return files.count(f) > 0; });
  EXPECT_EQ(plan.moveFrom, "");
  EXPECT_TRUE(scv::userdata::SameFolder("C:/Users/li/", "c:\\users\\LI"));
  EXPECT_FALSE(scv::userdata::SameFolder("C:\\Users\\li", "C:\\Users\\lin"));
}

}  // namespace
