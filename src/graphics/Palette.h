// Palette.h: the palette manager: the game's 256-colour logical palette (so far its creation and realisation).
#pragma once

#include <cstdint>

#include "platform/win32.h"

class CGPalette {
 public:
  CGPalette() = default;

  HPALETTE CreatePalette(int mode);  // the game palette for the device context in hDC; mode 3 is the one used
  bool Realize();                    // true when colours changed

  std::uint16_t nVersion = 771;
  std::int16_t nEntryCount = 0;
  HPALETTE hPalette = nullptr;
  HPALETTE hPrevPalette = nullptr;
  HDC hDC = nullptr;  // where the palette is selected and realised
};

// The one palette manager; null before set-up makes it and after shutdown.
extern CGPalette* pGPalette;
