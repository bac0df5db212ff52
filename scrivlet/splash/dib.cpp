/*
 * Loads a bitmap file into a movable global block, without the file header, and draws it. Load
 * drops the old picture, reads the bytes and hands them to CheckAndComplete, which fills m_facts
 * and builds the palette, or frees the block when it refuses the data. Paint relies on those facts
 * and draws nothing while m_block is null. The block is locked only while its bytes are in use, so
 * no pointer into it may be kept between calls.
 */
#include "splash/dib.h"

#include <cstring>
#include <vector>

namespace scv {

namespace {

void Inform(const char* text) {
  MessageBoxA(nullptr, text, nullptr, MB_ICONINFORMATION);
}

// Reads up to `count` bytes; the number read (short at the end of the file or on an error).
size_t ReadAll(HANDLE file, void* buffer, size_t count) {
  size_t done = 0;
  while (done < count) {
    // ReadFile takes a 32-bit count, so a larger request goes in pieces of at most 256 MB. The
    // loop also carries on after a short read.
    DWORD chunk = static_cast<DWORD>(count - done > 0x10000000 ? 0x10000000 : count - done);
    DWORD got = 0;
    if (!ReadFile(file, static_cast<char*>(buffer) + done, chunk, &got, nullptr) || got == 0) break;
    done += got;
  }
  return done;
}

}  // namespace

CDib::~CDib() {
  Clear();
}

// Handles are nulled once freed, so this can run any number of times; the destructor, SetFileName
// and Load all rely on that.
void CDib::Clear() {
  if (m_block) GlobalFree(m_block);
  m_block = nullptr;
  m_blockSize = 0;
  if (m_palette) DeleteObject(m_palette);
  m_palette = nullptr;
  m_facts = DibFacts();
}

void CDib::SetFileName(const std::string& path) {
  Clear();
  m_fileName = path;
}

int CDib::Load() {
  Clear();
  HANDLE file = CreateFileA(m_fileName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A file that cannot be opened fails without a message; the one below is for a file that opened
  // but could not be used.
  if (file == INVALID_HANDLE_VALUE) return 0;
  uint8_t header[kBmpFileHeaderSize];
  LARGE_INTEGER fileSize;
  // The order of these tests matters: fileSize has no value until GetFileSizeEx succeeds. The
  // lower bound keeps the subtraction of the header size from wrapping.
  bool headerOk = ReadAll(file, header, sizeof header) == sizeof header &&
                  IsBitmapFileHeader(header, sizeof header) && GetFileSizeEx(file, &fileSize) &&
                  fileSize.QuadPart >= kBmpFileHeaderSize &&
                  static_cast<unsigned long long>(fileSize.QuadPart) < 0x7FFFFFFFull;
  if (headerOk) {
    size_t total = static_cast<size_t>(fileSize.QuadPart);
    // The block has the size of the whole file though the header is not stored in it, so the bytes
    // past m_blockSize stay zero.
    m_block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, total);
    if (m_block) {
      void* p = GlobalLock(m_block);
      size_t want = total - kBmpFileHeaderSize;
      size_t got = p ? ReadAll(file, p, want) : 0;
      GlobalUnlock(m_block);
      // A short read is refused because m_blockSize must count only bytes that really came from
      // the file.
      if (got != want) {
        GlobalFree(m_block);
        m_block = nullptr;
      } else {
        m_blockSize = want;
      }
    }
  }
  CloseHandle(file);
  if (m_block) CheckAndComplete();
  // CheckAndComplete nulls m_block on refusal, so this one test covers failed reads and rejected
  // contents alike.
  if (!m_block) {
    Inform("It is not DIB format !");
    return 0;
  }
  return 1;
}

// Needs a block from Load with m_blockSize set. On failure the block is already freed, and the
// caller must not touch it again.
bool CDib::CheckAndComplete() {
  if (m_palette) DeleteObject(m_palette);
  m_palette = nullptr;
  const uint8_t* block = static_cast<const uint8_t*>(GlobalLock(m_block));
  DibStatus status = block ? ParseDibBlock(block, m_blockSize, &m_facts) : DibStatus::kNotDib;
  if (status == DibStatus::kTooLarge) Inform("DIB is too large");
  if (status != DibStatus::kOk) {
    GlobalUnlock(m_block);
    GlobalFree(m_block);
    m_block = nullptr;
    m_blockSize = 0;
    return false;
  }
  if (m_facts.numColors > 0) {
    std::vector<DibColor> table = ReadColorTable(block, m_facts);
    // LOGPALETTE already contains one entry, so the buffer has room for one more than the table
    // needs.
    std::vector<uint8_t> storage(sizeof(LOGPALETTE) + table.size() * sizeof(PALETTEENTRY));
    LOGPALETTE* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = static_cast<WORD>(table.size());
    for (size_t i = 0; i < table.size(); ++i)
      logical->palPalEntry[i] = PALETTEENTRY{table[i].red, table[i].green, table[i].blue, 0};
    m_palette = CreatePalette(logical);  // refused: the bitmap is kept without a palette
  }
  GlobalUnlock(m_block);
  return true;
}

int CDib::Paint(HDC dc, const RECT& r) {
  if (!m_block) return 0;
  const uint8_t* block = static_cast<const uint8_t*>(GlobalLock(m_block));
  if (!block) return 0;
  // The header handed to the platform is rebuilt from the checked facts, so it can read no
  // colour entries or masks beyond the ones checked to lie in the block.
  size_t tableBytes = static_cast<size_t>(m_facts.numColors) * sizeof(RGBQUAD);
  // Bit-field bitmaps carry three 4-byte masks after the header, so 12 bytes are needed even when
  // there are no colours.
  if (m_facts.compression == BI_BITFIELDS && tableBytes < 12) tableBytes = 12;
  std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + tableBytes, 0);
  BITMAPINFOHEADER* h = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  RGBQUAD* table = reinterpret_cast<RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER));
  if (m_facts.infoHeader) {
    // A larger header is handed on as the 40-byte one it extends; its masks sit where the 40-byte
    // header's follow it.
    std::memcpy(h, block, sizeof(BITMAPINFOHEADER));
    h->biSize = sizeof(BITMAPINFOHEADER);
    if (m_facts.compression == BI_BITFIELDS && m_facts.numColors == 0)
      std::memcpy(table, block + sizeof(BITMAPINFOHEADER), 12);
  } else {
    // Without an info header there is nothing to copy, so the fields come from m_facts and those
    // not set here stay zero.
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = static_cast<LONG>(m_facts.width);
    h->biHeight = static_cast<LONG>(m_facts.height);
    h->biPlanes = 1;
    h->biBitCount = static_cast<WORD>(m_facts.bitCount);
    h->biCompression = BI_RGB;
  }
  h->biClrUsed = m_facts.numColors;
  std::vector<DibColor> colors = ReadColorTable(block, m_facts);
  // RGBQUAD stores blue first, where PALETTEENTRY stores red first.
  for (size_t i = 0; i < colors.size(); ++i)
    table[i] = RGBQUAD{colors[i].blue, colors[i].green, colors[i].red, 0};
  const BITMAPINFO* bmi = reinterpret_cast<const BITMAPINFO*>(info.data());
  // This points into the locked block, so the unlock has to wait until drawing is done.
  const void* bits = block + m_facts.bitsOffset;

  HPALETTE oldPalette = nullptr;
  if (m_palette) {
    // TRUE selects it as a background palette, which maps to system colours already present where
    // it can.
    oldPalette = SelectPalette(dc, m_palette, TRUE);
    RealizePalette(dc);
  }
  SetStretchBltMode(dc, COLORONCOLOR);
  int result;
  int width = r.right - r.left, height = r.bottom - r.top;
  int columns = static_cast<int>(m_facts.columns), rows = static_cast<int>(m_facts.rows);
  // A rectangle of exactly the picture's size is copied pixel for pixel; any other size is
  // stretched to fit.
  if (width == static_cast<int>(Width()) && height == static_cast<int>(Height()))
    result =
        SetDIBitsToDevice(dc, r.left, r.top, static_cast<DWORD>(width), static_cast<DWORD>(height),
                          0, 0, 0, static_cast<UINT>(rows), bits, bmi, DIB_RGB_COLORS);
  else
    result = StretchDIBits(dc, r.left, r.top, width, height, 0, 0, columns, rows, bits, bmi,
                           DIB_RGB_COLORS, SRCCOPY);
  // Putting the old palette back leaves m_palette out of the caller's DC, so Clear can delete it
  // later.
  if (oldPalette) SelectPalette(dc, oldPalette, TRUE);
  GlobalUnlock(m_block);
  return result;
}

}  // namespace scv
