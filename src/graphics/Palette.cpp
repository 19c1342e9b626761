// Palette.cpp: the palette manager.
#include "graphics/Palette.h"

CGPalette* pGPalette = nullptr;

// The logical palette with its ramps is built by the palette manager proper; until then there is no game
// palette, so the handle stays none and realising changes no colour.
HPALETTE CGPalette::CreatePalette(int mode) { return hPalette; }

bool CGPalette::Realize() { return false; }
