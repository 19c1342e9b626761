// Tests of the buffered file: open modes, the data-source fallback, seeking, the line reader and Printf.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/BufFile.h"
#include "core/GameApp.h"
#include "core/RefString.h"
#include "core/temp_folder.h"

namespace {

class core_BufFile : public ::testing::Test {
 protected:
  // The lookup is global, so one left installed would change how later tests open missing files.
  void TearDown() override { SetDataSourceLookup(nullptr); }
  TempFolder folder;
};

// Reads to the end and checks on the way that the return value, the string's length and GetLine
// agree. A return of 0 can serve as the end because blank lines are dropped and never returned.
std::vector<std::string> AllLines(CBufFile& file) {
  std::vector<std::string> lines;
  CRefString line;
  for (int n; (n = file.ReadLine(line)) > 0;) {
    EXPECT_EQ(line.GetLength(), n);
    EXPECT_STREQ(file.GetLine(), line);
    lines.emplace_back(line);
    // Stops a reader that never reports the end; no file in these tests comes near this many
    // lines.
    if (lines.size() > 20000) break;
  }
  // The call that reports the end must also empty the string, not leave the last line in it.
  EXPECT_EQ(line.GetLength(), 0);
  return lines;
}

TEST_F(core_BufFile, ReadLineSplitsAtAnyRunOfLineEndsAndCutsLongLines) {
  const std::string x300(300, 'x');
  const std::string y256(256, 'y');
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  // A piece holds at most 256 characters, so 300 come back as 256 and 44. After exactly 256 the
  // next call starts on the line end; were that taken as a blank line, its 0 would look like the
  // end of the file and z would be lost.
  const Case cases[] = {
      {"blank lines dropped", "a\r\n\r\nb", {"a", "b"}},
      {"lone CR and LF", "a\rb\n\rc", {"a", "b", "c"}},
      {"trailing line end", "one\ntwo\r\n", {"one", "two"}},
      {"long line in pieces", x300 + "\r\nz", {x300.substr(0, 256), x300.substr(256), "z"}},
      // The line end right after a full piece is no blank line and no end of file.
      {"line of exactly one piece", y256 + "\r\nz", {y256, "z"}},
      {"file starting with a line end", "\r\nfirst\n", {"first"}},
      {"empty file", "", {}},
      {"only line ends", "\n\r\n\r", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder.Write("lines.txt", c.bytes);
    CBufFile file;
    ASSERT_TRUE(file.Open(folder.At("lines.txt").c_str(), 1));
    EXPECT_EQ(AllLines(file), c.lines);
    CRefString line;
    EXPECT_EQ(file.ReadLine(line), 0);  // and it stays at the end
  }
}

// To find the end of a run of line ends the reader must look at the next character. Here that is c
// at offset 5; it has to be still there for Read, which then leaves the position at 6.
TEST_F(core_BufFile, ReadLineGivesBackTheCharacterAfterTheLineEnds) {
  folder.Write("mixed.bin", "ab\r\n\ncd");
  CBufFile file;
  ASSERT_TRUE(file.Open(folder.At("mixed.bin").c_str(), 1));
  CRefString line;
  EXPECT_EQ(file.ReadLine(line), 2);
  char c = 0;
  EXPECT_EQ(file.Read(&c, 1), 1);
  EXPECT_EQ(c, 'c');
  EXPECT_EQ(file.Seek(0, 2), 6);
}

// The line reader reads ahead; every other operation sees the file as if it stood just after the
// last line returned and the line ends dropped behind it.
TEST_F(core_BufFile, AfterReadLineEveryOperationStartsJustAfterTheLine) {
  const std::string head = "first\r\n\n";  // the position after the first line is 8
  // The second line is short and the third is longer than three read-aheads, so operations are
  // tested both inside the buffered bytes and well beyond them.
  const std::string rest = "second\n" + std::string(3 * CBufFile::kReadAhead, 'r') + "\nlast";
  const std::string bytes = head + rest;
  // Long texts are compared here, so that a failure shows where they part.
  auto compare = [](const std::string& got, const std::string& want) {
    if (got == want) return std::string("same");
    std::size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
    return "differs at " + std::to_string(at) + ": '" + got.substr(at, 12) + "'";
  };
  // Reads the file back from the beginning and shrinks the string to what arrived, so a short read
  // shows as a difference in length.
  auto wholeFile = [](CBufFile& f) {
    std::string all(static_cast<std::size_t>(f.GetFileLength()), '?');
    f.Seek(0, 1);
    all.resize(static_cast<std::size_t>(f.ReadFully(all.data(), static_cast<int>(all.size()))));
    return all;
  };
  auto nextLine = [](CBufFile& f) {
    CRefString line;
    f.ReadLine(line);
    return std::string(line);
  };
  struct Case {
    const char* name;
    std::function<std::string(CBufFile&)> op;
    std::string expected;
  };
  // Each operation starts at 8, though more has been buffered. Going back one gives 7, the last
  // line feed of the head; going on 3 gives 11, which leaves "ond" of "second". Offsets taken from
  // the underlying file's own position would land further on.
  const Case cases[] = {
      {"Seek to the current position", [](CBufFile& f) { return std::to_string(f.Seek(0, 2)); }, "8"},
      {"Seek one back, then read",
       [](CBufFile& f) {
         const long at = f.Seek(-1, 2);
         char c = 0;
         return std::to_string(at) + (f.Read(&c, 1) == 1 && c == '\n' ? " LF" : " ?");
       },
       "7 LF"},
      {"Seek forward from here, then the next line",
       [&](CBufFile& f) {
         const long at = f.Seek(3, 2);
         return std::to_string(at) + " " + nextLine(f);
       },
       "11 ond"},
      {"Seek from the end, then the next line",
       [&](CBufFile& f) {
         const long at = f.Seek(-4, 3);
         return std::to_string(at) + " " + nextLine(f);
       },
       std::to_string(bytes.size() - 4) + " last"},
      {"Read",
       [](CBufFile& f) {
         char text[7] = {};
         const int n = f.Read(text, 6);
         return std::to_string(n) + " " + text;
       },
       "6 second"},
      {"ReadFully past the read-ahead",
       [&](CBufFile& f) {
         // Asks for ten bytes more than remain, so the count must stop at the end of the file, and
         // the buffered bytes must join the rest without a gap or repeat.
         std::string all(rest.size() + 10, '?');
         all.resize(static_cast<std::size_t>(f.ReadFully(all.data(), static_cast<int>(all.size()))));
         return compare(all, rest);
       },
       "same"},
      {"Write",
       [&](CBufFile& f) {
         const int n = f.Write("SECOND", 6);
         // The six bytes must replace "second" at 8. Everything around them is compared too, so a
         // write at the read-ahead position would be seen.
         return std::to_string(n) + " " + compare(wholeFile(f), head + "SECOND" + rest.substr(6));
       },
       "6 same"},
      {"Printf",
       [&](CBufFile& f) {
         const int n = f.Printf("2nd\n");
         // The line feed is written as two bytes, so five bytes are replaced, "secon", and the
         // file goes on with the d.
         return std::to_string(n) + " " + compare(wholeFile(f), head + "2nd\r\n" + rest.substr(5));
       },
       "5 same"},
      {"GetFileLength, then the next line",
       [&](CBufFile& f) {
         const long length = f.GetFileLength();
         return std::to_string(length) + " " + nextLine(f);
       },
       std::to_string(bytes.size()) + " second"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CBufFile file;
    // Mode 2 empties the file and allows both reading and writing, so every case starts from the
    // same contents whatever the one before it wrote.
    ASSERT_TRUE(file.Open(folder.At("after.txt").c_str(), 2));
    ASSERT_EQ(file.Write(bytes.data(), static_cast<int>(bytes.size())), static_cast<int>(bytes.size()));
    ASSERT_EQ(file.Seek(0, 1), 0);
    CRefString line;
    // The count is that of "first" alone; the three line-end bytes dropped behind it are not
    // included.
    ASSERT_EQ(file.ReadLine(line), 5);
    EXPECT_EQ(c.op(file), c.expected);
  }
}

TEST_F(core_BufFile, LongLinesComeBackInPiecesAcrossManyReadAheads) {
  // A line of three megabytes, and one whose characters tell where each piece came from.
  const std::string huge(3 << 20, 'x');
  std::string pattern(10 * CBufFile::kReadAhead + 77, ' ');
  // The letters step by 7 through all 26. Since 256 is no multiple of 26, neighbouring pieces
  // start differently, the first with a and the second with y, so a lost or repeated piece changes
  // the joined text.
  for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<char>('a' + i * 7 % 26);
  // The cast gives both pointers the same type, which the braced list needs to be deduced.
  for (const std::string* text : {&huge, static_cast<const std::string*>(&pattern)}) {
    SCOPED_TRACE(text->size());
    folder.Write("long.txt", *text + "\r\nafter");
    CBufFile file;
    ASSERT_TRUE(file.Open(folder.At("long.txt").c_str(), 1));
    std::string joined;
    std::size_t pieces = 0;
    CRefString line;
    // The length is tested before the next read, so the loop stops without taking the line
    // "after", which is checked below.
    for (int n; joined.size() < text->size() && (n = file.ReadLine(line)) > 0; ++pieces) {
      EXPECT_EQ(n, std::min<int>(CBufFile::kLineChars, static_cast<int>(text->size() - joined.size())));
      joined += std::string(line);
    }
    // Rounded up: 3145728 characters make exactly 12288 pieces, while a remainder counts as one
    // more.
    EXPECT_EQ(pieces, (text->size() + CBufFile::kLineChars - 1) / CBufFile::kLineChars);
    EXPECT_TRUE(joined == *text) << "the pieces differ from the line";
    // The huge line ends just at a piece, so its CR LF is still unread here and must be skipped
    // before "after".
    EXPECT_EQ(AllLines(file), std::vector<std::string>{"after"});
  }
}

// Lines of short filler that end exactly at byte end, so that what follows them starts there.
std::string FillTo(std::size_t end, std::vector<std::string>* lines) {
  std::string text;
  // Each filler line takes 100 bytes with its line feed and stays below the 256 where the reader
  // would cut it. For an end of 250, two of them are followed by 49 characters and a line feed.
  while (end - text.size() >= 100) {
    lines->push_back(std::string(99, 'f'));
    text += lines->back() + "\n";
  }
  // Two bytes are the least that make a line. A single byte left, as with an end of 201, is filled
  // by the lone line feed below and adds nothing to the list.
  if (end - text.size() >= 2) {
    lines->push_back(std::string(end - text.size() - 1, 'g'));
    text += lines->back() + "\n";
  }
  if (text.size() < end) text += "\n";  // one more line end, dropped with the one before it
  return text;
}

TEST_F(core_BufFile, LineEndsSplitAcrossTheReadAheadBoundary) {
  const std::size_t edge = CBufFile::kReadAhead;
  const std::string piece(CBufFile::kLineChars, 'p');
  struct Case {
    const char* name;
    std::size_t from;  // where the tail starts
    std::string tail;
    std::vector<std::string> lines;  // the tail's lines
    long after;  // where the tail's first line leaves the position, from the tail's start
  };
  // Starts are counted back from the edge. With edge - 4, "abc" and the CR fill the last four
  // bytes and the LF is the first byte after it; the position must then be 5 past the start. The
  // full piece leaves the position right behind its 256 characters, because its line ends are not
  // yet dropped.
  const Case cases[] = {
      {"CR last, LF first", edge - 4, "abc\r\nnext", {"abc", "next"}, 5},
      {"a run of line ends across it", edge - 3, "ab\r\n\r\n\r\nnext", {"ab", "next"}, 8},
      {"the line ends at the edge", edge - 2, "ab\r\nnext", {"ab", "next"}, 4},
      {"the next line starts at the edge", edge - 6, "abcd\r\nnext", {"abcd", "next"}, 6},
      // A full piece leaves its line ends for the next call.
      {"a full piece ends at the edge", edge - CBufFile::kLineChars, piece + "\r\nnext", {piece, "next"},
       CBufFile::kLineChars},
      {"the second boundary", 2 * edge - 3, "z\r\n\nnext\r", {"z", "next"}, 4},
      {"CR at the end of the file", edge - 3, "abc\r", {"abc"}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines;
    const std::string text = FillTo(c.from, &lines);
    ASSERT_EQ(text.size(), c.from);
    // Taken before the tail's lines are added, so it counts the filler alone.
    const std::size_t filler = lines.size();
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    folder.Write("edge.txt", text + c.tail);
    CBufFile file;
    ASSERT_TRUE(file.Open(folder.At("edge.txt").c_str(), 1));
    EXPECT_EQ(AllLines(file), lines);

    // Again, with a look at the position after the tail's first line.
    ASSERT_EQ(file.Seek(0, 1), 0);
    CRefString line;
    // One read more than there are filler lines, so the last one returns the tail's first line.
    for (std::size_t i = 0; i <= filler; ++i) file.ReadLine(line);
    EXPECT_EQ(std::string(line), c.lines[0]);
    EXPECT_EQ(file.Seek(0, 2), static_cast<long>(c.from) + c.after);
    // Asking for the position must not disturb the reader: the remaining lines still follow in
    // order.
    EXPECT_EQ(AllLines(file), std::vector<std::string>(c.lines.begin() + 1, c.lines.end()));
  }
}

// The material reader's way: every line to the end, back to the beginning, every line again; and
// back from half-way, where the line reader has read ahead of the last line returned.
TEST_F(core_BufFile, ReadToTheEndSeekBackAndReadAgain) {
  std::string text;
  std::vector<std::string> lines;
  for (int i = 0; i < 1000; ++i) {
    lines.push_back("newmtl m" + std::to_string(i));
    // Every third line ends in a lone LF and the others in CR LF, so both endings occur throughout
    // the text.
    text += lines.back() + (i % 3 ? "\r\n" : "\n");
  }
  folder.Write("twice.mat", text);
  CBufFile file;
  ASSERT_TRUE(file.Open(folder.At("twice.mat").c_str(), 1));
  EXPECT_EQ(AllLines(file), lines);
  // The reader has met the end of the file by now. Seeking must clear that state along with the
  // buffered bytes, or the second pass would give no lines.
  EXPECT_EQ(file.Seek(0, 1), 0);
  EXPECT_EQ(AllLines(file), lines);

  EXPECT_EQ(file.Seek(0, 1), 0);
  CRefString line;
  // Lines are numbered from 0, so 500 reads end on m499 with later lines possibly buffered; after
  // the seek none of those may come first.
  for (int i = 0; i < 500; ++i) file.ReadLine(line);
  EXPECT_STREQ(line, "newmtl m499");
  EXPECT_EQ(file.Seek(0, 1), 0);
  EXPECT_EQ(AllLines(file), lines);
}

TEST_F(core_BufFile, PrintfWritesLineFeedsAsCrLfAndAtMost255Characters) {
  struct Case {
    const char* name;
    std::string text;
    std::string bytes;
  };
  // The limit counts characters before line feeds are widened: 300 letters are cut to 255, but 255
  // line feeds all fit and become 510 bytes in the file.
  const std::string long300(300, 'k');
  const std::string feeds(255, '\n');
  std::string crlfs;
  for (int i = 0; i < 255; ++i) crlfs += "\r\n";
  const Case cases[] = {
      {"x and LF", "x\n", "x\r\n"},
      {"no line feed", "plain", "plain"},
      {"cut to 255", long300, long300.substr(0, 255)},
      {"255 line feeds", feeds, crlfs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CBufFile file;
    ASSERT_TRUE(file.Open(folder.At("out.txt").c_str(), 2));
    // The return value is the number of bytes written, not of characters formatted: "x" and a line
    // feed give 3.
    EXPECT_EQ(file.Printf("%s", c.text.c_str()), static_cast<int>(c.bytes.size()));
    // Closed before the contents are compared, so anything still buffered has reached the file.
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(folder.Read("out.txt"), c.bytes);
  }
}

// Origin 1 is the beginning, 2 the current position and 3 the end; other values go through as they
// are, so 0 works as the standard beginning and 7 fails with -1. Each step depends on the position
// left by the one before it.
TEST_F(core_BufFile, SeekOriginsOneTwoThreeAndPassedThrough) {
  folder.Write("six.bin", "abcdef");
  CBufFile file;
  ASSERT_TRUE(file.Open(folder.At("six.bin").c_str(), 1));
  EXPECT_EQ(file.Seek(2, 1), 2);
  char c = 0;
  EXPECT_EQ(file.Read(&c, 1), 1);
  EXPECT_EQ(c, 'c');
  EXPECT_EQ(file.Seek(-1, 2), 2);  // one byte back
  EXPECT_EQ(file.Read(&c, 1), 1);
  EXPECT_EQ(c, 'c');
  EXPECT_EQ(file.Seek(-1, 3), 5);
  EXPECT_EQ(file.Seek(1, 0), 1);  // 0 is also the beginning
  EXPECT_EQ(file.Seek(1, 7), -1);
  EXPECT_EQ(file.GetFileLength(), 6);
  // Still 1, so neither the refused seek nor the length query moved the position.
  EXPECT_EQ(file.Seek(0, 2), 1);  // the length did not move the position
  EXPECT_EQ(GetFileLength(folder.At("six.bin").c_str()), 6);
  // A missing file gives 0, the same as an empty one, so this call cannot tell them apart.
  EXPECT_EQ(GetFileLength(folder.At("none.bin").c_str()), 0);
}

TEST_F(core_BufFile, ModesReadCreateTruncateAndAppend) {
  const std::string path = folder.At("data.bin");
  CBufFile file;
  EXPECT_FALSE(file.Open(path.c_str(), 1));  // missing
  EXPECT_FALSE(file.IsOpen());

  ASSERT_TRUE(file.Open(path.c_str(), 2));  // created
  EXPECT_EQ(file.Write("hello", 5), 5);
  // Writing leaves the position at 5, so without going back the read below would find nothing.
  EXPECT_EQ(file.Seek(0, 1), 0);
  char buffer[16] = {};
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 5);  // mode 2 reads too
  EXPECT_TRUE(file.Close());

  ASSERT_TRUE(file.Open(path.c_str(), 3));  // appended to
  // Mode 3 writes at the end without any seek, and the five bytes already there stay.
  EXPECT_EQ(file.Write("!!", 2), 2);
  EXPECT_EQ(file.Read(buffer, 1), -1);  // write-only
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(folder.Read("data.bin"), "hello!!");

  ASSERT_TRUE(file.Open(path.c_str(), 1));
  EXPECT_EQ(file.Write("x", 1), -1);  // read-only
  ASSERT_TRUE(file.Open(path.c_str(), 2));  // reopening closes the first; mode 2 empties
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(folder.Read("data.bin"), "");

  ASSERT_TRUE(file.Open(folder.At("new.bin").c_str(), 3));  // mode 3 creates as well
  EXPECT_TRUE(file.Close());
  EXPECT_TRUE(folder.Exists("new.bin"));
  // Modes other than 1, 2 and 3 are refused, and so is a null path, with no change to any file.
  EXPECT_FALSE(file.Open(path.c_str(), 4));
  EXPECT_FALSE(file.Open(nullptr, 1));
}

TEST_F(core_BufFile, PathsLongerThan259CharactersAreRefused) {
  std::string base = folder.Root().string() + "/";
  // Leaves at least ten characters for each name. A longer base could make the subtractions below
  // wrap, as they are unsigned.
  ASSERT_LT(base.size(), 250u);
  // 259 characters and the closing zero fill 260, the classic Windows path limit; the second name
  // is one character too long.
  std::string fits = base + std::string(259 - base.size(), 'p');
  std::string tooLong = base + std::string(260 - base.size(), 'p');
  folder.Write(fits.substr(base.size()), "a");
  // The overlong file really exists, so a refusal can only come from its length and not from a
  // missing file.
  folder.Write(tooLong.substr(base.size()), "b");
  CBufFile file;
  EXPECT_TRUE(file.Open(fits.c_str(), 1));
  EXPECT_FALSE(file.Open(tooLong.c_str(), 1));
  EXPECT_FALSE(file.Open(tooLong.c_str(), 2));
}

TEST_F(core_BufFile, EveryOperationFailsWithoutAnOpenFile) {
  CBufFile file;
  char buffer[4];
  // Starts non-empty to show that ReadLine clears the string even when no file is open.
  CRefString line("stale");
  EXPECT_EQ(file.Read(buffer, 4), -1);
  EXPECT_EQ(file.Write(buffer, 4), -1);
  EXPECT_EQ(file.Seek(0, 1), -1);
  EXPECT_EQ(file.Printf("x"), -1);
  EXPECT_EQ(file.ReadLine(line), 0);
  EXPECT_STREQ(line, "");
  // Length and line reading report 0 here where the other calls give -1, so a caller cannot tell a
  // closed file from an empty one by them.
  EXPECT_EQ(file.GetFileLength(), 0);
  EXPECT_FALSE(file.Close());

  folder.Write("one.bin", "1");
  ASSERT_TRUE(file.Open(folder.At("one.bin").c_str(), 1));
  EXPECT_TRUE(file.Close());
  EXPECT_FALSE(file.Close());  // closed once only
}

// A fake installation source: "<root>/local/..." lies at "<root>/cd/...".
std::string fakeRoot;
// Counts the calls, so a test can tell a single lookup from none or a repeated one. It must be set
// to 0 before each step that is checked.
int lookups = 0;
void FakeSource(const char* path, CRefString& out) {
  ++lookups;
  std::string p = path;
  std::string local = fakeRoot + "/local/";
  // Only paths below local are moved: "<root>/local/team.wav" becomes "<root>/cd/team.wav". Any
  // other path is handed back as it came.
  if (p.compare(0, local.size(), local) == 0) p = fakeRoot + "/cd/" + p.substr(local.size());
  out.Assign(static_cast<int>(p.size()), p.c_str());
}

TEST_F(core_BufFile, AFailedReadOpenTriesTheInstallationSourceOnce) {
  // Must be set before the first open that can fail, since FakeSource builds both folders from it.
  fakeRoot = folder.Root().string();
  folder.Write("cd/team.wav", "from the CD");
  folder.Write("cd/sub/save.bin", "keep me");
  SetDataSourceLookup(FakeSource);

  CBufFile file;
  lookups = 0;
  ASSERT_TRUE(file.Open(folder.At("local/team.wav").c_str(), 1));
  EXPECT_EQ(lookups, 1);
  // Zeroed and larger than the text, so the eleven bytes read are followed by a zero and can be
  // compared as a string.
  char buffer[32] = {};
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 11);
  EXPECT_STREQ(buffer, "from the CD");

  // A file that opens locally asks nothing.
  folder.Write("local/here.txt", "local");
  lookups = 0;
  EXPECT_TRUE(file.Open(folder.At("local/here.txt").c_str(), 1));
  EXPECT_EQ(lookups, 0);

  // Nowhere at all: one lookup, then failure.
  lookups = 0;
  EXPECT_FALSE(file.Open(folder.At("local/none.wav").c_str(), 1));
  EXPECT_EQ(lookups, 1);

  // A create that fails locally never writes over the installation source.
  EXPECT_FALSE(file.Open(folder.At("local/sub/save.bin").c_str(), 2));
  EXPECT_FALSE(file.Open(folder.At("local/sub/save.bin").c_str(), 3));
  // No local/sub folder was made, so creating there fails. The matching folder and file do exist
  // under cd, so a fallback would have succeeded, and mode 2 would have emptied the file.
  EXPECT_EQ(folder.Read("cd/sub/save.bin"), "keep me");
}

}  // namespace
