// palettegen.cpp: writes the base palette: Custom.pal (the palette definition the palette manager reads)
// and the GIF it names, whose global colour table holds the 256 colours of basepalette.h. The GIF also
// carries a 128 x 128 picture of the palette, each entry an 8 x 8 square, so that it can be looked at
// in any viewer.
// Usage: palettegen OUTPUT_FOLDER [--preview PREVIEW_FOLDER]
//
// Layout, as the palette manager's ramps and numbered ranges expect it:
//
//   index    length    holds
//   0-9      unshaded  the display's ten fixed low colours (black first: palette building keeps it)
//   10-25    unshaded  HUD steel, 16 greys from near black to light steel, for panels and bevels
//   26-31    unshaded  HUD accents: blue, light blue, red, light red, ice glow, amber
//   32-47    16-step   arena: ice                          (range 2; ranges 1-5 are the arena's)
//   48-63    16-step   arena: boards and steel             (range 3)
//   64-79    16-step   arena: stands, warm concrete        (range 4)
//   80-95    16-step   arena: neon lights and markings     (range 5)
//   96-111   16-step   objects: brass and gold fittings    (range 6 whole; ranges 7-10 start at 96,
//   112-127  16-step   objects: signal orange                104, 112 and 120, but 104 and 120 are no ramp
//                                                            bases: object materials start at 96 and 112)
//   128-135  8-step    home team: main blue                (range 12; ranges 11-15 are the home team's)
//   136-143  8-step    home team: light blue               (range 13)
//   144-151  8-step    home team: navy trim                (range 14)
//   152-159  8-step    home team: silver stripes           (range 15)
//   160-191  8-step    the away team's twins of 128-159, index + 32: red, light red, maroon, gold
//                      (ranges 16-20), so that shifted home art shows the same parts in away colours
//   192-199  8-step    the Rok: electric lime              (range 21, flashed by the palette effects)
//   200-207  8-step    open: violet                        (range 22)
//   208-215  8-step    general: neutral grey               (range 23, with 216-223)
//   216-223  8-step    general: warm skin
//   224-231  8-step    bright green (230: the radar's goal arrow)
//   232-239  8-step    pink
//   240-245  unshaded  HUD navy panel shades, ice highlight, shadow, orange
//   246-255  unshaded  the display's ten fixed high colours: 248 grey (the default element
//                      background), 251 yellow (the default element foreground, HUD text), 255 white
//
// 255 is the transparent index of every HUD picture. Palette building makes it white in every mode and
// the surface elements key their transparent text on white, so it stays white here and no other entry
// is pure white: nearest-colour look-ups of white land on 255 and art never shows it.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assetlib/assetlib.h"
#include "basepalette.h"
#include "platform/platform.h"

namespace {

using assetlib::Bytes;
using assetlib::Rgb;

constexpr const char* kGifName = "Palette.gif";
constexpr int kSide = 128;  // the GIF's picture: 16 x 16 squares of 8 x 8
constexpr int kCell = 8;

// The ranges as the palette manager's defaults have them; a trailing note on each line is skipped by it.
std::string CustomPal() {
  std::string text = std::string(kGifName) + "   base colours\n";
  text +=
      "771 256   version, colours\n"
      "032 239   shaded\n"
      "128 239   8-step ramps\n"
      "032 127   16-step ramps\n"
      "007 015   ramp tops\n"
      "032 064   arenas\n"
      "096 032   objects\n"
      "128 032   home team\n"
      "160 032   away team\n"
      "192 008   the Rok\n"
      "200 008   open\n";
  return text;
}

// LZW image data that uses no string codes: a clear code before every 250 literals keeps the code
// width at 9 bits, which any decoder reads.
Bytes LiteralLzw(const Bytes& pixels) {
  Bytes out;
  std::uint32_t acc = 0;
  int bits = 0;
  auto put = [&](unsigned code) {
    acc |= code << bits;
    bits += 9;
    while (bits >= 8) {
      out.push_back(static_cast<std::uint8_t>(acc & 0xFF));
      acc >>= 8;
      bits -= 8;
    }
  };
  constexpr unsigned kClear = 256, kEnd = 257;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (i % 250 == 0) put(kClear);
    put(pixels[i]);
  }
  put(kEnd);
  if (bits > 0) out.push_back(static_cast<std::uint8_t>(acc & 0xFF));
  return out;
}

Bytes SwatchPixels() {
  Bytes pixels(static_cast<std::size_t>(kSide) * kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) pixels[static_cast<std::size_t>(y) * kSide + x] = static_cast<std::uint8_t>((y / kCell) * 16 + x / kCell);
  return pixels;
}

Bytes PaletteGif(const std::vector<Rgb>& colours) {
  Bytes gif = assetlib::GifFile(kSide, kSide, colours);
  gif.pop_back();  // the trailer goes after the picture
  assetlib::PutU8(gif, 0x2C);  // image descriptor: the whole screen, no local table, not interlaced
  assetlib::PutU16(gif, 0);
  assetlib::PutU16(gif, 0);
  assetlib::PutU16(gif, kSide);
  assetlib::PutU16(gif, kSide);
  assetlib::PutU8(gif, 0);
  assetlib::PutU8(gif, 8);  // LZW minimum code size
  Bytes data = assetlib::GifSubBlocks({LiteralLzw(SwatchPixels())});
  gif.insert(gif.end(), data.begin(), data.end());
  assetlib::PutU8(gif, 0x3B);
  return gif;
}

// A contact sheet: the 256 entries in 16 rows of 16, each a 28 x 28 square with a dark gap, every
// range start marked by a white tick under its square.
bool WritePreview(const std::string& folder, const std::vector<Rgb>& colours) {
  constexpr int kSquare = 28, kGap = 4, kPitch = kSquare + kGap;
  const int side = 16 * kPitch + kGap;
  std::vector<std::uint32_t> image(static_cast<std::size_t>(side) * side, 0x202020);
  const int starts[] = {0, 10, 26, 32, 48, 64, 80, 96, 112, 128, 136, 144, 152, 160, 168, 176, 184,
                        192, 200, 208, 216, 224, 232, 240, 246};
  for (int i = 0; i < 256; ++i) {
    const int x0 = kGap + (i % 16) * kPitch, y0 = kGap + (i / 16) * kPitch;
    for (int y = 0; y < kSquare; ++y)
      for (int x = 0; x < kSquare; ++x) image[static_cast<std::size_t>(y0 + y) * side + x0 + x] = assetlib::Packed(colours[i]);
    for (int s : starts)
      if (s == i)
        for (int x = 0; x < kSquare; ++x)
          for (int y = kSquare; y < kSquare + 2; ++y) image[static_cast<std::size_t>(y0 + y) * side + x0 + x] = 0xFFFFFF;
  }
  return platform::WritePng(folder + "/palette.png", side, side, image);
}

}  // namespace

int main(int argc, char** argv) {
  std::string preview;
  if (argc == 4 && std::strcmp(argv[2], "--preview") == 0) preview = argv[3];
  if (argc != 2 && preview.empty()) {
    std::fprintf(stderr, "usage: palettegen OUTPUT_FOLDER [--preview PREVIEW_FOLDER]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const std::vector<Rgb> colours = basepalette::Colours();
  const std::string pal = CustomPal();
  const std::string gifPath = folder + "/" + kGifName, palPath = folder + "/Custom.pal";
  if (!assetlib::WriteFile(gifPath, PaletteGif(colours))) {
    std::fprintf(stderr, "palettegen: cannot write %s\n", gifPath.c_str());
    return 1;
  }
  if (!assetlib::WriteFile(palPath, Bytes(pal.begin(), pal.end()))) {
    std::fprintf(stderr, "palettegen: cannot write %s\n", palPath.c_str());
    return 1;
  }
  if (!preview.empty() && !WritePreview(preview, colours)) {
    std::fprintf(stderr, "palettegen: cannot write the preview into %s\n", preview.c_str());
    return 1;
  }
  return 0;
}
