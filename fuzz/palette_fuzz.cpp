// palette_fuzz.cpp: the palette definition file and palette fragments over arbitrary text: the input is
// Custom.pal of a data root that holds the shipped base GIF, read by the palette manager as set-up makes
// it, with everything the renderer, the model loader and the palette effects ask of the ranges it sets;
// then the same bytes as a .qmp fragment, merged with and without the team shift.
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "core/GameApp.h"
#include "fuzz_support.h"
#include "graphics/Palette.h"

namespace {

// What the users of the ranges do with them.
void UseRanges(CGPalette& palette) {
  volatile unsigned sink = 0;
  for (int k = 0; k < 256; ++k) {
    sink = sink + palette.IsRampBase(k) + palette.GetRampTop(k).peRed;
    if (k < palette.nShadedFirst || k > palette.nShadedLast) continue;
    for (int kind = 0; kind < 4; ++kind)
      for (float intensity : {0.0f, 0.5f, 1.0f}) sink = sink + palette.ShadeIndex(kind, intensity, k);
  }
  for (int n = 0; n <= 24; ++n) {
    const CIntPair range = palette.GetRange(n);
    CPaletteFlash flash(range.first, range.second);
    fuzz::Check(flash.nFirst >= 0 && flash.nCount >= 0 && flash.nFirst + flash.nCount <= 256, "an effect past the palette");
    if (flash.MakeRamp(0x00FF8040u)) {
      flash.Update();
      flash.Apply(0);
      flash.Apply(1);
    }
    CPaletteFade fade(range.first, range.second);
    if (fade.MakeRamp(0x0040FF80u)) {
      fade.Apply(1);
      fade.Apply(0);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start("palette_fuzz", ".pal");
  GameApp.DataRoot = fuzz::FolderWithSlash().c_str();
  GameApp.ModelsFolder = (fuzz::Folder() / "models").string().c_str();
  GameApp.hWindowDC = nullptr;  // as at set-up: the palette manager comes before the window
  std::filesystem::copy_file(std::filesystem::path(ZENTRIK_DATA_DIR) / "Palette.gif", fuzz::Folder() / "Palette.gif",
                             std::filesystem::copy_options::overwrite_existing);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::NewInput();
  fuzz::WriteFile("Custom.pal", data, size);
  fuzz::WriteFile("models/fragment.qmp", data, size);

  pGPalette = new CGPalette;
  CGPalette& palette = *pGPalette;
  fuzz::Check(palette.nVersion == 771, "a palette of another version");
  fuzz::Check(!std::strpbrk(palette.BasePaletteFile, "/\\:"), "a base palette outside the data root");
  UseRanges(palette);
  palette.CreatePalette(3);
  palette.Realize();
  for (int shift : {0, 1}) {
    const int merged = palette.LoadPaletteEntries("fragment", shift);
    fuzz::Check(merged >= 0, "a negative entry count");
  }
  UseRanges(palette);
  // As shutdown takes it down.
  if (palette.hPalette) DeleteObject(palette.hPalette);
  delete pGPalette;
  pGPalette = nullptr;
  return 0;
}
