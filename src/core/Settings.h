// Settings.h: the options file "fenwy.ini" in the data root, and the options object over it.
#pragma once

#include <cstdint>

// Any key of the options file. Every call goes to the file. Keys whose values index tables are
// checked when read, and an out-of-range value gives the default (the table is in Settings.cpp).
// With no data root set, reads give the default and writes fail.
int ReadSettingInt(const char* section, const char* key, int defaultValue);
int WriteSettingInt(const char* section, const char* key, int value);  // non-zero when written
// The characters copied into buffer (cut to size - 1).
int ReadSettingString(const char* section, const char* key, const char* defaultText, char* buffer, int size);
int WriteSettingString(const char* section, const char* key, const char* text);  // non-zero when written

// A period's length in milliseconds: one second (short periods serve tests) to one hour. Anything
// outside takes the default, so that the period clock's sums of lengths and pauses stay in range.
inline constexpr int kShortestPeriodLength = 1000;
inline constexpr int kLongestPeriodLength = 3600000;
inline constexpr int kDefaultPeriodLength = 300000;
inline bool IsPeriodLength(int ms) { return ms >= kShortestPeriodLength && ms <= kLongestPeriodLength; }

// The main options. A write that fails (read-only file or folder) is not reported: the value is
// simply not kept, and the setter returns 0.
class CSettings {
 public:
  CSettings();  // reads the install level, once

  int GetDifficulty() const;
  int SetDifficulty(int value);
  int GetBrutality() const;
  int SetBrutality(int value);
  int GetSfxVolume() const;
  int SetSfxVolume(int value);
  int GetMusicVolume() const;
  int SetMusicVolume(int value);
  int GetScreenSize() const;
  int SetScreenSize(int value);
  int GetPeriodLength() const;  // milliseconds
  int SetPeriodLength(int value);

  const char* pOptionsSection = "Options";
  const char* pDifficultyKey = "Difficulty";
  const char* pBrutalityKey = "Brutality";
  const char* pSfxVolumeKey = "SfxVolume";
  const char* pMusicVolumeKey = "MusicVolume";
  const char* pScreenSizeKey = "ScreenSize";
  const char* pPeriodLengthKey = "PeriodLength";
  std::int32_t nInstallLevel = 0;  // "Misc" "InstallLevel"
};

// Made by the set-up with the other global objects; null until then and after shutdown.
extern CSettings* pSettings;
