// SaveGame.h: the saved gauntlet game of a slot: its file image, 1724 little-endian bytes, and the
// check that a loaded one fits this game's catalogue and ladder.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/RefString.h"
#include "world/PlayerStats.h"

class CGauntlet;

constexpr int kSaveFileSize = 1724;
constexpr int kSaveDescriptionChars = 80;
constexpr int kSaveSlots = 100;  // the slot number has two digits in the file name

struct SavedTeam {
  static constexpr int kRoster = 4;
  std::int32_t nIndex = 0;  // in the team catalogue
  float aafStats[kRoster][CPlayerStats::kCounters] = {};
  float afDamage[kRoster] = {};
  std::int32_t anOnIce[2] = {0, 1};  // roster index of the striker and of the defender
};

struct SavedGame {
  char szDescription[kSaveDescriptionChars + 1] = {};
  std::int32_t nProgress = 0;
  std::int32_t nDifficulty = 0;
  SavedTeam aTeams[2];  // home, away
  std::uint8_t abEndFlags[6] = {};
};

// "SAVE07.BIN" in the data root for slot 7; false for a slot without two digits.
bool SaveSlotPath(int slot, CRefString* path);
void EncodeSavedGame(const SavedGame& game, std::uint8_t (&image)[kSaveFileSize]);
// False for fewer bytes than a save has or another magic; bytes past the save's are not read.
bool DecodeSavedGame(const std::uint8_t* image, std::size_t size, SavedGame* game);
// The slot's file, read and decoded; false when it is missing, short or foreign.
bool ReadSavedGame(int slot, SavedGame* game);
// Null when the game can be played with this catalogue and ladder, else what is wrong with it.
const char* CheckSavedGame(const SavedGame& game, int teamCount, const CGauntlet& ladder);
