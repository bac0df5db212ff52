#include "dialog_rules.h"

#include <algorithm>
#include <cstdlib>

namespace scv {

int SpinStep(int value, bool up, ValueRange range) {
  const int base = value / 100 * 100;
  return up ? std::min(base + 100, range.high) : std::max(base - 100, range.low);
}

bool AllDigits(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool DelayValue::Edited(const std::string& text) {
  if (!AllDigits(text)) return false;
  // Four characters at most in the edit, so the number always fits.
  value_ = text.empty() ? 0 : std::atoi(text.substr(0, 9).c_str());
  if (range_.Contains(value_)) kept_ = value_;
  return true;
}

bool DelayValue::Settle() {
  if (range_.Contains(value_)) return true;
  value_ = kept_;
  return false;
}

void DelayValue::Set(int value) {
  value_ = kept_ = value;
}

int MatchRangeFromBoxes(bool chinese, bool digits, bool letters) {
  const int range = (chinese ? 1 : 0) + (digits ? 2 : 0) + (letters ? 4 : 0);
  return range ? range : 1;
}

std::vector<Rect> WidthRows(const Rect& area) {
  const Rect in{area.left + 10, area.top + 10, area.right - 10, area.bottom - 5};
  const int h = (in.bottom - in.top) / 5;
  std::vector<Rect> rows;
  for (int i = 0; i < 5; ++i)
    rows.push_back({in.left, in.top + i * h, in.right, in.top + i * h + h - 5});
  return rows;
}

int WidthRowAt(const std::vector<Rect>& rows, int x, int y) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].Contains(x, y)) return static_cast<int>(i);
  return -1;
}

int BoardOptionCode(int control, bool checked) {
  switch (control) {
    case kOptTwoCharAssoc:
      return checked ? 1 : 2;
    case kOptFollow:
      return 3;
    case kOptHints:
      return 4;
    case kOptSendFirst:
      return 5;
    case kOptSendAll:
      return 6;
    case kOptClearNoSend:
      return 7;
    case kOptMultiAssoc:
      return checked ? 9 : 10;
    case kOptAdjustByAssoc:
      return checked ? 11 : 12;
    case kOptPinyin:
      return checked ? 13 : 14;
  }
  return 0;
}

const int kBoardDefaultCodes[3] = {8, 1, 14};

bool LearnStrokes::AddPoint(int x, int y) {
  if (values_.size() >= kPointLimit) return false;
  values_.push_back(static_cast<int16_t>(x));
  values_.push_back(static_cast<int16_t>(y));
  return true;
}

void LearnStrokes::EndStroke() {
  // The mark always has room: points stop 6 values before the end.
  if (values_.size() + 2 > kCapacity) return;
  values_.push_back(-1);
  values_.push_back(0);
}

bool LearnStrokes::HasInk() const {
  for (size_t i = 0; i + 1 < values_.size(); i += 2)
    if (values_[i] != -1) return true;
  return false;
}

std::vector<short> LearnStrokes::KernelPoints() const {
  std::vector<short> points(values_.begin(), values_.end());
  // A stroke still open (the button never came up) is ended like the others.
  if (points.size() >= 2 && points[points.size() - 2] != -1) {
    points.push_back(-1);
    points.push_back(0);
  }
  points.push_back(-1);
  points.push_back(-1);
  return points;
}

}  // namespace scv
