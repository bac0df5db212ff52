// AssocDict32 exports. The dictionary has not landed yet: every lookup answers "none" (-1).
#define ASSOCDICT_BUILD
#include "assocdict32.h"

int WINAPI InitThink(void) {
  return 1;
}
void WINAPI ExitThink(void) {}
int WINAPI GetThinkWord(unsigned int, char* out, int capacity, int) {
  if (out && capacity > 0) out[0] = 0;
  return -1;
}
int WINAPI AdjustThinkWord(unsigned int, unsigned int, int) {
  return 0;
}
