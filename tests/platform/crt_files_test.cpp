// Tests of the run time's file handles, game path mapping and the game's random generator.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/temp_folder.h"
#include "platform/crt.h"
#include "platform/winbase.h"

namespace fs = std::filesystem;

namespace {

class crt_FilesTest : public ::testing::Test {
 protected:
  std::string At(const std::string& relative) const { return root.string() + "/" + relative; }
  void Touch(const std::string& relative, const std::string& contents = "") { temp.Write(relative, contents); }
  std::string Contents(const std::string& relative) const { return temp.Read(relative); }

  std::string Map(const std::string& gamePath) const {
    char out[1024];
    std::size_t n = platform::MapPath(gamePath.c_str(), out, sizeof out);
    EXPECT_EQ(n, std::string(out).size());
    return out;
  }

  TempFolder temp;
  const fs::path& root = temp.Root();
};

using crt_MapPath = crt_FilesTest;

TEST_F(crt_MapPath, MatchesEachComponentExactlyFirstThenWithoutCase) {
  Touch("animdata/AnimAssm.txt");
  Touch("both/File.txt");
  Touch("both/file.txt");
  Touch("multi/aB.txt");
  Touch("multi/Ab.txt");
  fs::create_directories(root / "Data/Sounds");

  struct Case {
    const char* game;  // below the root, written with backslashes as the game writes it
    const char* host;
  };
  const Case cases[] = {
      {"AnimData\\Animassm.txt", "animdata/AnimAssm.txt"},
      {"ANIMDATA/ANIMASSM.TXT", "animdata/AnimAssm.txt"},
      {"both\\file.txt", "both/file.txt"},  // an exact match wins over an earlier loose one
      {"both\\File.txt", "both/File.txt"},
      {"both\\FILE.TXT", "both/File.txt"},  // several loose matches: the first by name
      {"multi\\AB.TXT", "multi/Ab.txt"},
      {"data\\sounds\\New.wav", "Data/Sounds/New.wav"},  // a new file keeps its name
      {"Nowhere\\AnimData\\x.txt", "Nowhere/AnimData/x.txt"},  // after a miss, as written
      {"animdata\\", "animdata/"},
      {"AnimData\\.\\Animassm.txt", "animdata/./AnimAssm.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.game);
    EXPECT_EQ(Map(root.string() + "\\" + c.game), At(c.host));
  }
}

TEST_F(crt_MapPath, RelativePathsStartFromTheCurrentFolder) {
  Touch("animdata/AnimAssm.txt");
  fs::path previous = fs::current_path();
  fs::current_path(root);
  std::string mapped = Map("AnimData\\Animassm.txt");
  std::string missing = Map("Other\\File");
  fs::current_path(previous);
  EXPECT_EQ(mapped, "animdata/AnimAssm.txt");
  EXPECT_EQ(missing, "Other/File");
}

TEST_F(crt_MapPath, TruncatesSafelyAndReturnsZeroWhenTheResultDoesNotFit) {
  const char* path = "\\no\\such\\file";  // 13 characters once mapped
  char out[32];

  EXPECT_EQ(platform::MapPath(path, out, 14), 13u);
  EXPECT_STREQ(out, "/no/such/file");

  std::memset(out, 'z', sizeof out);
  EXPECT_EQ(platform::MapPath(path, out, 13), 0u);
  EXPECT_STREQ(out, "/no/such/fil");
  EXPECT_EQ(out[13], 'z');  // nothing written past the size

  out[0] = 'z';
  EXPECT_EQ(platform::MapPath(path, out, 0), 0u);
  EXPECT_EQ(out[0], 'z');
  EXPECT_EQ(platform::MapPath(path, nullptr, 10), 0u);

  EXPECT_EQ(platform::MapPath(nullptr, out, sizeof out), 0u);
  EXPECT_STREQ(out, "");
}

TEST_F(crt_FilesTest, OpenFlagsCreateTruncateAppendAndRefuse) {
  using namespace crt;
  std::string path = At("data.bin");

  int fd = _open(path.c_str(), _O_CREAT | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(_write(fd, "abcdef", 6), 6);
  char byte;
  EXPECT_EQ(_read(fd, &byte, 1), -1);  // a write-only handle does not read
  EXPECT_EQ(_close(fd), 0);
  EXPECT_EQ(Contents("data.bin"), "abcdef");

  // Exclusive creation of an existing file fails; a missing file does not open for reading.
  EXPECT_EQ(_open(path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY, _S_IWRITE), -1);
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(_open(At("missing.bin").c_str(), _O_RDONLY), -1);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND) << "a failed open says why";

  // Append writes at the end wherever the position was put.
  fd = _open(path.c_str(), _O_WRONLY | _O_APPEND | _O_BINARY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(_lseek(fd, 0, SEEK_SET_), 0);
  EXPECT_EQ(_write(fd, "gh", 2), 2);
  EXPECT_EQ(_close(fd), 0);
  EXPECT_EQ(Contents("data.bin"), "abcdefgh");

  // A read-only handle refuses writes.
  fd = _open(path.c_str(), _O_RDONLY | _O_BINARY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(_write(fd, "x", 1), -1);
  char buffer[16] = {};
  EXPECT_EQ(_read(fd, buffer, sizeof buffer), 8);
  EXPECT_EQ(_read(fd, buffer, sizeof buffer), 0);
  EXPECT_EQ(_close(fd), 0);

  // Truncation empties it; read-write handles do both.
  fd = _open(path.c_str(), _O_RDWR | _O_TRUNC | _O_BINARY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(_write(fd, "xy", 2), 2);
  EXPECT_EQ(_lseek(fd, 0, SEEK_SET_), 0);
  EXPECT_EQ(_read(fd, buffer, sizeof buffer), 2);
  EXPECT_EQ(_close(fd), 0);
  EXPECT_EQ(Contents("data.bin"), "xy");
}

TEST_F(crt_FilesTest, AReadOpenTakesOnlyAPlainFileAndNeverWaits) {
  using namespace crt;
  Touch("plain.cfg", "x");
  fs::create_directories(root / "folder.cfg");
  ASSERT_EQ(::mkfifo(At("pipe.cfg").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", root / "zero.pal");
  fs::create_symlink(root / "plain.cfg", root / "link.cfg");
  // Held open at both ends, so that an open that would wait for a writer returns and the case fails.
  int keeper = _open(At("pipe.cfg").c_str(), _O_RDWR);
  ASSERT_GE(keeper, 0);
  struct Case {
    const char* name;
    bool opens;
  } const cases[] = {
      {"plain.cfg", true},  {"link.cfg", true},   // a link to a plain file is that file
      {"folder.cfg", false},                      // would read as an empty file
      {"pipe.cfg", false},                        // would wait for a writer for ever
      {"zero.pal", false},                        // would never end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLastError(ERROR_SUCCESS);
    int fd = _open(At(c.name).c_str(), _O_RDONLY | _O_BINARY);
    EXPECT_EQ(fd >= 0, c.opens);
    if (fd >= 0) {
      EXPECT_EQ(_close(fd), 0);
    } else {
      EXPECT_EQ(GetLastError(), ERROR_OPEN_FAILED) << "the reason has a system text";
    }
    crt::FILE* f = crt::fopen(At(c.name).c_str(), "rb");
    EXPECT_EQ(f != nullptr, c.opens);
    if (f) {
      EXPECT_EQ(crt::fclose(f), 0);
    }
  }
  char* text = nullptr;
  EXPECT_GT(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, ERROR_OPEN_FAILED,
                           LANG_NEUTRAL_DEFAULT, reinterpret_cast<char*>(&text), 0, nullptr),
            0u);
  LocalFree(text);
  // Writing is left as it was: a pipe with a reader takes what is written.
  int writer = _open(At("pipe.cfg").c_str(), _O_WRONLY);
  ASSERT_GE(writer, 0);
  EXPECT_EQ(_write(writer, "ab", 2), 2);
  EXPECT_EQ(_close(writer), 0);
  EXPECT_EQ(_close(keeper), 0);
}

TEST_F(crt_FilesTest, NewFilesAreWritableOnlyWithTheWritePermission) {
  using namespace crt;
  int fd = _open(At("ro.bin").c_str(), _O_CREAT | _O_WRONLY, _S_IREAD);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(_close(fd), 0);
  fd = _open(At("rw.bin").c_str(), _O_CREAT | _O_WRONLY, _S_IWRITE);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(_close(fd), 0);

  auto perms = [&](const char* name) { return fs::status(root / name).permissions(); };
  EXPECT_EQ(perms("ro.bin") & fs::perms::owner_write, fs::perms::none);
  EXPECT_NE(perms("ro.bin") & fs::perms::owner_read, fs::perms::none);
  EXPECT_NE(perms("rw.bin") & fs::perms::owner_write, fs::perms::none);
}

TEST_F(crt_FilesTest, HandlesGoThroughPathMapping) {
  using namespace crt;
  Touch("Sounds/Crowd.WAV", "wave");
  std::string loose = root.string() + "\\SOUNDS\\crowd.wav";

  int fd = _open(loose.c_str(), _O_RDONLY | _O_BINARY);
  ASSERT_GE(fd, 0);
  char buffer[8] = {};
  EXPECT_EQ(_read(fd, buffer, sizeof buffer), 4);
  EXPECT_EQ(_close(fd), 0);

  // Creating through a loose folder name puts the file in the existing folder.
  fd = _open((root.string() + "\\SOUNDS\\New.wav").c_str(), _O_CREAT | _O_WRONLY, _S_IWRITE);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(_close(fd), 0);
  EXPECT_TRUE(fs::exists(root / "Sounds/New.wav"));

  EXPECT_EQ(_unlink(loose.c_str()), 0);
  EXPECT_FALSE(fs::exists(root / "Sounds/Crowd.WAV"));
  EXPECT_EQ(_unlink(loose.c_str()), -1);
  EXPECT_EQ(_unlink(nullptr), -1);
  EXPECT_EQ(_open(nullptr, _O_RDONLY), -1);
}

// The file handles the sound streaming reads with: open, move, read in order, close.
TEST_F(crt_FilesTest, FileHandlesReadSequentiallyFromWhereThePointerIs) {
  Touch("Sounds/Boom.wav", "0123456789");
  const std::string path = root.string() + "\\SOUNDS\\boom.WAV";
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  char buf[16] = {};
  DWORD got = 99;
  ASSERT_TRUE(ReadFile(f, buf, 4, &got, nullptr));
  EXPECT_EQ(std::string(buf, got), "0123");
  EXPECT_EQ(SetFilePointer(f, 7, nullptr, FILE_BEGIN), 7u);
  ASSERT_TRUE(ReadFile(f, buf, 16, &got, nullptr));
  EXPECT_EQ(std::string(buf, got), "789") << "a short read at the end";
  ASSERT_TRUE(ReadFile(f, buf, 16, &got, nullptr));
  EXPECT_EQ(got, 0u) << "at the end: nothing, and still TRUE";
  EXPECT_EQ(SetFilePointer(f, -4, nullptr, FILE_END), 6u);
  EXPECT_EQ(SetFilePointer(f, 2, nullptr, FILE_CURRENT), 8u);
  LONG high = 0;
  EXPECT_EQ(SetFilePointer(f, 1, &high, FILE_BEGIN), 1u);
  EXPECT_EQ(high, 0);
  EXPECT_EQ(SetFilePointer(f, -2, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  ASSERT_TRUE(ReadFile(f, buf, 2, &got, nullptr));
  EXPECT_EQ(std::string(buf, got), "12") << "a refused move leaves the pointer";
  EXPECT_EQ(SetFilePointer(f, 20, nullptr, FILE_BEGIN), 20u) << "past the end is allowed";
  ASSERT_TRUE(ReadFile(f, buf, 2, &got, nullptr));
  EXPECT_EQ(got, 0u);
  EXPECT_TRUE(CloseHandle(f));

  // A closed handle, a missing file and what this service does not do.
  EXPECT_FALSE(CloseHandle(f));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(ReadFile(f, buf, 2, &got, nullptr));
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(SetFilePointer(f, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(CreateFileA(At("Sounds/none.wav").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(CreateFileA(At("Sounds").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE)
      << "a folder";
  EXPECT_EQ(CreateFileA(At("Sounds/Boom.wav").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(Contents("Sounds/Boom.wav"), "0123456789");
}

TEST_F(crt_FilesTest, SeekOriginsAndBadHandles) {
  using namespace crt;
  Touch("six.bin", "abcdef");
  int fd = _open(At("six.bin").c_str(), _O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(_lseek(fd, 2, SEEK_SET_), 2);
  EXPECT_EQ(_lseek(fd, 1, SEEK_CUR_), 3);
  EXPECT_EQ(_lseek(fd, -1, SEEK_END_), 5);
  char c = 0;
  EXPECT_EQ(_read(fd, &c, 1), 1);
  EXPECT_EQ(c, 'f');
  EXPECT_EQ(_lseek(fd, 0, 7), -1);
  EXPECT_EQ(_lseek(fd, -10, SEEK_SET_), -1);
  EXPECT_EQ(_close(fd), 0);

  EXPECT_EQ(_close(fd), -1);  // already closed
  EXPECT_EQ(_read(-1, &c, 1), -1);
  EXPECT_EQ(_write(-1, &c, 1), -1);
  EXPECT_EQ(_lseek(-1, 0, SEEK_SET_), -1);
  EXPECT_EQ(_close(-1), -1);
}

TEST(crt_Rand, IsTheClassicFifteenBitGeneratorAndRepeatsForASeed) {
  crt::srand(1);
  EXPECT_EQ(crt::rand(), 16838);
  EXPECT_EQ(crt::rand(), 5758);
  EXPECT_EQ(crt::rand(), 10113);

  crt::srand(12345);
  std::vector<int> first;
  for (int i = 0; i < 1000; ++i) first.push_back(crt::rand());
  crt::srand(12345);
  for (int i = 0; i < 1000; ++i) {
    int value = crt::rand();
    ASSERT_EQ(value, first[i]);
    ASSERT_GE(value, 0);
    ASSERT_LE(value, crt::RAND_MAX_);
  }
  crt::srand(1);  // the platform's default seed, for whatever runs next
}

}  // namespace
