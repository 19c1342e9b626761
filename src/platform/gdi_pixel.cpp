// gdi_pixel.cpp: single pixels of a device context (SetPixel, GetPixel).
#include <cstring>

#include "platform/backend.h"

using namespace platform::detail;

namespace {

bool Inside(const DrawSurface& s, int x, int y) {
  return x >= s.clip.left && x < s.clip.right && y >= s.clip.top && y < s.clip.bottom;
}

std::uint8_t* At(const DrawSurface& s, int x, int y) {
  int row = y + s.offY;
  if (s.bottomUp) row = s.rows - 1 - row;
  return s.bits + static_cast<std::ptrdiff_t>(row) * s.stride + static_cast<std::ptrdiff_t>(x + s.offX) * (s.bpp / 8);
}

bool IsDibIndex(COLORREF c) { return (c >> 16) == 0x10FF; }

COLORREF FromTable(const DrawSurface& s, unsigned index) {
  if (static_cast<int>(index) >= s.colorCount) return RGB(0, 0, 0);
  const RGBQUAD& q = s.colors[index];
  return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

int NearestIndex(const DrawSurface& s, COLORREF c) {
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < s.colorCount; ++i) {
    long dr = long{GetRValue(c)} - s.colors[i].rgbRed, dg = long{GetGValue(c)} - s.colors[i].rgbGreen,
         db = long{GetBValue(c)} - s.colors[i].rgbBlue;
    long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

}  // namespace

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour) {
  auto lock = Lock();
  DrawSurface s;
  if (!DrawSurfaceOf(dc, &s) || !Inside(s, x, y)) return CLR_INVALID;
  std::uint8_t* p = At(s, x, y);
  COLORREF shown;
  if (s.bpp == 8) {
    // A DIB index names the colour-table entry itself; any other colour takes the nearest entry.
    int index = IsDibIndex(colour) ? static_cast<int>(colour & 0xFF) : NearestIndex(s, colour);
    *p = static_cast<std::uint8_t>(index);
    shown = FromTable(s, static_cast<unsigned>(index));
  } else {
    COLORREF rgb = IsDibIndex(colour) ? FromTable(s, colour & 0xFFFF) : (colour & 0xFFFFFF);
    if (s.bpp == 16) {
      auto v = static_cast<std::uint16_t>(((GetRValue(rgb) >> 3) << 11) | ((GetGValue(rgb) >> 2) << 5) |
                                          (GetBValue(rgb) >> 3));
      std::memcpy(p, &v, 2);
    } else {
      std::uint32_t v = (std::uint32_t{GetRValue(rgb)} << 16) | (std::uint32_t{GetGValue(rgb)} << 8) | GetBValue(rgb);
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
  if (s.bpp == 16) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    unsigned r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    return RGB((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
  }
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}
