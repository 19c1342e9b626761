// bmp.cpp: DIB pictures as BMP files (file header or none, 40- or 12-byte header) and as the readers' block.
#include <algorithm>

#include "assetlib/assetlib.h"

namespace assetlib {

namespace {

// Colour table entries the header implies: colours used, else 2^bits up to 8 bits, else none. A broken
// header that implies more than 256 gets only the palette's entries, so it stays a small file.
std::uint32_t TableEntries(const BmpInfo& info, const std::vector<Rgb>& palette) {
  // A colours-used count wins over the bit depth: 10 with 8 bits gives 10 entries, 0 with 8 bits
  // gives 256, and 0 with 24 bits gives none.
  std::uint32_t implied = info.colorsUsed ? info.colorsUsed : info.bitCount <= 8 ? 1u << info.bitCount : 0u;
  return implied <= 256 ? implied : static_cast<std::uint32_t>(palette.size());
}

// The 12-byte core header has no colours-used field, so the table must be the full 2^bits: an
// 8-bit picture with 10 colours still gets 256 entries.
std::uint32_t CoreTableEntries(const BmpInfo& info) { return info.bitCount <= 8 ? 1u << info.bitCount : 0u; }

// Reading past the end gives black. This pads short palettes up to the entry count, and MakeDib24
// uses it for pixels the caller left out.
Rgb Entry(const std::vector<Rgb>& palette, std::uint32_t i) { return i < palette.size() ? palette[i] : Rgb{0, 0, 0}; }

// The field order is the file order, 40 bytes in all whatever info.size says, so BmpFile adds the
// rest of a longer header itself.
void PutInfo(Bytes& out, const BmpInfo& info) {
  PutU32(out, info.size);
  PutI32(out, info.width);
  PutI32(out, info.height);
  PutU16(out, info.planes);
  PutU16(out, info.bitCount);
  PutU32(out, info.compression);
  PutU32(out, info.imageSize);
  PutI32(out, info.xPelsPerMeter);
  PutI32(out, info.yPelsPerMeter);
  PutU32(out, info.colorsUsed);
  PutU32(out, info.colorsImportant);
}

// Table entries are blue, green, red and a zero byte, the reverse of the order in Rgb. The core
// form in BmpFile leaves out the fourth byte.
void PutQuads(Bytes& out, const std::vector<Rgb>& palette, std::uint32_t entries) {
  for (std::uint32_t i = 0; i < entries; ++i) {
    Rgb c = Entry(palette, i);
    PutU8(out, c.blue);
    PutU8(out, c.green);
    PutU8(out, c.red);
    PutU8(out, 0);
  }
}

Dib Make(std::int32_t width, std::int32_t height, int bitCount) {
  Dib dib;
  dib.info.width = width;
  dib.info.height = height;
  dib.info.bitCount = static_cast<std::uint16_t>(bitCount);
  // A negative height keeps its sign in the header, but the size uses its absolute value. bits is
  // then allocated to exactly imageSize.
  dib.info.imageSize = RowBytes(width, bitCount) * static_cast<std::uint32_t>(height < 0 ? -height : height);
  dib.bits.assign(dib.info.imageSize, 0);
  return dib;
}

}  // namespace

std::uint32_t RowBytes(std::int32_t width, int bitCount) {
  // Rounds the row's bits up to whole 32-bit units. Five pixels at 24 bits are 120 bits, (120 +
  // 31) / 32 = 4 units, so 16 bytes: 15 of pixels and one of padding.
  return (static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(bitCount) + 31) / 32 * 4;
}

Dib MakeDib8(std::int32_t width, std::int32_t height, const std::vector<Rgb>& palette, const Bytes& topDownPixels) {
  Dib dib = Make(width, height, 8);
  dib.palette.assign(palette.begin(), palette.begin() + std::min<std::size_t>(palette.size(), 256));
  // 0 stands for a full table, which TableEntries turns back into 256. An empty palette also gives
  // 0 and so is written as 256 black entries.
  dib.info.colorsUsed = dib.palette.size() >= 256 ? 0 : static_cast<std::uint32_t>(dib.palette.size());
  const std::uint32_t row = RowBytes(width, 8);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      std::size_t from = static_cast<std::size_t>(y) * width + x;
      // The source is packed with no padding while stored rows are row bytes apart, bottom row
      // first: with height 3, y = 0 lands in stored row 2. The padding bytes keep the zeros from
      // Make.
      std::size_t to = static_cast<std::size_t>(height - 1 - y) * row + x;
      dib.bits[to] = from < topDownPixels.size() ? topDownPixels[from] : 0;
    }
  }
  return dib;
}

Dib MakeDib24(std::int32_t width, std::int32_t height, const std::vector<Rgb>& topDownPixels) {
  Dib dib = Make(width, height, 24);
  const std::uint32_t row = RowBytes(width, 24);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      Rgb c = Entry(topDownPixels, static_cast<std::uint32_t>(y * width + x));
      // Three bytes per pixel, blue first, with the same vertical flip as MakeDib8.
      std::size_t to = static_cast<std::size_t>(height - 1 - y) * row + 3 * static_cast<std::size_t>(x);
      dib.bits[to] = c.blue;
      dib.bits[to + 1] = c.green;
      dib.bits[to + 2] = c.red;
    }
  }
  return dib;
}

Bytes BmpFile(const Dib& dib, BmpForm form, std::uint32_t pixelGap) {
  const bool core = form == BmpForm::Core || form == BmpForm::CoreBare;
  const bool fileHeader = form == BmpForm::File || form == BmpForm::Core;
  // The table length comes from the header and not from the palette, because a reader works out
  // where the table ends from the same fields.
  const std::uint32_t entries = core ? CoreTableEntries(dib.info) : TableEntries(dib.info, dib.palette);
  const std::uint32_t headerBytes = core ? 12 : dib.info.size;
  const std::uint32_t tableBytes = entries * (core ? 3 : 4);
  // Without a file header there is no offset field that could tell a reader about a gap, so the
  // pixels must follow the table directly.
  if (!fileHeader) pixelGap = 0;
  // 14 is the length of the file header written below (2 + 4 + 2 + 2 + 4). An 8-bit picture with
  // 10 colours in the File form gives 14 + 40 + 40 = 94.
  const std::uint32_t pixelOffset = 14 + headerBytes + tableBytes + pixelGap;

  Bytes out;
  if (fileHeader) {
    PutText(out, "BM");
    PutU32(out, pixelOffset + static_cast<std::uint32_t>(dib.bits.size()));
    PutU16(out, 0);
    PutU16(out, 0);
    PutU32(out, pixelOffset);
  }
  if (core) {
    PutU32(out, 12);
    // Core dimensions are 16-bit fields, so only the low 16 bits of width and height are kept.
    PutU16(out, static_cast<std::uint16_t>(dib.info.width));
    PutU16(out, static_cast<std::uint16_t>(dib.info.height));
    PutU16(out, dib.info.planes);
    PutU16(out, dib.info.bitCount);
    for (std::uint32_t i = 0; i < entries; ++i) {
      Rgb c = Entry(dib.palette, i);
      PutU8(out, c.blue);
      PutU8(out, c.green);
      PutU8(out, c.red);
    }
  } else {
    PutInfo(out, dib.info);
    // A longer header than 40 bytes (a later version) is written with zeros after the first 40.
    for (std::uint32_t i = 40; i < dib.info.size; ++i) PutU8(out, 0);
    PutQuads(out, dib.palette, entries);
  }
  out.insert(out.end(), pixelGap, 0xEE);
  out.insert(out.end(), dib.bits.begin(), dib.bits.end());
  return out;
}

Bytes DibBlock(const Dib& dib) {
  Bytes out;
  BmpInfo info = dib.info;
  // The block has exactly 40 header bytes, so a longer size in the source must not be carried
  // over: a reader would look for the table too far on. The entry count is unaffected, as it
  // depends only on colours used and bit depth.
  info.size = 40;
  PutInfo(out, info);
  PutQuads(out, dib.palette, TableEntries(dib.info, dib.palette));
  out.insert(out.end(), dib.bits.begin(), dib.bits.end());
  return out;
}

}  // namespace assetlib
