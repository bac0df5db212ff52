// SCRecog exports over the portable engine. The model is loaded once from the DLL's own folder,
// the user's personal samples from the Windows folder. Recognition runs on worker threads while
// the user-interface thread may recognise, learn, initialise or exit as well, so every call takes
// its own references to the engine and to the placed samples: exit and learning only replace the
// shared ones, and an old set is freed when the last call using it has returned.
#define SCRECOG_BUILD
#include "screcog.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "data_file.h"
#include "screcog_engine.h"
#include "screcog_personal.h"

namespace {

HMODULE g_module = nullptr;
// Guards the engine and its placed personal samples, which are replaced together.
std::mutex g_lock;
std::shared_ptr<const screcog::Engine> g_engine;
std::shared_ptr<const screcog::PersonalPrototypes> g_personal;
std::atomic<int> g_usePersonal{1};
// One learner at a time; guards the store and its path.
std::mutex g_learnLock;
screcog::PersonalStore g_store;
std::string g_storePath;

// The caller's point buffer has room for 10000 points plus their terminators (10008 pairs); never
// read beyond it, even when the final terminator is missing.
constexpr size_t kPointBufferPairs = SC_MAX_POINTS + 8;

std::shared_ptr<const screcog::Engine> CurrentEngine() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_engine;
}

// The personal sample file beside the program's settings, so that it follows the user.
std::string StorePath() {
  char path[MAX_PATH];
  const UINT n = GetWindowsDirectoryA(path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return std::string();
  return scv::JoinPath(std::string(path, n), screcog::kPersonalFileName);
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
  std::shared_ptr<const screcog::Engine> engine;
  std::shared_ptr<const screcog::PersonalPrototypes> personal;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    engine = g_engine;
    if (g_usePersonal.load()) personal = g_personal;
  }
  if (!engine || !points) return 0;
  return engine->Recognize(reinterpret_cast<const int16_t*>(points), kPointBufferPairs, range, rare,
                           result, SC_RESULT_SLOT, personal.get());
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = instance;
  return TRUE;
}

int WINAPI SCInitRecognitionKernel(void) {
  // Loading takes a while; do it outside the recognition lock so recognition calls are not held
  // up. Init and exit both hold the learning lock, so they never cross. A damaged or unreadable
  // sample file only means recognition without personal samples.
  if (CurrentEngine()) return 1;
  std::shared_ptr<const screcog::Engine> engine = LoadEngine();
  if (!engine) return 0;
  std::lock_guard<std::mutex> learning(g_learnLock);
  if (CurrentEngine()) return 1;
  screcog::PersonalStore store;
  std::string path = StorePath();
  if (!path.empty()) store.Load(path);
  std::shared_ptr<const screcog::PersonalPrototypes> placed =
      engine->PlacePersonal(store.Samples());
  g_store = std::move(store);
  g_storePath = std::move(path);
  std::lock_guard<std::mutex> hold(g_lock);
  g_engine = std::move(engine);
  g_personal = std::move(placed);
  return 1;
}

int WINAPI SCExitRecognitionKernel(void) {
  std::shared_ptr<const screcog::Engine> old;
  std::shared_ptr<const screcog::PersonalPrototypes> oldPersonal;
  std::lock_guard<std::mutex> learning(g_learnLock);
  {
    std::lock_guard<std::mutex> hold(g_lock);
    old.swap(g_engine);
    oldPersonal.swap(g_personal);
  }
  g_store = screcog::PersonalStore();
  g_storePath.clear();
  return 1;
}

int WINAPI SCCharacterRecognize(const short* points, char* result, int range) {
  return Recognize(points, result, range, false);
}

int WINAPI SCReCharacterRecognize(const short* points, char* result) {
  // Offered to the user as recognition of traditional and rare characters.
  return Recognize(points, result, SC_RANGE_HANZI, true);
}

int WINAPI SCLearnCharacter(const short* points, const char* character) {
  if (!points || !character) return 0;
  const uint8_t lead = static_cast<uint8_t>(character[0]);
  if (lead == 0) return 0;
  const uint8_t trail = static_cast<uint8_t>(character[1]);
  if (trail == 0 || character[2] != 0) return 0;
  const uint16_t gbk = static_cast<uint16_t>(lead << 8 | trail);
  if (!screcog::IsGbkDoubleByte(gbk)) return 0;
  const screcog::Ink ink =
      screcog::ParsePointBuffer(reinterpret_cast<const int16_t*>(points), kPointBufferPairs);

  // The file is written before the sample counts, so that what recognition uses is what the next
  // session finds.
  std::lock_guard<std::mutex> learning(g_learnLock);
  const std::shared_ptr<const screcog::Engine> engine = CurrentEngine();
  if (!engine || engine->ClassIndex(gbk) < 0 || g_storePath.empty()) return 0;
  screcog::PersonalStore next = g_store;
  if (!next.Add(gbk, ink) || !next.Save(g_storePath)) return 0;
  g_store = std::move(next);
  std::shared_ptr<const screcog::PersonalPrototypes> placed =
      engine->PlacePersonal(g_store.Samples());
  std::lock_guard<std::mutex> hold(g_lock);
  if (g_engine == engine) g_personal.swap(placed);
  return 1;
}

int WINAPI SCUsePersonalSamples(int on) {
  return g_usePersonal.exchange(on ? 1 : 0);
}

int WINAPI SCCharacterDistance(const short* points, int range) {
  std::shared_ptr<const screcog::Engine> engine;
  std::shared_ptr<const screcog::PersonalPrototypes> personal;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    engine = g_engine;
    if (g_usePersonal.load()) personal = g_personal;
  }
  if (!engine || !points) return -1;
  const screcog::Ink ink =
      screcog::ParsePointBuffer(reinterpret_cast<const int16_t*>(points), kPointBufferPairs);
  const std::vector<screcog::Candidate> best = engine->Rank(ink, range, false, 1, personal.get());
  if (best.empty() || !(best[0].distance >= 0)) return -1;
  const double thousandths = static_cast<double>(best[0].distance) * 1000.0 + 0.5;
  return thousandths >= 2147483647.0 ? 2147483647 : static_cast<int>(thousandths);
}
