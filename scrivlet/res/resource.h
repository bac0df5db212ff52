// Resource and command identifiers of the main program, shared by its resource script and code.
#pragma once

// Icons, cursors, dialogs, menus.
#define IDI_APP 2
#define IDI_TRAY 5
#define IDC_PEN_FIRST 216  // writing-box cursors 216..220, by pen shape index
#define IDD_SPLASH 222
#define IDD_ABOUT 242
#define IDR_MAIN_MENU 135
#define IDR_BOARD_MENU 241
#define IDD_BOARD_OPTIONS 102
#define IDD_PEN_PAGE 137
#define IDD_SYSTEM_PAGE 147
#define IDD_LEARN 188

// Controls of the pen page 137.
#define IDC_PEN_SIMPLE 1000  // 1000..1002: pen type 0..2
#define IDC_PEN_BRUSH 1001
#define IDC_PEN_BRUSH_COLORS 1002
#define IDC_PEN_SWATCH 1018
#define IDC_PEN_DEFAULTS 1020
#define IDC_PEN_WIDTH_AREA 1022
#define IDC_PEN_PACE 1075
#define IDC_PEN_PACE_SPIN 1076
#define IDC_PEN_MOUSE_SPIN 1077
#define IDC_PEN_MOUSE 25003
// Controls of the system page 147.
#define IDC_SYS_LETTERS 1040
#define IDC_SYS_CHINESE 1041
#define IDC_SYS_GB 1042
#define IDC_SYS_GBK 1044
#define IDC_SYS_CONTINUE 1045
#define IDC_SYS_DEFAULTS 1048
#define IDC_SYS_LEARN 1054
#define IDC_SYS_SPEECH 1055
#define IDC_SYS_START_FIXED 1059
#define IDC_SYS_DIGITS 1085
// Controls of the board options dialog 102.
#define IDC_OPT_TWO_CHAR 130
#define IDC_OPT_MULTI 131
#define IDC_OPT_ADJUST 132
#define IDC_OPT_SEND_FIRST 1004
#define IDC_OPT_SEND_ALL 1005
#define IDC_OPT_CLEAR 1006
#define IDC_OPT_DEFAULTS 1020
#define IDC_OPT_FOLLOW 1058
#define IDC_OPT_HINTS 1066
#define IDC_OPT_PINYIN 1080
// Controls of the learning dialog 188 (button 2 is "开始学习", 1 "退出").
#define IDC_LEARN_CANCEL 1061
#define IDC_LEARN_CHAR 1063
#define IDC_LEARN_AREA 1064
#define IDC_LEARN_PROMPT 1065
#define IDC_LEARN_LABEL 1082

// Commands.
#define ID_HELP_BROWSER 13
#define ID_SYSTEM_SETTINGS 32789
#define ID_PEN_SETTINGS 32852
#define ID_SHOW_SPLASH 32805
#define ID_EXIT 32806
#define ID_WRITE_WINDOW 32807
#define ID_SPLASH_ENDED 32808
#define ID_LEARN 32811
#define ID_PEN_MOUSE 32819
#define ID_PEN_PEN 32820
#define ID_PEN_BOTH 32821
#define ID_SIGNATURE 32837
#define ID_HELP_CONTENTS 32839
#define ID_HELP_USING 32841
#define ID_KEYBOARD_FIRST 32853  // 32853..32862: the ten soft keyboards
#define ID_KEYBOARD_EXIT 32863
#define ID_USER_WORDS 32864
#define ID_EXIT_CODE_1 32870
#define ID_SYMBOL_BOX 32871
#define ID_BOARD_OPTIONS 32875
#define ID_SHOW_KEYBOARD_MENU 32873
#define ID_ASSOC_WORDS 32876
#define ID_ABOUT 32878
// Commands of the result board: its own re-recognition and what the main bar sends it.
#define ID_BOARD_RERECOGNISE 403     // the last character sent goes, the second answer replaces it
#define ID_BOARD_SIGNATURE_GONE 407  // the signature window went while the writing window is open
#define ID_BOARD_SHOW_SYMBOLS 32874  // the bar's symbol button: show the symbol bar
#define ID_BOARD_ASSOCIATION 32879   // the bar's association button: show or hide the words
// The fly bar's eight command buttons, 10000..10007; the seventh re-recognises.
#define IDC_BAR_FIRST_BUTTON 10000
#define IDC_BAR_RERECOGNISE 10006
// What the board's own windows and dialogs tell it: WM_COMMAND ids, their value in lParam.
#define IDN_SHOW_RESTORE 63001
#define IDN_SHOW_SEND 63002
#define IDN_BAR_PICK 63003  // a cell picked on a pick bar
#define IDN_BOARD_OPTION 63004
#define IDN_ASSOC_COUNT 63005
#define IDN_RERECOG_ENABLE 63007

// Strings.
#define IDS_HINT_FIRST 4  // 3 + button type
#define IDS_HINT_PEN 104
#define IDS_HINT_BOTH 108
#define IDS_HOTKEY_FIRST 400  // 400..406: hot-key names
#define IDS_LEARN_ERROR 409
#define IDS_LEARN_TYPE 410
#define IDS_LEARN_ONE_CHAR 411
#define IDS_LEARN_WRITE 412
#define IDS_LEARN_AGAIN 413
#define IDS_LEARN_NOTE 414
#define IDS_LEARN_KEPT 415    // the kernel kept the written character
#define IDS_LEARN_FAILED 416  // the kernel could not keep it
#define IDS_SHEET_CAPTION 61998
#define IDS_NO_HELP 62002
#define IDS_WRITE_WINDOW_TITLE 62006
#define IDS_ALWAYS_ON_TOP 62008
#define IDS_SIGN_SEND 62514
#define IDS_SIGN_CLEAR 62515
#define IDS_SIGN_EXIT 62516
// The about box's version line (package).
#define IDS_ABOUT_VERSION \
  490  // "版本 %s": the product version and commit from the version resource
#define IDC_ABOUT_VERSION 1490

// Ways in to what the menus did not reach: the tray menu, the items of the system menus and the
// system page's news for the main bar (commands 33000..33049, strings 420..429).
#define IDR_TRAY_MENU 33000
#define ID_TRAY_RESTORE 33001     // the tray menu's "显示飞行条"
#define ID_BOXES_FIRST 33002      // 33002..33004: one to three writing boxes
#define ID_WRITING_WAY_SET 33005  // the system page changed the way of writing at start-up
#define IDS_MENU_SYSTEM_SETTINGS 420
#define IDS_MENU_SHOW_SPLASH 421
#define IDS_MENU_EXIT 422
#define IDS_MENU_BOXES_FIRST 423  // 423..425: "一个书写框" .. "三个书写框"

// What start-up tells about the data files (app/data_notice.cpp).
#define IDS_MODEL_MISSING 464
#define IDS_MODEL_DAMAGED 465
#define IDS_MODEL_UNREADABLE 466
#define IDS_PERSONAL_DAMAGED 467
#define IDS_PERSONAL_UNREADABLE 468
#define IDS_PERSONAL_UNTOUCHED 469
#define IDS_PAIRS_DAMAGED 470
#define IDS_PAIRS_UNREADABLE 471
#define IDS_PAIRS_UNTOUCHED 472
#define IDS_DATA_NOTICE_CAPTION 473
