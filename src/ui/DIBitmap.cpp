// DIBitmap.cpp: pictures as device-dependent bitmaps, and the blackened window.
#include "ui/DIBitmap.h"

#include <vector>

#include "core/Bitmap.h"
#include "core/GameApp.h"

namespace {

// A logical palette of the picture's colour table; none for a picture without one.
HPALETTE PaletteOf(BITMAPINFOHEADER* block) {
  std::uint32_t count = BitmapColorCount(*block);
  if (count == 0) return nullptr;
  if (count > 256) count = 256;
  std::vector<std::uint8_t> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * count);
  auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = static_cast<WORD>(count);
  const RGBQUAD* table = BitmapColorTable(block);
  for (std::uint32_t i = 0; i < count; ++i)
    logical->palPalEntry[i] = PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
  return CreatePalette(logical);
}

}  // namespace

HBITMAP LoadDIBitmap(const char* name, HPALETTE* palette) {
  if (palette) *palette = nullptr;
  BitmapBlock block = LoadPicture(&GameApp, name);
  if (!block) return nullptr;
  HPALETTE picturePalette = PaletteOf(block.get());
  HWND window = GameApp.hMainWnd;
  HDC dc = GetDC(window);
  if (picturePalette) {
    SelectPalette(dc, picturePalette, FALSE);
    RealizePalette(dc);
  }
  HBITMAP bitmap = MakePictureBitmap(&GameApp, dc, block.get(), name);
  ReleaseDC(window, dc);
  if (palette)
    *palette = picturePalette;
  else if (picturePalette)
    DeleteObject(picturePalette);
  return bitmap;
}

void BlackenWindow(HWND) {
  HWND window = GameApp.hMainWnd;
  HDC dc = GetDC(window);
  PatBlt(dc, 0, 0, 640, 480, BLACKNESS);
  ReleaseDC(window, dc);
}
