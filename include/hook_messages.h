// The mouse messages the hook library's records carry, numbered as the platform numbers them,
// for the code that makes or reads records without <windows.h> (the hook library's core, screen
// writing, the signature).
#pragma once
#include <cstdint>

namespace scv {

enum HookMessage : uint32_t {
  kHookNcMouseMove = 0x00A0,
  kHookNcLButtonDown = 0x00A1,
  kHookNcLButtonUp = 0x00A2,
  kHookMouseMove = 0x0200,
  kHookLButtonDown = 0x0201,
  kHookLButtonUp = 0x0202,
};

}  // namespace scv
