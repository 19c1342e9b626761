// Tests of the private profile (INI) calls: odd files read as the profile calls would, writes that
// keep the rest of the file, deletes, and writes that fail leaving the file alone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "core/temp_folder.h"
#include "platform/win32.h"

namespace fs = std::filesystem;

namespace {

// Each test works on one fenwy.ini in a temporary folder. Put and Contents use plain streams, not
// the profile calls, so what a call wrote is checked byte for byte and what it reads does not
// depend on what it can write.
class profile_Test : public ::testing::Test {
 protected:
  void TearDown() override {
    // A test may have taken the folder's write permission; the folder goes after this.
    std::error_code ignored;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
  }

  // The stream is a temporary and closes at the end of the statement, so the bytes are in the file
  // before the next call opens it. Binary mode keeps the line ends as given.
  void Put(const std::string& bytes) const { std::ofstream(file, std::ios::binary) << bytes; }
  // New files of writes left beside the file.
  int LeftOver() const {
    int n = 0;
    // The rfind from position 0 tests for a prefix. The prefix ends in a dot, so a file named just
    // "fenwy.ini.new" is not counted.
    for (const auto& entry : fs::directory_iterator(root))
      if (entry.path().filename().string().rfind("fenwy.ini.new.", 0) == 0) ++n;
    return n;
  }
  // A missing file gives an empty string, the same as an empty file; tests that care ask
  // fs::exists.
  std::string Contents() const {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string Text(const char* section, const char* key, const char* fallback = "none") const {
    char out[256];
    DWORD n = GetPrivateProfileStringA(section, key, fallback, out, sizeof out, file.c_str());
    // The returned count leaves out the closing NUL. Checking it here checks it for each read made
    // through this helper.
    EXPECT_EQ(n, std::strlen(out));
    return out;
  }
  // The call returns an unsigned number, so the cast brings back values such as -3. The default of
  // -77 appears in no test file, which makes it a sure sign that nothing was read.
  int Int(const char* section, const char* key, int fallback = -77) const {
    return static_cast<int>(GetPrivateProfileIntA(section, key, fallback, file.c_str()));
  }
  // True when the process can still write a file that has no write permission (it runs as root).
  bool WritesIgnorePermissions(const std::string& path) const {
    // Append mode opens the file for writing without emptying it, so the probe leaves its contents
    // alone. It creates the file when there is none.
    return std::ofstream(path, std::ios::binary | std::ios::app).good();
  }

  // Must stay ahead of root and file: members are initialized in the order of declaration, and
  // both of those are made from it.
  TempFolder temp;
  const fs::path& root = temp.Root();
  std::string file = (root / "fenwy.ini").string();
};

struct ReadCase {
  const char* name;
  std::optional<std::string> bytes;  // none: no file at all
  const char* section;
  const char* key;
  int number;        // GetPrivateProfileIntA with the default -77
  const char* text;  // GetPrivateProfileStringA with the default "none"
};

// Number and text are two readings of one value and may differ: "12abc" is 12 as a number, and
// "abc" has no number, so the default comes back while the text is still found. A sign must touch
// its digit, and numbers out of range stop at INT_MAX or INT_MIN. The search ends with the first
// matching section even if a later one of the same name has the key. A pair of quotes is dropped
// but the blanks inside it are kept.
const ReadCase kReadCases[] = {
    {"missing file", std::nullopt, "Options", "Difficulty", -77, "none"},
    {"empty file", "", "Options", "Difficulty", -77, "none"},
    {"plain", "[Options]\r\nDifficulty=2\r\n", "Options", "Difficulty", 2, "2"},
    {"other case", "[oPTIONS]\r\ndIFFICULTY=2\r\n", "OPTIONS", "difficulty", 2, "2"},
    {"blanks", "  [ Options ]  \r\n \t Difficulty \t =  2 \t\r\n", "Options", "Difficulty", 2, "2"},
    {"blanks in the call", "[Options]\r\nDifficulty=2\r\n", " Options ", "\tDifficulty ", 2, "2"},
    {"leading number", "[Options]\r\nDifficulty=12abc\r\n", "Options", "Difficulty", 12, "12abc"},
    {"negative", "[Options]\r\nDifficulty=-3\r\n", "Options", "Difficulty", -3, "-3"},
    {"plus sign", "[Options]\r\nDifficulty=+4\r\n", "Options", "Difficulty", 4, "+4"},
    {"no digits", "[Options]\r\nDifficulty=abc\r\n", "Options", "Difficulty", -77, "abc"},
    {"sign alone", "[Options]\r\nDifficulty=- 3\r\n", "Options", "Difficulty", -77, "- 3"},
    {"empty value", "[Options]\r\nDifficulty=\r\n", "Options", "Difficulty", -77, ""},
    {"too big", "[Options]\r\nDifficulty=99999999999\r\n", "Options", "Difficulty", INT_MAX, "99999999999"},
    {"too small", "[Options]\r\nDifficulty=-99999999999\r\n", "Options", "Difficulty", INT_MIN, "-99999999999"},
    {"duplicate keys: the first wins", "[Options]\r\nDifficulty=0\r\ndifficulty=2\r\n", "Options", "Difficulty",
     0, "0"},
    {"duplicate sections: the first wins", "[Options]\r\nBrutality=1\r\n[options]\r\nDifficulty=2\r\n",
     "Options", "Difficulty", -77, "none"},
    {"missing section", "[Misc]\r\nDifficulty=2\r\n", "Options", "Difficulty", -77, "none"},
    {"missing key", "[Options]\r\nBrutality=0\r\n", "Options", "Difficulty", -77, "none"},
    {"key of the next section", "[Options]\r\n[Misc]\r\nDifficulty=2\r\n", "Options", "Difficulty", -77, "none"},
    {"before any section", "Difficulty=2\r\n[Options]\r\n", "Options", "Difficulty", -77, "none"},
    {"comment", "[Options]\r\n;Difficulty=2\r\n", "Options", "Difficulty", -77, "none"},
    {"no equals sign", "[Options]\r\nDifficulty 2\r\n", "Options", "Difficulty", -77, "none"},
    {"line feeds only", "[Options]\nBrutality=0\nDifficulty=2", "Options", "Difficulty", 2, "2"},
    {"carriage returns only", "[Options]\rDifficulty=2\r", "Options", "Difficulty", 2, "2"},
    {"byte-order mark", "\xEF\xBB\xBF[Options]\r\nDifficulty=2\r\n", "Options", "Difficulty", 2, "2"},
    {"quoted", "[Options]\r\nName=\" two words \"\r\n", "Options", "Name", -77, " two words "},
    {"equals sign in the value", "[Options]\r\nName=a=b\r\n", "Options", "Name", -77, "a=b"},
    {"unclosed section", "[Options\r\nDifficulty=2\r\n", "Options", "Difficulty", 2, "2"},
};

TEST_F(profile_Test, ReadsOddFilesAsTheProfileCallsDo) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.name);
    std::error_code ignored;
    // Without this the "missing file" kind of case would find the file of the case before it. The
    // error code keeps a file that is not there from throwing.
    fs::remove(file, ignored);
    if (c.bytes) Put(*c.bytes);
    EXPECT_EQ(Int(c.section, c.key), c.number);
    EXPECT_EQ(Text(c.section, c.key), c.text);
  }
}

TEST_F(profile_Test, AFolderOrAMissingFolderReadsAsNoFile) {
  fs::create_directories(root / "folder.ini");
  // The default of 5 stands for "no file" in these three calls: a folder in the file's place, a
  // folder that does not exist and a null name.
  EXPECT_EQ(GetPrivateProfileIntA("Options", "Difficulty", 5, (root / "folder.ini").c_str()), 5u);
  EXPECT_EQ(GetPrivateProfileIntA("Options", "Difficulty", 5, (root / "none/fenwy.ini").c_str()), 5u);
  EXPECT_EQ(GetPrivateProfileIntA("Options", "Difficulty", 5, nullptr), 5u);
}

// The size counts the closing NUL: 3 bytes hold "ab", and 7 just hold "abcdef". The fallback is
// cut by the same rule, and a null fallback reads as empty text.
TEST_F(profile_Test, TextIsCutToTheBuffer) {
  Put("[Options]\r\nName=abcdef\r\n");
  struct Case {
    DWORD size;
    const char* section;
    const char* key;
    const char* fallback;
    const char* expected;
  } cases[] = {
      {3, "Options", "Name", nullptr, "ab"},  {7, "Options", "Name", nullptr, "abcdef"},
      {1, "Options", "Name", nullptr, ""},    {4, "Options", "Other", "xyzzy", "xyz"},
      {8, "Options", "Other", nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " " + c.key);
    char out[16];
    // The filler makes a stray write visible. The largest size in the table is 8 and the array has
    // 16 bytes, so out[c.size] is the first byte the call must not touch.
    std::memset(out, '#', sizeof out);
    DWORD n = GetPrivateProfileStringA(c.section, c.key, c.fallback, out, c.size, file.c_str());
    EXPECT_STREQ(out, c.expected);
    EXPECT_EQ(n, std::strlen(c.expected));
    EXPECT_EQ(out[c.size], '#') << "wrote past the buffer";
  }
  char untouched = '#';
  // With a size of 0 there is no room even for the NUL, so nothing is written.
  EXPECT_EQ(GetPrivateProfileStringA("Options", "Name", "", &untouched, 0, file.c_str()), 0u);
  EXPECT_EQ(untouched, '#');
}

TEST_F(profile_Test, NullNamesListTheSectionsOrTheKeys) {
  Put("[Options]\r\nDifficulty=1\r\nBrutality=0\r\n[Misc]\r\nPotatoe=1\r\n");
  char out[64];
  DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", out, sizeof out, file.c_str());
  // Each name ends in a NUL and one more NUL closes the list. The count leaves out that last one:
  // "Options" and "Misc" with their NULs make 13, so n + 1 is 14. The expected strings are given a
  // length because they hold NULs.
  EXPECT_EQ(std::string(out, n + 1), std::string("Options\0Misc\0\0", 14));
  n = GetPrivateProfileStringA("options", nullptr, "", out, sizeof out, file.c_str());
  EXPECT_EQ(std::string(out, n + 1), std::string("Difficulty\0Brutality\0\0", 22));
  // Cut short: the last name is cut and two NULs end the list.
  n = GetPrivateProfileStringA("Options", nullptr, "", out, 14, file.c_str());
  // A cut list returns the size less 2: "Difficulty", its NUL and "B" are 12 characters, and the
  // two closing NULs fill the 14 bytes.
  EXPECT_EQ(n, 12u);
  EXPECT_EQ(std::string(out, 14), std::string("Difficulty\0B\0\0", 14));
}

TEST_F(profile_Test, TheFirstWriteCreatesTheFileAndTheSection) {
  EXPECT_TRUE(WritePrivateProfileStringA("Options", "PeriodLength", "180000", file.c_str()));
  EXPECT_EQ(Contents(), "[Options]\r\nPeriodLength=180000\r\n");
  EXPECT_TRUE(WritePrivateProfileStringA("Misc", "Potatoe", "1", file.c_str()));
  // A new section goes at the end of the file with a blank line ahead of it; the first section of
  // a new file gets none.
  EXPECT_EQ(Contents(), "[Options]\r\nPeriodLength=180000\r\n\r\n[Misc]\r\nPotatoe=1\r\n");
  EXPECT_EQ(Int("Options", "PeriodLength"), 180000);
}

// The replaced line keeps the key as the file spells it but loses the blanks around the equals
// sign. The second "difficulty" stays, as reads take the first. Line feeds become carriage return
// and line feed throughout, and the last line gains the line end it lacked.
TEST_F(profile_Test, AWriteReplacesTheFirstMatchingKeyAndKeepsTheRest) {
  Put("; my settings\n[options]\nDIFFICULTY = 0\nBrutality=1\ndifficulty=2\n\n[Misc]\nPotatoe=1");
  EXPECT_TRUE(WritePrivateProfileStringA("Options", "Difficulty", "1", file.c_str()));
  EXPECT_EQ(Contents(),
            "; my settings\r\n[options]\r\nDIFFICULTY=1\r\nBrutality=1\r\ndifficulty=2\r\n\r\n[Misc]\r\n"
            "Potatoe=1\r\n");
  // A new key goes after the section's last key, before the blank line and the next section.
  EXPECT_TRUE(WritePrivateProfileStringA("OPTIONS", "ScreenSize", "4", file.c_str()));
  EXPECT_EQ(Contents(),
            "; my settings\r\n[options]\r\nDIFFICULTY=1\r\nBrutality=1\r\ndifficulty=2\r\nScreenSize=4\r\n"
            "\r\n[Misc]\r\nPotatoe=1\r\n");
  EXPECT_EQ(Int("Options", "Difficulty"), 1);
  EXPECT_EQ(Int("Misc", "Potatoe"), 1);
}

TEST_F(profile_Test, NullTextDeletesTheKeyAndNullKeyTheSection) {
  Put("[Options]\r\nDifficulty=0\r\nBrutality=1\r\ndifficulty=2\r\n[Misc]\r\nPotatoe=1\r\n[options]\r\n"
      "Difficulty=3\r\n");
  // Deleting goes further than replacing: it takes each match, whatever its case, in both sections
  // named Options. If one were left, the next read would bring an old value back to life. The
  // emptied section keeps its header.
  EXPECT_TRUE(WritePrivateProfileStringA("Options", "Difficulty", nullptr, file.c_str()));
  EXPECT_EQ(Contents(), "[Options]\r\nBrutality=1\r\n[Misc]\r\nPotatoe=1\r\n[options]\r\n");
  EXPECT_EQ(Int("Options", "Difficulty"), -77);

  // Deleting a section removes the repeated one as well, with its header.
  EXPECT_TRUE(WritePrivateProfileStringA("OPTIONS", nullptr, nullptr, file.c_str()));
  EXPECT_EQ(Contents(), "[Misc]\r\nPotatoe=1\r\n");

  // Nothing to delete: success, and a missing file stays missing.
  fs::remove(file);
  EXPECT_TRUE(WritePrivateProfileStringA("Options", "Difficulty", nullptr, file.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringA("Options", nullptr, nullptr, file.c_str()));
  EXPECT_FALSE(fs::exists(file));
}

// The file is changed behind the calls' back by Put. A remembered copy would answer 2 at the
// second read, and the later write of Brutality would put Difficulty=2 back into the file.
TEST_F(profile_Test, EveryCallReadsTheFileAgain) {
  EXPECT_TRUE(WritePrivateProfileStringA("Options", "Difficulty", "2", file.c_str()));
  EXPECT_EQ(Int("Options", "Difficulty"), 2);
  Put("[Options]\r\nDifficulty=0\r\n");
  EXPECT_EQ(Int("Options", "Difficulty"), 0);
  EXPECT_TRUE(WritePrivateProfileStringA("Options", "Brutality", "0", file.c_str()));
  EXPECT_EQ(Contents(), "[Options]\r\nDifficulty=0\r\nBrutality=0\r\n");
}

TEST_F(profile_Test, GamePathsAreMapped) {
  fs::create_directories(root / "Data");
  // Only the part below the root is misspelled. "DATA" must find the folder "Data", while the file
  // does not exist yet and so is created with the spelling given.
  std::string gamePath = root.string() + "\\DATA\\Fenwy.INI";
  EXPECT_TRUE(WritePrivateProfileStringA("Options", "Difficulty", "2", gamePath.c_str()));
  ASSERT_TRUE(fs::exists(root / "Data/Fenwy.INI"));
  // Now the file's own name differs from the path in case, so both the read and the write have to
  // find it by a match that ignores case.
  fs::rename(root / "Data/Fenwy.INI", root / "Data/fenwy.ini");
  EXPECT_EQ(GetPrivateProfileIntA("Options", "Difficulty", 1, gamePath.c_str()), 2u);
  EXPECT_TRUE(WritePrivateProfileStringA("Options", "Difficulty", "0", gamePath.c_str()));
  EXPECT_EQ(fs::directory_iterator(root / "Data")->path().filename(), "fenwy.ini") << "a second file was made";
}

TEST_F(profile_Test, AReplacedFileKeepsItsModeAndALinkStaysALink) {
  Put("[Options]\r\nDifficulty=0\r\n");
  // The write puts a new file in the old one's place, so the mode has to be carried over. Group
  // read without others' read is unlikely to come from default permissions alone.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(file, root / "link.ini");
  // The write is made through the link. Renaming a new file onto the link's own path would replace
  // the link and leave its target with the old value.
  EXPECT_TRUE(WritePrivateProfileStringA("Options", "Difficulty", "2", (root / "link.ini").c_str()));
  EXPECT_TRUE(fs::is_symlink(root / "link.ini"));
  EXPECT_EQ(Int("Options", "Difficulty"), 2);
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The two entries are fenwy.ini and link.ini.
  EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 2) << "a temporary file was left";
}

// The refused calls share one comparison of the contents at the end, so a write by one of those
// aimed at the file would show there. The bad paths are a file used as a folder and a folder that
// does not exist, which must not be created either.
TEST_F(profile_Test, AFailedWriteReturnsFalseAndLeavesTheFileAlone) {
  const std::string before = "[Options]\r\nDifficulty=0\r\n";
  Put(before);
  std::string underAFile = file + "/fenwy.ini";
  EXPECT_FALSE(WritePrivateProfileStringA("Options", "Difficulty", "2", underAFile.c_str()));
  EXPECT_FALSE(WritePrivateProfileStringA("Options", "Difficulty", "2", (root / "none/fenwy.ini").c_str()));
  EXPECT_FALSE(WritePrivateProfileStringA(nullptr, "Difficulty", "2", file.c_str()));
  EXPECT_FALSE(WritePrivateProfileStringA("Options", "Difficulty", "2", nullptr));
  // A line break would write a line of its own ("[Misc]" here).
  EXPECT_FALSE(WritePrivateProfileStringA("Options", "Difficulty", "2\r\n[Misc]", file.c_str()));
  EXPECT_FALSE(WritePrivateProfileStringA("Options", "Diff\nPotatoe", "2", file.c_str()));
  // A section name with a line break would also close its own header and open another section.
  EXPECT_FALSE(WritePrivateProfileStringA("Opt]\n[Misc", "Difficulty", "2", file.c_str()));
  EXPECT_EQ(Contents(), before);
  EXPECT_FALSE(fs::exists(root / "none"));
}

TEST_F(profile_Test, AReadOnlyFileIsNotWritten) {
  const std::string before = "[Options]\r\nDifficulty=0\r\n";
  Put(before);
  // Replacing a file by a rename needs write permission on the folder, not on the file. The write
  // therefore has to respect the file's own mode itself, for deleting as well as for setting a
  // key.
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  if (WritesIgnorePermissions(file)) GTEST_SKIP() << "this process writes read-only files (root)";
  EXPECT_FALSE(WritePrivateProfileStringA("Options", "Difficulty", "2", file.c_str()));
  EXPECT_FALSE(WritePrivateProfileStringA("Options", "Difficulty", nullptr, file.c_str()));
  EXPECT_EQ(Contents(), before);
  EXPECT_EQ(Int("Options", "Difficulty"), 0);
}

TEST_F(profile_Test, AFileInAReadOnlyFolderIsNotWritten) {
  const std::string before = "[Options]\r\nDifficulty=0\r\n";
  Put(before);
  // The file stays writable but no new file can be made beside it. Falling back to writing in
  // place would succeed here, and a failure halfway would then damage the only copy.
  fs::permissions(root, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // The probe has to try a new name, because opening the existing file would succeed whatever the
  // folder's mode.
  if (WritesIgnorePermissions((root / "probe").string())) GTEST_SKIP() << "this process writes read-only folders (root)";
  EXPECT_FALSE(WritePrivateProfileStringA("Options", "Difficulty", "2", file.c_str()));
  EXPECT_EQ(Contents(), before) << "never rewritten in place";
  EXPECT_FALSE(WritePrivateProfileStringA("Options", "Difficulty", "2", (root / "new.ini").c_str()));
}

TEST_F(profile_Test, AFileThatCannotBeReadIsNotReplaced) {
  const std::string before = "[Options]\r\nDifficulty=0\r\n[Misc]\r\nPotatoe=1\r\n";
  Put(before);
  // The file may be written but not read. Taking it for a missing file would replace it with a
  // single key and lose the Misc section.
  fs::permissions(file, fs::perms::owner_write);
  if (std::ifstream(file).good()) GTEST_SKIP() << "this process reads unreadable files (root)";
  EXPECT_FALSE(WritePrivateProfileStringA("Options", "Difficulty", "2", file.c_str()));
  // Reading is allowed again first, since Contents needs it.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Contents(), before) << "a write of one key would have dropped the rest";
}

TEST_F(profile_Test, AWriteGoesThroughANewFileBesideIt) {
  // A second name of the file keeps the old contents: the file was replaced, never rewritten in place.
  const std::string before = "[Options]\r\nDifficulty=0\r\n";
  Put(before);
  // A hard link is another name for the same file. Writing in place would change what old.ini
  // shows, while a rename over fenwy.ini leaves old.ini with the old file.
  fs::create_hard_link(file, root / "old.ini");
  // What another writer left beside the file is not this write's: it stays, and does not stop it.
  std::ofstream(file + ".new", std::ios::binary) << std::string(500, 'x');
  EXPECT_TRUE(WritePrivateProfileStringA("Options", "Difficulty", "2", file.c_str()));
  EXPECT_EQ(Contents(), "[Options]\r\nDifficulty=2\r\n");
  // A write that used this fixed name for its own new file would have overwritten or removed the
  // 500 bytes.
  EXPECT_EQ(fs::file_size(file + ".new"), 500u);
  std::ifstream old(root / "old.ini", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), before);

  // The first write of a missing file goes the same way.
  std::string created = (root / "created.ini").string();
  EXPECT_TRUE(WritePrivateProfileStringA("Misc", "Potatoe", "1", created.c_str()));
  std::ifstream in(created, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[Misc]\r\nPotatoe=1\r\n");
  EXPECT_EQ(LeftOver(), 0) << "no new file of a write stays behind";
}

TEST_F(profile_Test, TwoProgramsWritingOneFileAtOnceLeaveOneWholeFile) {
  Put("[Options]\r\nDifficulty=0\r\n");
  // Four writers of long values at once: whichever renames last, the file is one writer's whole text.
  std::vector<pid_t> children;
  for (int c = 0; c < 4; ++c) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Each child writes a letter of its own, 4000 times over, so a mixture of two writers would
      // show as a change of letter within the value.
      const std::string value(4000, static_cast<char>('a' + c));
      bool ok = true;
      // The call stands on the left of the &&, so all 50 writes run even after one has failed, and
      // a failure is still remembered.
      for (int i = 0; i < 50; ++i) ok = WritePrivateProfileStringA("Options", "Name", value.c_str(), file.c_str()) && ok;
      // _Exit leaves without running destructors, so the child does not clean up its copy of the
      // fixture while the others still use the folder.
      std::_Exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  // The file is looked at after all four children have ended. The exit status is the only way
  // their result reaches the parent.
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "every write went through";
  }
  const std::string text = Contents();
  const std::size_t at = text.find("Name=");
  ASSERT_NE(at, std::string::npos) << text.substr(0, 80);
  // "Name=" is 5 characters long. Which writer won is left open; the value must be that one letter
  // over its whole length.
  const char letter = text[at + 5];
  EXPECT_EQ(text.substr(at + 5, 4000), std::string(4000, letter));
  EXPECT_EQ(LeftOver(), 0);
}

using profile_DeathTest = profile_Test;

TEST_F(profile_DeathTest, AFullDiskLeavesTheFileWhole) {
  // In this style the child is a new run of the program that repeats the test up to the
  // EXPECT_EXIT. The file written above it is therefore set up in the child too.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string before = "[Options]\r\nDifficulty=0\r\n";
  // The file, 25 bytes long, is written before the limit of 8 takes hold. Going over the limit
  // raises SIGXFSZ, which would kill the child; with the signal ignored the write returns an error
  // instead. Limits are set in the child because they last for the whole process.
  Put(before);
  // The child may write no file beyond 8 bytes: every longer write fails as on a full disk.
  EXPECT_EXIT(
      {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = {};
        limit.rlim_cur = limit.rlim_max = 8;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        bool written = WritePrivateProfileStringA("Options", "Difficulty", "2", file.c_str());
        std::_Exit(!written && Contents() == before && LeftOver() == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(profile_DeathTest, WhenTheNewFileCannotBeMadeTheWriteFailsAndTheFileStaysWhole) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string before = "[Options]\r\nDifficulty=0\r\n";
  // With a limit of 0 the existing file cannot be opened either. The child puts the old limit back
  // before it checks, because Contents and LeftOver need to open the file and the folder
  // themselves.
  Put(before);
  // The child may open no more files: the new file cannot be made.
  EXPECT_EXIT(
      {
        rlimit limit = {};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        const rlim_t was = limit.rlim_cur;
        limit.rlim_cur = 0;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        const bool written = WritePrivateProfileStringA("Options", "Difficulty", "2", file.c_str());
        limit.rlim_cur = was;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        std::_Exit(!written && Contents() == before && LeftOver() == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(Int("Options", "Difficulty"), 0);
}

TEST_F(profile_DeathTest, APipeOrADeviceReadsAsNoFileWithoutWaiting) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The pipe takes the place of fenwy.ini, so the helpers reach it by their usual path. Reads must
  // give the defaults, and the write must be refused.
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  // Nobody writes to the pipe: an open that waits for a writer never returns, and the alarm ends it.
  EXPECT_EXIT(
      {
        ::alarm(30);
        bool ok = Int("Options", "Difficulty") == -77 && Text("Options", "Difficulty") == "none" &&
                  !WritePrivateProfileStringA("Options", "Difficulty", "2", file.c_str());
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(fs::is_fifo(file));
  // This device never comes to an end, so reading it to the end would never return. It has to be
  // told from a regular file before reading.
  EXPECT_EQ(GetPrivateProfileIntA("Options", "Difficulty", 5, "/dev/zero"), 5u);
}

}  // namespace
