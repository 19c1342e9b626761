// bitmap_fuzz.cpp: the picture readers over arbitrary files: LoadBitmapFile (BMP or QVX1 by its magic),
// and ReadCompressedBitmap on the same bytes taken as a stream after the magic. Every block that comes
// back is walked to its last pixel, so a header that promises more than the block holds is caught.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/Bitmap.h"
#include "core/BufFile.h"
#include "fuzz_support.h"

namespace {

// Touches every byte the header says the block holds, and checks what the readers promise.
unsigned Walk(BITMAPINFOHEADER* block) {
  fuzz::Check(block->biSize == 40, "header size");
  fuzz::Check(block->biWidth > 0 && block->biWidth <= kMaxBitmapSide, "width");
  fuzz::Check(block->biHeight != 0 && block->biHeight <= kMaxBitmapSide && block->biHeight >= -kMaxBitmapSide, "height");
  fuzz::Check(block->biCompression == BI_RGB, "compression");
  std::uint32_t rows = static_cast<std::uint32_t>(block->biHeight < 0 ? -block->biHeight : block->biHeight);
  fuzz::Check(block->biSizeImage >= static_cast<std::uint64_t>(BitmapRowBytes(block->biWidth, block->biBitCount)) * rows,
        "image size below the sides");
  unsigned sum = 0;
  const std::uint8_t* table = reinterpret_cast<const std::uint8_t*>(BitmapColorTable(block));
  for (std::uint32_t i = 0; i < 4 * BitmapColorCount(*block); ++i) sum += table[i];
  const std::uint8_t* pixels = BitmapPixels(block);
  for (std::uint32_t i = 0; i < block->biSizeImage; ++i) sum += pixels[i];
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start("bitmap_fuzz", ".bmp");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* path = fuzz::WriteInput(data, size);
  volatile unsigned sink = 0;
  if (BitmapBlock block = LoadBitmapFile(path)) sink = sink + Walk(block.get());

  CBufFile file;
  if (file.Open(path, 1)) {
    if (BitmapBlock block = ReadCompressedBitmap(file)) sink = sink + Walk(block.get());
  }
  return 0;
}
