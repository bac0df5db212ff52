#include "hint_wnd.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "fw_app.h"
#include "fw_gdi.h"
#include "fw_rect.h"
#include "fw_res.h"
#include "popup_wnd.h"
#include "toolwin_rules.h"

namespace toolwin {

namespace {
const COLORREF kBalloonColour = 0xDCFFFF;

POINT Pt(const Spot& s) {
  return POINT{s.x, s.y};
}

// Faces tried, in this order, for the characters the device context's font leaves without ink
// (the tone marks ǎ ǒ ǐ ǔ ǚ ǜ, Ⅴ, ℃ in the CJK font here).
const char* const kFallbackFaces[] = {
    "SimSun", "Tahoma", "Segoe UI", "Arial Unicode MS", "Lucida Sans Unicode", "DejaVu Sans"};
const int kFallbackFaceCount = sizeof kFallbackFaces / sizeof kFallbackFaces[0];

HFONT CreateFaceFont(int height, const char* face) {
  return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
}

int FontHeight(HDC dc) {
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  return tm.tmHeight;
}

// Whether the selected font draws every character of `text` but the blanks.
bool DrawsAll(HDC dc, const std::wstring& text) {
  for (wchar_t ch : text)
    if (ch != L' ' && !FontDraws(dc, ch)) return false;
  return true;
}

// A text laid out in runs of one font each: every character in the device context's own font
// where that font draws it, else in the first fallback face that does. Words (split at blanks)
// wrap at the wrap width, as DT_WORDBREAK wraps them; lines share one baseline each.
class FallbackText {
 public:
  FallbackText(const FallbackText&) = delete;
  FallbackText& operator=(const FallbackText&) = delete;
  // `wrapBytes`: the lines are as wide as the text's first bytes (as the balloon wraps any hint).
  FallbackText(HDC dc, const std::string& gbk, int wrapBytes) : m_dc(dc) {
    m_own = static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT));
    m_fontHeight = FontHeight(dc);
    Use(m_own);
    const std::wstring text = fw::GbkToWide(gbk);
    // Each character's font and width; the wrap width from the leading bytes.
    std::vector<HFONT> fonts;
    std::vector<int> widths;
    int wrapWidth = 0, bytes = 0;
    for (wchar_t ch : text) {
      fonts.push_back(FontFor(ch));
      SelectObject(dc, fonts.back());
      SIZE size = {0, 0};
      GetTextExtentPoint32W(dc, &ch, 1, &size);
      widths.push_back(size.cx);
      bytes += ch < 0x80 ? 1 : 2;
      if (bytes <= wrapBytes) wrapWidth += size.cx;
    }
    int x = 0, line = 0;
    for (size_t start = 0; start <= text.size();) {
      size_t end = text.find(L' ', start);
      if (end == std::wstring::npos) end = text.size();
      int width = 0;
      for (size_t i = start; i < end; ++i) width += widths[i];
      if (x > 0 && x + widths[start - 1] + width > wrapWidth) {
        x = 0;
        ++line;
      } else if (start > 0) {
        x += widths[start - 1];  // the blank before the word
      }
      for (size_t i = start; i < end; ++i) {
        if (i == start || fonts[i] != fonts[i - 1])
          m_runs.push_back({std::wstring(), fonts[i], x, line});
        m_runs.back().text.push_back(text[i]);
        x += widths[i];
      }
      m_width = std::max(m_width, x);
      start = end + 1;
    }
    m_lines = line + 1;
    SelectObject(dc, m_own);
  }
  ~FallbackText() {
    for (HFONT f : m_fallbacks)
      if (f) DeleteObject(f);
  }
  int Width() const { return m_width; }
  int Height() const { return m_lines * (m_ascent + m_descent); }
  void Draw(int left, int top) const {
    const UINT oldAlign = SetTextAlign(m_dc, TA_BASELINE | TA_LEFT);
    for (const Run& r : m_runs) {
      SelectObject(m_dc, r.font);
      TextOutW(m_dc, left + r.x, top + r.line * (m_ascent + m_descent) + m_ascent, r.text.c_str(),
               static_cast<int>(r.text.size()));
    }
    SelectObject(m_dc, m_own);
    SetTextAlign(m_dc, oldAlign);
  }

 private:
  struct Run {
    std::wstring text;
    HFONT font;
    int x, line;
  };
  // Takes the font's ascent and descent into the lines' and leaves it selected.
  void Use(HFONT f) {
    SelectObject(m_dc, f);
    TEXTMETRICA tm = {};
    GetTextMetricsA(m_dc, &tm);
    m_ascent = std::max(m_ascent, static_cast<int>(tm.tmAscent));
    m_descent = std::max(m_descent, static_cast<int>(tm.tmDescent));
  }
  HFONT FontFor(wchar_t ch) {
    SelectObject(m_dc, m_own);
    if (ch == L' ' || FontDraws(m_dc, ch)) return m_own;
    for (size_t i = 0; i < static_cast<size_t>(kFallbackFaceCount); ++i) {
      if (m_fallbacks.size() <= i)
        m_fallbacks.push_back(CreateFaceFont(m_fontHeight, kFallbackFaces[i]));
      if (!m_fallbacks[i]) continue;
      SelectObject(m_dc, m_fallbacks[i]);
      if (FontDraws(m_dc, ch)) {
        Use(m_fallbacks[i]);
        return m_fallbacks[i];
      }
    }
    return m_own;  // nothing draws it: the font's own box
  }

  HDC m_dc;
  HFONT m_own = nullptr;
  std::vector<HFONT> m_fallbacks;
  std::vector<Run> m_runs;
  int m_fontHeight = 0, m_ascent = 0, m_descent = 0;
  int m_width = 0, m_lines = 1;
};

}  // namespace

bool FontDraws(HDC dc, wchar_t ch) {
  WORD index = 0xFFFF;
  if (GetGlyphIndicesW(dc, &ch, 1, &index, GGI_MARK_NONEXISTING_GLYPHS) != 1 || index == 0xFFFF)
    return false;
  GLYPHMETRICS metrics;
  const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  const DWORD bytes = GetGlyphOutlineW(dc, ch, GGO_GRAY8_BITMAP, &metrics, 0, nullptr, &identity);
  if (bytes == GDI_ERROR || bytes == 0) return false;
  // A letter with marks drawn as its mark alone (a CJK font's ǖ here) is no letter: it reaches at
  // least as far as a plain "o".
  if (ch >= 0xC0 && ch <= 0x24F && IsCharAlphaW(ch)) {
    GLYPHMETRICS o;
    if (GetGlyphOutlineW(dc, L'o', GGO_METRICS, &o, 0, nullptr, &identity) == GDI_ERROR)
      return true;
    return metrics.gmBlackBoxY >= o.gmBlackBoxY;
  }
  return true;
}

HFONT CreateFallbackFont(HDC dc, const char* text, int len) {
  const std::wstring wide = fw::GbkToWide(std::string(text, static_cast<size_t>(std::max(len, 0))));
  if (DrawsAll(dc, wide)) return nullptr;
  const int height = FontHeight(dc);
  HGDIOBJ own = GetCurrentObject(dc, OBJ_FONT);
  HFONT found = nullptr;
  for (int i = 0; i < kFallbackFaceCount && !found; ++i) {
    HFONT f = CreateFaceFont(height, kFallbackFaces[i]);
    if (!f) continue;
    SelectObject(dc, f);
    if (DrawsAll(dc, wide))
      found = f;
    else
      DeleteObject(f);
    SelectObject(dc, own);
  }
  return found;
}

CHintWnd::CHintWnd() {
  static char className[64];
  const char* cls = RegisterClassInto(className, CS_SAVEBITS, nullptr, nullptr, nullptr, nullptr);
  HWND owner = nullptr;
  if (fw::CWinAppBase* app = fw::CWinAppBase::Current())
    if (fw::CWnd* main = app->GetMainWnd()) owner = main->GetSafeHwnd();
  CreateEx(WS_EX_TOPMOST, cls, "Hint", WS_POPUP, 0, 0, 0, 0, owner, nullptr);
}

CHintWnd::~CHintWnd() = default;

void CHintWnd::ShowHint(int pointerX, const RECT& button, const char* text) {
  if (!m_hWnd || !text) return;
  fw::ClientDC dc(m_hWnd);
  const int len = static_cast<int>(std::strlen(text));

  // Lines of about 25 bytes: the wrap width is that of the text's first bytes.
  SIZE first = {0, 0};
  GetTextExtentPoint32A(dc, text, HintWrapBytes(len), &first);
  RECT measured = {0, 0, first.cx, 0};
  std::optional<FallbackText> runs;
  if (fallbackFonts) {
    runs.emplace(dc, std::string(text, static_cast<size_t>(len)), HintWrapBytes(len));
    measured.right = runs->Width();
    measured.bottom = runs->Height();
  } else {
    DrawTextA(dc, text, len, &measured, DT_CALCRECT | DT_WORDBREAK);
  }

  RECT desktop;
  GetWindowRect(GetDesktopWindow(), &desktop);
  const HintBalloon b = LayoutHintBalloon(pointerX, fw::FromRECT(button), measured.right,
                                          measured.bottom, fw::FromRECT(desktop));
  // Only the balloon itself is the window: nothing around the rounded corners and the tail is
  // painted, so the window's shape leaves it out.
  const POINT tail[3] = {Pt(b.baseA), Pt(b.baseB), Pt(b.tip)};
  HRGN shape = CreateRoundRectRgn(b.body.left, b.body.top, b.body.right + 1, b.body.bottom + 1,
                                  b.corner, b.corner);
  HRGN tailShape = CreatePolygonRgn(tail, 3, ALTERNATE);
  CombineRgn(shape, shape, tailShape, RGN_OR);
  DeleteObject(tailShape);
  SetWindowRgn(m_hWnd, shape, FALSE);  // the window owns the region from here on
  SetWindowPos(m_hWnd, HWND_TOP, b.window.left, b.window.top, b.window.right - b.window.left,
               b.window.bottom - b.window.top, SWP_SHOWWINDOW | SWP_NOACTIVATE);

  {
    fw::Pen outline(CreatePen(PS_SOLID, 0, 0));
    fw::Brush fill(CreateSolidBrush(kBalloonColour));
    fw::Pen seam(CreatePen(PS_SOLID, 0, kBalloonColour));
    fw::SelectGuard keepPen(dc, outline);
    fw::SelectGuard keepBrush(dc, fill);
    Polygon(dc, tail, 3);
    RoundRect(dc, b.body.left, b.body.top, b.body.right, b.body.bottom, b.corner, b.corner);
    // The seam line removes the body's outline where the tail joins it.
    SelectObject(dc, seam);
    MoveToEx(dc, b.baseA.x, b.baseA.y, nullptr);
    LineTo(dc, b.baseB.x, b.baseB.y);
  }

  RECT textRect = {b.text.left, b.text.top, b.text.right, b.text.bottom};
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(dc, 0);
  if (runs)
    runs->Draw(textRect.left, textRect.top);
  else
    DrawTextA(dc, text, len, &textRect, DT_WORDBREAK);
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
}

void CHintWnd::HideHint() {
  if (m_hWnd) ShowWindow(m_hWnd, SW_HIDE);
}

}  // namespace toolwin
