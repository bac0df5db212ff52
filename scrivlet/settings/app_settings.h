// CAppSettings: every persistent setting of the main program, loaded from "scrivlet.ini" when the
// object is made (invalid values repaired and written back at once) and saved when it goes.
// Windows, dialogs and bars read and change the public fields in place. Each key, its default
// and its rule are in settings_schema.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "profile.h"
#include "scv_rect.h"

namespace scv {

struct SettingRow;

// One hot key; the hook library's key-event word must match the three requirements.
struct HotKeyRecord {
  uint8_t key;       // virtual-key code, at most 128
  int needPrevious;  // bit 30
  uint8_t spare1;
  int needRelease;  // bit 31
  uint8_t spare2;
  int needAlt;  // bit 29
  uint8_t spare3;
  uint16_t command;  // 400 + index: the string id naming the action
};

enum { kHotKeyCount = 7, kHotKeyFirstCommand = 400 };
enum PenStateValue { PEN_STATE_MOUSE = 1, PEN_STATE_PEN = 2, PEN_STATE_BOTH = 4 };

class CAppSettings {
 public:
  // `hotKeyNames` are the texts of strings 400..406 (the ini keys of the hot keys).
  CAppSettings(Profile& profile, const Rect& desktop, const std::vector<std::string>& hotKeyNames);
  // Writes every key this object owns.
  ~CAppSettings();
  CAppSettings(const CAppSettings&) = delete;
  CAppSettings& operator=(const CAppSettings&) = delete;

  void Save();
  // The bar's close handling: remembers its position and writes InitX, InitY and BarType.
  void SaveBarPosition(int left, int top, int barType);
  // The result board's own keys: read when the board is made, written when it goes (with the
  // board's fixed place, 1, 31).
  struct BoardWindowKeys {
    int follow, hints;
  };
  BoardWindowKeys ReadBoardWindowKeys();
  void WriteBoardWindowKeys(const BoardWindowKeys& keys);
  // The default record of hot key `index`.
  static HotKeyRecord DefaultHotKey(int index);
  // Parses a stored hot-key value; an unusable value gives the default record.
  static HotKeyRecord ParseHotKey(const std::string& value, int index);

  // Hot keys.
  HotKeyRecord hotKeys[kHotKeyCount];
  int hotKeyCount = kHotKeyCount;
  // Ink.
  int penColor;
  int penWidth;
  // Recognition and writing.
  uint8_t recogKernel;
  int codeFlag;
  int matchRange;
  uint8_t fullHalf;
  uint8_t continueWrite;
  uint8_t penState;
  int writePace;
  int tempMouse;
  // Fly bar.
  int barColor;
  uint8_t buttonSize;
  uint8_t borderFlag;
  int initX, initY;
  uint8_t barType;
  std::string buttonIndexWhole;
  std::string buttonIndex;
  int displayHint;
  // System.
  int quickWindowNumber;
  uint8_t screenOrFix;
  uint8_t sendState;
  uint8_t learnFlag;
  int boardWnd;
  int parlivoFlag;
  // Fixed writing window.
  Rect fixWindow;
  int fixWindowState;
  int boxCount;
  int boxColorIndex;
  int boxPen;
  // Result board.
  int insertMode;
  int sendMode;
  int assocState;
  int multiAssocState;
  int adjustByAssocState;
  int pinyinMode;
  // Filled in by the application object after construction.
  std::string workDir;
  std::string helpDir;
  std::string spareText;
  Rect desktop;
  int brushPen;

  std::vector<std::string> hotKeyNames;

 private:
  void Load();
  void PlaceFixWindow(const long long parts[4]);
  // One key's value as its row reads it; a number beyond the range of int is invalid and is
  // repaired to the default (returned and written back) rather than wrapped.
  int Read(const SettingRow& row);
  int ReadTextInt(const char* section, const char* key, const char* def, size_t capacity);
  // An "int" key as GetPrivateProfileInt reads it.
  int ReadInt(const char* section, const char* key, int def);
  void WriteInt(const char* section, const char* key, int value);
  void WriteRow(const SettingRow& row, int value);

  Profile& profile_;
};

}  // namespace scv
