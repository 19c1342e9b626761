// bitmap_fuzz.cpp: the picture readers over arbitrary files: LoadBitmapFile (BMP or QVX1 by its magic),
// and ReadCompressedBitmap on the same bytes taken as a stream after the magic. Every block that comes
// back is walked to its last pixel, so a header that promises more than the block holds is caught.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/Bitmap.h"
#include "core/BufFile.h"
#include "platform/platform.h"

namespace {

std::string path;

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "bitmap_fuzz: %s\n", what);
  std::abort();
}

// Touches every byte the header says the block holds, and checks what the readers promise.
unsigned Walk(BITMAPINFOHEADER* block) {
  Check(block->biSize == 40, "header size");
  Check(block->biWidth > 0 && block->biWidth <= kMaxBitmapSide, "width");
  Check(block->biHeight != 0 && block->biHeight <= kMaxBitmapSide && block->biHeight >= -kMaxBitmapSide, "height");
  Check(block->biCompression == BI_RGB, "compression");
  std::uint32_t rows = static_cast<std::uint32_t>(block->biHeight < 0 ? -block->biHeight : block->biHeight);
  Check(block->biSizeImage >= static_cast<std::uint64_t>(BitmapRowBytes(block->biWidth, block->biBitCount)) * rows,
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
  platform::StartHeadless();
  std::random_device random;
  path = (std::filesystem::temp_directory_path() /
          ("zk-bitmap-fuzz-" + std::to_string(random()) + std::to_string(random()) + ".bmp"))
             .string();
  std::atexit([] { std::remove(path.c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  volatile unsigned sink = 0;
  if (BitmapBlock block = LoadBitmapFile(path.c_str())) sink = sink + Walk(block.get());

  CBufFile file;
  if (file.Open(path.c_str(), 1)) {
    if (BitmapBlock block = ReadCompressedBitmap(file)) sink = sink + Walk(block.get());
  }
  return 0;
}
