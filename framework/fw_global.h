// Movable global memory, as the clipboard takes it.
#pragma once
#include <windows.h>

#include <cstring>

namespace fw {

// A new movable block holding a copy of `bytes` bytes at `data`; null when none could be had.
// The caller owns it until the clipboard takes it.
inline HGLOBAL GlobalCopy(const void* data, size_t bytes) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!mem) return nullptr;
  if (void* p = GlobalLock(mem)) {
    std::memcpy(p, data, bytes);
    GlobalUnlock(mem);
  }
  return mem;
}

}  // namespace fw
