// Tests of the buffered file: open modes, the data-source fallback, seeking, the line reader and Printf.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/BufFile.h"
#include "core/GameApp.h"
#include "core/RefString.h"
#include "core/temp_folder.h"

namespace {

class core_BufFile : public ::testing::Test {
 protected:
  void TearDown() override { SetDataSourceLookup(nullptr); }
  TempFolder folder;
};

std::vector<std::string> AllLines(CBufFile& file) {
  std::vector<std::string> lines;
  CRefString line;
  for (int n; (n = file.ReadLine(line)) > 0;) {
    EXPECT_EQ(line.GetLength(), n);
    EXPECT_STREQ(file.GetLine(), line);
    lines.emplace_back(line);
    if (lines.size() > 100) break;
  }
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

TEST_F(core_BufFile, PrintfWritesLineFeedsAsCrLfAndAtMost255Characters) {
  struct Case {
    const char* name;
    std::string text;
    std::string bytes;
  };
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
    EXPECT_EQ(file.Printf("%s", c.text.c_str()), static_cast<int>(c.bytes.size()));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(folder.Read("out.txt"), c.bytes);
  }
}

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
  EXPECT_EQ(file.Seek(0, 2), 1);  // the length did not move the position
  EXPECT_EQ(GetFileLength(folder.At("six.bin").c_str()), 6);
  EXPECT_EQ(GetFileLength(folder.At("none.bin").c_str()), 0);
}

TEST_F(core_BufFile, ModesReadCreateTruncateAndAppend) {
  const std::string path = folder.At("data.bin");
  CBufFile file;
  EXPECT_FALSE(file.Open(path.c_str(), 1));  // missing
  EXPECT_FALSE(file.IsOpen());

  ASSERT_TRUE(file.Open(path.c_str(), 2));  // created
  EXPECT_EQ(file.Write("hello", 5), 5);
  EXPECT_EQ(file.Seek(0, 1), 0);
  char buffer[16] = {};
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 5);  // mode 2 reads too
  EXPECT_TRUE(file.Close());

  ASSERT_TRUE(file.Open(path.c_str(), 3));  // appended to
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
  EXPECT_FALSE(file.Open(path.c_str(), 4));
  EXPECT_FALSE(file.Open(nullptr, 1));
}

TEST_F(core_BufFile, PathsLongerThan259CharactersAreRefused) {
  std::string base = folder.Root().string() + "/";
  ASSERT_LT(base.size(), 250u);
  std::string fits = base + std::string(259 - base.size(), 'p');
  std::string tooLong = base + std::string(260 - base.size(), 'p');
  folder.Write(fits.substr(base.size()), "a");
  folder.Write(tooLong.substr(base.size()), "b");
  CBufFile file;
  EXPECT_TRUE(file.Open(fits.c_str(), 1));
  EXPECT_FALSE(file.Open(tooLong.c_str(), 1));
  EXPECT_FALSE(file.Open(tooLong.c_str(), 2));
}

TEST_F(core_BufFile, EveryOperationFailsWithoutAnOpenFile) {
  CBufFile file;
  char buffer[4];
  CRefString line("stale");
  EXPECT_EQ(file.Read(buffer, 4), -1);
  EXPECT_EQ(file.Write(buffer, 4), -1);
  EXPECT_EQ(file.Seek(0, 1), -1);
  EXPECT_EQ(file.Printf("x"), -1);
  EXPECT_EQ(file.ReadLine(line), 0);
  EXPECT_STREQ(line, "");
  EXPECT_EQ(file.GetFileLength(), 0);
  EXPECT_FALSE(file.Close());

  folder.Write("one.bin", "1");
  ASSERT_TRUE(file.Open(folder.At("one.bin").c_str(), 1));
  EXPECT_TRUE(file.Close());
  EXPECT_FALSE(file.Close());  // closed once only
}

// A fake installation source: "<root>/local/..." lies at "<root>/cd/...".
std::string fakeRoot;
int lookups = 0;
void FakeSource(const char* path, CRefString& out) {
  ++lookups;
  std::string p = path;
  std::string local = fakeRoot + "/local/";
  if (p.compare(0, local.size(), local) == 0) p = fakeRoot + "/cd/" + p.substr(local.size());
  out.Assign(static_cast<int>(p.size()), p.c_str());
}

TEST_F(core_BufFile, AFailedReadOpenTriesTheInstallationSourceOnce) {
  fakeRoot = folder.Root().string();
  folder.Write("cd/team.wav", "from the CD");
  folder.Write("cd/sub/save.bin", "keep me");
  SetDataSourceLookup(FakeSource);

  CBufFile file;
  lookups = 0;
  ASSERT_TRUE(file.Open(folder.At("local/team.wav").c_str(), 1));
  EXPECT_EQ(lookups, 1);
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
  EXPECT_EQ(folder.Read("cd/sub/save.bin"), "keep me");
}

}  // namespace
