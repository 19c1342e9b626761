// gif.cpp: a GIF of a header, a global colour table and the trailer; sub-block chains.
#include <algorithm>

#include "assetlib/assetlib.h"

namespace assetlib {

Bytes GifFile(std::uint16_t width, std::uint16_t height, const std::vector<Rgb>& colors, std::uint8_t background,
              const std::string& version) {
  Bytes out;
  PutText(out, "GIF");
  std::string v = version.substr(0, 3);
  v.resize(3, ' ');
  PutText(out, v);
  PutU16(out, width);
  PutU16(out, height);
  const std::size_t count = std::min<std::size_t>(colors.size(), 256);
  int code = 0;
  while ((2u << code) < count) ++code;
  // Bit 7: a global table; bits 4-6: 8 bits of colour resolution; bits 0-2: the table's size code.
  PutU8(out, count ? static_cast<std::uint8_t>(0x80 | 0x70 | code) : 0x70);
  PutU8(out, background);
  PutU8(out, 0);  // no aspect ratio given
  if (count) {
    for (unsigned i = 0; i < (2u << code); ++i) {
      Rgb c = i < count ? colors[i] : Rgb{0, 0, 0};
      PutU8(out, c.red);
      PutU8(out, c.green);
      PutU8(out, c.blue);
    }
  }
  PutU8(out, 0x3B);  // the trailer
  return out;
}

Bytes GifSubBlocks(const std::vector<Bytes>& blocks) {
  Bytes out;
  for (const Bytes& block : blocks) {
    for (std::size_t at = 0; at < block.size(); at += 255) {
      std::size_t n = std::min<std::size_t>(255, block.size() - at);
      PutU8(out, static_cast<std::uint8_t>(n));
      out.insert(out.end(), block.begin() + static_cast<std::ptrdiff_t>(at),
                 block.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
  }
  PutU8(out, 0);
  return out;
}

}  // namespace assetlib
