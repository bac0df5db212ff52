// SCRecog exports over the portable engine. The model is loaded once from the DLL's own folder.
// Recognition runs on worker threads while the user-interface thread may recognise, initialise or
// exit as well, so every call takes its own reference to the engine: exit only drops the shared
// one, and the engine is freed when the last call using it has returned.
#define SCRECOG_BUILD
#include "screcog.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "screcog_engine.h"

namespace {

HMODULE g_module = nullptr;
std::mutex g_lock;
std::shared_ptr<const screcog::Engine> g_engine;

// The caller's point buffer has room for 10000 points plus their terminators (10008 pairs); never
// read beyond it, even when the final terminator is missing.
constexpr size_t kPointBufferPairs = SC_MAX_POINTS + 8;

std::shared_ptr<const screcog::Engine> CurrentEngine() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_engine;
}

std::wstring ModelPath() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(g_module, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return std::wstring();
    if (n < path.size()) break;
    if (path.size() > 32768) return std::wstring();
    path.resize(path.size() * 2);
  }
  std::wstring folder(path.data());
  const size_t slash = folder.find_last_of(L"\\/");
  folder = slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash + 1);
  return folder + L"screcog.model";
}

std::shared_ptr<const screcog::Engine> LoadEngine() {
  const std::wstring path = ModelPath();
  if (path.empty()) return nullptr;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  std::vector<uint8_t> bytes;
  LARGE_INTEGER size;
  bool ok =
      GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart <= screcog::kMaxModelBytes;
  if (ok) {
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    ok = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
         read == bytes.size();
  }
  CloseHandle(file);
  if (!ok) return nullptr;
  std::string error;
  return screcog::Engine::LoadFromMemory(bytes.data(), bytes.size(), &error);
}

int Recognize(const short* points, char* result, int range, bool rare) {
  if (!result) return 0;
  result[0] = 0;
  const std::shared_ptr<const screcog::Engine> engine = CurrentEngine();
  if (!engine || !points) return 0;
  return engine->Recognize(reinterpret_cast<const int16_t*>(points), kPointBufferPairs, range, rare,
                           result, SC_RESULT_SLOT);
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = instance;
  return TRUE;
}

int WINAPI SCInitRecognitionKernel(void) {
  // Loading takes a while; do it outside the lock so recognition calls are not held up.
  if (CurrentEngine()) return 1;
  std::shared_ptr<const screcog::Engine> engine = LoadEngine();
  if (!engine) return 0;
  std::lock_guard<std::mutex> hold(g_lock);
  if (!g_engine) g_engine = std::move(engine);
  return 1;
}

int WINAPI SCExitRecognitionKernel(void) {
  std::shared_ptr<const screcog::Engine> old;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    old.swap(g_engine);
  }
  return 1;
}

int WINAPI SCCharacterRecognize(const short* points, char* result, int range) {
  return Recognize(points, result, range, false);
}

int WINAPI SCReCharacterRecognize(const short* points, char* result) {
  // Offered to the user as recognition of traditional and rare characters.
  return Recognize(points, result, SC_RANGE_HANZI, true);
}

// The personal sample store comes with its own change; until then nothing is learned.
int WINAPI SCLearnCharacter(const short*, const char*) {
  return 0;
}

int WINAPI SCUsePersonalSamples(int on) {
  static int s_on = 1;
  const int was = s_on;
  s_on = on ? 1 : 0;
  return was;
}
