// gdi_pixel.cpp: single pixels of a device context (SetPixel, GetPixel).
#include <cstring>

#include "platform/backend.h"

using namespace platform::detail;

namespace {

// Writes and reads single pixels directly in a device context's surface. SetPixel and GetPixel
// both take the lock, fetch the surface, reject points outside the clip with Inside and then let
// At find the pixel's bytes, so At relies on that check having passed. Colours are converted to or
// from the surface's depth, going through the colour table at 8 bits.
bool Inside(const DrawSurface& s, int x, int y) {
  return x >= s.clip.left && x < s.clip.right && y >= s.clip.top && y < s.clip.bottom;
}

std::uint8_t* At(const DrawSurface& s, int x, int y) {
  int row = y + s.offY;
  if (s.bottomUp) row = s.rows - 1 - row;
  return s.bits + static_cast<std::ptrdiff_t>(row) * s.stride + static_cast<std::ptrdiff_t>(x + s.offX) * (s.bpp / 8);
}

COLORREF FromTable(const DrawSurface& s, unsigned index) {
  if (static_cast<int>(index) >= s.colorCount) return RGB(0, 0, 0);
  const RGBQUAD& q = s.colors[index];
  return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

}  // namespace

// Compares squared RGB distances. Ties go to the lowest index, and an empty table gives 0. With
// black at 0 and white at 1, grey 128 is 49152 from black and 48387 from white, so the result is
// 1.
int platform::detail::NearestIndex(const RGBQUAD* colors, int count, COLORREF c) {
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < count; ++i) {
    long dr = long{GetRValue(c)} - colors[i].rgbRed, dg = long{GetGValue(c)} - colors[i].rgbGreen,
         db = long{GetBValue(c)} - colors[i].rgbBlue;
    long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour) {
  auto lock = Lock();
  DrawSurface s;
  if (!DrawSurfaceOf(dc, &s) || !Inside(s, x, y)) return CLR_INVALID;
  std::uint8_t* p = At(s, x, y);
  COLORREF shown;
  if (s.bpp == 8) {
    // A DIB index names the colour-table entry itself; any other colour takes the nearest entry.
    int index = IsDibIndex(colour) ? static_cast<int>(colour & 0xFF) : NearestIndex(s.colors, s.colorCount, colour);
    *p = static_cast<std::uint8_t>(index);
    // Returns the table's colour for the stored index, which may differ from the one asked for.
    shown = FromTable(s, static_cast<unsigned>(index));
  } else {
    COLORREF rgb = IsDibIndex(colour) ? FromTable(s, colour & 0xFFFF) : (colour & 0xFFFFFF);
    if (s.bpp == 16) {
      std::uint16_t v = To565(FromColorRef(rgb));
      std::memcpy(p, &v, 2);
    } else {
      std::uint32_t v = FromColorRef(rgb);
      std::memcpy(p, &v, 4);
    }
    shown = rgb;
  }
  if (s.window) PictureChanged(s.window);
  return shown;
}

COLORREF GetPixel(HDC dc, int x, int y) {
  auto lock = Lock();
  DrawSurface s;
  if (!DrawSurfaceOf(dc, &s) || !Inside(s, x, y)) return CLR_INVALID;
  const std::uint8_t* p = At(s, x, y);
  if (s.bpp == 8) return FromTable(s, *p);
  std::uint32_t v;
  if (s.bpp == 16) {
    std::uint16_t packed;
    std::memcpy(&packed, p, 2);
    v = From565(packed);
  } else {
    std::memcpy(&v, p, 4);
  }
  // The value has red in bits 16 to 23 while a COLORREF has it lowest, so 0x00FF8000 becomes
  // RGB(255, 128, 0).
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}
