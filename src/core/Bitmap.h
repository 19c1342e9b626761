// Bitmap.h: the picture readers: BMP files and the compressed "QVX1" form, both into one DIB block.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/win32.h"

class CBufFile;

// One heap block: the 40-byte information header, the colour table (RGBQUAD, BitmapColorCount entries)
// and the pixels, as CreateDIBitmap takes them. Every block a reader returns has been checked: sides
// within kMaxBitmapSide, a supported bit count, BI_RGB, a colour count within the bit count, an image
// size at least what width and height need, and all of it inside the block.
class CGameApp;

struct BitmapBlockFree {
  void operator()(BITMAPINFOHEADER* block) const;
};
using BitmapBlock = std::unique_ptr<BITMAPINFOHEADER, BitmapBlockFree>;

// Reader limits: far above any picture of the game, low enough that a hostile header cannot make
// a reader allocate much or overflow a size.
constexpr std::int32_t kMaxBitmapSide = 16384;
constexpr std::uint32_t kMaxBitmapBlock = 64u << 20;

// The header's colours-used count, or 2^bits when it is 0 and bits <= 8, else 0.
std::uint32_t BitmapColorCount(const BITMAPINFOHEADER& header);
RGBQUAD* BitmapColorTable(BITMAPINFOHEADER* block);
std::uint8_t* BitmapPixels(BITMAPINFOHEADER* block);
// Bytes of one stored row: rows are padded to four bytes.
std::uint32_t BitmapRowBytes(std::int32_t width, int bitCount);

// A BMP (with or without the 14-byte file header, 40-byte or 12-byte information header) or a
// QVX1 file; none when the file cannot be opened or is not a sound picture. Reports nothing.
BitmapBlock LoadBitmapFile(const char* path);
// A picture name + ".bmp" of the application's pictures folder; none (after a message) when it cannot be read.
BitmapBlock LoadPicture(CGameApp* app, const char* name);
// The picture as a device-dependent bitmap for the device context; none (after a message) when it cannot be made.
HBITMAP MakePictureBitmap(CGameApp* app, HDC dc, BITMAPINFOHEADER* block, const char* name);
// The header and the colour table (no pixels) of a BMP, the file left at the pixels. On failure the
// file is closed and the result is none.
BitmapBlock ReadBmpFile(CBufFile& file);
// The whole block of a QVX1 file positioned after its magic; none unless the stream unpacks to
// exactly the announced size and that holds a sound block.
BitmapBlock ReadCompressedBitmap(CBufFile& file);

// The input callback of LzssDecode: fills buffer with up to count bytes, returns how many (0 at the end).
using LzssReadFn = int (*)(void* buffer, int count, void* context);
int ReadFromBufFile(void* buffer, int count, void* context);  // context: a CBufFile

constexpr int kLzssInputBuffer = 4096;
// Unpacks an LZSS stream into out (at most outSize bytes) through an input buffer of inSize bytes
// (at least 256). Returns the number of bytes written at the end token, or -1 when the input cannot
// be read, ends before the end token, or a reference would write past out or read before its start
// or at distance 0.
int LzssDecode(LzssReadFn read, void* context, std::uint8_t* out, int outSize, std::uint8_t* in, int inSize);
