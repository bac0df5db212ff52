// The form's rules without a window: the port list and the detection passes over a scripted
// port, the probe itself, the countdown text, settings in the registry and the work-area dialog.
#include "tablet_rules.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>

namespace tvx {
namespace {

// A scripted serial line: each port number has a behaviour; every call is logged.
class FakeLine : public TabletLine {
 public:
  // kMissing refuses to open, kSilent opens but adds no input, kAnswersW replies 0x8F to each 'w',
  // kSaysP sends 'p' once DTR and RTS are both up, and kFlood has data at every call.
  enum Kind { kMissing, kSilent, kAnswersW, kSaysP, kFlood };
  // A number without an entry fails to open, the same as kMissing.
  std::map<int, Kind> ports;
  std::vector<std::string> log;
  // Zero means that no port is open, so a test can tell a port left open from one that was closed.
  int open = 0;
  bool dtr = false, rts = false;
  std::deque<uint8_t> input;
  int sleptMs = 0;
  // Bytes handed out by a kFlood port, so a test can bound how much the probe reads.
  int floodRead = 0;

  // The attempt is logged before its outcome is known, so Count also sees the ports that refused
  // to open.
  bool Open(int n) override {
    log.push_back("open " + std::to_string(n));
    auto it = ports.find(n);
    if (it == ports.end() || it->second == kMissing) return false;
    open = n;
    // Opening empties the queue, so a test that wants stale bytes has to put them in after Open.
    input.clear();
    dtr = rts = false;
    return true;
  }
  void Close() override {
    // Logged before the number is reset, otherwise each entry would read "close 0".
    log.push_back("close " + std::to_string(open));
    open = 0;
  }
  int Waiting() override {
    if (ports[open] == kFlood) return 100;  // never runs dry
    return static_cast<int>(input.size());
  }
  int Read(uint8_t* buffer, int max) override {
    if (ports[open] == kFlood) {
      // The bytes run from 0x20 to 0x3F, so the flood contains neither 'p' (0x70) nor 0x8F.
      for (int i = 0; i < max; ++i) buffer[i] = static_cast<uint8_t>(0x20 + i % 32);
      floodRead += max;
      return max;
    }
    int n = 0;
    // Does not block: it returns what is queued, up to max, and 0 when the queue is empty.
    while (n < max && !input.empty()) {
      buffer[n++] = input.front();
      input.pop_front();
    }
    return n;
  }
  void SendByte(uint8_t b) override {
    log.push_back(std::string("send ") + static_cast<char>(b));
    if (ports[open] == kAnswersW && b == 'w') input.push_back(0x8F);
  }
  void SetDtr(bool on) override {
    log.push_back(on ? "dtr on" : "dtr off");
    dtr = on;
    Raised();
  }
  void SetRts(bool on) override {
    log.push_back(on ? "rts on" : "rts off");
    rts = on;
    Raised();
  }
  // Only adds up the pauses, so the tests run without waiting and can check the total.
  void Sleep(int ms) override { sleptMs += ms; }

  int Count(const std::string& entry) const {
    int n = 0;
    // Whole entries are compared, so "open 1" does not count "open 10".
    for (const std::string& e : log) n += e == entry;
    return n;
  }

 private:
  void Raised() {
    // Runs after each change of either line, so 'p' arrives with whichever goes up second, in
    // either order.
    if (dtr && rts && ports[open] == kSaysP) input.push_back('p');
  }
};

TEST(PortList, KeepsComNamesCutToFourCharacters) {
  // "COM10" is cut to "COM1" and kept as a second entry: duplicates are not merged. "com2" is
  // dropped because the prefix is matched with regard to case, and the order of the input is kept.
  EXPECT_EQ(TabletPortNames({"COM1:", "LPT1:", "COM10", "FILE:", "com2", "COM3"}),
            (std::vector<std::string>{"COM1", "COM1", "COM3"}));
  EXPECT_EQ(PortNumberOfName("COM1"), 1);
  EXPECT_EQ(PortNumberOfName("COM9"), 9);
  // Names that select no port are skipped instead of opening something arbitrary.
  EXPECT_EQ(PortNumberOfName("COM0"), 0);
  EXPECT_EQ(PortNumberOfName("COMX"), 0);
  EXPECT_EQ(PortNumberOfName("COM"), 0);
}

// The search stops at the first port that answers: 1 and 2 are opened and closed again, 3 answers,
// and 4 is not touched although it would answer too.
TEST(Detection, TabletOnTheThirdOfFourPorts) {
  FakeLine line;
  line.ports = {{1, FakeLine::kSilent},
                {2, FakeLine::kSilent},
                {3, FakeLine::kAnswersW},
                {4, FakeLine::kAnswersW}};
  const DetectionResult r = FindTablet({"COM1", "COM2", "COM3", "COM4"}, line);
  EXPECT_TRUE(r.found);
  EXPECT_EQ(r.portNumber, 3);
  EXPECT_EQ(r.label, std::string(kLabelConnected) + "3");
  // The successful pass is counted as well, so a hit in the first round gives 1 and not 0.
  EXPECT_EQ(r.passes, 1);
  EXPECT_EQ(line.Count("close 1"), 1);
  EXPECT_EQ(line.Count("close 2"), 1);
  EXPECT_EQ(line.Count("open 4"), 0);
  EXPECT_EQ(line.Count("close 3"), 0);  // left open for the pen
  EXPECT_EQ(line.open, 3);
}

TEST(Detection, NoTabletMeansFourPassesOverEveryName) {
  FakeLine line;
  line.ports = {{1, FakeLine::kSilent}, {2, FakeLine::kMissing}};
  const DetectionResult r = FindTablet({"COM1", "COM2"}, line);
  EXPECT_FALSE(r.found);
  EXPECT_EQ(r.passes, 4);
  EXPECT_EQ(r.label, kLabelNotFound);
  EXPECT_EQ(line.Count("open 1"), 4);
  // A port that refuses to open is tried again in each pass, so one that becomes free later can
  // still be found.
  EXPECT_EQ(line.Count("open 2"), 4);
  EXPECT_EQ(line.Count("close 1"), 4);
  EXPECT_EQ(line.Count("close 2"), 0);  // never opened
  // With no names there is nothing to open, and the result is the same label as after a failed
  // search.
  EXPECT_EQ(FindTablet({}, line).label, kLabelNotFound);
}

// Follows from the cut to four characters: the tenth port cannot be reached by its name, and port
// 1 is probed in its place.
TEST(Detection, Com10SelectsCom1) {
  FakeLine line;
  line.ports = {{1, FakeLine::kAnswersW}};
  const DetectionResult r = FindTablet(TabletPortNames({"COM10"}), line);
  EXPECT_TRUE(r.found);
  EXPECT_EQ(r.portNumber, 1);
  EXPECT_EQ(r.label, std::string(kLabelConnected) + "1");
}

TEST(Detect, TheProbeSequence) {
  FakeLine line;
  line.ports = {{5, FakeLine::kAnswersW}};
  ASSERT_TRUE(line.Open(5));
  // Set after Open, which would have emptied the queue, and the log is cleared next so that it
  // holds the probe alone.
  line.input = {0x8F, 'p'};  // stale bytes from before the probe count for nothing
  line.log.clear();
  EXPECT_TRUE(Detect(line));
  // Both lines go down before they are raised again. The fake answers the first 'w' at once, yet
  // four are sent, so the probe does not stop at the first reply.
  EXPECT_EQ(line.log, (std::vector<std::string>{"rts off", "dtr off", "dtr on", "rts on", "send w",
                                                "send w", "send w", "send w"}));
  // 1500 ms in all. Only the sum is checked, not which pause stands between which steps.
  EXPECT_EQ(line.sleptMs, 100 + 500 + 3 * 100 + 600);
}

// The 'p' is queued as the second line goes up, so the probe must look for it before it sends
// anything; here that alone is enough for a tablet.
TEST(Detect, PAfterDtrAndRtsWithoutAnyW) {
  FakeLine line;
  line.ports = {{2, FakeLine::kSaysP}};
  ASSERT_TRUE(line.Open(2));
  EXPECT_TRUE(Detect(line));
  EXPECT_EQ(line.Count("send w"), 0);
}

TEST(Detect, SilentAndStaleAnswersAreNoTablet) {
  FakeLine line;
  line.ports = {{1, FakeLine::kSilent}};
  ASSERT_TRUE(line.Open(1));
  // The silent port adds nothing of its own, so a positive result could only come from these old
  // bytes.
  line.input = {0x8F, 'P'};
  EXPECT_FALSE(Detect(line));
}

TEST(Detect, APortThatNeverStopsSendingEnds) {
  FakeLine line;
  line.ports = {{1, FakeLine::kFlood}};
  ASSERT_TRUE(line.Open(1));
  EXPECT_FALSE(Detect(line));  // garbage only, no 'p' and no 0x8F
  // Waiting stays at 100 on this port, so a loop that reads until the line is empty would not end.
  // The bound allows 6444 bytes over the whole probe.
  EXPECT_LE(line.floodRead, 3 * 2048 + 3 * 100);
}

TEST(Countdown, FiveTicksFromThreeToMinusOne) {
  std::string label = kLabelNotFound;
  // The number shown is the countdown less 2: 5 gives 3 and 1 gives -1. Each suffix is appended,
  // so the earlier ones stay in the label.
  for (int countdown = 5; countdown > 0; --countdown) label += CountdownSuffix(countdown);
  EXPECT_EQ(label, std::string(kLabelNotFound) + " ->3 ->2 ->1 ->0 ->-1");
}

class MapStore : public SettingsStore {
 public:
  // Keys are compared without regard to case, as registry key names are.
  std::map<std::string, std::string> values;
  // A missing value gives nullopt, while an empty text that was stored comes back as an empty
  // text.
  std::optional<std::string> Read(const std::string& section, const std::string& name) override {
    auto it = values.find(Key(section, name));
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  void Write(const std::string& section, const std::string& name,
             const std::string& value) override {
    values[Key(section, name)] = value;
  }
  static std::string Key(std::string section, const std::string& name) {
    // Only the section is folded, the name keeps its case. The cast matters because std::tolower
    // is undefined for negative char values.
    for (char& c : section) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return section + "/" + name;
  }
};

TEST(Settings, DefaultsWhenMissingOrNotNumbers) {
  MapStore store;
  TabletSettings s = LoadTabletSettings(store);
  EXPECT_EQ(s.setpointx, 2950);
  EXPECT_EQ(s.setpointy, 50);
  EXPECT_FALSE(s.noTremble);
  // All three values exist but none is an integer, so each field falls back to its own default.
  store.values = {
      {"startup/setpointx", "abc"}, {"startup/setpointy", ""}, {"startup/NoTremble", "yes"}};
  s = LoadTabletSettings(store);
  EXPECT_EQ(s.setpointx, 2950);
  EXPECT_EQ(s.setpointy, 50);
  EXPECT_FALSE(s.noTremble);
}

TEST(Settings, ReadsDecimalAndHexAndWritesText) {
  MapStore store;
  store.values = {
      {"startup/setpointx", "0x3E8"}, {"startup/setpointy", "-20"}, {"startup/NoTremble", "2"}};
  TabletSettings s = LoadTabletSettings(store);
  EXPECT_EQ(s.setpointx, 1000);
  EXPECT_EQ(s.setpointy, -20);
  EXPECT_TRUE(s.noTremble);
  s = TabletSettings{1234, 2000, false};
  SaveTabletSettings(s, store);
  EXPECT_EQ(store.values["startup/setpointx"], "1234");
  EXPECT_EQ(store.values["startup/setpointy"], "2000");
  // The switch is written as "0" or "1", whatever number it was read from.
  EXPECT_EQ(store.values["startup/NoTremble"], "0");
  s.noTremble = true;
  SaveTabletSettings(s, store);
  EXPECT_EQ(store.values["startup/NoTremble"], "1");
  EXPECT_TRUE(LoadTabletSettings(store).noTremble);
}

TEST(Settings, IntegerText) {
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  };
  // Blanks may surround a number but not split it. Decimal text must fit a signed 32-bit value, so
  // 2147483648 fails. Hex text may use all 32 bits and is reinterpreted as signed: 0XFFFFFFFF
  // gives -1, while 0x100000000 needs a 33rd bit and fails.
  for (const Case& c : std::vector<Case>{{"42", 42},
                                         {" 42 ", 42},
                                         {"-7", -7},
                                         {"0x1f", 31},
                                         {"0XFFFFFFFF", -1},
                                         {"2147483647", 2147483647},
                                         {"-2147483648", INT32_MIN},
                                         {"2147483648", std::nullopt},
                                         {"0x100000000", std::nullopt},
                                         {"", std::nullopt},
                                         {"0x", std::nullopt},
                                         {"12a", std::nullopt},
                                         {"1 2", std::nullopt},
                                         {"-", std::nullopt}}) {
    EXPECT_EQ(ParseSettingInteger(c.text), c.value) << "'" << c.text << "'";
  }
}

TEST(WorkArea, ValidationAndTheShownY) {
  TabletSettings s;
  // Y is shown as 3000 less the stored value: the default 50 appears as 2950.
  EXPECT_EQ(WorkAreaYShown(s), 2950);
  // 3000 in X is out of range: X stays; 1000 in Y stores 2000, which shows as 1000 again.
  EXPECT_FALSE(ApplyWorkArea("3000", "1000", s));
  EXPECT_EQ(s.setpointx, 2950);
  EXPECT_EQ(s.setpointy, 2000);
  EXPECT_EQ(WorkAreaYShown(s), 1000);
  // Zero is already outside the range. 2999 is inside it and stores 3000 - 2999 = 1. A number out
  // of range is ignored without a message, hence the false result.
  EXPECT_FALSE(ApplyWorkArea("0", "2999", s));
  EXPECT_EQ(s.setpointx, 2950);
  EXPECT_EQ(s.setpointy, 1);
  EXPECT_FALSE(ApplyWorkArea("1", "-5", s));
  EXPECT_EQ(s.setpointx, 1);
  EXPECT_EQ(s.setpointy, 1);
  // Text that is no integer: the message names it, and nothing changes (not even X).
  const TabletSettings before = s;
  EXPECT_EQ(ApplyWorkArea("abc", "100", s), std::string("'abc' is not a valid integer value"));
  // The 100 for X is valid, yet it is not stored: both texts are parsed before either field is
  // changed.
  EXPECT_EQ(ApplyWorkArea("100", "1.5", s), std::string("'1.5' is not a valid integer value"));
  EXPECT_EQ(s.setpointx, before.setpointx);
  EXPECT_EQ(s.setpointy, before.setpointy);
}

TEST(Starter, FolderOfTheProgramOrTheDefault) {
  EXPECT_EQ(StarterDirectory("C:\\Tools\\Tavrolix\\Tavrolix.exe"), "C:\\Tools\\Tavrolix");
  // The text before the last backslash is returned without that backslash, so a program in the
  // root gives "C:". A name with no backslash gives the fixed folder.
  EXPECT_EQ(StarterDirectory("C:\\Tavrolix.exe"), "C:");
  EXPECT_EQ(StarterDirectory("Tavrolix.exe"), "\\Program Files\\ORVELA");
}

}  // namespace
}  // namespace tvx
