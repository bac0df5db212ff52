#include "results/recog_context.h"

#include "screcog.h"

namespace scv {

namespace {

// The last context passed: one result line sends all the text, on the user-interface thread.
std::string g_previous;
HWND g_target = nullptr;

}  // namespace

void PassRecognitionContext(const std::string& unit, HWND target, int adjustByAssoc) {
  const bool character = unit.size() == 2 && static_cast<unsigned char>(unit[0]) >= 0x81;
  g_previous = character ? unit : std::string();
  g_target = character ? target : nullptr;
  SCSetRecognitionContext(g_previous.c_str(), g_target, adjustByAssoc == 1);
}

void PassRecognitionSetting(int adjustByAssoc) {
  SCSetRecognitionContext(g_previous.c_str(), g_target, adjustByAssoc == 1);
}

}  // namespace scv
