// DIBitmap.cpp: pictures as device-dependent bitmaps, and the blackened window.
#include "ui/DIBitmap.h"

#include <algorithm>
#include <vector>

#include "core/Bitmap.h"
#include "core/GameApp.h"

namespace {

// A palette of 2^bits entries for a picture of 8 bits or fewer (none for a deeper one): the colour
// table's colours, black beyond it. The static colours at both ends keep flags 0, the rest are
// reserved so that the pages may animate them.
HPALETTE PaletteOf(BITMAPINFOHEADER* block) {
  if (block->biBitCount == 0 || block->biBitCount > 8) return nullptr;
  std::uint32_t entries = 1u << block->biBitCount;
  std::uint32_t colours = std::min(BitmapColorCount(*block), entries);
  std::vector<std::uint8_t> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * entries);
  auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = static_cast<WORD>(entries);
  const RGBQUAD* table = BitmapColorTable(block);
  for (std::uint32_t i = 0; i < entries; ++i) {
    PALETTEENTRY& entry = logical->palPalEntry[i];
    entry = PALETTEENTRY{0, 0, 0, 0};
    if (i < colours) entry = PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
    entry.peFlags = i >= 10 && i <= 245 ? PC_RESERVED : 0;
  }
  return CreatePalette(logical);
}

}  // namespace

HBITMAP LoadDIBitmap(const char* name, HPALETTE* palette) {
  if (palette) *palette = nullptr;
  BitmapBlock block = LoadPicture(&GameApp, name ? name : "");
  if (!block) return nullptr;
  HPALETTE picturePalette = PaletteOf(block.get());
  HWND window = GameApp.hMainWnd;
  HDC dc = GetDC(window);
  HPALETTE oldPalette = nullptr;
  if (picturePalette) {
    oldPalette = SelectPalette(dc, picturePalette, FALSE);
    RealizePalette(dc);
  }
  HBITMAP bitmap = MakePictureBitmap(&GameApp, dc, block.get(), name ? name : "");
  if (picturePalette) SelectPalette(dc, oldPalette, FALSE);
  ReleaseDC(window, dc);
  if (palette && bitmap)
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
