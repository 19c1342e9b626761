// Bitmap.cpp: BMP and QVX1 readers and the LZSS decoder behind QVX1.
#include "core/Bitmap.h"

#include <cstdlib>
#include <cstring>

#include "core/BufFile.h"
#include "core/GameApp.h"
#include "core/LittleEndian.h"

static_assert(sizeof(BITMAPINFOHEADER) == 40, "the block starts with the 40-byte header");
static_assert(sizeof(RGBQUAD) == 4, "colour table entries are quadruples");

namespace {

constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kFileHeaderSize = 14;
// Later header versions (52 to 124 bytes) begin with the 40-byte one; the rest is skipped.
constexpr std::uint32_t kMaxInfoHeaderSize = 124;
// No LZSS group unpacks to more than 82 bytes per input byte: 16 references of 255 bytes from a
// flag word and 16 three-byte tokens (4080 / 50).
constexpr long long kLzssMaxExpansion = 82;
// A group is at most a flag word and 16 three-byte tokens; the buffer is topped up below 128 unread.
constexpr int kLzssRefillBelow = 128;
constexpr int kLzssMinInput = 256;

// The 36 bytes after the size field of a 40-byte (or longer) information header.
void DecodeInfoHeader(const std::uint8_t* p, BITMAPINFOHEADER* h) {
  h->biSize = kInfoHeaderSize;
  h->biWidth = static_cast<LONG>(ReadLeU32(p + 0));
  h->biHeight = static_cast<LONG>(ReadLeU32(p + 4));
  h->biPlanes = ReadLeU16(p + 8);
  h->biBitCount = ReadLeU16(p + 10);
  h->biCompression = ReadLeU32(p + 12);
  h->biSizeImage = ReadLeU32(p + 16);
  h->biXPelsPerMeter = static_cast<LONG>(ReadLeU32(p + 20));
  h->biYPelsPerMeter = static_cast<LONG>(ReadLeU32(p + 24));
  h->biClrUsed = ReadLeU32(p + 28);
  h->biClrImportant = ReadLeU32(p + 32);
}

// Checks a header against the readers' limits and completes it: colours used set when 0 and the
// bit count is 8 or less, the image size when 0. Returns the block size it needs, or 0 when refused.
std::uint32_t CheckHeader(BITMAPINFOHEADER* h) {
  if (h->biSize != kInfoHeaderSize) return 0;
  if (h->biWidth <= 0 || h->biWidth > kMaxBitmapSide) return 0;
  // A negative height is a top-down picture; its rows are counted the same.
  if (h->biHeight == 0 || h->biHeight > kMaxBitmapSide || h->biHeight < -kMaxBitmapSide) return 0;
  switch (h->biBitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return 0;
  }
  // BI_BITFIELDS masks and RLE pixels would be taken for colours and rows: only plain rows are read.
  if (h->biCompression != BI_RGB) return 0;
  if (h->biBitCount <= 8) {
    std::uint32_t full = 1u << h->biBitCount;
    if (h->biClrUsed > full) return 0;
    if (h->biClrUsed == 0) h->biClrUsed = full;
  } else if (h->biClrUsed > 256) {
    return 0;
  }
  std::uint64_t rows = static_cast<std::uint64_t>(h->biHeight < 0 ? -static_cast<std::int64_t>(h->biHeight)
                                                                   : h->biHeight);
  std::uint64_t needed = static_cast<std::uint64_t>(BitmapRowBytes(h->biWidth, h->biBitCount)) * rows;
  if (needed > kMaxBitmapBlock) return 0;
  if (h->biSizeImage == 0) h->biSizeImage = static_cast<DWORD>(needed);
  if (h->biSizeImage < needed) return 0;
  std::uint64_t block = kInfoHeaderSize + 4ull * BitmapColorCount(*h) + h->biSizeImage;
  return block > kMaxBitmapBlock ? 0 : static_cast<std::uint32_t>(block);
}

BitmapBlock AllocateBlock(std::size_t size) {
  return BitmapBlock(static_cast<BITMAPINFOHEADER*>(std::malloc(size)));
}

// Fills buffer from the callback until it is full or the callback gives nothing more.
int Fill(LzssReadFn read, void* context, std::uint8_t* buffer, int size) {
  int done = 0;
  while (done < size) {
    int got = read(buffer + done, size - done, context);
    if (got <= 0 || got > size - done) break;
    done += got;
  }
  return done;
}

}  // namespace

void BitmapBlockFree::operator()(BITMAPINFOHEADER* block) const { std::free(block); }

std::uint32_t BitmapColorCount(const BITMAPINFOHEADER& header) {
  if (header.biClrUsed != 0) return header.biClrUsed;
  return header.biBitCount <= 8 ? 1u << header.biBitCount : 0u;
}

RGBQUAD* BitmapColorTable(BITMAPINFOHEADER* block) {
  return reinterpret_cast<RGBQUAD*>(reinterpret_cast<std::uint8_t*>(block) + block->biSize);
}

std::uint8_t* BitmapPixels(BITMAPINFOHEADER* block) {
  return reinterpret_cast<std::uint8_t*>(BitmapColorTable(block) + BitmapColorCount(*block));
}

std::uint32_t BitmapRowBytes(std::int32_t width, int bitCount) {
  std::uint64_t bits = static_cast<std::uint64_t>(width < 0 ? 0 : width) * static_cast<std::uint64_t>(bitCount);
  std::uint64_t row = (bits + 31) / 32 * 4;
  return row > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(row);
}

BitmapBlock ReadBmpFile(CBufFile& file) {
  auto fail = [&file]() {
    file.Close();
    return BitmapBlock();
  };
  const long start = file.Seek(0, 2);
  const long length = file.GetFileLength();
  if (start < 0 || length < start) return fail();
  const long available = length - start;

  std::uint8_t fileHeader[kFileHeaderSize];
  if (file.ReadFully(fileHeader, kFileHeaderSize) != static_cast<int>(kFileHeaderSize)) return fail();
  std::uint32_t pixelOffset = 0;
  if (fileHeader[0] == 'B' && fileHeader[1] == 'M') {
    pixelOffset = ReadLeU32(fileHeader + 10);
  } else if (file.Seek(start, 1) != start) {
    return fail();
  }

  // The size field first: a 12-byte header with a small table can be shorter than 40 bytes in all.
  std::uint8_t raw[kInfoHeaderSize];
  if (file.ReadFully(raw, 4) != 4) return fail();
  const std::uint32_t headerSize = ReadLeU32(raw);
  BITMAPINFOHEADER header = {};
  const bool core = headerSize == kCoreHeaderSize;
  if (core) {
    if (file.ReadFully(raw + 4, 8) != 8) return fail();
    header.biSize = kInfoHeaderSize;
    header.biWidth = ReadLeU16(raw + 4);  // the 16-bit sides are unsigned
    header.biHeight = ReadLeU16(raw + 6);
    header.biPlanes = ReadLeU16(raw + 8);
    header.biBitCount = ReadLeU16(raw + 10);
  } else if (headerSize >= kInfoHeaderSize && headerSize <= kMaxInfoHeaderSize) {
    if (file.ReadFully(raw + 4, 36) != 36) return fail();
    DecodeInfoHeader(raw + 4, &header);
    if (headerSize > kInfoHeaderSize && file.Seek(headerSize - kInfoHeaderSize, 2) < 0) return fail();
  } else {
    return fail();
  }
  if (CheckHeader(&header) == 0) return fail();

  const std::uint32_t colors = BitmapColorCount(header);
  const std::uint32_t entryBytes = core ? 3 : 4;
  const long tableAt = file.Seek(0, 2);
  if (tableAt < 0) return fail();
  const long long tableEnd = static_cast<long long>(tableAt) + static_cast<long long>(entryBytes) * colors;
  const long long pixelsAt = pixelOffset != 0 ? static_cast<long long>(start) + pixelOffset : tableEnd;
  if (pixelOffset != 0 && pixelOffset > static_cast<std::uint64_t>(available)) return fail();
  if (tableEnd > length || pixelsAt + header.biSizeImage > length) return fail();

  BitmapBlock block = AllocateBlock(kInfoHeaderSize + 4 * colors);
  if (!block) return fail();
  *block = header;
  std::uint8_t* table = reinterpret_cast<std::uint8_t*>(BitmapColorTable(block.get()));
  const int tableBytes = static_cast<int>(entryBytes * colors);
  if (file.ReadFully(table, tableBytes) != tableBytes) return fail();
  if (core) {
    // Widen the three-byte entries in place, from the last to the first.
    for (std::uint32_t i = colors; i-- > 0;) {
      std::uint8_t blue = table[3 * i], green = table[3 * i + 1], red = table[3 * i + 2];
      table[4 * i] = blue;
      table[4 * i + 1] = green;
      table[4 * i + 2] = red;
      table[4 * i + 3] = 0;
    }
  }
  if (pixelOffset != 0 && file.Seek(static_cast<long>(pixelsAt), 1) != pixelsAt) return fail();
  return block;
}

BitmapBlock ReadCompressedBitmap(CBufFile& file) {
  const long at = file.Seek(0, 2);
  const long length = file.GetFileLength();
  std::uint8_t sizeField[4];
  if (at < 0 || file.ReadFully(sizeField, 4) != 4) return {};
  const std::int32_t unpacked = static_cast<std::int32_t>(ReadLeU32(sizeField));
  const long long packed = static_cast<long long>(length) - at - 4;
  if (unpacked < static_cast<std::int32_t>(kInfoHeaderSize) || static_cast<std::uint32_t>(unpacked) > kMaxBitmapBlock ||
      unpacked > packed * kLzssMaxExpansion) {
    return {};
  }

  std::unique_ptr<std::uint8_t[]> input(new std::uint8_t[kLzssInputBuffer]);
  BitmapBlock block = AllocateBlock(static_cast<std::size_t>(unpacked));
  if (!block) return {};
  std::uint8_t* bytes = reinterpret_cast<std::uint8_t*>(block.get());
  int written = LzssDecode(ReadFromBufFile, &file, bytes, unpacked, input.get(), kLzssInputBuffer);
  if (written != unpacked) return {};

  // The unpacked header is outside input like any other: read it field by field and check it.
  if (ReadLeU32(bytes) != kInfoHeaderSize) return {};
  BITMAPINFOHEADER header = {};
  DecodeInfoHeader(bytes + 4, &header);
  std::uint32_t needed = CheckHeader(&header);
  if (needed == 0 || needed > static_cast<std::uint32_t>(unpacked)) return {};
  *block = header;
  return block;
}

BitmapBlock LoadBitmapFile(const char* path) {
  CBufFile file;
  if (!path || !file.Open(path, 1)) return {};
  char magic[4];
  if (file.ReadFully(magic, 4) == 4 && std::memcmp(magic, "QVX1", 4) == 0) return ReadCompressedBitmap(file);
  if (file.Seek(0, 1) != 0) return {};
  BitmapBlock block = ReadBmpFile(file);
  if (!block) return {};

  const std::size_t tableEnd = kInfoHeaderSize + 4u * BitmapColorCount(*block);
  const std::uint32_t imageSize = block->biSizeImage;
  void* grown = std::realloc(block.get(), tableEnd + imageSize);
  if (!grown) return {};
  block.release();
  block.reset(static_cast<BITMAPINFOHEADER*>(grown));
  int want = static_cast<int>(imageSize);
  if (file.ReadFully(BitmapPixels(block.get()), want) != want) return {};
  return block;
}

int ReadFromBufFile(void* buffer, int count, void* context) {
  if (!context) return -1;
  return static_cast<CBufFile*>(context)->Read(buffer, count);
}

int LzssDecode(LzssReadFn read, void* context, std::uint8_t* out, int outSize, std::uint8_t* in, int inSize) {
  if (!read || !in || inSize < kLzssMinInput || outSize < 0 || (!out && outSize > 0)) return -1;
  int avail = Fill(read, context, in, inSize);
  if (avail <= 0) return -1;
  bool sourceLeft = avail == inSize;
  int pos = 0;
  int written = 0;
  for (;;) {
    if (avail - pos <= kLzssRefillBelow && sourceLeft) {
      std::memmove(in, in + pos, static_cast<std::size_t>(avail - pos));
      avail -= pos;
      pos = 0;
      int got = Fill(read, context, in + avail, inSize - avail);
      avail += got;
      sourceLeft = avail == inSize;
    }
    if (avail - pos < 2) return -1;
    const unsigned flags = ReadLeU16(in + pos);
    pos += 2;
    for (int item = 0; item < 16; ++item) {
      if (!(flags & (1u << item))) {
        if (pos >= avail || written >= outSize) return -1;
        out[written++] = in[pos++];
        continue;
      }
      if (avail - pos < 2) return -1;
      const unsigned token = ReadLeU16(in + pos);
      pos += 2;
      const int distance = static_cast<int>(token >> 4);
      const int code = static_cast<int>(token & 15);
      int count;
      if (code < 15) {
        count = code + 3;
      } else {
        if (pos >= avail) return -1;
        const int extra = in[pos++];
        if (extra == 254) continue;  // a no-op
        if (extra > 237) return written;  // the end token
        count = 18 + extra;
      }
      // Distance 0 would copy the byte about to be written: refused, like a reference before the start.
      if (distance == 0 || distance > written || count > outSize - written) return -1;
      for (int k = 0; k < count; ++k, ++written) out[written] = out[written - distance];
    }
  }
}

BitmapBlock LoadPicture(CGameApp* app, const char* name) {
  CRefString path;
  path.FormatPath(app->PicturesFolder, name, "bmp");
  BitmapBlock block = LoadBitmapFile(path);
  if (!block) PrintMessage(app, "Cannot open %s!", name);
  return block;
}

HBITMAP MakePictureBitmap(CGameApp* app, HDC dc, BITMAPINFOHEADER* block, const char* name) {
  HBITMAP bitmap = CreateDIBitmap(dc, block, CBM_INIT, BitmapPixels(block), reinterpret_cast<const BITMAPINFO*>(block),
                                  DIB_RGB_COLORS);
  if (!bitmap) PrintMessage(app, "Problem Creating DIBitmap %s, check palette!", name);
  return bitmap;
}
