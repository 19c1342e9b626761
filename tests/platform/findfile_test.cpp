// Tests of find-first/next, GetFileAttributesA, DeleteFileA, MoveFileExA and WinHelpA.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/temp_folder.h"
#include "platform/test_window.h"

namespace {

using platform_FindFile = testwin::PlatformTest;

// Works on a copy and swaps each forward slash for a backslash, so "/tmp/a/Sounds" becomes
// "\tmp\a\Sounds". Backslashes already in the name stay as they are, so callers may mix both
// kinds.
std::string GamePath(const std::string& host) {
  std::string out = host;
  for (char& c : out)
    if (c == '/') c = '\\';
  return out;
}

// Returns the names in the order the search gives them, which lets callers check the order too. An
// empty result means that the first find failed; only then is error written, so after a match it
// keeps the caller's old value.
std::vector<std::string> FindAll(const std::string& pattern, DWORD* error = nullptr) {
  std::vector<std::string> out;
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) {
    if (error) *error = GetLastError();
    return out;
  }
  // FindFirstFileA has already filled data with the first match, so the name is stored before the
  // next one is asked for.
  do out.push_back(data.cFileName);
  while (FindNextFileA(find, &data));
  // Read before FindClose, which could change the last error. This tells a search that ran out of
  // names from one that broke off.
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FindClose(find));
  return out;
}

TEST_F(platform_FindFile, PatternsMatchWithoutCaseInNameOrder) {
  TempFolder dir;
  for (const char* name : {"satun1.wav", "SATUN2.WAV", "other.wav", "satun.txt", "readme", "a.b.c"})
    dir.Write(std::string("Sounds/") + name, "x");
  // A folder with a .wav name shows that patterns match folders as well as files.
  std::filesystem::create_directories(dir.Root() / "Sounds" / "satunDir.wav");
  std::string sounds = GamePath(dir.At("SOUNDS"));  // the folder is found without case too
  struct Case {
    const char* pattern;
    std::vector<std::string> expected;
  };
  // The order is by character code: capitals come before small letters, and "satun.txt" before
  // "satun1.wav" because '.' sorts below '1'. "?" stands for exactly one character, so
  // "SATUN?.WAV" leaves out satunDir.wav, and a lone "?" finds nothing here. "*.*" also takes
  // "readme", which has no dot. No list holds "." or "..", so a search that reported them would
  // fail.
  const Case cases[] = {
      {"satun*.wav", {"SATUN2.WAV", "satun1.wav", "satunDir.wav"}},
      {"SATUN?.WAV", {"SATUN2.WAV", "satun1.wav"}},
      {"*", {"SATUN2.WAV", "a.b.c", "other.wav", "readme", "satun.txt", "satun1.wav", "satunDir.wav"}},
      {"*.*", {"SATUN2.WAV", "a.b.c", "other.wav", "readme", "satun.txt", "satun1.wav", "satunDir.wav"}},
      {"*.c", {"a.b.c"}},
      {"readme", {"readme"}},
      {"satun*", {"SATUN2.WAV", "satun.txt", "satun1.wav", "satunDir.wav"}},
      {"?", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(FindAll(sounds + "\\" + c.pattern), c.expected) << c.pattern;

  WIN32_FIND_DATAA data;
  // Only satunDir.wav has a D after "satun", so the first match must be the folder.
  HANDLE find = FindFirstFileA((sounds + "\\satunD*").c_str(), &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  FindClose(find);
  find = FindFirstFileA((sounds + "\\other.wav").c_str(), &data);
  // The file was written with the single character "x", hence one byte.
  EXPECT_EQ(data.nFileSizeLow, 1u);
  EXPECT_FALSE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  FindClose(find);
}

TEST_F(platform_FindFile, FailuresSayWhy) {
  TempFolder dir;
  dir.Write("a.txt", "x");
  DWORD error = 0;
  EXPECT_TRUE(FindAll(GamePath(dir.At("*.wav")), &error).empty());
  EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
  // Here the folder itself is missing, which must give another error than a folder without a
  // match.
  EXPECT_TRUE(FindAll(GamePath(dir.At("missing\\*.wav")), &error).empty());
  EXPECT_EQ(error, ERROR_PATH_NOT_FOUND);
  WIN32_FIND_DATAA data;
  EXPECT_FALSE(FindNextFileA(INVALID_HANDLE_VALUE, &data));
  EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
  // Its address is neither null nor INVALID_HANDLE_VALUE, so FindClose has to know its own handles
  // to refuse it.
  int local;
  EXPECT_FALSE(FindClose(&local)) << "only handles it gave out";
}

TEST_F(platform_FindFile, DeleteFile) {
  TempFolder dir;
  dir.Write("Sounds/SATUN2.WAV", "x");
  std::filesystem::create_directories(dir.Root() / "Sounds" / "folder");
  // Both the folder and the file are named in another case than on disk.
  EXPECT_TRUE(DeleteFileA(GamePath(dir.At("sounds\\satun2.wav")).c_str()));
  EXPECT_FALSE(dir.Exists("Sounds/SATUN2.WAV"));
  // The spelling is exact this time, so the failure can only come from the file being gone.
  EXPECT_FALSE(DeleteFileA(GamePath(dir.At("Sounds\\SATUN2.WAV")).c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(DeleteFileA(GamePath(dir.At("Sounds\\folder")).c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(dir.Exists("Sounds/folder"));
}

TEST_F(platform_FindFile, FileAttributesTellWhetherAndWhatAFileIs) {
  TempFolder dir;
  dir.Write("Sounds/satunCH2.wav", "x");
  std::filesystem::create_directories(dir.Root() / "Sounds" / "folder");
  struct Case {
    std::string path;
    DWORD attributes;
    // Zero skips the check of the error code, as in the "Nowhere" row, which fails but leaves its
    // code open.
    DWORD error;  // when there is none
  } const cases[] = {
      {dir.At("Sounds/satunCH2.wav"), FILE_ATTRIBUTE_NORMAL, 0},
      {GamePath(dir.At("SOUNDS\\SATUNch2.WAV")), FILE_ATTRIBUTE_NORMAL, 0},  // found without case
      {dir.At("Sounds/folder"), FILE_ATTRIBUTE_DIRECTORY, 0},
      {dir.At("Sounds/satunCH4.wav"), INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND},
      {dir.At("Nowhere/satunCH2.wav"), INVALID_FILE_ATTRIBUTES, 0},
      {"", INVALID_FILE_ATTRIBUTES, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Clears what an earlier row left, so that an old code cannot pass for this row's.
    SetLastError(0);
    EXPECT_EQ(GetFileAttributesA(c.path.c_str()), c.attributes);
    if (c.error) {
      EXPECT_EQ(GetLastError(), c.error);
    }
  }
  // Stands outside the table because a std::string path cannot hold a null pointer.
  EXPECT_EQ(GetFileAttributesA(nullptr), INVALID_FILE_ATTRIBUTES);
}

TEST_F(platform_FindFile, MoveFileReplacesOnlyWhenAskedAndNeverLosesTheTarget) {
  struct Case {
    const char* what;
    const char* from;  // under the folder; "" names nothing
    const char* to;
    DWORD flags;
    BOOL result;
    DWORD error;
    const char* target;  // what SAVE07.BIN holds afterwards
    bool sourceLeft;
  } cases[] = {
      {"replace", "SAVE07.NEW", "SAVE07.BIN", MOVEFILE_REPLACE_EXISTING, TRUE, 0, "new", false},
      {"another letter case names the same file", "SAVE07.NEW", "save07.bin", MOVEFILE_REPLACE_EXISTING, TRUE, 0,
       "new", false},
      {"no replacing without the flag", "SAVE07.NEW", "SAVE07.BIN", 0, FALSE, ERROR_ALREADY_EXISTS, "old", true},
      {"a missing source", "SAVE08.NEW", "SAVE07.BIN", MOVEFILE_REPLACE_EXISTING, FALSE, ERROR_FILE_NOT_FOUND, "old",
       true},
      {"a folder is not moved", "Folder", "SAVE07.BIN", MOVEFILE_REPLACE_EXISTING, FALSE, ERROR_ACCESS_DENIED, "old",
       true},
      {"a flag of its own", "SAVE07.NEW", "SAVE07.BIN", 0x8, FALSE, ERROR_INVALID_PARAMETER, "old", true},
      {"no name", "", "SAVE07.BIN", MOVEFILE_REPLACE_EXISTING, FALSE, ERROR_INVALID_PARAMETER, "old", true},
  };
  // Each row gets a new folder with the same files, so a move in one row cannot affect the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    dir.Write("SAVE07.BIN", "old");
    dir.Write("SAVE07.NEW", "new");
    std::filesystem::create_directories(dir.Root() / "Folder");
    SetLastError(0);
    // An empty name is passed on as it is, not joined to the folder's path.
    const std::string from = *c.from ? GamePath(dir.At(c.from)) : "";
    EXPECT_EQ(MoveFileExA(from.c_str(), GamePath(dir.At(c.to)).c_str(), c.flags), c.result);
    if (!c.result) {
      EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_EQ(dir.Read("SAVE07.BIN"), c.target);
    // This looks at SAVE07.NEW whatever the row's source was, so rows that name "Folder" or
    // SAVE08.NEW expect it to be left.
    EXPECT_EQ(dir.Exists("SAVE07.NEW"), c.sourceLeft);
    // On a host that tells case apart, a move to "save07.bin" could leave a second file. The
    // search would list both, and it also shows that the target keeps its old spelling.
    EXPECT_EQ(FindAll(GamePath(dir.At("*.BIN"))), std::vector<std::string>{"SAVE07.BIN"}) << "one file, one name";
  }
  // A new name needs no flag; a folder in the target's place stays.
  TempFolder dir;
  dir.Write("A.NEW", "a");
  std::filesystem::create_directories(dir.Root() / "B.BIN");
  EXPECT_TRUE(MoveFileExA(GamePath(dir.At("A.NEW")).c_str(), GamePath(dir.At("C.BIN")).c_str(), 0));
  EXPECT_EQ(dir.Read("C.BIN"), "a");
  // The flag lets a file replace a file, but not a folder; both must survive the refusal.
  EXPECT_FALSE(MoveFileExA(GamePath(dir.At("C.BIN")).c_str(), GamePath(dir.At("B.BIN")).c_str(),
                           MOVEFILE_REPLACE_EXISTING));
  EXPECT_TRUE(std::filesystem::is_directory(dir.Root() / "B.BIN"));
  EXPECT_EQ(dir.Read("C.BIN"), "a");
}

TEST_F(platform_FindFile, HelpOpensThePageBesideTheHlpFile) {
  TempFolder dir;
  dir.Write("Data/HELP.html", "<html></html>");
  // The record of calls outlives a single call, so it is emptied before the entries are counted.
  platform::ClearHelpCalls();
  std::string hlp = GamePath(dir.At("Data\\HELP.HLP"));
  EXPECT_TRUE(WinHelpA(nullptr, hlp.c_str(), HELP_FORCEFILE, 0));
  EXPECT_FALSE(WinHelpA(nullptr, GamePath(dir.At("Other\\HELP.HLP")).c_str(), HELP_FORCEFILE, 0));
  EXPECT_FALSE(WinHelpA(nullptr, GamePath(dir.At("Data\\HELP.txt")).c_str(), HELP_FORCEFILE, 0))
      << "only help files";
  EXPECT_TRUE(WinHelpA(nullptr, hlp.c_str(), HELP_QUIT, 0));
  const auto& calls = platform::HelpCalls();
  // Four calls leave three entries: of the two that fail, one is recorded with an empty page and
  // the other not at all. The assertion stops the test before the indexing below could run past
  // the end.
  ASSERT_EQ(calls.size(), 3u) << "the headless backend records, and opens nothing";
  EXPECT_EQ(calls[0].page, dir.At("Data/HELP.html"));
  EXPECT_EQ(calls[1].page, "");
  EXPECT_EQ(calls[2].command, HELP_QUIT);
}

}  // namespace
