// Palette.cpp: the palette manager.
#include "graphics/Palette.h"

CGPalette* pGPalette = nullptr;

// The platform has no GDI palettes yet (CreatePalette, SelectPalette, RealizePalette): until it does
// there is no logical palette to build, so the handle stays none and realising changes no colour.
HPALETTE CGPalette::CreatePalette(int mode) { return hPalette; }

bool CGPalette::Realize() { return false; }
