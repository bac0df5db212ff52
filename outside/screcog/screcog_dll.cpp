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
#include "screcog_priors.h"
#include "user_data_folder.h"

namespace {

HMODULE g_module = nullptr;
// Guards the engine and its placed personal samples, which are replaced together.
std::mutex g_lock;
std::shared_ptr<const screcog::Engine> g_engine;
std::shared_ptr<const screcog::PersonalHand> g_personal;
std::shared_ptr<const screcog::Priors> g_priors;  // replaced with the engine
std::atomic<int> g_usePersonal{1};
// The result line's context: the character it sent last and where it went.
std::mutex g_contextLock;
uint16_t g_previous = 0;
HWND g_previousFocus = nullptr;
bool g_adjust = true;
// One learner at a time; guards the store and its path.
std::mutex g_learnLock;
screcog::PersonalStore g_store;
std::string g_storePath;
// What the last SCInitRecognitionKernel found, for SCGetFileState.
int g_modelState = SC_FILE_STATE_OK;
int g_personalState = SC_FILE_STATE_OK;
int g_personalKept = 0;

// The caller's point buffer has room for 10000 points plus their terminators (10008 pairs); never
// read beyond it, even when the final terminator is missing.
constexpr size_t kPointBufferPairs = SC_MAX_POINTS + 8;

std::shared_ptr<const screcog::Engine> CurrentEngine() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_engine;
}

// The personal sample file beside the program's settings, so that it follows the user.
std::string StorePath() {
  return scv::userdata::UserDataPath(screcog::kPersonalFileName);
}

// A file beside the DLL.
std::wstring BesideModule(const wchar_t* name) {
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
  return folder + name;
}

// Reads a file beside the DLL whole. `state`, when given, tells a missing file from one that
// exists but cannot be opened (unreadable) or read whole within `limit` (damaged).
bool ReadBeside(const wchar_t* name, size_t limit, std::vector<uint8_t>* bytes,
                int* state = nullptr) {
  if (state) *state = SC_FILE_STATE_MISSING;
  const std::wstring path = BesideModule(name);
  if (path.empty()) return false;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (state && error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
      *state = SC_FILE_STATE_UNREADABLE;
    return false;
  }
  if (state) *state = SC_FILE_STATE_DAMAGED;
  LARGE_INTEGER size;
  bool ok = GetFileSizeEx(file, &size) && size.QuadPart > 0 &&
            static_cast<uint64_t>(size.QuadPart) <= limit;
  if (ok) {
    bytes->resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    ok = ReadFile(file, bytes->data(), static_cast<DWORD>(bytes->size()), &read, nullptr) &&
         read == bytes->size();
  }
  CloseHandle(file);
  return ok;
}

std::wstring ModelPath() {
  return BesideModule(L"screcog.model");
}

std::shared_ptr<const screcog::Engine> LoadEngine(int* state) {
  std::vector<uint8_t> bytes;
  if (!ReadBeside(L"screcog.model", screcog::kMaxModelBytes, &bytes, state)) return nullptr;
  std::string error;
  std::shared_ptr<const screcog::Engine> engine =
      screcog::Engine::LoadFromMemory(bytes.data(), bytes.size(), &error);
  if (engine) *state = SC_FILE_STATE_OK;
  return engine;
}

// Without its data (missing or damaged) the kernel ranks by the engine alone.
std::shared_ptr<const screcog::Priors> LoadPriors() {
  std::vector<uint8_t> bytes;
  if (!ReadBeside(L"screcog.priors", screcog::Priors::kMaxFileBytes, &bytes)) return nullptr;
  std::string error;
  return screcog::Priors::FromMemory(bytes.data(), bytes.size(), &error);
}

// The window with the keyboard focus in the foreground application, asked without attaching to
// its input (this may run on a recognition worker).
HWND FocusNow() {
  HWND foreground = GetForegroundWindow();
  if (!foreground) return nullptr;
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(foreground, nullptr), &info) && info.hwndFocus)
    return info.hwndFocus;
  return foreground;
}

// The character before the one being recognised, 0 for none, and whether the priors apply. A
// character that went to a window that no longer has the focus counts no more.
uint16_t Context(bool* adjust) {
  std::lock_guard<std::mutex> hold(g_contextLock);
  *adjust = g_adjust;
  if (g_previous && g_previousFocus) {
    const HWND now = FocusNow();
    if (now != g_previousFocus && now != GetAncestor(g_previousFocus, GA_ROOT)) g_previous = 0;
  }
  return g_previous;
}

int Recognize(const short* points, char* result, int range, bool rare) {
  if (!result) return 0;
  result[0] = 0;
  std::shared_ptr<const screcog::Engine> engine;
  std::shared_ptr<const screcog::PersonalHand> personal;
  std::shared_ptr<const screcog::Priors> priors;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    engine = g_engine;
    if (g_usePersonal.load()) personal = g_personal;
    priors = g_priors;
  }
  if (!engine || !points) return 0;
  bool adjust = false;
  const uint16_t previous = Context(&adjust);
  // The writing read without the user's style, beside his samples read the same way.
  screcog::Ink ink =
      screcog::ParsePointBuffer(reinterpret_cast<const int16_t*>(points), kPointBufferPairs);
  if (personal) ink = personal->Unstyled(ink);
  const screcog::PersonalPrototypes* samples = personal ? personal->prototypes.get() : nullptr;
  const std::vector<uint16_t>* taught = personal ? &personal->taught : nullptr;
  const size_t room = 10;
  return screcog::WriteCandidates(
      rare || !adjust || !priors
          ? engine->Rank(ink, range, rare, room, samples)
          : screcog::RankWithPriors(*engine, *priors, ink, range, previous, screcog::PriorWeights(),
                                    room, samples, taught),
      result, SC_RESULT_SLOT);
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
  int modelState = SC_FILE_STATE_OK;
  std::shared_ptr<const screcog::Engine> engine = LoadEngine(&modelState);
  std::shared_ptr<const screcog::Priors> priors = engine ? LoadPriors() : nullptr;
  std::lock_guard<std::mutex> learning(g_learnLock);
  g_modelState = modelState;
  if (!engine) {
    // Without a model the samples are not read at all.
    g_personalState = SC_FILE_STATE_OK;
    g_personalKept = 0;
    return 0;
  }
  if (CurrentEngine()) return 1;
  screcog::PersonalStore store;
  std::string path = StorePath();
  if (!path.empty()) store.Load(path);
  g_personalState = static_cast<int>(store.State());
  g_personalKept = static_cast<int>(store.Kept());
  auto placed =
      std::make_shared<const screcog::PersonalHand>(screcog::LearnHand(*engine, store.Samples()));
  g_store = std::move(store);
  g_storePath = std::move(path);
  std::lock_guard<std::mutex> hold(g_lock);
  g_engine = std::move(engine);
  g_personal = std::move(placed);
  g_priors = std::move(priors);
  return 1;
}

int WINAPI SCExitRecognitionKernel(void) {
  std::shared_ptr<const screcog::Engine> old;
  std::shared_ptr<const screcog::PersonalHand> oldPersonal;
  std::shared_ptr<const screcog::Priors> oldPriors;
  std::lock_guard<std::mutex> learning(g_learnLock);
  {
    std::lock_guard<std::mutex> hold(g_lock);
    old.swap(g_engine);
    oldPersonal.swap(g_personal);
    oldPriors.swap(g_priors);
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
  auto placed =
      std::make_shared<const screcog::PersonalHand>(screcog::LearnHand(*engine, g_store.Samples()));
  std::lock_guard<std::mutex> hold(g_lock);
  if (g_engine == engine) g_personal.swap(placed);
  return 1;
}

int WINAPI SCUsePersonalSamples(int on) {
  return g_usePersonal.exchange(on ? 1 : 0);
}

int WINAPI SCSetRecognitionContext(const char* previous, HWND focus, int adjust) {
  uint16_t code = 0;
  if (previous && previous[0] && previous[1] && !previous[2]) {
    code = static_cast<uint16_t>(static_cast<uint8_t>(previous[0]) << 8 |
                                 static_cast<uint8_t>(previous[1]));
    if (!screcog::IsGbkDoubleByte(code)) code = 0;
  }
  std::lock_guard<std::mutex> hold(g_contextLock);
  g_previous = code;
  g_previousFocus = code ? focus : nullptr;
  g_adjust = adjust != 0;
  return code ? 1 : 0;
}

int WINAPI SCGetFileState(int file, char* path, int capacity, int* kept) {
  std::lock_guard<std::mutex> learning(g_learnLock);
  std::string name;
  int state = SC_FILE_STATE_OK;
  if (file == SC_FILE_MODEL) {
    const std::wstring wide = ModelPath();
    const int n = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (n > 1) {
      name.resize(static_cast<size_t>(n));
      WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, &name[0], n, nullptr, nullptr);
      name.resize(static_cast<size_t>(n - 1));
    }
    state = g_modelState;
  } else if (file == SC_FILE_PERSONAL) {
    name = g_storePath.empty() ? StorePath() : g_storePath;
    state = g_personalState;
  } else {
    return -1;
  }
  if (path && capacity > 0) lstrcpynA(path, name.c_str(), capacity);
  if (kept) *kept = file == SC_FILE_PERSONAL ? g_personalKept : 0;
  return state;
}

int WINAPI SCCharacterDistance(const short* points, int range) {
  std::shared_ptr<const screcog::Engine> engine;
  std::shared_ptr<const screcog::PersonalHand> personal;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    engine = g_engine;
    if (g_usePersonal.load()) personal = g_personal;
  }
  if (!engine || !points) return -1;
  screcog::Ink ink =
      screcog::ParsePointBuffer(reinterpret_cast<const int16_t*>(points), kPointBufferPairs);
  if (personal) ink = personal->Unstyled(ink);
  const std::vector<screcog::Candidate> best =
      engine->Rank(ink, range, false, 1, personal ? personal->prototypes.get() : nullptr);
  if (best.empty() || !(best[0].distance >= 0)) return -1;
  const double thousandths = static_cast<double>(best[0].distance) * 1000.0 + 0.5;
  return thousandths >= 2147483647.0 ? 2147483647 : static_cast<int>(thousandths);
}
