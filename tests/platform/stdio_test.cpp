// Tests of the run time's buffered streams: modes and path mapping, short reads, errors, seeking with
// buffered and pushed-back bytes, writing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/temp_folder.h"
#include "platform/crt.h"
#include "platform/winbase.h"

namespace fs = std::filesystem;

namespace {

// Exercises the crt stream calls on real files in a temporary folder, and lstrcpynA at the end. A
// read test puts a file in place with Put and compares what the stream returns with those bytes.
// The write test closes its stream and then reads the file back through Contents. Data from
// Pattern is long enough to take reads and writes past the stream's buffer, and feof and ferror
// are checked separately to tell the end of a file from a failure.
class crt_Stdio : public ::testing::Test {
 protected:
  std::string At(const std::string& relative) const { return temp.At(relative); }
  void Put(const std::string& relative, const std::string& bytes) const { temp.Write(relative, bytes); }
  std::string Contents(const std::string& relative) const { return temp.Read(relative); }

  TempFolder temp;
  // Initialized from temp, so it has to stay declared below it.
  const fs::path& root = temp.Root();
};

// Bytes that differ from their neighbours, so a misplaced buffer shows.
std::string Pattern(std::size_t n) {
  std::string s(n, '\0');
  // i * 7 alone would repeat every 256 bytes, and the i / 251 part breaks that up: byte 0 is 0,
  // but byte 256 is (1792 + 1) & 0xFF = 1.
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

TEST_F(crt_Stdio, OpensOnlyItsModesAndMapsGamePaths) {
  Put("AnimData/HitAnims.lst", "x");
  // Backslashes and letter case differ from the name on disk, and fopen must still find the file.
  std::string game = root.string() + "\\animdata\\hitanims.LST";
  crt::FILE* f = crt::fopen(game.c_str(), "r");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(crt::getc(f), 'x');
  EXPECT_EQ(crt::fclose(f), 0);

  // Append and read-write modes are refused like nonsense ones, so a stream goes one way only.
  for (const char* mode : {"a", "r+", "rb+", "", "x"}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(crt::fopen(At("AnimData/HitAnims.lst").c_str(), mode), nullptr);
  }
  EXPECT_EQ(crt::fopen(At("AnimData/HitAnims.lst").c_str(), nullptr), nullptr);
  EXPECT_EQ(crt::fopen(nullptr, "rb"), nullptr);
  EXPECT_EQ(crt::fopen(At("missing.bin").c_str(), "rb"), nullptr);
  EXPECT_FALSE(fs::exists(root / "missing.bin"));
  EXPECT_EQ(Contents("AnimData/HitAnims.lst"), "x") << "a refused mode leaves the file alone";
}

TEST_F(crt_Stdio, ShortReadsCountWholeItemsAndTellWhy) {
  Put("ten.bin", "0123456789");
  crt::FILE* f = crt::fopen(At("ten.bin").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char buffer[12] = {};
  // Ten bytes make two whole items of 4. The 2 bytes left over are not counted but still land in
  // the buffer, so all ten are compared below.
  EXPECT_EQ(crt::fread(buffer, 4, 3, f), 2u) << "the third item is cut short";
  EXPECT_EQ(std::string(buffer, 10), "0123456789");
  EXPECT_TRUE(crt::feof(f));
  EXPECT_FALSE(crt::ferror(f));
  EXPECT_EQ(crt::fread(buffer, 1, 1, f), 0u);
  EXPECT_EQ(crt::getc(f), crt::EOF_);
  crt::clearerr(f);
  EXPECT_FALSE(crt::feof(f));
  crt::fclose(f);

  // A file that opens but cannot be read (the process's own memory at address 0): an error, not the end.
  f = crt::fopen("/proc/self/mem", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(crt::getc(f), crt::EOF_);
  EXPECT_TRUE(crt::ferror(f));
  EXPECT_FALSE(crt::feof(f));
  crt::fclose(f);

  // Reading a write stream is an error too, and so is an item count whose size overflows.
  f = crt::fopen(At("out.bin").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(crt::fread(buffer, 1, 1, f), 0u);
  EXPECT_EQ(crt::getc(f), crt::EOF_);
  EXPECT_TRUE(crt::ferror(f));
  crt::fclose(f);
  f = crt::fopen(At("ten.bin").c_str(), "rb");
  // The product does not fit in size_t, so the call must fail and not go by a wrapped size.
  EXPECT_EQ(crt::fread(buffer, SIZE_MAX / 2, 4, f), 0u);
  EXPECT_TRUE(crt::ferror(f));
  crt::fclose(f);
}

TEST_F(crt_Stdio, PositionsAccountForBufferedAndPushedBackBytes) {
  const std::string data = Pattern(10000);
  Put("big.bin", data);
  crt::FILE* f = crt::fopen(At("big.bin").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // getc returns 0 to 255 while char may be signed, hence the cast: a byte of 0xFF would otherwise
  // compare as -1. ftell must then give the caller's position, not how far the buffer has read
  // ahead.
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(crt::getc(f), static_cast<unsigned char>(data[i])) << i;
  EXPECT_EQ(crt::ftell(f), 5000);

  ASSERT_EQ(crt::fseek(f, -100, crt::SEEK_CUR_), 0);
  EXPECT_EQ(crt::ftell(f), 4900);
  EXPECT_EQ(crt::getc(f), static_cast<unsigned char>(data[4900]));

  // Byte 4900 has just been read, so the push-back takes the position from 4901 to 4900. The two
  // refused calls leave it there.
  EXPECT_EQ(crt::ungetc('x', f), 'x');
  EXPECT_EQ(crt::ungetc('y', f), crt::EOF_) << "one byte of push-back";
  EXPECT_EQ(crt::ungetc(crt::EOF_, f), crt::EOF_);
  EXPECT_EQ(crt::ftell(f), 4900);
  // A read larger than the buffer: the pushed-back byte, the buffered rest, then straight from the file.
  std::vector<char> chunk(5000);
  ASSERT_EQ(crt::fread(chunk.data(), 1, chunk.size(), f), chunk.size());
  EXPECT_EQ(chunk[0], 'x');
  // 'x' stands in for byte 4900, so the other 4999 bytes are 4901 to 9899 and the position ends at
  // 4900 + 5000 = 9900.
  EXPECT_EQ(std::string(chunk.begin() + 1, chunk.end()), data.substr(4901, 4999));
  EXPECT_EQ(crt::ftell(f), 9900);

  ASSERT_EQ(crt::ungetc('z', f), 'z');
  ASSERT_EQ(crt::fseek(f, 0, crt::SEEK_CUR_), 0) << "a seek drops the push-back";
  // The seek counts from the position with the push-back included, 9900 - 1, and not from 9900.
  EXPECT_EQ(crt::ftell(f), 9899);
  ASSERT_EQ(crt::fseek(f, -1, crt::SEEK_END_), 0);
  EXPECT_EQ(crt::getc(f), static_cast<unsigned char>(data.back()));
  EXPECT_EQ(crt::getc(f), crt::EOF_);
  EXPECT_TRUE(crt::feof(f));
  EXPECT_EQ(crt::ungetc('q', f), 'q');
  EXPECT_FALSE(crt::feof(f)) << "ungetc clears the end";
  EXPECT_EQ(crt::getc(f), 'q');
  ASSERT_EQ(crt::fseek(f, 3, crt::SEEK_SET_), 0);
  EXPECT_FALSE(crt::feof(f));
  EXPECT_EQ(crt::getc(f), static_cast<unsigned char>(data[3]));
  EXPECT_EQ(crt::fseek(f, -5, crt::SEEK_SET_), -1);
  EXPECT_EQ(crt::fclose(f), 0);
}

TEST_F(crt_Stdio, WritesReachTheFileInOrder) {
  const std::string data = Pattern(9000);
  crt::FILE* f = crt::fopen(At("Out/New.bin").c_str(), "wb");
  EXPECT_EQ(f, nullptr) << "no folder is made";
  fs::create_directories(root / "Out");
  Put("Out/New.bin", "old contents that must go");
  // Case and slash differ from the existing file again. The write must replace that file, not make
  // a second one beside it, as the check of Out/New.bin shows.
  f = crt::fopen(At("out\\new.bin").c_str(), "w");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(crt::fwrite(data.data(), 1, 10, f), 10u);
  EXPECT_EQ(crt::ftell(f), 10);
  // 899 items of 10 bytes are 8990, which with the first 10 make up the 9000 of data.
  EXPECT_EQ(crt::fwrite(data.data() + 10, 10, 899, f), 899u);  // past the buffer
  EXPECT_EQ(crt::ftell(f), 9000);
  // Bytes still in the buffer belong before offset 9000, so they must go out before the position
  // moves, or they would land at 2.
  ASSERT_EQ(crt::fseek(f, 2, crt::SEEK_SET_), 0);
  EXPECT_EQ(crt::fwrite("AB", 1, 2, f), 2u);
  EXPECT_EQ(crt::getc(f), crt::EOF_);
  EXPECT_TRUE(crt::ferror(f)) << "a write stream is not read";
  // The refused read set the error flag, yet closing succeeds and the written bytes are kept.
  EXPECT_EQ(crt::fclose(f), 0);
  std::string expected = data;
  expected.replace(2, 2, "AB");
  EXPECT_EQ(Contents("Out/New.bin"), expected);

  f = crt::fopen(At("Out/New.bin").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(crt::fwrite("x", 1, 1, f), 0u);
  EXPECT_TRUE(crt::ferror(f));
  EXPECT_EQ(crt::fclose(f), 0);
  EXPECT_EQ(Contents("Out/New.bin"), expected);
}

TEST(kernel_lstrcpynA, CopiesAtMostSizeMinusOneCharactersAndANul) {
  struct Case {
    const char* source;
    int size;
    const char* expected;
  };
  // The size includes the NUL: 4 leaves room for three characters, and 1 for the NUL alone.
  const Case cases[] = {
      {"abcdef", 4, "abc"}, {"abc", 4, "abc"}, {"abc", 10, "abc"}, {"abc", 1, ""}, {"", 5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " in " + std::to_string(c.size));
    // Must stay longer than the largest size in the table, 10, because buffer[c.size] is read
    // below.
    char buffer[12];
    std::fill(std::begin(buffer), std::end(buffer), '#');
    EXPECT_EQ(lstrcpynA(buffer, c.source, c.size), buffer);
    EXPECT_STREQ(buffer, c.expected);
    EXPECT_EQ(buffer[c.size], '#') << "nothing written past size";
  }
  char untouched[2] = {'#', '#'};
  // With size 0 not even a NUL is written, but the buffer is still returned. A null on either side
  // returns null.
  EXPECT_EQ(lstrcpynA(untouched, "abc", 0), untouched);
  EXPECT_EQ(untouched[0], '#');
  EXPECT_EQ(lstrcpynA(nullptr, "abc", 4), nullptr);
  EXPECT_EQ(lstrcpynA(untouched, nullptr, 2), nullptr);
}

}  // namespace
