// gdi_text.cpp: fonts and text on device contexts, rendered with SDL_ttf without antialiasing.
#include "platform/gdi_text.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "platform/backend.h"

using namespace platform::detail;

// Creates fonts, keeps each device context's text settings and draws or measures text with them. A
// font is a plain description until Face opens its SDL_ttf face on first need, choosing the
// regular or bold file that LookForFonts or UseFontFiles has set. ExtTextOutA works out the text
// box from the alignment, fills the background if asked and has DrawRun copy the glyphs into the
// surface through a Painter. The fonts, the per-context states and the file names live in one
// Fonts object, which the public functions use under the lock. When no face can be opened, calls
// still succeed but draw or measure no text.
struct GdiFont {
  int height = 0;
  int weight = FW_NORMAL;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  bool stock = false;
  TTF_Font* ttf = nullptr;  // opened on first use
  bool tried = false;
};

namespace {

// The initial values are what a context has before any setter is called; StateOf creates the entry
// on first use.
struct TextState {
  GdiFont* font = nullptr;  // null: the stock font
  COLORREF text = RGB(0, 0, 0);
  COLORREF back = RGB(255, 255, 255);
  int mode = OPAQUE;
  UINT align = TA_LEFT | TA_TOP;
};

// Owns every GdiFont, keyed by its own address, which is also the handle. The looked flag makes
// the file search run once, and warned is shared by all the messages in Face, so just the first
// failure is printed.
struct Fonts {
  std::unordered_map<GdiFont*, std::unique_ptr<GdiFont>> fonts;
  std::unordered_map<std::uintptr_t, TextState> states;
  GdiFont* stock = nullptr;
  bool looked = false;
  std::string regular, bold;  // empty: none
  bool ttfStarted = false;
  bool warned = false;
};

Fonts& F() {
  static Fonts* f = new Fonts;  // outlives static destruction, like the rest of the state
  return *f;
}

bool Exists(const std::string& path) {
  if (path.empty()) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

// fc-match's file for a pattern, or empty.
std::string FcMatch(const char* pattern) {
  // The pattern is placed between single quotes in a shell command, so it must not contain one.
  // The format prints the path without a newline, so the output needs no trimming.
  std::string command = std::string("fc-match -f '%{file}' '") + pattern + "' 2>/dev/null";
  std::FILE* p = popen(command.c_str(), "r");
  if (!p) return {};
  char buffer[1024];
  // Reads one byte less than the buffer holds, leaving room for the terminating NUL even when the
  // output is longer.
  std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, p);
  pclose(p);
  buffer[n] = '\0';
  std::string file(buffer);
  // fc-match falls back to any font; only the family asked for will do.
  return file.find("LiberationSans") != std::string::npos && Exists(file) ? file : std::string();
}

void LookForFonts() {
  Fonts& f = F();
  if (f.looked) return;
  f.looked = true;
  const std::string dir = "/usr/share/fonts/truetype/liberation/";
  f.regular = Exists(dir + "LiberationSans-Regular.ttf") ? dir + "LiberationSans-Regular.ttf" : FcMatch("Liberation Sans");
  f.bold = Exists(dir + "LiberationSans-Bold.ttf") ? dir + "LiberationSans-Bold.ttf" : FcMatch("Liberation Sans:bold");
  // Without a bold file, heavy fonts use the regular one. The reverse does not hold: regular may
  // stay empty while bold is set.
  if (f.bold.empty()) f.bold = f.regular;
}

// Closes the faces but keeps the GdiFont objects, so handles stay valid. Clearing tried lets Face
// open them again, possibly from other files.
void CloseFonts() {
  for (auto& [handle, font] : F().fonts) {
    if (font->ttf) TTF_CloseFont(font->ttf);
    font->ttf = nullptr;
    font->tried = false;
  }
}

// Created on first use and kept from then on, since DeleteFont leaves stock fonts alone. Its
// address is saved before the map takes ownership.
GdiFont* StockFont() {
  Fonts& f = F();
  if (!f.stock) {
    auto font = std::make_unique<GdiFont>();
    font->height = 16;
    font->weight = FW_BOLD;
    font->stock = true;
    f.stock = font.get();
    f.fonts.emplace(font.get(), std::move(font));
  }
  return f.stock;
}

// The font's SDL_ttf face, or null when no font file exists (said once).
TTF_Font* Face(GdiFont* font) {
  // A failure is remembered as well: once tried is set, a null face is returned at once until
  // CloseFonts clears the flag.
  if (font->tried) return font->ttf;
  font->tried = true;
  Fonts& f = F();
  LookForFonts();
  // There are just two files, so the weight is reduced to a choice: FW_SEMIBOLD (600) and above
  // take the bold one.
  const std::string& file = font->weight >= 600 ? f.bold : f.regular;
  if (file.empty()) {
    if (!f.warned) std::fprintf(stderr, "zentrik: no Liberation Sans font found: text is not drawn\n");
    f.warned = true;
    return nullptr;
  }
  if (!f.ttfStarted) {
    if (TTF_Init() != 0) {
      if (!f.warned) std::fprintf(stderr, "zentrik: cannot start the font renderer: %s\n", TTF_GetError());
      f.warned = true;
      return nullptr;
    }
    f.ttfStarted = true;
  }
  // A positive height asks for the whole cell, a negative one for the em size; 0 is treated as an
  // em size of 16.
  int h = font->height == 0 ? -16 : font->height;
  int size = h < 0 ? -h : h;
  TTF_Font* ttf = TTF_OpenFont(file.c_str(), size);
  if (ttf && h > 0) {
    // A cell height: scale the em so that ascent + descent comes out at the height asked.
    int cell = TTF_FontHeight(ttf);
    if (cell > 0 && cell != h) {
      // Scales in proportion and rounds to nearest. If size 16 gives a cell of 19, (256 + 9) / 19
      // yields 13. At least 1 is kept, as a size of 0 would be no usable font size.
      int scaled = std::max(1, (size * size + cell / 2) / cell);
      TTF_CloseFont(ttf);
      ttf = TTF_OpenFont(file.c_str(), scaled);
    }
  }
  // Catches a failure of the first opening and of the reopening at the scaled size alike.
  if (!ttf) {
    if (!f.warned) std::fprintf(stderr, "zentrik: cannot open font %s: %s\n", file.c_str(), TTF_GetError());
    f.warned = true;
    return nullptr;
  }
  int style = (font->italic ? TTF_STYLE_ITALIC : 0) | (font->underline ? TTF_STYLE_UNDERLINE : 0) |
              (font->strikeOut ? TTF_STYLE_STRIKETHROUGH : 0);
  TTF_SetFontStyle(ttf, style);
  // Hints for one-bit output, matching the Solid rendering in DrawRun.
  TTF_SetFontHinting(ttf, TTF_HINTING_MONO);
  font->ttf = ttf;
  return ttf;
}

TextState* StateOf(HDC dc) {
  if (!IsDc(dc)) return nullptr;
  return &F().states[reinterpret_cast<std::uintptr_t>(dc)];
}

// The result is not null, because the stock font is created here if need be.
GdiFont* FontOf(const TextState& s) { return s.font ? s.font : StockFont(); }

// The characters that count: at most count, and none past a NUL.
std::string TextOf(const char* text, int count) {
  if (!text || count <= 0) return {};
  // The search is bounded by count, so the text needs no terminating NUL.
  const void* nul = std::memchr(text, '\0', static_cast<std::size_t>(count));
  return std::string(text, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text)
                                : static_cast<std::size_t>(count));
}

// A colour as a device context keeps it: a DIBINDEX colour whole, any other as its RGB part.
COLORREF KeptColour(COLORREF c) { return IsDibIndex(c) ? c : (c & 0xFFFFFF); }

// Writes one colour into the surface's pixels.
class Painter {
 public:
  // Converts the colour once to the surface's pixel format, so that Put just stores it. One of
  // index_, v16_ and v32_ is set, according to the depth.
  Painter(const DrawSurface& s, COLORREF c) : s_(s) {
    // A DIBINDEX colour names an entry of the target's colour table.
    if (IsDibIndex(c)) {
      unsigned index = c & 0xFFFF;
      if (s.bpp == 8) {
        index_ = static_cast<std::uint8_t>(index);
        return;
      }
      const RGBQUAD* q = static_cast<int>(index) < s.colorCount ? &s.colors[index] : nullptr;
      c = q ? RGB(q->rgbRed, q->rgbGreen, q->rgbBlue) : RGB(0, 0, 0);
    }
    if (s.bpp == 8) {
      index_ = static_cast<std::uint8_t>(NearestIndex(s.colors, s.colorCount, c));
    } else if (s.bpp == 16) {
      v16_ = To565(FromColorRef(c));
    } else {
      v32_ = FromColorRef(c);
    }
  }

  // The clip must lie within the surface's own clip, as ExtTextOutA ensures by narrowing a copy of
  // it; there is no further bounds check before the write.
  void Put(int x, int y, const RECT& clip) const {
    if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) return;
    int row = y + s_.offY;
    if (s_.bottomUp) row = s_.rows - 1 - row;
    std::uint8_t* p = s_.bits + static_cast<std::ptrdiff_t>(row) * s_.stride +
                      static_cast<std::ptrdiff_t>(x + s_.offX) * (s_.bpp / 8);
    if (s_.bpp == 8)
      *p = index_;
    else if (s_.bpp == 16)
      std::memcpy(p, &v16_, 2);
    else
      std::memcpy(p, &v32_, 4);
  }

  // Cuts the rectangle to the clip first, so a huge one costs no more than the visible part. An
  // empty or inverted one draws nothing.
  void Fill(RECT r, const RECT& clip) const {
    r.left = std::max(r.left, clip.left);
    r.top = std::max(r.top, clip.top);
    r.right = std::min(r.right, clip.right);
    r.bottom = std::min(r.bottom, clip.bottom);
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x) Put(x, y, clip);
  }

 private:
  // A reference, so the surface must outlive the Painter.
  const DrawSurface& s_;
  std::uint8_t index_ = 0;
  std::uint16_t v16_ = 0;
  std::uint32_t v32_ = 0;
};

// Gives 0 for empty text and also when SDL_ttf cannot measure it.
int Advance(TTF_Font* ttf, const std::string& text) {
  int w = 0, h = 0;
  if (text.empty() || TTF_SizeText(ttf, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

// Draws one run of text with its top-left corner at (x, y).
void DrawRun(TTF_Font* ttf, const std::string& text, int x, int y, const Painter& ink, const RECT& clip) {
  if (text.empty()) return;
  // The white passed here does not reach the target: the glyph surface serves as a mask, and ink
  // supplies the colour.
  SDL_Surface* glyphs = TTF_RenderText_Solid(ttf, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!glyphs) return;
  // An 8-bit surface: index 0 is the background, anything else ink.
  for (int row = 0; row < glyphs->h; ++row) {
    // Rows are pitch bytes apart, which can be more than the width.
    const auto* p = static_cast<const std::uint8_t*>(glyphs->pixels) + static_cast<std::ptrdiff_t>(row) * glyphs->pitch;
    for (int col = 0; col < glyphs->w; ++col)
      if (p[col]) ink.Put(x + col, y + row, clip);
  }
  SDL_FreeSurface(glyphs);
}

}  // namespace

namespace platform {

// The faces are closed first, since they were opened from the previous files. Two nulls bring back
// the automatic search; otherwise looked is set so that the search cannot replace the names given.
// A null or empty bold falls back to regular.
void UseFontFiles(const char* regular, const char* bold) {
  auto lock = Lock();
  Fonts& f = F();
  CloseFonts();
  f.warned = false;
  if (!regular && !bold) {
    f.looked = false;
    return;
  }
  f.looked = true;
  f.regular = regular ? regular : "";
  f.bold = bold && *bold ? bold : f.regular;
}

bool TextFontAvailable() {
  auto lock = Lock();
  LookForFonts();
  return !F().regular.empty();
}

}  // namespace platform

namespace platform::detail {

bool IsFont(HGDIOBJ object) { return object && F().fonts.count(static_cast<GdiFont*>(object)) != 0; }

// Returns the font in use before, which is the stock font if none was selected, so the caller can
// select it again. A handle that is not a live font changes nothing and gives null.
HGDIOBJ SelectFont(HDC dc, HGDIOBJ font) {
  TextState* s = StateOf(dc);
  if (!s || !IsFont(font)) return nullptr;
  GdiFont* previous = FontOf(*s);
  s->font = static_cast<GdiFont*>(font);
  return previous;
}

// Reads the object straight away, so the handle must be a live font; IsFont tells.
BOOL DeleteFont(HGDIOBJ object) {
  auto* font = static_cast<GdiFont*>(object);
  if (font->stock) return TRUE;
  // Device contexts that still hold it go back to the stock font rather than to a dead one.
  for (auto& [handle, state] : F().states)
    if (state.font == font) state.font = nullptr;
  // GdiFont does not close its face when destroyed, so this has to come before the erase.
  if (font->ttf) TTF_CloseFont(font->ttf);
  F().fonts.erase(font);
  return TRUE;
}

// Without this, a later context with the same handle value would start with the old settings.
void ForgetTextState(HDC dc) { F().states.erase(reinterpret_cast<std::uintptr_t>(dc)); }

void ResetText() { F().states.clear(); }

}  // namespace platform::detail

// Records height, weight and the three style flags; the file is opened later by Face. The height
// limit keeps size * size there within an int: 4096 squared is 16777216.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, const char* faceName) {
  if (height < -4096 || height > 4096) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto font = std::make_unique<GdiFont>();
  font->height = height;
  font->weight = weight == FW_DONTCARE ? FW_NORMAL : weight;
  font->italic = italic != 0;
  font->underline = underline != 0;
  font->strikeOut = strikeOut != 0;
  GdiFont* handle = font.get();
  // The font is still private up to here; the lock is needed for the shared map.
  auto lock = Lock();
  F().fonts.emplace(handle, std::move(font));
  return handle;
}

// Every font index listed yields the same stock font; other indices give null.
HGDIOBJ GetStockObject(int index) {
  auto lock = Lock();
  switch (index) {
    case OEM_FIXED_FONT: case ANSI_FIXED_FONT: case ANSI_VAR_FONT: case SYSTEM_FONT: case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT: case DEFAULT_GUI_FONT: return StockFont();
    default: return nullptr;
  }
}

// Returns the previous colour, in the form KeptColour gave it, or CLR_INVALID for a handle that is
// no device context.
COLORREF SetTextColor(HDC dc, COLORREF colour) {
  auto lock = Lock();
  TextState* s = StateOf(dc);
  if (!s) return CLR_INVALID;
  COLORREF previous = s->text;
  s->text = KeptColour(colour);
  return previous;
}

COLORREF GetTextColor(HDC dc) {
  auto lock = Lock();
  TextState* s = StateOf(dc);
  return s ? s->text : CLR_INVALID;
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
  auto lock = Lock();
  TextState* s = StateOf(dc);
  if (!s) return CLR_INVALID;
  COLORREF previous = s->back;
  s->back = KeptColour(colour);
  return previous;
}

COLORREF GetBkColor(HDC dc) {
  auto lock = Lock();
  TextState* s = StateOf(dc);
  return s ? s->back : CLR_INVALID;
}

// 0 signals failure, as it is neither TRANSPARENT nor OPAQUE; an unknown mode leaves the old one
// in place.
int SetBkMode(HDC dc, int mode) {
  auto lock = Lock();
  TextState* s = StateOf(dc);
  if (!s || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int previous = s->mode;
  s->mode = mode;
  return previous;
}

int GetBkMode(HDC dc) {
  auto lock = Lock();
  TextState* s = StateOf(dc);
  return s ? s->mode : 0;
}

// The flags are stored as given and interpreted when ExtTextOutA draws.
UINT SetTextAlign(HDC dc, UINT align) {
  auto lock = Lock();
  TextState* s = StateOf(dc);
  if (!s) return GDI_ERROR;
  UINT previous = s->align;
  s->align = align;
  return previous;
}

UINT GetTextAlign(HDC dc) {
  auto lock = Lock();
  TextState* s = StateOf(dc);
  return s ? s->align : GDI_ERROR;
}

BOOL TextOutA(HDC dc, int x, int y, const char* text, int count) {
  // Must come before the cast, which would turn -1 into 4294967295. The lock is left to
  // ExtTextOutA.
  if (count < 0) return FALSE;
  return ExtTextOutA(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                 const int* spacing) {
  auto lock = Lock();
  TextState* s = StateOf(dc);
  if (!s || (count > 0 && !text)) return FALSE;
  DrawSurface surface;
  if (!DrawSurfaceOf(dc, &surface)) return TRUE;  // nothing to draw on
  RECT clip = surface.clip;
  // ETO_CLIPPED narrows a copy of the surface's clip, so the rectangle can shrink the drawable
  // area but not enlarge it.
  if (rect && (options & ETO_CLIPPED)) {
    clip.left = std::max(clip.left, rect->left);
    clip.top = std::max(clip.top, rect->top);
    clip.right = std::min(clip.right, rect->right);
    clip.bottom = std::min(clip.bottom, rect->bottom);
  }
  bool changed = false;
  // Independent of the text: with an empty string or no usable font, the rectangle is still
  // filled.
  if (rect && (options & ETO_OPAQUE)) {
    Painter(surface, s->back).Fill(*rect, clip);
    changed = true;
  }

  // The limit keeps a large count from turning negative in the cast, which TextOf would treat as
  // no text.
  std::string chars = TextOf(text, static_cast<int>(std::min<UINT>(count, 0x7FFFFFFF)));
  TTF_Font* ttf = chars.empty() ? nullptr : Face(FontOf(*s));
  if (ttf) {
    // Where each character starts: the spacing array's advances, or the font's own.
    std::vector<int> starts(chars.size());
    int width = 0;
    // Needs one entry per character kept. Advances of 5, 7 and 6 give starts 0, 5 and 12 and a
    // width of 18.
    if (spacing) {
      for (std::size_t i = 0; i < chars.size(); ++i) {
        starts[i] = width;
        width += spacing[i];
      }
    } else {
      width = Advance(ttf, chars);
    }
    int height = TTF_FontHeight(ttf);
    int left = x, top = y;
    // TA_CENTER contains the TA_RIGHT bit, and TA_BASELINE the TA_BOTTOM bit, so the full pattern
    // has to be tested first; otherwise centred text would be placed as right-aligned.
    if ((s->align & TA_CENTER) == TA_CENTER)
      left -= width / 2;
    else if (s->align & TA_RIGHT)
      left -= width;
    if ((s->align & TA_BASELINE) == TA_BASELINE)
      top -= TTF_FontAscent(ttf);
    else if (s->align & TA_BOTTOM)
      top -= height;
    // Filled before the glyphs are drawn, or it would cover them.
    if (s->mode == OPAQUE) Painter(surface, s->back).Fill(RECT{left, top, left + width, top + height}, clip);
    Painter ink(surface, s->text);
    if (spacing) {
      for (std::size_t i = 0; i < chars.size(); ++i) DrawRun(ttf, chars.substr(i, 1), left + starts[i], top, ink, clip);
    } else {
      DrawRun(ttf, chars, left, top, ink, clip);
    }
    changed = true;
  }
  // One report covers the rectangle and the text together.
  if (changed && surface.window) PictureChanged(surface.window);
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size) {
  auto lock = Lock();
  TextState* s = StateOf(dc);
  if (!s || !size || count < 0 || (count > 0 && !text)) return FALSE;
  *size = SIZE{0, 0};
  // The face is needed even for empty text, whose height is still that of the font. Without one
  // the size stays 0 by 0 and the call succeeds.
  TTF_Font* ttf = Face(FontOf(*s));
  if (!ttf) return TRUE;
  size->cx = Advance(ttf, TextOf(text, count));
  size->cy = TTF_FontHeight(ttf);
  return TRUE;
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
  auto lock = Lock();
  TextState* s = StateOf(dc);
  if (!s || !metrics) return FALSE;
  GdiFont* font = FontOf(*s);
  *metrics = TEXTMETRICA{};
  // These fields come from the font's description and are set even when no face opens; the
  // measured ones below then stay zero.
  metrics->tmWeight = font->weight;
  metrics->tmItalic = font->italic ? 1 : 0;
  metrics->tmUnderlined = font->underline ? 1 : 0;
  metrics->tmStruckOut = font->strikeOut ? 1 : 0;
  metrics->tmFirstChar = 32;
  metrics->tmLastChar = 255;
  metrics->tmDefaultChar = '?';
  metrics->tmBreakChar = ' ';
  metrics->tmPitchAndFamily = static_cast<BYTE>(FF_SWISS | 0x06);  // variable pitch, TrueType
  metrics->tmDigitizedAspectX = metrics->tmDigitizedAspectY = 96;
  TTF_Font* ttf = Face(font);
  if (!ttf) return TRUE;
  metrics->tmHeight = TTF_FontHeight(ttf);
  metrics->tmAscent = TTF_FontAscent(ttf);
  metrics->tmDescent = metrics->tmHeight - metrics->tmAscent;
  metrics->tmExternalLeading = std::max(0, TTF_FontLineSkip(ttf) - metrics->tmHeight);
  // The width of a small x serves as the average, and the widest of three broad characters as the
  // maximum, instead of measuring the whole font.
  metrics->tmAveCharWidth = Advance(ttf, "x");
  int widest = 0;
  for (const char* c : {"W", "M", "@"}) widest = std::max(widest, Advance(ttf, c));
  metrics->tmMaxCharWidth = widest;
  return TRUE;
}

// Answers according to what limits the colours: the surface's table at 8 bits, the rounding at 16
// bits, then the selected palette on an 8-bit display. If none applies, the colour comes back
// without its high byte.
COLORREF GetNearestColor(HDC dc, COLORREF colour) {
  auto lock = Lock();
  if (!IsDc(dc)) return CLR_INVALID;
  DrawSurface surface;
  bool drawable = DrawSurfaceOf(dc, &surface);
  if (drawable && surface.bpp == 8 && surface.colorCount > 0) {
    const RGBQUAD& q = surface.colors[NearestIndex(surface.colors, surface.colorCount, colour)];
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
  }
  if (drawable && surface.bpp == 16) {
    unsigned r = GetRValue(colour) >> 3, g = GetGValue(colour) >> 2, b = GetBValue(colour) >> 3;
    // Repeats the top bits in the low ones so that full intensity stays full: red 255 becomes 31,
    // then 248 | 7 = 255. Red 200 becomes 25, then 200 | 6 = 206.
    return RGB((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
  }
  std::vector<PALETTEENTRY> entries;
  if (platform::CurrentDisplayMode().bitsPerPixel == 8 && SelectedPaletteOf(dc, &entries) && !entries.empty()) {
    std::vector<RGBQUAD> table;
    // RGBQUAD starts with blue and PALETTEENTRY with red, so the members are reordered for
    // NearestIndex.
    for (const PALETTEENTRY& e : entries) table.push_back(RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0});
    const RGBQUAD& q = table[NearestIndex(table.data(), static_cast<int>(table.size()), colour)];
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
  }
  return colour & 0xFFFFFF;
}
