// The rules of the settings pages, the board options dialog and the learning dialog that need no
// window: spin-arrow steps, the digit filter and ranges of the delay edits, the recognition range
// boxes, the pen page's width rows, the board option codes and the learning stroke buffer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "res/resource.h"
#include "scv_rect.h"
#include "settings_schema.h"

namespace scv {

struct ValueRange {
  int low, high;
  bool Contains(int value) const { return value >= low && value <= high; }
};
// The delay edits accept what the settings store keeps.
constexpr ValueRange RangeOfSetting(const char* section, const char* key) {
  const SettingRule rule = SettingRowOf(section, key).rule;
  if (rule.kind != SettingRule::kRange) throw "not a range";
  return {rule.a, rule.b};
}
constexpr ValueRange kWritePaceRange = RangeOfSetting(ini::kVizParam, "WritePace");
constexpr ValueRange kTempMouseRange = RangeOfSetting(ini::kVizParam, "TempMouse");

// One click on a spin arrow: up gives (value / 100) * 100 + 100 at most `range.high`, down
// (value / 100) * 100 - 100 at least `range.low` (1050 down gives 900).
int SpinStep(int value, bool up, ValueRange range);

// True when the edit text holds nothing but decimal digits (an empty text included).
bool AllDigits(const std::string& text);

// A delay edit: the value it shows and the last value in range, which a bad entry falls back to.
class DelayValue {
 public:
  DelayValue(int value, ValueRange range) : value_(value), kept_(value), range_(range) {}
  // A change of the edit's text. False when the text holds a non-digit: the edit must show
  // Text() again. A digit text becomes the value (and the kept value when in range).
  bool Edited(const std::string& text);
  // The value to use now: an out-of-range value falls back to the kept one. False when it fell.
  bool Settle();
  // Set from a spin step or the defaults: always in range.
  void Set(int value);
  int Value() const { return value_; }
  std::string Text() const { return std::to_string(value_); }
  ValueRange Range() const { return range_; }

 private:
  int value_, kept_;
  ValueRange range_;
};

// MatchRange from the range boxes (1 Chinese, 2 digits, 4 letters); none checked gives 1.
int MatchRangeFromBoxes(bool chinese, bool digits, bool letters);

// The pen page's width sample: the area is shrunk by 10 at the left, right and top and 5 at the
// bottom, and split into five rows (width 1..5) of h = height / 5, each h - 5 high.
std::vector<Rect> WidthRows(const Rect& area);
// The row under the point, 0..4, or -1.
int WidthRowAt(const std::vector<Rect>& rows, int x, int y);

// Board options dialog: the code a control reports to the board (`checked` is the state after
// the click; buttons ignore it), 0 for a control that reports nothing.
enum BoardOptionControl {
  kOptTwoCharAssoc = IDC_OPT_TWO_CHAR,
  kOptMultiAssoc = IDC_OPT_MULTI,
  kOptAdjustByAssoc = IDC_OPT_ADJUST,
  kOptSendFirst = IDC_OPT_SEND_FIRST,
  kOptSendAll = IDC_OPT_SEND_ALL,
  kOptClearNoSend = IDC_OPT_CLEAR,
  kOptFollow = IDC_OPT_FOLLOW,
  kOptHints = IDC_OPT_HINTS,
  kOptPinyin = IDC_OPT_PINYIN,
};
int BoardOptionCode(int control, bool checked);
// What "缺省值" sends, in order.
extern const int kBoardDefaultCodes[3];

// The learning dialog's stroke buffer: 16-bit values, x then y per point, (-1, 0) after each
// stroke; 5000 values, and no point is added once 4994 are stored.
class LearnStrokes {
 public:
  enum { kCapacity = 5000, kPointLimit = 4994 };
  // False (nothing stored) when the buffer is full.
  bool AddPoint(int x, int y);
  void EndStroke();
  void Clear() { values_.clear(); }
  bool HasInk() const;
  const std::vector<int16_t>& Values() const { return values_; }
  // The kernel's point buffer: the strokes, every stroke ended, then (-1, -1).
  std::vector<short> KernelPoints() const;

 private:
  std::vector<int16_t> values_;
};

// The learning dialog's edit holds a character to learn when its first byte is a lead byte.
inline bool IsDoubleByteStart(const std::string& text) {
  return !text.empty() && (static_cast<unsigned char>(text[0]) & 0x80) != 0;
}

}  // namespace scv
