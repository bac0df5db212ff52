// CDib: a bitmap file held in one movable memory block, with a palette made from its colour
// table, painted to a device context. The splash window shows "welcome.bmp" with it.
#pragma once
#include <windows.h>

#include <string>

#include "splash/dib_format.h"

namespace scv {

class CDib {
 public:
  CDib() = default;
  ~CDib();
  CDib(const CDib&) = delete;
  CDib& operator=(const CDib&) = delete;

  void SetFileName(const std::string& path);
  // 1 when a bitmap is held afterwards, else 0 (after "It is not DIB format !" when the file
  // opened but held no usable bitmap).
  int Load();
  bool IsLoaded() const { return m_block != nullptr; }
  unsigned Width() const { return m_facts.width; }
  unsigned Height() const { return m_facts.height; }
  unsigned NumColors() const { return m_facts.numColors; }
  unsigned PaletteSize() const { return m_facts.numColors * m_facts.paletteEntrySize; }
  HPALETTE Palette() const { return m_palette; }
  // Draws the whole bitmap into `r`; the platform call's result, or 0 without a bitmap.
  int Paint(HDC dc, const RECT& r);

 private:
  void Clear();
  // Checks the block just read and makes the palette; false when no bitmap is held afterwards.
  bool CheckAndComplete();

  std::string m_fileName;
  HGLOBAL m_block = nullptr;
  size_t m_blockSize = 0;
  DibFacts m_facts;
  HPALETTE m_palette = nullptr;
};

}  // namespace scv
