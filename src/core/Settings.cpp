// Settings.cpp: the options file's free routines, the range check of its values, and CSettings.
#include "core/Settings.h"

#include <climits>
#include <cstdio>

#include "core/GameApp.h"
#include "core/RefString.h"
#include "platform/win32.h"

CSettings* pSettings = nullptr;

namespace {

// Every number the game keeps in the options file, with the values its users accept. A value that
// something later indexes a table with is checked here (kChecked); elsewhere the value is kept as
// read, because its user limits it or only asks whether it is zero.
enum Check { kChecked, kKeptAsRead };

struct OptionRange {
  const char* section;
  const char* key;
  int low, high;
  Check check;
};

constexpr int kAnyLow = INT_MIN, kAnyHigh = INT_MAX;

constexpr OptionRange kOptionRanges[] = {
    // Ratings set, down threshold (3.0/6.0/9.0), announcer message, end page and save limit by difficulty.
    {"Options", "Difficulty", 0, 2, kChecked},
    // The options page's picture ("brutal1", "brutal2"); the plans only ask for non-zero.
    {"Options", "Brutality", 0, 1, kChecked},
    // Mixer levels and the options page's bar pictures "opbar1" to "opbar8".
    {"Options", "SfxVolume", 0, 7, kChecked},
    {"Options", "MusicVolume", 0, 7, kChecked},
    // The options page's pictures ("attack1"/"attack2", "teamb1"/"teamb2").
    {"Options", "AttackMode", 0, 1, kChecked},
    {"Options", "TeammateMode", 0, 1, kChecked},
    // 0-6: the scene manager clamps it before sizing the view ((n + 6) / 12 of the screen).
    {"Options", "ScreenSize", 0, 6, kKeptAsRead},
    // Milliseconds, summed with pauses by the period clock; the options page knows 180000, 300000 and
    // 420000 and shows any other as its first.
    {"Options", "PeriodLength", kShortestPeriodLength, kLongestPeriodLength, kChecked},
    // Switches: zero or not.
    {"Options", "NetNoVerify", 0, 1, kKeptAsRead},
    {"Options", "ModemPlay", 0, 1, kKeptAsRead},
    {"Misc", "InstallLevel", kAnyLow, kAnyHigh, kKeptAsRead},  // compared with 0 and 2 only
    {"Misc", "DromeTextured", 0, 1, kKeptAsRead},
    {"Misc", "Potatoe", 0, 1, kKeptAsRead},
    // Button numbers 1-4; 0, 5 or anything else deliberately means "no button", so no default applies.
    {"Gamepad", "Attack", 1, 4, kKeptAsRead},
    {"Gamepad", "Speed", 1, 4, kKeptAsRead},
    {"Gamepad", "Shoot", 1, 4, kKeptAsRead},
    {"Gamepad", "Pass", 1, 4, kKeptAsRead},
    // Section "Keys" holds virtual-key codes, compared with key messages and never used as an index.
};

const OptionRange* FindRange(const char* section, const char* key) {
  if (!section || !key) return nullptr;
  for (const OptionRange& range : kOptionRanges) {
    // Names compare as the file compares them: without case.
    if (SameTextIgnoringCase(range.section, section) && SameTextIgnoringCase(range.key, key)) return &range;
  }
  return nullptr;
}

// "fenwy.ini" in the data root (which ends in a backslash); false while there is no data root.
bool OptionsPath(CRefString* path) {
  if (GameApp.DataRoot.GetLength() == 0) return false;
  *path = GameApp.DataRoot + "fenwy.ini";
  return true;
}

}  // namespace

int ReadSettingInt(const char* section, const char* key, int defaultValue) {
  CRefString path;
  if (!OptionsPath(&path)) return defaultValue;
  int value = static_cast<int>(GetPrivateProfileIntA(section, key, defaultValue, path));
  const OptionRange* range = FindRange(section, key);
  if (range && range->check == kChecked && (value < range->low || value > range->high)) return defaultValue;
  return value;
}

int WriteSettingInt(const char* section, const char* key, int value) {
  char text[260];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
  return WriteSettingString(section, key, text);
}

int ReadSettingString(const char* section, const char* key, const char* defaultText, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  CRefString path;
  if (!OptionsPath(&path)) {
    // As the profile call does with a missing file: the default, cut to the buffer.
    return static_cast<int>(GetPrivateProfileStringA(section, key, defaultText, buffer,
                                                     static_cast<DWORD>(size), nullptr));
  }
  return static_cast<int>(
      GetPrivateProfileStringA(section, key, defaultText, buffer, static_cast<DWORD>(size), path));
}

int WriteSettingString(const char* section, const char* key, const char* text) {
  CRefString path;
  if (!OptionsPath(&path)) return 0;
  return WritePrivateProfileStringA(section, key, text, path);
}

CSettings::CSettings() { nInstallLevel = ReadSettingInt("Misc", "InstallLevel", 0); }

int CSettings::GetDifficulty() const { return ReadSettingInt(pOptionsSection, pDifficultyKey, 1); }
int CSettings::SetDifficulty(int value) { return WriteSettingInt(pOptionsSection, pDifficultyKey, value); }
int CSettings::GetBrutality() const { return ReadSettingInt(pOptionsSection, pBrutalityKey, 1); }
int CSettings::SetBrutality(int value) { return WriteSettingInt(pOptionsSection, pBrutalityKey, value); }
int CSettings::GetSfxVolume() const { return ReadSettingInt(pOptionsSection, pSfxVolumeKey, 7); }
int CSettings::SetSfxVolume(int value) { return WriteSettingInt(pOptionsSection, pSfxVolumeKey, value); }
int CSettings::GetMusicVolume() const { return ReadSettingInt(pOptionsSection, pMusicVolumeKey, 4); }
int CSettings::SetMusicVolume(int value) { return WriteSettingInt(pOptionsSection, pMusicVolumeKey, value); }
int CSettings::GetScreenSize() const { return ReadSettingInt(pOptionsSection, pScreenSizeKey, 6); }
int CSettings::SetScreenSize(int value) { return WriteSettingInt(pOptionsSection, pScreenSizeKey, value); }
int CSettings::GetPeriodLength() const {
  return ReadSettingInt(pOptionsSection, pPeriodLengthKey, kDefaultPeriodLength);
}
int CSettings::SetPeriodLength(int value) { return WriteSettingInt(pOptionsSection, pPeriodLengthKey, value); }
