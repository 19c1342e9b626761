// Gif.h: readers of the GIF blocks (header and colour tables, descriptors, extensions); no image decoding.
#pragma once

#include <cstdint>

#include "platform/crt.h"

// Fields as they stand in the file (16-bit numbers little-endian there). Colour tables are red, green,
// blue triples: 2^(size code + 1) of them when the flags' bit 7 says there is one.
struct GifHeader {
  char aSignature[3];  // "GIF", not checked
  char aVersion[3];    // "87a" or "89a", not checked
  std::uint16_t nScreenWidth;
  std::uint16_t nScreenHeight;
  std::uint8_t nFlags;  // bit 7: global colour table; bits 0-2: its size code
  std::uint8_t nBackground;
  std::uint8_t nAspectRatio;
  std::uint8_t aColorTable[256][3];
};

struct GifImageDescriptor {
  std::uint16_t nLeft;
  std::uint16_t nTop;
  std::uint16_t nWidth;
  std::uint16_t nHeight;
  std::uint8_t nFlags;  // bit 7: local colour table; bits 0-2: its size code
  std::uint8_t aColorTable[256][3];
};

struct GifGraphicControl {
  std::uint8_t nBlockSize;
  std::uint8_t nFlags;
  std::uint16_t nDelayTime;  // hundredths of a second
  std::uint8_t nTransparentIndex;
};

// The sub-block buffers hold each sub-block with its length byte and the 0 terminator; free them
// with std::free.
struct GifPlainText {
  std::uint8_t nBlockSize;
  std::uint16_t nLeft;
  std::uint16_t nTop;
  std::uint16_t nWidth;
  std::uint16_t nHeight;
  std::uint8_t nCellWidth;
  std::uint8_t nCellHeight;
  std::uint8_t nForeground;
  std::uint8_t nBackground;
  std::uint8_t* pText;
};

struct GifApplication {
  std::uint8_t nBlockSize;
  char aIdentifier[8];
  std::uint8_t aAuthentication[3];
  std::uint8_t* pData;
};

struct GifComment {
  std::uint8_t* pData;
};

// Every reader fails (-1) when the stream reports an error or ends before its block is complete, and
// then leaves its record as it was: a cut file never yields a colour table filled with end-of-file bytes.

// The number of global colour table entries, 0 when there is none (the table is then left untouched), -1.
int ReadGifHeader(GifHeader* header, crt::FILE* stream);
// After the separator byte, which the caller has read: 0 or -1.
int ReadGifImageDescriptor(GifImageDescriptor* descriptor, crt::FILE* stream);
// After the introducer and the label: 0, -1, or (those with sub-blocks) 1 when the buffer could not be had.
int ReadGifGraphicControl(GifGraphicControl* control, crt::FILE* stream);  // with its block terminator
int ReadGifPlainText(GifPlainText* text, crt::FILE* stream);
int ReadGifApplication(GifApplication* application, crt::FILE* stream);
int ReadGifComment(GifComment* comment, crt::FILE* stream);
// The sub-block chain up to and with its 0 terminator; none on a read error, a cut chain or no memory.
std::uint8_t* ReadGifSubBlocks(crt::FILE* stream);
