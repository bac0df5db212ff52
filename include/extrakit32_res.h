// Resource identifiers of ExtraKit32, shared by its resource script, its code and its tests.
#pragma once

// The soft keyboard: its menu, the type items (in type order, not consecutive) and properties.
#define IDM_KEYBOARD 127
#define IDM_TYPE_PC_KEYS 32771
#define IDM_TYPE_MATHS 32772
#define IDM_TYPE_PINYIN 32776
#define IDM_TYPE_DIGITS 32778
#define IDM_TYPE_GREEK 32779
#define IDM_TYPE_HIRAGANA 32780
#define IDM_TYPE_KATAKANA 32781
#define IDM_TYPE_RUSSIAN 32782
#define IDM_TYPE_BOX_DRAWING 32784
#define IDM_TYPE_OTHER 32785
#define IDM_PROPERTIES 32786
#define IDM_HIDE_KEYBOARD 32791
#define IDD_KEYBOARD_PROPERTIES 121
#define IDC_WINDOW_FOLLOW 1003

// The user word library's dialogs and their controls.
#define IDD_SELF_DEFINE 122
#define IDD_ADD_WORD 123
#define IDD_MODIFY_WORD 126
#define IDC_WORD_LIST 1004
#define IDC_ADD 1005
#define IDC_REMOVE 1006
#define IDC_MODIFY 1007
#define IDC_SEND 1008
#define IDC_WORD_EDIT 1011

// What the user is told about the word file, once a run each.
#define IDS_WORDS_DAMAGED 460     // damaged: the words kept, the old file beside it
#define IDS_WORDS_UNTOUCHED 461   // damaged, and no copy could be written: left as it is
#define IDS_WORDS_UNREADABLE 462  // there but not readable: changes wait until it is
#define IDS_WORDS_CAPTION 463
