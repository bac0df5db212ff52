// The tablet driver form's rules that need no window: which ports are tried and how a tablet
// answers, the countdown text, the settings and their registry form, the work-area validation.
// The form supplies the port and the registry through the small interfaces below.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tvx {

// Texts of the form (GBK).
extern const char kLabelConnected[];  // followed by the port's digit
extern const char kLabelNotFound[];

// The names kept from the system's port list: those starting with "COM", cut to four
// characters ("COM10" becomes "COM1"), in the order reported.
std::vector<std::string> TabletPortNames(const std::vector<std::string>& reported);
// The port number a kept name selects (its fourth character, 1..9), or 0 when it selects none.
int PortNumberOfName(const std::string& name);

// What detection needs of the serial port. Waiting() and Read() never block for long.
class TabletLine {
 public:
  virtual ~TabletLine() = default;
  virtual bool Open(int portNumber) = 0;
  virtual void Close() = 0;
  virtual int Waiting() = 0;
  virtual int Read(uint8_t* buffer, int max) = 0;
  virtual void SendByte(uint8_t b) = 0;
  virtual void SetDtr(bool on) = 0;
  virtual void SetRts(bool on) = 0;
  virtual void Sleep(int ms) = 0;
};

// The probe on a port just opened: a tablet that says "p" once DTR and RTS are raised, or that
// answers the "w" probe with 0x8F.
bool Detect(TabletLine& line);

struct DetectionResult {
  bool found = false;
  int portNumber = 0;  // the open port when found
  std::string label;   // the status line's text after detection
  int passes = 0;      // passes made
};
// Up to four passes over the kept names; the tablet's port is left open.
DetectionResult FindTablet(const std::vector<std::string>& portNames, TabletLine& line);

// The start-up display counts down from five; each tick appends this to the status line.
std::string CountdownSuffix(int countdown);

// Settings as the user edits them. setpointy is stored as 3000 minus the lower edge.
struct TabletSettings {
  int32_t setpointx = 2950;
  int32_t setpointy = 50;
  bool noTremble = false;
};

// String values by section and name (the registry under the driver's key; a map in tests).
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::optional<std::string> Read(const std::string& section, const std::string& name) = 0;
  virtual void Write(const std::string& section, const std::string& name,
                     const std::string& value) = 0;
};

constexpr int32_t kWorkAreaLimit = 3000;

// Decimal or 0x-hexadecimal integer text; nothing for anything else (overflow included).
std::optional<int32_t> ParseSettingInteger(const std::string& text);
TabletSettings LoadTabletSettings(SettingsStore& store);
void SaveTabletSettings(const TabletSettings& settings, SettingsStore& store);

// The work-area dialog's "OK": both texts must be integers, else the message for the first
// that is not ("'%s' is not a valid integer value") and nothing changes. A number outside
// 1..2999 leaves its setting as it was.
std::optional<std::string> ApplyWorkArea(const std::string& xText, const std::string& yText,
                                         TabletSettings& settings);
// What the dialog's Y field shows for the stored value.
int32_t WorkAreaYShown(const TabletSettings& settings);

// The folder the information program starts in: the program's own folder, else the default.
std::string StarterDirectory(const std::string& programPath);
extern const char kStarterDefaultDir[];

}  // namespace tvx
