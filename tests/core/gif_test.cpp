// Tests of the GIF block readers: the header and its colour table from files the asset library writes,
// cut files, and each block reader taking exactly its block from one stream.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assetlib/assetlib.h"
#include "core/Gif.h"
#include "core/temp_folder.h"

namespace {

using assetlib::Bytes;
using assetlib::Rgb;

// Each test writes bytes to palette.gif in a temporary folder, reopens the file for binary reading
// and hands the one shared stream to the block readers. A later crt::getc then shows where a
// reader stopped. Open closes the previous stream before it rewrites the file, so a pointer kept
// from an earlier Open must not be used again. The header reader returns its number of table
// entries, the other record readers return 0, and all of them return -1 on failure. Buffers that
// the readers hand back are released by the tests with std::free.
class core_Gif : public ::testing::Test {
 protected:
  void TearDown() override {
    if (stream) crt::fclose(stream);
  }
  crt::FILE* Open(const Bytes& bytes) {
    if (stream) crt::fclose(stream);
    assetlib::WriteFile(folder.At("palette.gif"), bytes);
    stream = crt::fopen(folder.At("palette.gif").c_str(), "rb");
    return stream;
  }

  TempFolder folder;
  // Null until the first Open, and again if fopen fails, so that neither Open nor TearDown passes
  // a null pointer to fclose.
  crt::FILE* stream = nullptr;
};

// The three channels of an entry always differ, so swapped channels or shifted entries show up:
// colour 1 is (0x01, 0x5B, 0xFE). Indexes fit a byte up to n = 256.
std::vector<Rgb> Colors(int n) {
  std::vector<Rgb> colors;
  for (int i = 0; i < n; ++i) {
    colors.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i ^ 0x5A), static_cast<std::uint8_t>(~i)});
  }
  return colors;
}

TEST_F(core_Gif, HeaderGivesTheGlobalColourTable) {
  struct Case {
    int colors;
    int entries;
    std::uint8_t code;
  };
  // The table size is 2^(code + 1), so a colour count between two powers is rounded up: 3 colours
  // need 4 entries (code 1), 100 need 128 (code 6).
  const Case cases[] = {{256, 256, 7}, {2, 2, 0}, {3, 4, 1}, {16, 16, 3}, {100, 128, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colors);
    ASSERT_TRUE(Open(assetlib::GifFile(320, 200, Colors(c.colors), 5, "87a")));
    GifHeader header;
    ASSERT_EQ(ReadGifHeader(&header, stream), c.entries);
    EXPECT_EQ(std::string(header.aSignature, 3), "GIF");
    EXPECT_EQ(std::string(header.aVersion, 3), "87a");
    EXPECT_EQ(header.nScreenWidth, 320);
    EXPECT_EQ(header.nScreenHeight, 200);
    // The mask keeps bit 7, which says that a table follows, and the three low bits with its size
    // code. The remaining flag bits are not compared.
    EXPECT_EQ(header.nFlags & 0x87, 0x80 | c.code);
    EXPECT_EQ(header.nBackground, 5);
    EXPECT_EQ(header.nAspectRatio, 0);
    // Only the colours supplied are compared; the padding entries, such as entry 3 of the 3-colour
    // case, are left unchecked.
    for (int i = 0; i < c.colors; ++i) {
      ASSERT_EQ(header.aColorTable[i][0], i) << i;
      ASSERT_EQ(header.aColorTable[i][1], i ^ 0x5A) << i;
      ASSERT_EQ(header.aColorTable[i][2], static_cast<std::uint8_t>(~i)) << i;
    }
    // With 100 colours the reader must consume 128 * 3 = 384 table bytes, padding included, to
    // arrive here.
    EXPECT_EQ(crt::getc(stream), 0x3B) << "the trailer comes next";
  }
}

TEST_F(core_Gif, HeaderWithoutATableLeavesTheTableAlone) {
  ASSERT_TRUE(Open(assetlib::GifFile(1, 1, {})));
  GifHeader header;
  // The fill pattern makes an untouched table recognisable, while the width check below proves
  // that the fixed fields were still written.
  std::memset(&header, 0xAB, sizeof header);
  EXPECT_EQ(ReadGifHeader(&header, stream), 0);
  EXPECT_EQ(header.nScreenWidth, 1);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(header.aColorTable[i][1], 0xAB) << i;
}

TEST_F(core_Gif, ACutHeaderFailsAndLeavesTheRecordAsItWas) {
  // Without the check a cut file would pass with end-of-file bytes (255) in its colour table.
  const Bytes full = assetlib::GifFile(64, 64, Colors(256));
  // 6 bytes of signature and version plus 7 of screen description, then 256 three-byte colours:
  // 781 in all.
  const std::size_t header = 13 + 3 * 256;
  // Every cut from 0 to 20 bytes is tried, which covers the fixed part and the start of the table;
  // after that steps of 97 sample the table, the last at 699.
  for (std::size_t n = 0; n < header; n += (n < 20 ? 1 : 97)) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(Open(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n))));
    GifHeader record;
    std::memset(&record, 0x11, sizeof record);
    EXPECT_EQ(ReadGifHeader(&record, stream), -1);
    // Two fill bytes seen as one 16-bit field. Even a cut deep in the table, long after the width
    // was read, must not store a partial header.
    EXPECT_EQ(record.nScreenWidth, 0x1111);
    EXPECT_EQ(record.aColorTable[255][2], 0x11);
  }
  ASSERT_TRUE(Open(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(header))));
  GifHeader record;
  EXPECT_EQ(ReadGifHeader(&record, stream), 256) << "the trailer is not part of the header";
  EXPECT_EQ(ReadGifHeader(&record, nullptr), -1);
  EXPECT_EQ(ReadGifHeader(nullptr, stream), -1);
}

TEST_F(core_Gif, CommentSubBlocksKeepTheirLengthsAndTerminator) {
  ASSERT_TRUE(Open(assetlib::GifSubBlocks({{'a', 'b', 'c'}, {'d', 'e'}})));
  GifComment comment{nullptr};
  ASSERT_EQ(ReadGifComment(&comment, stream), 0);
  ASSERT_NE(comment.pData, nullptr);
  // The buffer comes without a separate size. Its length bytes and the final 0 are what let a
  // caller walk it: 1 + 3 + 1 + 2 + 1 = 8 bytes.
  EXPECT_EQ(Bytes(comment.pData, comment.pData + 8), (Bytes{3, 'a', 'b', 'c', 2, 'd', 'e', 0}));
  std::free(comment.pData);

  // A long chain grows the buffer; a chain cut anywhere (no terminator) fails, never loops.
  const Bytes longChain = assetlib::GifSubBlocks({Bytes(3000, 'x')});
  // A length byte holds at most 255, so 3000 data bytes need at least 12 sub-blocks.
  ASSERT_TRUE(Open(longChain));
  std::uint8_t* data = ReadGifSubBlocks(stream);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(Bytes(data, data + longChain.size()), longChain);
  std::free(data);
  // The cuts leave no length byte, a length without data, a full first sub-block one byte short,
  // that sub-block without a successor, and a chain lacking just its terminator.
  for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{255}, std::size_t{256}, longChain.size() - 1}) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(Open(Bytes(longChain.begin(), longChain.begin() + static_cast<std::ptrdiff_t>(n))));
    EXPECT_EQ(ReadGifSubBlocks(stream), nullptr);
    // The first reader has used up the stream, so the same cut is opened afresh for the second.
    ASSERT_TRUE(Open(Bytes(longChain.begin(), longChain.begin() + static_cast<std::ptrdiff_t>(n))));
    GifComment cut{nullptr};
    EXPECT_EQ(ReadGifComment(&cut, stream), -1);
    EXPECT_EQ(cut.pData, nullptr);
  }
}

TEST_F(core_Gif, EachBlockReaderTakesExactlyItsBlock) {
  Bytes file = assetlib::GifFile(16, 8, Colors(4));
  file.pop_back();  // the blocks go before the trailer
  // Graphic control: size 4, flags, delay 0x0102, transparent 7, terminator.
  file.insert(file.end(), {0x21, 0xF9, 4, 0x05, 0x02, 0x01, 7, 0});
  // Plain text: size 12, grid 1,2,3,4, cells 8x9, colours 10 and 11, one sub-block.
  file.insert(file.end(), {0x21, 0x01, 12, 1, 0, 2, 0, 3, 0, 4, 0, 8, 9, 10, 11, 2, 'h', 'i', 0});
  // Application: size 11, identifier, authentication, one sub-block.
  file.insert(file.end(), {0x21, 0xFF, 11, 'Z', 'E', 'N', 'T', 'R', 'I', 'K', '!', '1', '.', '0', 1, 42, 0});
  // Image descriptor with a local table of 2 entries.
  file.insert(file.end(), {0x2C, 1, 0, 2, 0, 0x10, 0, 0x08, 0, 0x80, 9, 8, 7, 6, 5, 4, 0x3B});
  ASSERT_TRUE(Open(file));

  GifHeader header;
  ASSERT_EQ(ReadGifHeader(&header, stream), 4);
  // The test itself takes the introducer and the label; the extension readers start at the block
  // size byte that follows them.
  ASSERT_EQ(crt::getc(stream), 0x21);
  ASSERT_EQ(crt::getc(stream), 0xF9);
  GifGraphicControl control;
  ASSERT_EQ(ReadGifGraphicControl(&control, stream), 0);
  EXPECT_EQ(control.nBlockSize, 4);
  EXPECT_EQ(control.nFlags, 5);
  // Stored low byte first: 0x02, 0x01 reads as 0x0102.
  EXPECT_EQ(control.nDelayTime, 0x0102);
  EXPECT_EQ(control.nTransparentIndex, 7);

  ASSERT_EQ(crt::getc(stream), 0x21);
  ASSERT_EQ(crt::getc(stream), 0x01);
  GifPlainText text;
  ASSERT_EQ(ReadGifPlainText(&text, stream), 0);
  EXPECT_EQ(text.nBlockSize, 12);
  EXPECT_EQ(text.nLeft, 1);
  EXPECT_EQ(text.nTop, 2);
  EXPECT_EQ(text.nWidth, 3);
  EXPECT_EQ(text.nHeight, 4);
  EXPECT_EQ(text.nCellWidth, 8);
  EXPECT_EQ(text.nCellHeight, 9);
  EXPECT_EQ(text.nForeground, 10);
  EXPECT_EQ(text.nBackground, 11);
  EXPECT_EQ(Bytes(text.pText, text.pText + 4), (Bytes{2, 'h', 'i', 0}));
  std::free(text.pText);

  ASSERT_EQ(crt::getc(stream), 0x21);
  ASSERT_EQ(crt::getc(stream), 0xFF);
  GifApplication application;
  ASSERT_EQ(ReadGifApplication(&application, stream), 0);
  EXPECT_EQ(application.nBlockSize, 11);
  // The file stores 8 + 3 characters without a terminating zero, so both strings are built with
  // explicit lengths.
  EXPECT_EQ(std::string(application.aIdentifier, 8), "ZENTRIK!");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(application.aAuthentication), 3), "1.0");
  EXPECT_EQ(Bytes(application.pData, application.pData + 3), (Bytes{1, 42, 0}));
  std::free(application.pData);

  ASSERT_EQ(crt::getc(stream), 0x2C);
  GifImageDescriptor image;
  ASSERT_EQ(ReadGifImageDescriptor(&image, stream), 0);
  EXPECT_EQ(image.nLeft, 1);
  EXPECT_EQ(image.nTop, 2);
  EXPECT_EQ(image.nWidth, 16);
  EXPECT_EQ(image.nHeight, 8);
  // Bit 7 announces a local table and size code 0 makes it 2 entries, so 6 colour bytes belong to
  // this block and the trailer must follow them.
  EXPECT_EQ(image.nFlags, 0x80);
  EXPECT_EQ(image.aColorTable[0][0], 9);
  EXPECT_EQ(image.aColorTable[1][2], 4);
  EXPECT_EQ(crt::getc(stream), 0x3B);

  // At the end of the stream every reader fails.
  EXPECT_EQ(ReadGifGraphicControl(&control, stream), -1);
  EXPECT_EQ(ReadGifPlainText(&text, stream), -1);
  EXPECT_EQ(ReadGifApplication(&application, stream), -1);
  EXPECT_EQ(ReadGifImageDescriptor(&image, stream), -1);
  EXPECT_EQ(control.nDelayTime, 0x0102) << "a failed read leaves the record";
}

}  // namespace
