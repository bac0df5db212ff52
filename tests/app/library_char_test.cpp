// UM_NOTIFY 100 as the libraries send it and the main bar takes it: the text travels in lParam
// itself, and only a well-formed one is taken.
#include <gtest/gtest.h>

#include <string>

#include "scrivlet_shared.h"

TEST(LibraryChar, OnlyWellFormedTextsCarriedByValueAreTaken) {
  // What the libraries send comes back as it was.
  for (const char* sent : {"中", "\xA1\xA1", "q ", "  ", "~ ", "\x08\x0E", "\x09\x0F", "\x0D\x1C",
                           "\x1B\x01", "\x2E\x53", "\x81\x40", "\xFE\xFE"}) {
    char text[3];
    ASSERT_TRUE(LibraryCharText(LibraryCharParam(sent), text)) << sent;
    EXPECT_EQ(std::string(text, 3), std::string(sent, 2) + '\0') << sent;
  }
  // Numbers another program may send: pointers, half characters, control bytes, other keys.
  const intptr_t refused[] = {0,
                              0x10,
                              0x7FF0000,
                              -1,
                              0x0000006D /* "m" and a zero */,
                              0x7F81 /* trail 0x7F */,
                              0x3F81 /* trail below 0x40 */,
                              0xA180 /* lead 0x80 */,
                              0xA1FF /* lead 0xFF */,
                              0x4141 /* "AA" */,
                              0x207F /* DEL, blank */,
                              0x2019 /* a control byte */,
                              0x5B5B /* the Windows key */,
                              0x080E /* Backspace backwards */,
                              0x10000 | 0xD6D0 /* 中 with a third byte */};
  for (intptr_t param : refused) {
    char text[3] = {'x', 'x', 'x'};
    EXPECT_FALSE(LibraryCharText(param, text)) << std::hex << param;
    EXPECT_EQ(text[0], 0) << std::hex << param;
  }
}
