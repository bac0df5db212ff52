// SCRecog exports. The engine has not landed yet: every request answers "no candidates".
#define SCRECOG_BUILD
#include "screcog.h"

int WINAPI SCInitRecognitionKernel(void) {
  return 1;
}
int WINAPI SCExitRecognitionKernel(void) {
  return 1;
}
int WINAPI SCCharacterRecognize(const short*, char* result, int) {
  if (result) result[0] = 0;
  return 0;
}
int WINAPI SCReCharacterRecognize(const short* points, char* result) {
  return SCCharacterRecognize(points, result, 1);
}
