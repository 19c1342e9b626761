// Tests of the database file header (both readers), the field-wise version comparison, the animation
// file opener with each of its messages, and the text line reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assetlib/assetlib.h"
#include "core/BufFile.h"
#include "core/DBFile.h"
#include "core/GameApp.h"
#include "core/temp_folder.h"
#include "platform/platform.h"

namespace {

using assetlib::Bytes;

// Narrows the first three numbers to 16 bits while the build number stays a full int, so a value
// such as 0x12345678 fits only in the last place.
DBVersion V(int a, int b, int c, int d) {
  return {static_cast<std::int16_t>(a), static_cast<std::int16_t>(b), static_cast<std::int16_t>(c), d};
}

// The result describes the found version as seen from the expected one: 0 for equal, 1 for
// greater, -1 for earlier. The argument order therefore matters, with expected first.
TEST(core_DBFile, CompareDBVersionGoesFieldByField) {
  struct Case {
    DBVersion expected, found;
    int result;
  };
  const Case cases[] = {
      {V(1, 7, 0, 0), V(1, 7, 0, 0), 0},
      {V(1, 1, 0, 0), V(1, 1, 0, 1), 1},
      {V(1, 1, 0, 0), V(1, 0, 9, 0), -1},
      {V(1, 7, 0, 0), V(1, 8, 0, 0), 1},
      {V(1, 7, 0, 0), V(1, 7, 1, 0), 1},
      {V(1, 7, 0, 0), V(0, 7, 0, 0), -1},
      {V(1, 7, 0, 0), V(1, 7, 0, -1), -1},
      // Kept as the files have always been judged: any smaller field is "earlier".
      {V(1, 7, 0, 0), V(2, 0, 0, 0), -1},
      {V(1, 7, 0, 1), V(1, 8, 0, 0), -1},
      {V(1, 7, 5, 0), V(1, 8, 0, 9), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.found.nMajor << "." << c.found.nMinor << "." << c.found.nRelease << "."
                                    << c.found.nBuild << " against " << c.expected.nMajor << "." << c.expected.nMinor
                                    << "." << c.expected.nRelease << "." << c.expected.nBuild);
    EXPECT_EQ(CompareDBVersion(c.expected, c.found), c.result);
  }
}

// Types 0 to 4 have names and both ends of the range are probed, since the number comes straight
// from a file. The opener's messages further down print the bare number for types 5 and -7, where
// there is no name.
TEST(core_DBFile, TypeNamesAreBounded) {
  EXPECT_STREQ(DBFileTypeName(0), "InvalidType");
  EXPECT_STREQ(DBFileTypeName(1), "DB_directory");
  EXPECT_STREQ(DBFileTypeName(2), "ModelFileType");
  EXPECT_STREQ(DBFileTypeName(3), "ComponentFileType");
  EXPECT_STREQ(DBFileTypeName(4), "AnimationFileType");
  for (std::int32_t type : {-1, 5, INT32_MIN, INT32_MAX}) EXPECT_EQ(DBFileTypeName(type), nullptr) << type;
}

// GameApp is global, so the animation folder is pointed into this test's temporary folder and put
// back afterwards. The recorded message boxes are also shared by the whole process and must be
// cleared before a test counts them.
class core_DBFileFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ClearMessageBoxes();
    savedAnimFolder = GameApp.AnimFolder;
    GameApp.AnimFolder = CRefString(folder.At("AnimData").c_str());
  }
  void TearDown() override { GameApp.AnimFolder = savedAnimFolder; }

  // Builds the text from an iterator pair so that zero bytes in a header are written too, and
  // returns the full path for opening.
  std::string Put(const std::string& name, const Bytes& bytes) {
    folder.Write(name, std::string(bytes.begin(), bytes.end()));
    return folder.At(name);
  }

  TempFolder folder;
  CRefString savedAnimFolder;
};

// Runs the CBufFile reader and the stream reader over the same file, and checks that both decode
// alike and that a failed read leaves the caller's variables unchanged.
TEST_F(core_DBFileFiles, BothHeaderReadersDecodeTheSame48Bytes) {
  const std::string name32(32, 'N');
  struct Case {
    const char* label;
    Bytes bytes;
    bool ok;
    std::int32_t type;
    std::string name;
    DBVersion version;
  };
  // The 32-character name fills its field without leaving room for a terminator, so 31 characters
  // survive. The 47-byte case is one byte short of a header and must fail like an empty file.
  const Case cases[] = {
      {"animation header", assetlib::DBFileHeaderBytes(4, "Skate01", {1, 1, 0, 0x12345678}), true, 4, "Skate01",
       V(1, 1, 0, 0x12345678)},
      {"negative numbers", assetlib::DBFileHeaderBytes(-2, "x", {-1, -300, 7, -5}), true, -2, "x", V(-1, -300, 7, -5)},
      {"a name of 32 characters keeps 31", assetlib::DBFileHeaderBytes(2, name32, {1, 7, 0, 0}), true, 2,
       name32.substr(0, 31), V(1, 7, 0, 0)},
      {"47 bytes", [] {
         Bytes b = assetlib::DBFileHeaderBytes(4, "cut", {1, 1, 0, 0});
         b.pop_back();
         return b;
       }(), false, 0, "", {}},
      {"empty", {}, false, 0, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The extra byte goes only into the files with a full header. Added to the 47-byte case it
    // would make 48 bytes, and the short header would become a readable one.
    Bytes withMore = c.bytes;
    withMore.push_back(0x77);  // what follows the header stays for the next reader
    const std::string path = Put("header.bin", c.ok ? withMore : c.bytes);

    CBufFile file;
    ASSERT_TRUE(file.Open(path.c_str(), 1));
    // These starting values occur in none of the cases, so finding them again after a failed read
    // shows that nothing was stored, not even a part of the header.
    std::int32_t type = 99;
    char name[kDBNameSize] = "untouched";
    DBVersion version = V(9, 9, 9, 9);
    EXPECT_EQ(ReadDBFileHeader(file, &type, name, &version), c.ok);
    EXPECT_EQ(type, c.ok ? c.type : 99);
    EXPECT_EQ(std::string(name), c.ok ? c.name : "untouched");
    EXPECT_EQ(version.nBuild, c.ok ? c.version.nBuild : 9);
    if (c.ok) {
      EXPECT_EQ(version.nMajor, c.version.nMajor);
      EXPECT_EQ(version.nMinor, c.version.nMinor);
      EXPECT_EQ(version.nRelease, c.version.nRelease);
      std::uint8_t next = 0;
      EXPECT_EQ(file.Read(&next, 1), 1);
      EXPECT_EQ(next, 0x77);
    }

    // The stream reader is compared with what the first reader left in its variables. In the
    // failing cases that is 99 and "untouched", so the same lines check that this reader stores
    // nothing either.
    crt::FILE* stream = crt::fopen(path.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    std::int32_t streamType = 99;
    char streamName[kDBNameSize] = "untouched";
    DBVersion streamVersion = V(9, 9, 9, 9);
    EXPECT_EQ(ReadDBFileHeader(stream, &streamType, streamName, &streamVersion), c.ok ? 1 : 0);
    EXPECT_EQ(streamType, type);
    EXPECT_STREQ(streamName, name);
    EXPECT_EQ(streamVersion.nMinor, version.nMinor);
    EXPECT_EQ(streamVersion.nBuild, version.nBuild);
    crt::fclose(stream);
  }
  char name[kDBNameSize];
  // A null stream gives -1, which a caller can tell from the 0 for a header that is too short. The
  // type and version pointers are null here as well.
  EXPECT_EQ(ReadDBFileHeader(static_cast<crt::FILE*>(nullptr), nullptr, name, nullptr), -1);
}

// Holds what the opener passed to its reader callback. A nextByte of -1 means that no byte could
// be read or that the callback was not called.
struct ReaderCall {
  int calls = 0;
  CAnimLibrary* library = nullptr;
  int value = 0;
  std::string name;
  int nextByte = -1;
};
ReaderCall lastCall;
// Only the address of this variable matters: it stands for the animation the reader returns, and
// must come back from the opener unchanged. It is never used as a CAnimation.
int animationMarker;

// Reading one byte shows where the opener left the file: after a 48-byte header it must be the
// byte at offset 48. The library pointer is stored without being followed, so it may be any
// address.
CAnimation* FakeReader(CBufFile& file, CAnimLibrary* library, int value, const char* name) {
  ++lastCall.calls;
  lastCall.library = library;
  lastCall.value = value;
  lastCall.name = name;
  std::uint8_t next = 0;
  lastCall.nextByte = file.Read(&next, 1) == 1 ? next : -1;
  return reinterpret_cast<CAnimation*>(&animationMarker);
}

TEST_F(core_DBFileFiles, OpenAnimationFileChecksTypeAndVersionWithItsMessages) {
  // Spelled with the backslash and the extension the opener is expected to add to "walk", because
  // the message for a missing file quotes this path and is compared in full.
  const std::string path = folder.At("AnimData") + "\\walk.qma";
  auto header = [](std::int32_t type, assetlib::DBVersionNumbers version) {
    Bytes b = assetlib::DBFileHeaderBytes(type, "WalkCycle", version);
    b.push_back(0x5C);  // the first byte of the animation itself
    return b;
  };
  struct Case {
    const char* label;
    bool exists;
    Bytes bytes;
    bool accepted;
    std::string message;  // "" for none
  };
  const Case cases[] = {
      {"accepted", true, header(4, {1, 1, 0, 0}), true, ""},
      {"missing", false, {}, false, "Animation file " + path + " could not be opened!"},
      {"short header", true, Bytes(47, 0), false, "Error reading Animation file header!"},
      {"model file", true, header(2, {1, 1, 0, 0}), false, "Error: AnimationFileType expected - ModelFileType encountered!"},
      {"invalid type", true, header(0, {1, 1, 0, 0}), false, "Error: AnimationFileType expected - InvalidType encountered!"},
      {"directory", true, header(1, {1, 1, 0, 0}), false, "Error: AnimationFileType expected - DB_directory encountered!"},
      {"component", true, header(3, {1, 1, 0, 0}), false,
       "Error: AnimationFileType expected - ComponentFileType encountered!"},
      {"type beyond the table", true, header(5, {1, 1, 0, 0}), false,
       "Error: AnimationFileType expected - file type 5 encountered!"},
      {"negative type", true, header(-7, {1, 1, 0, 0}), false,
       "Error: AnimationFileType expected - file type -7 encountered!"},
      {"earlier version", true, header(4, {1, 0, 0, 0}), false,
       "Animation file WalkCycle version is ealier than the version expected for the game."},
      {"quirk: 2.0.0.0 is earlier", true, header(4, {2, 0, 0, 0}), false,
       "Animation file WalkCycle version is ealier than the version expected for the game."},
      {"greater version", true, header(4, {1, 1, 1, 0}), false,
       "Animation file WalkCycle version is greater than the version expected for the game."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The file of the previous case has to go first, or the "missing" case would find it and open
    // it. The error code overload keeps a failed removal from throwing.
    std::error_code ignored;
    std::filesystem::remove(folder.At("AnimData/walk.qma"), ignored);
    if (c.exists) Put("AnimData/walk.qma", c.bytes);
    platform::ClearMessageBoxes();
    // Without this reset the call count of the accepted case would carry over, and the check for
    // zero calls in the later cases would fail.
    lastCall = {};
    auto* library = reinterpret_cast<CAnimLibrary*>(&lastCall);
    CAnimation* result = OpenAnimationFile("walk", library, 17, FakeReader);
    const auto& boxes = platform::MessageBoxes();
    if (c.accepted) {
      EXPECT_EQ(result, reinterpret_cast<CAnimation*>(&animationMarker));
      EXPECT_EQ(lastCall.calls, 1);
      EXPECT_EQ(lastCall.library, library);
      EXPECT_EQ(lastCall.value, 17);
      EXPECT_EQ(lastCall.name, "walk");
      EXPECT_EQ(lastCall.nextByte, 0x5C) << "the reader starts right after the header";
      EXPECT_TRUE(boxes.empty());
    } else {
      EXPECT_EQ(result, nullptr);
      EXPECT_EQ(lastCall.calls, 0);
      // An ASSERT, because the next line indexes the first box and must not run when there is
      // none.
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.message);
    }
  }
}

// The reader returns the length of the line, 0 for an empty one, and -1 when the list has ended.
// Each case collects lines until that -1.
TEST_F(core_DBFileFiles, ReadTextLineEndsLinesAtCrLfAndByte255) {
  struct Case {
    const char* label;
    std::string bytes;
    int size;
    std::vector<std::string> lines;  // then -1
  };
  // CR and LF each end a line by themselves, so "ab\r\nc" has an empty line in the middle. With
  // size 4 three characters fit: "abcdefg" comes out as "abc", "def" and "g". In "abc\nd" the
  // first call stops at the full buffer, so the next meets the LF and returns an empty line. The
  // literals are split after \xff because the letters that follow would be read as more hex
  // digits.
  const Case cases[] = {
      {"CR LF gives an empty line", "ab\r\nc", 64, {"ab", "", "c"}},
      {"LF only", "one\ntwo\n", 64, {"one", "two"}},
      {"lone CR", "a\rb", 64, {"a", "b"}},
      {"255 inside a line ends it", "ab\xff" "cd", 64, {"ab", "cd"}},
      {"255 at the start of a line ends the list", "ab\n\xff" "cd\n", 64, {"ab"}},
      {"255 first", "\xff" "abc", 64, {}},
      {"empty stream", "", 64, {}},
      {"only line ends", "\n\n", 64, {"", ""}},
      {"a long line is cut at size - 1", "abcdefg\nh", 4, {"abc", "def", "g", "h"}},
      {"a cut right before the line end leaves an empty line", "abc\nd", 4, {"abc", "", "d"}},
      {"bytes beyond ASCII are one character each", "\x81\x40\x82\nz", 3, {"\x81\x40", "\x82", "z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    folder.Write("list.lst", c.bytes);
    crt::FILE* stream = crt::fopen(folder.At("list.lst").c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    // Eight bytes more than the reader is told about, filled with '#', so that a write just past
    // the given size shows up.
    std::vector<char> buffer(static_cast<std::size_t>(c.size) + 8, '#');
    std::vector<std::string> lines;
    int n;
    // The limit of 20 lines ends the loop if the reader never returns -1. In that case n is not
    // negative and the check after the loop fails instead of the test hanging.
    while ((n = ReadTextLine(stream, buffer.data(), c.size)) >= 0 && lines.size() < 20) {
      ASSERT_LT(n, c.size);
      EXPECT_EQ(buffer[static_cast<std::size_t>(n)], '\0');
      EXPECT_EQ(buffer[static_cast<std::size_t>(c.size)], '#') << "nothing past size";
      lines.emplace_back(buffer.data(), static_cast<std::size_t>(n));
    }
    EXPECT_EQ(n, -1);
    EXPECT_EQ(lines, c.lines);
    crt::fclose(stream);
  }

  // The explicit length of 4 is needed because a string built from the bare literal would stop at
  // the NUL.
  folder.Write("nul.lst", std::string("a\0b\n", 4));
  crt::FILE* stream = crt::fopen(folder.At("nul.lst").c_str(), "rb");
  ASSERT_NE(stream, nullptr);
  char buffer[8];
  EXPECT_EQ(ReadTextLine(stream, buffer, sizeof buffer), 3) << "a NUL byte still takes one place";
  EXPECT_EQ(buffer[2], 'b');
  // With size 1 only the terminator would fit. Returning 0 would look like an empty line and a
  // caller's loop would never end, so the answer is -1.
  EXPECT_EQ(ReadTextLine(stream, buffer, 1), -1) << "no room for a character";
  EXPECT_EQ(ReadTextLine(nullptr, buffer, sizeof buffer), -1);
  crt::fclose(stream);
}

}  // namespace
