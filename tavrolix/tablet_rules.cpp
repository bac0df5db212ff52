/*
 * Holds the form's decisions, with the port and the settings store reached only through
 * interfaces. For the search, reported names are cut down, turned into port numbers and probed one
 * by one until a tablet answers. For the settings, one integer parser serves both stored text and
 * dialog text, and the Y edge is mirrored when the dialog is applied and mirrored back for
 * display.
 */
#include "tablet_rules.h"

#include <cstdint>

namespace tvx {

const char kLabelConnected[] = "手写板连接在 COM";
const char kLabelNotFound[] = "手写板没有找到！";
const char kStarterDefaultDir[] = "\\Program Files\\ORVELA";

namespace {

constexpr int kPasses = 4;
constexpr int kReadChunk = 100;
// A port that never stops sending would keep a "read what is waiting" loop going for ever; no
// answer is looked for beyond what the port's input buffer holds.
constexpr int kDrainLimit = 2048;

// Reads what is waiting, at most kReadChunk bytes at a time and kDrainLimit in all; true when
// one of the bytes satisfies `wanted`.
template <class Wanted>
bool DrainLooking(TabletLine& line, Wanted wanted) {
  bool seen = false;
  int total = 0;
  uint8_t buffer[kReadChunk];
  for (int waiting; total < kDrainLimit && (waiting = line.Waiting()) > 0;) {
    const int n = line.Read(buffer, waiting < kReadChunk ? waiting : kReadChunk);
    // A read that delivers nothing must end the loop, because total would never grow towards the
    // limit.
    if (n <= 0) break;
    // Reading goes on after a match, so these bytes are not left over for a later step.
    for (int i = 0; i < n; ++i) seen = seen || wanted(buffer[i]);
    total += n;
  }
  return seen;
}

}  // namespace

std::vector<std::string> TabletPortNames(const std::vector<std::string>& reported) {
  std::vector<std::string> names;
  for (const std::string& name : reported)
    if (name.compare(0, 3, "COM") == 0) names.push_back(name.substr(0, 4));
  return names;
}

int PortNumberOfName(const std::string& name) {
  // The length test comes first because a bare "COM" passes the name filter and has no fourth
  // character.
  if (name.size() < 4 || name[3] < '1' || name[3] > '9') return 0;
  return name[3] - '0';
}

// The order matters: both lines drop and old input is discarded before they rise, so a 'p' seen
// afterwards is taken as the tablet's reply. A silent port costs 100 + 500 ms here plus 900 ms for
// the "w" probe, 1.5 seconds of waiting per pass.
bool Detect(TabletLine& line) {
  line.SetRts(false);
  line.SetDtr(false);
  // Nothing is looked for; the call only empties the input.
  DrainLooking(line, [](uint8_t) { return false; });
  line.Sleep(100);
  line.SetDtr(true);
  line.SetRts(true);
  line.Sleep(500);
  if (DrainLooking(line, [](uint8_t b) { return b == 'P' || b == 'p'; })) return true;
  for (int i = 0; i < 4; ++i) {
    line.SendByte('w');
    line.Sleep(i < 3 ? 100 : 600);
  }
  return DrainLooking(line, [](uint8_t b) { return b == 0x8F; });
}

DetectionResult FindTablet(const std::vector<std::string>& portNames, TabletLine& line) {
  DetectionResult result;
  for (int pass = 0; pass < kPasses && !result.found; ++pass) {
    result.passes = pass + 1;
    for (const std::string& name : portNames) {
      const int number = PortNumberOfName(name);
      if (number == 0 || !line.Open(number)) continue;
      if (Detect(line)) {
        result.found = true;
        result.portNumber = number;
        result.label = std::string(kLabelConnected) + name[3];
        break;
      }
      // A port that did not answer is closed before the next is opened; only the break above
      // leaves one open.
      line.Close();
    }
    if (!result.found) result.label = kLabelNotFound;
  }
  return result;
}

std::string CountdownSuffix(int countdown) {
  // A countdown of 5 shows " ->3".
  return " ->" + std::to_string(countdown - 2);
}

std::optional<int32_t> ParseSettingInteger(const std::string& text) {
  size_t begin = text.find_first_not_of(' ');
  size_t end = text.find_last_not_of(' ');
  // Empty or all-blank text leaves here, before the positions are used to cut the string.
  if (begin == std::string::npos) return std::nullopt;
  std::string t = text.substr(begin, end - begin + 1);
  bool negative = false;
  size_t i = 0;
  if (t[i] == '+' || t[i] == '-') negative = t[i++] == '-';
  int base = 10;
  if (t.size() > i + 1 && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // A lone sign or a bare "0x" has no digits left and is rejected.
  if (i >= t.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return std::nullopt;
    value = value * base + digit;
    // Checking after every digit keeps the 64-bit value from overflowing on long text. The decimal
    // bound is one above INT32_MAX so that "-2147483648" gets through; the same number without the
    // minus fails the final range check.
    if (value > (base == 16 ? 0xFFFFFFFFLL : 0x80000000LL)) return std::nullopt;
  }
  // Hexadecimal text is a 32-bit pattern ("0xFFFFFFFF" is -1); decimal text is a signed number.
  if (base == 16) value = static_cast<int32_t>(static_cast<uint32_t>(value));
  // The sign applies after the bit pattern is read, so "-0xFFFFFFFF" is 1.
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

TabletSettings LoadTabletSettings(SettingsStore& store) {
  TabletSettings s;
  auto read = [&store](const char* name, int32_t fallback) {
    const std::optional<std::string> text = store.Read("startup", name);
    const std::optional<int32_t> value = text ? ParseSettingInteger(*text) : std::nullopt;
    // Missing and unreadable text are treated alike: both give the fallback.
    return value ? *value : fallback;
  };
  s.setpointx = read("setpointx", s.setpointx);
  s.setpointy = read("setpointy", s.setpointy);
  s.noTremble = read("NoTremble", 0) != 0;
  return s;
}

void SaveTabletSettings(const TabletSettings& settings, SettingsStore& store) {
  // NoTremble is read back under "startup"; both spellings reach one key because registry key
  // names ignore case.
  store.Write("Startup", "NoTremble", settings.noTremble ? "1" : "0");
  store.Write("startup", "setpointx", std::to_string(settings.setpointx));
  store.Write("startup", "setpointy", std::to_string(settings.setpointy));
}

std::optional<std::string> ApplyWorkArea(const std::string& xText, const std::string& yText,
                                         TabletSettings& settings) {
  // Both texts are parsed before either setting is touched, so a bad Y cannot leave a new X
  // behind.
  const std::optional<int32_t> x = ParseSettingInteger(xText);
  const std::optional<int32_t> y = ParseSettingInteger(yText);
  if (!x) return "'" + xText + "' is not a valid integer value";
  if (!y) return "'" + yText + "' is not a valid integer value";
  if (*x > 0 && *x < kWorkAreaLimit) settings.setpointx = *x;
  // Typing 2950 stores 50, and WorkAreaYShown turns it back into 2950.
  if (*y > 0 && *y < kWorkAreaLimit) settings.setpointy = kWorkAreaLimit - *y;
  return std::nullopt;
}

int32_t WorkAreaYShown(const TabletSettings& settings) {
  return kWorkAreaLimit - settings.setpointy;
}

std::string StarterDirectory(const std::string& programPath) {
  const size_t slash = programPath.rfind('\\');
  if (slash == std::string::npos) return kStarterDefaultDir;
  // The last backslash itself is dropped: "C:\App\x.exe" gives "C:\App".
  return programPath.substr(0, slash);
}

}  // namespace tvx
