// Tests of the options file: defaults, the getters and setters over the file, the range check of values
// that index tables, and writes that fail without a word.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/GameApp.h"
#include "core/Settings.h"
#include "core/temp_folder.h"
#include "platform/platform.h"

namespace {

// Points the global data root at a folder of the test's own, so the options file starts out
// missing and no test sees another's values. The root is put back in TearDown, before the folder
// member is destroyed.
class core_Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    savedRoot = GameApp.DataRoot;
    // The data root as set-up builds it: ending in a backslash.
    GameApp.DataRoot = CRefString((folder.Root().string() + "\\").c_str());
    // The list of message boxes is shared by the whole program; the tests that expect it to be
    // empty need it cleared first.
    platform::ClearMessageBoxes();
  }
  void TearDown() override { GameApp.DataRoot = savedRoot; }

  // Returns the raw bytes, line ends included, or an empty string when there is no file.
  std::string Options() const { return folder.Read("fenwy.ini"); }

  TempFolder folder;
  CRefString savedRoot;
};

using Getter = int (CSettings::*)() const;
using Setter = int (CSettings::*)(int);
// Pairs a key with its getter and setter as member pointers, so one loop can put the options
// through the same checks.
struct Option {
  const char* key;
  Getter get;
  Setter set;
  int fallback;
  int other;  // a value in range that differs from the default
};
// The numbers in the fallback column repeat the defaults built into the getters; a change to one
// needs the same change here.
const Option kOptions[] = {
    {"Difficulty", &CSettings::GetDifficulty, &CSettings::SetDifficulty, 1, 2},
    {"Brutality", &CSettings::GetBrutality, &CSettings::SetBrutality, 1, 0},
    {"SfxVolume", &CSettings::GetSfxVolume, &CSettings::SetSfxVolume, 7, 3},
    {"MusicVolume", &CSettings::GetMusicVolume, &CSettings::SetMusicVolume, 4, 0},
    {"ScreenSize", &CSettings::GetScreenSize, &CSettings::SetScreenSize, 6, 2},
    {"PeriodLength", &CSettings::GetPeriodLength, &CSettings::SetPeriodLength, 300000, 180000},
};

TEST_F(core_Settings, WithNoFileEveryValueIsItsDefault) {
  CSettings settings;
  for (const Option& option : kOptions) EXPECT_EQ((settings.*option.get)(), option.fallback) << option.key;
  EXPECT_EQ(settings.nInstallLevel, 0);
  EXPECT_EQ(ReadSettingInt("Misc", "DromeTextured", 1), 1);
  EXPECT_EQ(ReadSettingInt("Keys", "Forward", 38), 38);
  EXPECT_EQ(ReadSettingInt("Gamepad", "Attack", 1), 1);
  // Reading alone must not create the file.
  EXPECT_FALSE(folder.Exists("fenwy.ini"));
}

TEST_F(core_Settings, TheFirstSetterCreatesTheFileWithItsSection) {
  CSettings settings;
  // Setters return nonzero when the value was written and 0 when it was not.
  EXPECT_NE(settings.SetPeriodLength(180000), 0);
  // Comparing the whole file pins its layout: the section line first, no blank line before it, and
  // CRLF line ends.
  EXPECT_EQ(Options(), "[Options]\r\nPeriodLength=180000\r\n");
  EXPECT_EQ(settings.GetPeriodLength(), 180000);
}

TEST_F(core_Settings, EachSetterWritesWhatItsGetterReads) {
  CSettings settings;
  for (const Option& option : kOptions) {
    SCOPED_TRACE(option.key);
    EXPECT_NE((settings.*option.set)(option.other), 0);
    EXPECT_EQ((settings.*option.get)(), option.other);
    // The line end belongs to the search text, so a longer number that merely starts with the same
    // digits does not match.
    EXPECT_NE(Options().find(std::string(option.key) + "=" + std::to_string(option.other) + "\r\n"),
              std::string::npos);
  }
  // Each key has its own line: setting one again leaves the others as they were.
  EXPECT_NE(settings.SetDifficulty(0), 0);
  for (const Option& option : kOptions) {
    if (std::string(option.key) != "Difficulty") {
      EXPECT_EQ((settings.*option.get)(), option.other) << option.key;
    }
  }
}

TEST_F(core_Settings, ValuesThatIndexTablesAreCheckedWhenRead) {
  // A value out of range gives the caller's default and is not clamped to the nearest limit:
  // Difficulty 7 reads as 1, not 2. The check finds its key without regard to case, as the
  // "options" row shows, and both edges of a range are accepted, as with a PeriodLength of 1000
  // and 3600000.
  struct Case {
    const char* section;
    const char* key;
    const char* stored;
    int fallback;
    int expected;
  } cases[] = {
      {"Options", "Difficulty", "7", 1, 1},       {"Options", "Difficulty", "-1", 1, 1},
      {"Options", "Difficulty", "0", 1, 0},       {"Options", "Difficulty", "2", 1, 2},
      {"options", "DIFFICULTY", "3", 1, 1},       {"Options", "Brutality", "2", 1, 1},
      {"Options", "SfxVolume", "8", 7, 7},        {"Options", "MusicVolume", "-1", 4, 4},
      {"Options", "MusicVolume", "7", 4, 7},      {"Options", "AttackMode", "2", 0, 0},
      {"Options", "TeammateMode", "-5", 0, 0},    {"Options", "TeammateMode", "1", 0, 1},
      // The period clock sums the length with its pauses: one second to one hour.
      {"Options", "PeriodLength", "-5", 300000, 300000},
      {"Options", "PeriodLength", "999", 300000, 300000},
      {"Options", "PeriodLength", "1000", 300000, 1000},
      {"Options", "PeriodLength", "3600000", 300000, 3600000},
      {"Options", "PeriodLength", "3600001", 300000, 300000},
      {"Options", "PeriodLength", "2147483000", 300000, 300000},
      // Kept as read: the scene manager clamps the screen size; nothing indexes with the rest.
      {"Options", "ScreenSize", "9", 6, 9},
      {"Options", "NetNoVerify", "3", 0, 3},      {"Misc", "InstallLevel", "5", 0, 5},
      // 0 and 5 mean "no button" to the gamepad mapping, so they must come back as they are.
      {"Gamepad", "Attack", "0", 1, 0},           {"Gamepad", "Pass", "5", 4, 5},
      {"Keys", "Forward", "200", 38, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + " " + c.key + "=" + c.stored);
    // Writing replaces the whole file, so a case sees only its own key.
    folder.Write("fenwy.ini", std::string("[") + c.section + "]\r\n" + c.key + "=" + c.stored + "\r\n");
    EXPECT_EQ(ReadSettingInt(c.section, c.key, c.fallback), c.expected);
  }
  // The same check through the getters, with five bad values in one file: a rejected value must
  // not affect its neighbours.
  folder.Write("fenwy.ini",
               "[Options]\r\nDifficulty=5\r\nBrutality=-1\r\nSfxVolume=99\r\nMusicVolume=8\r\n"
               "PeriodLength=2147483000\r\n");
  CSettings settings;
  EXPECT_EQ(settings.GetDifficulty(), 1);
  EXPECT_EQ(settings.GetBrutality(), 1);
  EXPECT_EQ(settings.GetSfxVolume(), 7);
  EXPECT_EQ(settings.GetMusicVolume(), 4);
  EXPECT_EQ(settings.GetPeriodLength(), 300000);
}

TEST_F(core_Settings, TheInstallLevelIsReadOnceWhenMade) {
  folder.Write("fenwy.ini", "[Misc]\r\nInstallLevel=2\r\n");
  // The file has to exist before this line, because the install level is read during construction.
  CSettings settings;
  EXPECT_EQ(settings.nInstallLevel, 2);
  // Changing the file behind the object's back shows that the member is a stored copy.
  folder.Write("fenwy.ini", "[Misc]\r\nInstallLevel=0\r\n");
  EXPECT_EQ(settings.nInstallLevel, 2);
  EXPECT_EQ(ReadSettingInt("Misc", "InstallLevel", 0), 0) << "the free routine reads the file every time";
}

TEST_F(core_Settings, TheFreeRoutinesReadAndWriteAnyKey) {
  // Negative numbers survive the trip for keys that have no range check.
  EXPECT_NE(WriteSettingInt("Keys", "Forward", -3), 0);
  EXPECT_NE(WriteSettingString("Misc", "Note", "hello"), 0);
  // A section added to an existing file is set off by a blank line.
  EXPECT_EQ(Options(), "[Keys]\r\nForward=-3\r\n\r\n[Misc]\r\nNote=hello\r\n");
  EXPECT_EQ(ReadSettingInt("keys", "forward", 38), -3);
  // Room for three characters and the NUL, so both the stored "hello" and the text "default" are
  // cut. The result is the number of characters copied, not the full length.
  char text[4];
  EXPECT_EQ(ReadSettingString("Misc", "Note", "", text, sizeof text), 3);
  EXPECT_STREQ(text, "hel");
  EXPECT_EQ(ReadSettingString("Misc", "Missing", "default", text, sizeof text), 3);
  EXPECT_STREQ(text, "def");
}

TEST_F(core_Settings, AWriteThatFailsIsNotKeptAndNotReported) {
  // The data root lies under a plain file, so nothing can be written there, whoever runs the test.
  folder.Write("plain", "");
  // No folder can exist below a plain file, so opening the options file fails whatever rights the
  // user has.
  GameApp.DataRoot = CRefString((folder.At("plain") + "\\").c_str());
  CSettings settings;
  EXPECT_EQ(settings.SetDifficulty(2), 0);
  EXPECT_EQ(WriteSettingInt("Options", "AttackMode", 1), 0);
  // The getter goes back to the file, finds nothing and gives the default. The failed write left
  // no copy of 2 in memory.
  EXPECT_EQ(settings.GetDifficulty(), 1);
  EXPECT_TRUE(platform::MessageBoxes().empty());
}

TEST_F(core_Settings, AReadOnlyFileKeepsItsValues) {
  folder.Write("fenwy.ini", "[Options]\r\nDifficulty=0\r\n");
  // Leaves read permission for the owner and takes away all others, writing included.
  std::filesystem::permissions(folder.At("fenwy.ini"), std::filesystem::perms::owner_read);
  // Root may write in spite of the permission bits, which would make the expectations below fail.
  // Opening for appending tries this without changing the content.
  if (std::ofstream(folder.At("fenwy.ini"), std::ios::app).good()) GTEST_SKIP() << "running as root";
  CSettings settings;
  EXPECT_EQ(settings.SetDifficulty(2), 0);
  // The stored 0 differs from the default of 1, so this shows that the file is still read and not
  // merely replaced by defaults.
  EXPECT_EQ(settings.GetDifficulty(), 0);
  EXPECT_TRUE(platform::MessageBoxes().empty());
}

TEST_F(core_Settings, WithoutADataRootReadsGiveDefaultsAndWritesFail) {
  // An empty root leaves no folder to put the file in.
  GameApp.DataRoot = CRefString();
  CSettings settings;
  EXPECT_EQ(settings.GetSfxVolume(), 7);
  EXPECT_EQ(settings.SetSfxVolume(3), 0);
  char text[8];
  EXPECT_EQ(ReadSettingString("Misc", "Note", "abc", text, sizeof text), 3);
  EXPECT_STREQ(text, "abc");
  // A bare file name would land in the working directory, so that place is checked as well.
  EXPECT_FALSE(std::filesystem::exists("fenwy.ini"));
}

}  // namespace
