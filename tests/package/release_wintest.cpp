// Every program and DLL of the release folder carries the product's version resource; every
// program its manifest (asInvoker, common controls 6, system DPI awareness). Read back as
// Windows reads them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scv_version.h"

namespace {

// ASCII texts of the build (paths, versions).
std::wstring Wide(const char* text) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, &out[0], n);
  out.resize(static_cast<size_t>(n) - 1);
  return out;
}

std::wstring ReleaseDir() {
  std::wstring dir = L"Z:" + Wide(SCV_RELEASE_DIR);
  for (wchar_t& c : dir)
    if (c == L'/') c = L'\\';
  return dir + L"\\";
}

std::vector<std::wstring> Binaries() {
  std::vector<std::wstring> out;
  for (const wchar_t* sub : {L"", L"Parlivo\\"}) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((ReleaseDir() + sub + L"*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) continue;
    do {
      const std::wstring name = fd.cFileName;
      const size_t dot = name.rfind(L'.');
      const std::wstring ext = dot == std::wstring::npos ? L"" : name.substr(dot);
      if (lstrcmpiW(ext.c_str(), L".exe") == 0 || lstrcmpiW(ext.c_str(), L".dll") == 0)
        out.push_back(std::wstring(sub) + name);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
  }
  return out;
}

std::wstring Value(const std::vector<char>& block, const wchar_t* name) {
  void* p = nullptr;
  UINT n = 0;
  const std::wstring key = std::wstring(L"\\StringFileInfo\\080404b0\\") + name;
  if (!VerQueryValueW(block.data(), key.c_str(), &p, &n) || !p) return L"<missing>";
  return static_cast<const wchar_t*>(p);
}

std::string Manifest(const std::wstring& path) {
  HMODULE m = LoadLibraryExW(path.c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!m) return std::string();
  std::string text;
  if (HRSRC r = FindResourceW(m, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
    const char* data = static_cast<const char*>(LockResource(LoadResource(m, r)));
    if (data) text.assign(data, SizeofResource(m, r));
  }
  FreeLibrary(m);
  return text;
}

TEST(Release, EveryProgramAndDllCarriesTheVersion) {
  const std::vector<std::wstring> files = Binaries();
  // scrivlet, Tavrolix, Parlivo and the six DLLs.
  ASSERT_EQ(files.size(), 9u) << "in " << std::string(SCV_RELEASE_DIR);
  const std::wstring product = L"青笺墨客";
  for (const std::wstring& name : files) {
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    const std::wstring path = ReleaseDir() + name;
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    ASSERT_GT(size, 0u) << "no version resource";
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT n = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &n));
    EXPECT_EQ(fixed->dwFileVersionMS, DWORD(SCV_VERSION_MAJOR << 16 | SCV_VERSION_MINOR));
    EXPECT_EQ(fixed->dwFileVersionLS, DWORD(SCV_VERSION_PATCH << 16));
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(Value(block, L"ProductName"), product);
    EXPECT_EQ(Value(block, L"FileVersion"), Wide(SCV_VERSION_TEXT));
    EXPECT_EQ(Value(block, L"ProductVersion"), Wide(SCV_PRODUCT_VERSION_TEXT));
    EXPECT_EQ(Value(block, L"SourceCommit"), Wide(SCV_COMMIT));
    EXPECT_EQ(Value(block, L"OriginalFilename"), name.substr(name.rfind(L'\\') + 1));
    EXPECT_NE(Value(block, L"FileDescription"), L"<missing>");
    EXPECT_EQ(fixed->dwFileType,
              DWORD(name.find(L".dll") != std::wstring::npos ? VFT_DLL : VFT_APP));
  }
}

TEST(Release, ProgramsCarryTheirManifest) {
  int programs = 0;
  for (const std::wstring& name : Binaries()) {
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    const std::string manifest = Manifest(ReleaseDir() + name);
    if (name.find(L".dll") != std::wstring::npos) {
      EXPECT_EQ(manifest, "") << "a DLL with a process manifest";
      continue;
    }
    ++programs;
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos) << manifest;
    EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""),
              std::string::npos)
        << manifest;
    EXPECT_NE(manifest.find(">true</dpiAware>"), std::string::npos) << manifest;
    // The windows do not follow a change of scale: no per-monitor claim.
    EXPECT_EQ(manifest.find("PerMonitor"), std::string::npos);
    EXPECT_EQ(manifest.find("dpiAwareness"), std::string::npos);
  }
  EXPECT_EQ(programs, 3);
}

}  // namespace
