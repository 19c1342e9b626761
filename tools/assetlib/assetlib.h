// assetlib.h: byte-exact writers of the game's binary asset formats, shared by the generators and the tests.
// Everything is deterministic: the same arguments give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetlib {

using Bytes = std::vector<std::uint8_t>;

void PutU8(Bytes& out, std::uint8_t v);
void PutU16(Bytes& out, std::uint16_t v);  // little-endian, as every record of the game
void PutU32(Bytes& out, std::uint32_t v);
void PutI16(Bytes& out, std::int16_t v);
void PutI32(Bytes& out, std::int32_t v);
void PutText(Bytes& out, const std::string& text);  // the characters, no NUL
bool WriteFile(const std::string& path, const Bytes& bytes);
// The same into a folder made as needed; a failure is told on standard error as "TOOL: cannot write PATH".
bool WriteMadeFile(const char* tool, const std::string& path, const Bytes& bytes);
// A text's characters as bytes, and parts joined end to end.
inline Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }
Bytes Join(const std::vector<Bytes>& parts);

struct Rgb {
  std::uint8_t red, green, blue;
};
// The colour as 0x00RRGGBB, the pixel form of the PNG previews.
inline std::uint32_t Packed(Rgb c) { return (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue; }

// ---- BMP and the DIB block ----

// The 40-byte information header, written as it stands (so that tests can write broken ones).
struct BmpInfo {
  std::uint32_t size = 40;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t planes = 1;
  std::uint16_t bitCount = 8;
  std::uint32_t compression = 0;
  std::uint32_t imageSize = 0;
  std::int32_t xPelsPerMeter = 0;
  std::int32_t yPelsPerMeter = 0;
  std::uint32_t colorsUsed = 0;
  std::uint32_t colorsImportant = 0;
};

// A picture as a DIB holds it: the header, the colour table, the stored rows (bottom-up, each padded).
struct Dib {
  BmpInfo info;
  std::vector<Rgb> palette;
  Bytes bits;
};

std::uint32_t RowBytes(std::int32_t width, int bitCount);
// An 8-bit picture from width x height indices, the top row first (stored bottom-up). The palette may
// be shorter than 256 entries; colours used then says how many.
Dib MakeDib8(std::int32_t width, std::int32_t height, const std::vector<Rgb>& palette, const Bytes& topDownPixels);
// A 24-bit picture from width x height colours, the top row first.
Dib MakeDib24(std::int32_t width, std::int32_t height, const std::vector<Rgb>& topDownPixels);

enum class BmpForm {
  File,      // "BM" file header, 40-byte information header
  Bare,      // the 40-byte information header without a file header
  Core,      // "BM" file header, 12-byte core header with three-byte palette entries
  CoreBare,  // the 12-byte core header without a file header
};
// The file bytes. With a file header its pixel offset points right behind the colour table, unless
// pixelGap adds bytes of filler between the table and the pixels. The table has the entries the header
// implies (palette padded with black), or only the palette's when a broken header implies over 256.
Bytes BmpFile(const Dib& dib, BmpForm form, std::uint32_t pixelGap = 0);
// The block the readers return: the 40-byte header, 4-byte colour table entries, the rows.
Bytes DibBlock(const Dib& dib);

// ---- QVX1 and its LZSS stream ----

// Builds an LZSS stream item by item: 16-bit flag words (bit 0 first, 1 for a reference), literals,
// references (token: distance in bits 4-15, length code in bits 0-3; code 15 takes one more byte).
class LzssStream {
 public:
  LzssStream& Literal(std::uint8_t byte);
  // length 3-255; distance is written as given (0-4095), so broken streams can be made too.
  LzssStream& Copy(unsigned distance, unsigned length);
  LzssStream& NoOp();                       // code 15, extra byte 254: copies nothing
  LzssStream& End(std::uint8_t extra = 255);  // code 15 with 238-253 or 255
  // A raw token and an optional extra byte, for streams the helpers above will not make.
  LzssStream& Token(std::uint16_t token, int extra = -1);
  const Bytes& Data() const { return out_; }

 private:
  void Item(bool reference);
  Bytes out_;
  std::size_t flagAt_ = 0;
  int itemsInGroup_ = 16;
};

struct LzssOptions {
  int chainLimit = 256;  // match candidates tried per position (effort, not output validity)
  int noOpEvery = 0;     // when > 0, a no-op token after every that many items
  std::uint8_t endByte = 255;
};
// The stream that unpacks to exactly data, ended by the end token.
Bytes LzssEncode(const Bytes& data, const LzssOptions& options = {});
// "QVX1", the unpacked size (int32), the stream.
Bytes Qvx1File(const Bytes& block, const LzssOptions& options = {});

// ---- GIF ----

// Header ("GIF" and version), the logical screen descriptor, the global colour table when colors is
// not empty (its size rounded up to a power of two from 2 to 256, padded with black), then the trailer.
Bytes GifFile(std::uint16_t width, std::uint16_t height, const std::vector<Rgb>& colors,
              std::uint8_t background = 0, const std::string& version = "89a");
// The sub-blocks of data in pieces of at most 255 bytes, each with its length byte, and the terminator.
Bytes GifSubBlocks(const std::vector<Bytes>& blocks);

// ---- Database file header ----

struct DBVersionNumbers {
  std::int16_t major, minor, release;
  std::int32_t build;
};
// 48 bytes: int32 type, 32-byte name (NUL-padded, cut at 32 characters), three int16, 2 bytes of 0, int32.
Bytes DBFileHeaderBytes(std::int32_t type, const std::string& name, DBVersionNumbers version);

// ---- WAVE ----

// A RIFF WAVE file: a 16-byte PCM "fmt " chunk (block align and bytes per second from the channels,
// rate and bits) and the "data" chunk, padded to an even size.
Bytes WaveFile(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, const Bytes& data);
// A "fmt " chunk: format tag, channels, rate, bytes per second and block align (from the channels,
// rate and bits), bits, then any tail (a cbSize and extra bytes).
Bytes FormatChunk(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                  const Bytes& tail = {});
// One chunk: its id, size and data, with the pad byte after odd data.
Bytes RiffChunk(const std::string& id, const Bytes& data);
// 16-bit samples as the little-endian bytes of a "data" chunk.
Bytes Pcm16(const std::vector<std::int16_t>& samples);

// A two-pole resonator at a frequency and bandwidth (Hz) for a sample rate: y = a x + b y1 + c y2,
// unit gain at rest. The generators' formants and coloured noise.
struct Resonator {
  double a = 0, b = 0, c = 0, y1 = 0, y2 = 0;
  Resonator(double frequency, double bandwidth, double rate);
  double Step(double x) {
    const double y = a * x + b * y1 + c * y2;
    y2 = y1;
    y1 = y;
    return y;
  }
};

}  // namespace assetlib
