// Tests of the picture readers: every BMP form and QVX1 written by the asset library, a table of broken
// files, and the LZSS decoder against the library's encoder and hand-made streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "assetlib/assetlib.h"
#include "core/Bitmap.h"
#include "core/BufFile.h"
#include "core/temp_folder.h"
#include "platform/platform.h"

namespace {

using assetlib::Bytes;
using assetlib::BmpForm;
using assetlib::Dib;
using assetlib::Rgb;

// Entry i is red i, green 255 - i, blue i * 7 modulo 256, so entry 100 is (100, 155, 188). The
// three channels follow different rules, which lets a reader that swaps or shifts them show up in
// a comparison.
std::vector<Rgb> Palette(int n) {
  std::vector<Rgb> palette;
  for (int i = 0; i < n; ++i) {
    palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                       static_cast<std::uint8_t>(i * 7)});
  }
  return palette;
}

// The fixed seed makes mt19937 give the same bytes on every run, so a failing case can be
// repeated. Values span the whole byte range even where a test pairs them with a smaller palette.
Bytes Indices(int n, unsigned seed) {
  std::mt19937 random(seed);
  Bytes pixels(static_cast<std::size_t>(n));
  for (auto& p : pixels) p = static_cast<std::uint8_t>(random());
  return pixels;
}

// What a reader hands back for dib: the header with colours used and image size filled in.
Bytes ExpectedBlock(Dib dib) {
  // Zero colours used stands for a full table at 8 bits or fewer: 8 bits gives 256. Deeper pixels
  // have no implied table, so their zero stays.
  if (dib.info.colorsUsed == 0 && dib.info.bitCount <= 8) dib.info.colorsUsed = 1u << dib.info.bitCount;
  if (dib.info.imageSize == 0) dib.info.imageSize = static_cast<std::uint32_t>(dib.bits.size());
  return assetlib::DibBlock(dib);
}

// Copies header, colour table and pixels as one run of bytes. The end is found from biSizeImage,
// so the block must already carry its real image size; a zero there would leave the pixels out of
// the comparison.
Bytes BlockBytes(BITMAPINFOHEADER* block) {
  const std::uint8_t* begin = reinterpret_cast<const std::uint8_t*>(block);
  const std::uint8_t* end = BitmapPixels(block) + block->biSizeImage;
  return Bytes(begin, end);
}

class core_Bitmap : public ::testing::Test {
 protected:
  // The recorded message boxes outlive a single test, so they are cleared first; otherwise a check
  // for an empty list could fail on another test's message.
  void SetUp() override { platform::ClearMessageBoxes(); }

  // Sends the bytes through a real file, so the open and read paths run too. The result is empty
  // when the reader refuses, and callers must check it before using it.
  BitmapBlock Load(const Bytes& bytes) {
    assetlib::WriteFile(folder.At("picture.bmp"), bytes);
    return LoadBitmapFile(folder.At("picture.bmp").c_str());
  }

  TempFolder folder;
};

TEST_F(core_Bitmap, LoadsEveryFormIntoTheSameBlock) {
  // 5 pixels wide: rows of 8-bit pixels carry 3 bytes of padding.
  const Dib full = assetlib::MakeDib8(5, 3, Palette(256), Indices(15, 1));
  // Sixteen colours at 8 bits per pixel: the pixel bytes may still be above 15, and the reader is
  // expected to hand them back unchanged.
  const Dib small = assetlib::MakeDib8(5, 3, Palette(16), Indices(15, 2));
  Dib later = full;  // a later header version, longer than 40 bytes
  later.info.size = 124;
  Dib topDown = full;
  // A negative height marks rows stored from the top down. The expected block keeps the -3, so the
  // reader must neither flip the rows nor change the sign.
  topDown.info.height = -3;
  struct Case {
    const char* name;
    Dib dib;
    BmpForm form;
    // Extra bytes before the pixels; with 6 the reader must follow the pixel offset in the file
    // header instead of assuming the pixels come straight after the table.
    std::uint32_t gap;
    bool core;
  };
  const Case cases[] = {
      {"file header", full, BmpForm::File, 0, false},
      {"no file header", full, BmpForm::Bare, 0, false},
      {"core header", full, BmpForm::Core, 0, true},
      {"bare core header", full, BmpForm::CoreBare, 0, true},
      {"pixels at a later offset", full, BmpForm::File, 6, false},
      {"16 colours used", small, BmpForm::File, 0, false},
      {"16 colours, no file header", small, BmpForm::Bare, 0, false},
      {"124-byte header", later, BmpForm::File, 0, false},
      {"124-byte header, no file header", later, BmpForm::Bare, 0, false},
      {"top-down rows", topDown, BmpForm::File, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BitmapBlock block = Load(assetlib::BmpFile(c.dib, c.form, c.gap));
    ASSERT_TRUE(block);
    Dib expected = c.dib;
    // Whatever header the file had, 12, 40 or 124 bytes, the block handed back starts with a
    // 40-byte one.
    expected.info.size = 40;
    // A core header has no colours-used field: the table is always 2^bits entries.
    if (c.core) expected.info.colorsUsed = 0, expected.info.imageSize = 0;
    // ExpectedBlock fills the zeros back in. For the 5x3 picture the colours become 256 and the
    // image size 24, which is three rows of 8 bytes.
    EXPECT_EQ(BlockBytes(block.get()), ExpectedBlock(expected));
  }
  EXPECT_TRUE(platform::MessageBoxes().empty());
}

// A core header's table has three bytes per colour, while the block holds four-byte RGBQUADs.
// Checking first, middle and last entries catches a stride mistake that grows along the table.
TEST_F(core_Bitmap, CoreHeaderTableIsWidenedToQuadsWithAZeroFourthByte) {
  const Dib dib = assetlib::MakeDib8(2, 2, Palette(256), {1, 2, 3, 4});
  BitmapBlock block = Load(assetlib::BmpFile(dib, BmpForm::Core));
  ASSERT_TRUE(block);
  EXPECT_EQ(block->biSize, 40u);
  EXPECT_EQ(block->biClrUsed, 256u);
  const RGBQUAD* table = BitmapColorTable(block.get());
  for (int i : {0, 1, 128, 255}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(table[i].rgbRed, i);
    EXPECT_EQ(table[i].rgbGreen, 255 - i);
    // The product is cut to a byte just as in Palette: entry 255 gives 1785, which is 249 modulo
    // 256.
    EXPECT_EQ(table[i].rgbBlue, static_cast<std::uint8_t>(i * 7));
    EXPECT_EQ(table[i].rgbReserved, 0);
  }
}

TEST_F(core_Bitmap, ImageSizeZeroIsWorkedOutFromTheSides) {
  struct Case {
    int bits, width, height;
    std::uint32_t size;
  };
  // Rows are rounded up to 4 bytes. At 1 bit, 33 pixels need 33 bits, so 8 bytes a row and 16 for
  // two rows; at 24 bits, 3 pixels need 9 bytes, so 12 a row and 24 in all.
  const Case cases[] = {{24, 3, 2, 24}, {8, 5, 3, 24}, {1, 33, 2, 16}, {4, 3, 1, 4}, {32, 1, 1, 4}, {16, 3, 2, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + " bits " + std::to_string(c.width) + "x" + std::to_string(c.height));
    Dib dib;
    dib.info.width = c.width;
    dib.info.height = c.height;
    dib.info.bitCount = static_cast<std::uint16_t>(c.bits);
    // The bytes serve as raw pixel data at any depth, and their number is the expected size. The
    // header's image size is not set, so the reader has to work it out.
    dib.bits = Indices(static_cast<int>(c.size), 3);
    // Only depths up to 8 bits have a colour table here: 2 entries for 1 bit, 16 for 4 and 256 for
    // 8.
    if (c.bits <= 8) dib.palette = Palette(1 << c.bits);
    BitmapBlock block = Load(assetlib::BmpFile(dib, BmpForm::File));
    ASSERT_TRUE(block);
    EXPECT_EQ(block->biSizeImage, c.size);
    EXPECT_EQ(Bytes(BitmapPixels(block.get()), BitmapPixels(block.get()) + c.size), dib.bits);
  }
}

TEST_F(core_Bitmap, RefusesBrokenBmpsWithoutReadingPastThem) {
  const Dib good = assetlib::MakeDib8(4, 4, Palette(256), Indices(16, 4));
  const Bytes goodFile = assetlib::BmpFile(good, BmpForm::File);
  // The unchanged file has to load first; otherwise the refusals below would say nothing about the
  // one thing each case breaks.
  ASSERT_TRUE(Load(goodFile));
  // Works on a copy of the good picture, so each case carries just its own change and the cases do
  // not affect each other.
  auto with = [&good](auto change, BmpForm form = BmpForm::File) {
    Dib dib = good;
    change(dib.info);
    return assetlib::BmpFile(dib, form);
  };
  auto cut = [&goodFile](std::size_t n) { return Bytes(goodFile.begin(), goodFile.begin() + n); };
  // Overwrites the pixel offset, the four bytes at position 10 of the file header, lowest byte
  // first: 0xFFFFFFF0 is stored as F0 FF FF FF.
  auto offset = [&goodFile](std::uint32_t at) {
    Bytes bytes = goodFile;
    for (int i = 0; i < 4; ++i) bytes[10 + i] = static_cast<std::uint8_t>(at >> (8 * i));
    return bytes;
  };
  using Info = assetlib::BmpInfo;
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // Several values sit one step past a limit or invite wrap-around. An image size of 15 is one
  // short of the 16 bytes a 4x4 picture needs. 0x40000001 colours times 4 bytes is 0x100000004,
  // which in 32 bits becomes 4 and would look like a tiny table. INT32_MIN has no positive
  // counterpart in 32 bits, so a reader cannot simply negate the height.
  const Case cases[] = {
      {"empty file", {}},
      {"shorter than a file header", cut(13)},
      {"cut in the information header", cut(30)},
      {"cut in the colour table", cut(14 + 40 + 500)},
      {"cut in the pixels", cut(goodFile.size() - 1)},
      {"pixel offset past the end", offset(static_cast<std::uint32_t>(goodFile.size()))},
      {"pixel offset far past the end", offset(0xFFFFFFF0u)},
      {"width 0", with([](Info& i) { i.width = 0; })},
      {"negative width", with([](Info& i) { i.width = -4; })},
      {"width beyond the limit", with([](Info& i) { i.width = kMaxBitmapSide + 1; })},
      {"height 0", with([](Info& i) { i.height = 0; })},
      {"height beyond the limit", with([](Info& i) { i.height = -kMaxBitmapSide - 1; })},
      {"most negative height", with([](Info& i) { i.height = INT32_MIN; })},
      {"bit count 0", with([](Info& i) { i.bitCount = 0; })},
      {"bit count 7", with([](Info& i) { i.bitCount = 7; })},
      {"bit count 64", with([](Info& i) { i.bitCount = 64; })},
      {"RLE8", with([](Info& i) { i.compression = 1; })},
      {"bit fields", with([](Info& i) { i.compression = 3; })},
      {"257 colours for 8 bits", with([](Info& i) { i.colorsUsed = 257; })},
      {"colours that overflow four times", with([](Info& i) { i.colorsUsed = 0x40000001u; })},
      {"image size below what the sides need", with([](Info& i) { i.imageSize = 15; })},
      {"image size beyond the file", with([](Info& i) { i.imageSize = 0xFFFFFFF0u; })},
      {"sides whose product overflows", with([](Info& i) {
         // Both sides are at the limit and not beyond it, so the checks on single sides let them
         // through; the size worked out from both has to be held against the file without
         // wrapping.
         i.width = kMaxBitmapSide;
         i.height = kMaxBitmapSide;
         i.bitCount = 32;
       })},
      {"header size 0", with([](Info& i) { i.size = 0; })},
      {"header size 13", with([](Info& i) { i.size = 13; })},
      {"header size 39", with([](Info& i) { i.size = 39; })},
      {"header size 4096", with([](Info& i) { i.size = 4096; })},
      {"bare header, width 0", with([](Info& i) { i.width = 0; }, BmpForm::Bare)},
      {"core header, bit count 9", with([](Info& i) { i.bitCount = 9; }, BmpForm::Core)},
      {"core header, width 0", with([](Info& i) { i.width = 0; }, BmpForm::CoreBare)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Load(c.bytes));
  }
  // A missing file and a null path give the same empty result as a broken picture.
  EXPECT_FALSE(LoadBitmapFile(folder.At("missing.bmp").c_str()));
  EXPECT_FALSE(LoadBitmapFile(nullptr));
  EXPECT_TRUE(platform::MessageBoxes().empty()) << "the callers report";
}

TEST_F(core_Bitmap, ReadBmpFileLeavesTheFileAtThePixelsOrClosesIt) {
  const Dib dib = assetlib::MakeDib8(4, 1, Palette(2), {9, 8, 7, 6});
  // The gap of 10 bytes separates the table from the pixels, so the position is right only if
  // ReadBmpFile follows the stored offset.
  assetlib::WriteFile(folder.At("gap.bmp"), assetlib::BmpFile(dib, BmpForm::File, 10));
  CBufFile file;
  ASSERT_TRUE(file.Open(folder.At("gap.bmp").c_str(), 1));
  BitmapBlock block = ReadBmpFile(file);
  ASSERT_TRUE(block);
  EXPECT_EQ(block->biClrUsed, 2u);
  std::uint8_t pixels[4] = {};
  // The pixels are read from the file here, as a caller of ReadBmpFile would do, starting from the
  // position it left.
  EXPECT_EQ(file.Read(pixels, 4), 4);
  EXPECT_EQ(Bytes(pixels, pixels + 4), (Bytes{9, 8, 7, 6}));

  // Twenty bytes of B do not begin with BM, and read as a bare header they give a size of
  // 0x42424242, so no accepted form fits.
  assetlib::WriteFile(folder.At("short.bmp"), Bytes(20, 'B'));
  ASSERT_TRUE(file.Open(folder.At("short.bmp").c_str(), 1));
  EXPECT_FALSE(ReadBmpFile(file));
  // On failure the reader closes the caller's file, so a caller must not go on reading from it or
  // expect a later Close to succeed.
  EXPECT_FALSE(file.IsOpen());
}

TEST_F(core_Bitmap, LoadsQvx1PicturesMadeByTheEncoder) {
  Bytes runs(64 * 64);
  // Runs of 300 equal bytes, valued 0 to 13, are longer than the 255 bytes one copy can give, so a
  // run needs more than one item.
  for (std::size_t i = 0; i < runs.size(); ++i) runs[i] = static_cast<std::uint8_t>(i / 300);
  struct Case {
    const char* name;
    Dib dib;
    assetlib::LzssOptions options;
  };
  const Case cases[] = {
      {"noise", assetlib::MakeDib8(61, 47, Palette(256), Indices(61 * 47, 5)), {}},
      {"runs", assetlib::MakeDib8(64, 64, Palette(256), runs), {}},
      {"no-ops and another end byte", assetlib::MakeDib8(33, 20, Palette(100), Indices(660, 6)), {256, 5, 240}},
      {"24 bits", assetlib::MakeDib24(7, 5, std::vector<Rgb>(35, Rgb{1, 2, 3})), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The filled-in block is both what gets packed and what must come back, so the reader has to
    // return the unpacked bytes unaltered.
    const Bytes block = ExpectedBlock(c.dib);
    // Load still names the file picture.bmp, so the reader must recognise QVX1 by its content and
    // not by the file ending.
    BitmapBlock loaded = Load(assetlib::Qvx1File(block, c.options));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(BlockBytes(loaded.get()), block);
  }
}

TEST_F(core_Bitmap, RefusesBrokenQvx1Files) {
  const Bytes block = ExpectedBlock(assetlib::MakeDib8(8, 8, Palette(256), Indices(64, 7)));
  const Bytes stream = assetlib::LzssEncode(block);
  // Size and stream are given separately, so a case can announce a size that the stream does not
  // match.
  auto file = [](std::int32_t size, const Bytes& body) {
    Bytes out;
    assetlib::PutText(out, "QVX1");
    assetlib::PutI32(out, size);
    out.insert(out.end(), body.begin(), body.end());
    return out;
  };
  // The block is changed before it is packed. The stream itself stays sound, and only the check of
  // the unpacked header can refuse the file.
  auto packed = [](Bytes b, auto change) {
    change(b);
    return assetlib::LzssEncode(b);
  };
  // Offsets are those of the 40-byte information header: 0 is its size, 4 the width, 16 the
  // compression and 20 the image size.
  auto put32 = [](Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  const auto size = static_cast<std::int32_t>(block.size());
  ASSERT_TRUE(Load(file(size, stream)));
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // The factor 82 is the best packing possible: a flag word and sixteen 3-byte copies of 255 bytes
  // turn 50 bytes into 4080, or 81.6 for one. The announced size must match exactly, so one more
  // and one less are both refused. Dropping the last 3 bytes removes the end token, and an image
  // size of 65 is one more than the 64 pixel bytes present.
  const Case cases[] = {
      {"magic only", {'Q', 'V', 'X', '1'}},
      {"no stream", file(size, {})},
      {"negative size", file(-1, stream)},
      {"size 0", file(0, stream)},
      {"smaller than a header", file(39, stream)},
      {"beyond the limit", file(static_cast<std::int32_t>(kMaxBitmapBlock + 1), stream)},
      {"more than the stream can unpack to", file(static_cast<std::int32_t>(stream.size() * 82 + 1), stream)},
      {"stream unpacks to less than announced", file(size + 1, stream)},
      {"stream unpacks to more than announced", file(size - 1, stream)},
      {"stream cut short", file(size, Bytes(stream.begin(), stream.end() - 3))},
      {"unpacked header of 12 bytes", file(size, packed(block, [&](Bytes& b) { put32(b, 0, 12); }))},
      {"unpacked width 0", file(size, packed(block, [&](Bytes& b) { put32(b, 4, 0); }))},
      {"unpacked bit fields", file(size, packed(block, [&](Bytes& b) { put32(b, 16, 3); }))},
      {"unpacked image size beyond the block", file(size, packed(block, [&](Bytes& b) { put32(b, 20, 65); }))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Load(c.bytes));
  }
}

// ---- LzssDecode ----

struct MemorySource {
  // Not owned: the stream must outlive the source that points to it.
  const Bytes* data;
  std::size_t pos = 0;
  int chunk = 1 << 30;  // most bytes one call delivers
  int calls = 0;
};

// The read callback for LzssDecode. It delivers at most chunk bytes a call, so a short count does
// not mean the end; only 0 does, once pos has reached the size of the data.
int ReadMemory(void* buffer, int count, void* context) {
  auto* source = static_cast<MemorySource*>(context);
  ++source->calls;
  std::size_t n = std::min<std::size_t>({static_cast<std::size_t>(count), static_cast<std::size_t>(source->chunk),
                                         source->data->size() - source->pos});
  // Skipped at the end of the data, since an empty vector may give a null pointer, which memcpy
  // must not get.
  if (n > 0) std::memcpy(buffer, source->data->data() + source->pos, n);
  source->pos += n;
  return static_cast<int>(n);
}

struct Decoded {
  int result;
  Bytes out;
};

// Runs the decoder over a stream in memory and returns its result with the bytes it produced. A
// failure, -1, comes back with empty output, so callers checking bad streams look at the result
// alone.
Decoded Decode(const Bytes& stream, int outSize, int chunk = 1 << 30, int inSize = kLzssInputBuffer) {
  MemorySource source{&stream};
  source.chunk = chunk;
  // Sixteen spare bytes of 0xCD follow the output. The decoder is told only outSize, so any change
  // in them means it wrote too far.
  Decoded d{0, Bytes(static_cast<std::size_t>(outSize) + 16, 0xCD)};
  std::vector<std::uint8_t> in(static_cast<std::size_t>(inSize));
  d.result = LzssDecode(ReadMemory, &source, d.out.data(), outSize, in.data(), inSize);
  EXPECT_TRUE(std::all_of(d.out.begin() + outSize, d.out.end(), [](std::uint8_t b) { return b == 0xCD; }))
      << "written past the output";
  d.out.resize(d.result > 0 ? static_cast<std::size_t>(d.result) : 0);
  return d;
}

TEST(core_Lzss, RoundTripsTheEncoderOverInputsOfEveryKind) {
  std::mt19937 random(11);
  Bytes noise(20000);
  for (auto& b : noise) b = static_cast<std::uint8_t>(random());
  Bytes text;
  // The number repeats every 37 phrases, which is 397 bytes, well within the largest distance of
  // 4095, so most of the text can be packed as copies.
  for (int i = 0; i < 3000; ++i) assetlib::PutText(text, "the Rok " + std::to_string(i % 37) + " ");
  Bytes runs;
  // Run lengths go from 1 up to at most 600: the first is 1, the second 38, the seventeenth 593.
  // Short runs and runs needing several copies thus follow one another.
  for (int i = 0; i < 200; ++i) runs.insert(runs.end(), static_cast<std::size_t>(1 + (i * 37) % 600), static_cast<std::uint8_t>(i));
  struct Case {
    const char* name;
    Bytes data;
    assetlib::LzssOptions options;
    int chunk;
  };
  const Case cases[] = {
      {"empty", {}, {}, 1 << 30},
      {"one byte", {42}, {}, 1 << 30},
      {"noise, tokens across every refill", noise, {}, 1 << 30},
      {"noise through a source of 7-byte reads", noise, {}, 7},
      {"text", text, {}, 1 << 30},
      {"runs longer than one copy", runs, {}, 1 << 30},
      {"runs with no-ops", runs, {256, 3, 255}, 1000},
      {"text ended by 238", text, {256, 0, 238}, 1 << 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes stream = assetlib::LzssEncode(c.data, c.options);
    // The output has exactly the size of the data, so the end token must still be accepted when no
    // room is left.
    Decoded d = Decode(stream, static_cast<int>(c.data.size()), c.chunk);
    EXPECT_EQ(d.result, static_cast<int>(c.data.size()));
    EXPECT_TRUE(d.out == c.data);
  }
}

TEST(core_Lzss, DecodesEachKindOfItem) {
  using assetlib::LzssStream;
  Bytes sixteen;
  LzssStream literals;
  // One flag word covers sixteen items, so the seventeenth literal needs a second word. The
  // expected bytes are therefore 'a' to 'q', seventeen in all.
  for (int i = 0; i < 17; ++i) {
    literals.Literal(static_cast<std::uint8_t>('a' + i));
    sixteen.push_back(static_cast<std::uint8_t>('a' + i));
  }
  literals.End();
  ASSERT_EQ(literals.Data()[0], 0) << "a flag word of 0";
  ASSERT_EQ(literals.Data()[1], 0);
  struct Case {
    const char* name;
    Bytes stream;
    Bytes expected;
  };
  // A copy's length is its code plus 3, so code 14 gives 17. Code 15 takes an extra byte and gives
  // 18 plus that byte: 237 makes 255. Extra byte 254 copies nothing, while 238 and 255 end the
  // stream, and the h after them must not appear. Where the distance is below the length the copy
  // reads bytes it has just written, so it must run forward byte by byte: x, y and Copy(2, 5) give
  // xyxyxyx.
  const Case cases[] = {
      {"sixteen literals, then the next group", literals.Data(), sixteen},
      {"distance 1, length 5 after a", LzssStream().Literal('a').Copy(1, 5).End().Data(), Bytes(6, 'a')},
      {"distance below the length repeats", LzssStream().Literal('x').Literal('y').Copy(2, 5).End().Data(),
       Bytes{'x', 'y', 'x', 'y', 'x', 'y', 'x'}},
      {"length 17: code 14", LzssStream().Literal('b').Copy(1, 17).End().Data(), Bytes(18, 'b')},
      {"code 15, extra 0: 18 bytes", LzssStream().Literal('c').Copy(1, 18).End().Data(), Bytes(19, 'c')},
      {"code 15, extra 237: 255 bytes", LzssStream().Literal('d').Copy(1, 255).End().Data(), Bytes(256, 'd')},
      {"254 copies nothing and decoding goes on", LzssStream().Literal('e').NoOp().Literal('f').End().Data(),
       Bytes{'e', 'f'}},
      {"255 ends", LzssStream().Literal('g').End(255).Literal('h').End().Data(), Bytes{'g'}},
      {"238 ends", LzssStream().Literal('g').End(238).Literal('h').End().Data(), Bytes{'g'}},
      {"distance 4095", [] {
         // 4095 is the largest distance that fits the 12 bits above the length code. After 4095
         // literals it reaches back to the very first byte, so the copy yields 0, 1, 2.
         LzssStream s;
         for (int i = 0; i < 4095; ++i) s.Literal(static_cast<std::uint8_t>(i % 251));
         return s.Copy(4095, 3).End().Data();
       }(), [] {
         Bytes b;
         for (int i = 0; i < 4095; ++i) b.push_back(static_cast<std::uint8_t>(i % 251));
         b.insert(b.end(), {0, 1, 2});
         return b;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 5000 exceeds the longest expected output, 4098 bytes, so decoding must stop at the end token
    // and not for lack of room.
    Decoded d = Decode(c.stream, 5000);
    EXPECT_EQ(d.result, static_cast<int>(c.expected.size()));
    EXPECT_TRUE(d.out == c.expected);
  }
}

TEST(core_Lzss, FailsOnBadOrMissingInput) {
  using assetlib::LzssStream;
  struct Case {
    const char* name;
    Bytes stream;
    int outSize;
  };
  // The limits are missed narrowly: distance 2 with one byte written points one before the start,
  // and one literal plus a copy of 10 needs 11 bytes where 10 are allowed. Token 0x001F is
  // distance 1 with code 15, whose extra byte never comes.
  const Case cases[] = {
      {"no input", {}, 100},
      {"no end token", LzssStream().Literal('a').Literal('b').Data(), 100},
      {"a flag word only", Bytes{0, 0}, 100},
      {"a reference before the start", LzssStream().Literal('a').Copy(2, 3).End().Data(), 100},
      {"a reference in an empty output", LzssStream().Copy(1, 3).End().Data(), 100},
      {"distance 0", LzssStream().Literal('a').Copy(0, 3).End().Data(), 100},
      {"a literal past the output", LzssStream().Literal('a').Literal('b').End().Data(), 1},
      {"a copy past the output", LzssStream().Literal('a').Copy(1, 10).End().Data(), 10},
      {"code 15 without its extra byte", LzssStream().Literal('a').Token(0x001F).Data(), 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decode(c.stream, c.outSize).result, -1);
  }

  // Every prefix of a good stream ends before its end token.
  std::mt19937 random(12);
  Bytes data(3000);
  // In every 97 bytes the first 50 are random and the other 47 repeat with period 5, so the stream
  // mixes literals with copies and can be cut inside either.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i % 97 < 50 ? random() : i % 5);
  const Bytes stream = assetlib::LzssEncode(data);
  // The step grows with n: each length up to 64 is tried, then every second one, from 128 every
  // third. The whole stream is left out because it does have its end token.
  for (std::size_t n = 0; n < stream.size(); n += 1 + n / 64) {
    SCOPED_TRACE(n);
    ASSERT_EQ(Decode(Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(n)), 3000).result, -1);
  }
  EXPECT_EQ(Decode(stream, 3000, 1 << 30, 100).result, -1) << "an input buffer too small for a group";
}

}  // namespace
