// gif_fuzz.cpp: the GIF block readers over arbitrary files: the header, then blocks as the bytes
// introduce them, the way a full reader would walk a file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/Gif.h"
#include "fuzz_support.h"

namespace {

// Walks a sub-block buffer by its length bytes to the terminator.
void WalkChain(const std::uint8_t* chain) {
  if (!chain) return;
  // The walk has no bound but the zero length byte, so the reader must have ended the chain with
  // one. For 02 AA BB 01 CC 00, at goes 0, 3, 5 and stops there.
  std::size_t at = 0;
  while (chain[at] != 0) at += 1u + chain[at];
  // The chain belongs to the caller once the reader returns it, and it is released here with free,
  // not delete.
  std::free(const_cast<std::uint8_t*>(chain));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start("gif_fuzz", ".gif");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* path = fuzz::WriteInput(data, size);
  crt::FILE* stream = crt::fopen(path, "rb");
  fuzz::Check(stream != nullptr, "fopen");
  GifHeader header;
  int colors = ReadGifHeader(&header, stream);
  fuzz::Check(colors == -1 || colors == 0 || (colors >= 2 && colors <= 256), "colour count");
  if (size >= 13) {
    // Bit 7 of the packed byte announces a colour table and the low three bits give its size. With
    // 0x82 there are 2 << 2 = 8 entries of 3 bytes, so 37 bytes are enough for a result of 8 and
    // 36 must give -1.
    const int entries = (data[10] & 0x80) ? 2 << (data[10] & 7) : 0;
    fuzz::Check(colors == (size >= 13u + 3u * entries ? entries : -1), "header taken exactly when it is whole");
  } else {
    fuzz::Check(colors == -1, "a cut header refused");
  }

  for (int blocks = 0; colors >= 0 && blocks < 64; ++blocks) {
    int c = crt::getc(stream);
    if (c == crt::EOF_ || c == 0x3B) break;
    int result = 0;
    if (c == 0x2C) {
      GifImageDescriptor image;
      result = ReadGifImageDescriptor(&image, stream);
      if (result == 0) WalkChain(ReadGifSubBlocks(stream));  // past the LZW code size: the image data
    } else if (c == 0x21) {
      switch (crt::getc(stream)) {
        case 0xF9: {
          GifGraphicControl control;
          result = ReadGifGraphicControl(&control, stream);
          break;
        }
        case 0x01: {
          GifPlainText text;
          result = ReadGifPlainText(&text, stream);
          // The struct starts uninitialised, so its pointer is followed and freed only after the
          // reader reports success.
          if (result == 0) WalkChain(text.pText);
          break;
        }
        case 0xFF: {
          GifApplication application;
          result = ReadGifApplication(&application, stream);
          if (result == 0) WalkChain(application.pData);
          break;
        }
        case 0xFE: {
          GifComment comment;
          result = ReadGifComment(&comment, stream);
          if (result == 0) WalkChain(comment.pData);
          break;
        }
        default:
          // An unlisted label still has its sub-blocks consumed, which leaves the stream at the
          // next block. End of file in place of a label lands here too.
          WalkChain(ReadGifSubBlocks(stream));
          break;
      }
    } else {
      break;
    }
    fuzz::Check(result == 0 || result == -1, "block result");
    // After a failed block the stream position is no longer a known block start, so the walk ends.
    if (result != 0) break;
  }
  crt::fclose(stream);
  return 0;
}
