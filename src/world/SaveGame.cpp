// SaveGame.cpp: saving a gauntlet game into a numbered slot and loading it again.
#include "world/SaveGame.h"

#include <cmath>
#include <cstring>

#include "ai/Plan.h"
#include "core/BufFile.h"
#include "core/GameApp.h"
#include "core/LittleEndian.h"
#include "platform/win32.h"
#include "world/Gauntlet.h"
#include "world/Model.h"
#include "world/Ratings.h"
#include "world/Sceneman.h"
#include "world/Team.h"

namespace {

// Turns a gauntlet match in progress into a fixed-size image on disk and back. Saving gathers
// progress, difficulty and both teams into a SavedGame, encodes it and swaps the finished file
// into its slot; loading reads, decodes, checks against the catalogue and ladder, and then applies
// the result to the scene. Both directions share the offsets below. A player on the ice has his
// current values in his field model and a benched one in the team record, so a load restores the
// line-up before statistics and Damage.
constexpr char kMagic[4] = {'Q', 'V', 'X', '1'};
// The areas join without gaps: the description takes bytes 4 to 83, and the two team blocks from
// 92 end at 92 + 2 * 812 = 1716, where the end flags start. Moving an area changes the meaning of
// files already written, whose magic would still match.
constexpr int kDescriptionAt = 4, kProgressAt = 84, kDifficultyAt = 88, kTeamsAt = 92;
constexpr int kTeamBlock = 812;
constexpr int kStatsAt = 4, kDamageAt = 788, kOnIceAt = 804;  // within a team block
constexpr int kFlagsAt = 1716;

CTeam* SideTeam(const Sceneman& scene, int side) {
  return side ? scene.pAwayTeam.get() : scene.pHomeTeam.get();
}

bool IsRosterIndex(std::int32_t r) { return r >= 0 && r < CTeam::kRoster; }

// The team's field model for a position (0 striker, 1 defender).
CModel* FieldModel(const CTeam& team, int position) { return team.apLive[position]; }

}  // namespace

bool SaveSlotPath(int slot, CRefString* path) {
  if (slot < 0 || slot >= kSaveSlots) return false;
  path->Format("%sSAVE%02d.BIN", static_cast<const char*>(GameApp.DataRoot), slot);
  return true;
}

void EncodeSavedGame(const SavedGame& game, std::uint8_t (&image)[kSaveFileSize]) {
  // Bytes that no field fills, such as the rest of a short description and the two after the end
  // flags, come out as zero instead of leftover memory.
  std::memset(image, 0, sizeof image);
  std::memcpy(image, kMagic, sizeof kMagic);
  // The characters only: a description of 80 fills the field without a terminator.
  std::memcpy(image + kDescriptionAt, game.szDescription, strnlen(game.szDescription, kSaveDescriptionChars));
  WriteLe32(image + kProgressAt, game.nProgress);
  WriteLe32(image + kDifficultyAt, game.nDifficulty);
  for (int side = 0; side < 2; ++side) {
    const SavedTeam& team = game.aTeams[side];
    std::uint8_t* block = image + kTeamsAt + side * kTeamBlock;
    WriteLe32(block, team.nIndex);
    for (int r = 0; r < SavedTeam::kRoster; ++r) {
      for (int n = 0; n < CPlayerStats::kCounters; ++n)
        WriteLeF32(block + kStatsAt + (r * CPlayerStats::kCounters + n) * 4, team.aafStats[r][n]);
      WriteLeF32(block + kDamageAt + r * 4, team.afDamage[r]);
    }
    WriteLe32(block + kOnIceAt, team.anOnIce[0]);
    WriteLe32(block + kOnIceAt + 4, team.anOnIce[1]);
  }
  for (int i = 0; i < 6; ++i) image[kFlagsAt + i] = game.abEndFlags[i];
}

bool DecodeSavedGame(const std::uint8_t* image, std::size_t size, SavedGame* game) {
  // The size is tested before the magic is compared, so a short buffer is not read at all. A
  // refused image leaves *game as it was. The ranges of the values are left to CheckSavedGame.
  if (!image || size < static_cast<std::size_t>(kSaveFileSize) || std::memcmp(image, kMagic, sizeof kMagic) != 0)
    return false;
  *game = SavedGame{};
  std::memcpy(game->szDescription, image + kDescriptionAt, kSaveDescriptionChars);
  // The array holds 81 characters, so a description that fills all 80 bytes of its field still
  // gets a terminator.
  game->szDescription[kSaveDescriptionChars] = '\0';
  game->nProgress = ReadLe32(image + kProgressAt);
  game->nDifficulty = ReadLe32(image + kDifficultyAt);
  for (int side = 0; side < 2; ++side) {
    SavedTeam& team = game->aTeams[side];
    const std::uint8_t* block = image + kTeamsAt + side * kTeamBlock;
    team.nIndex = ReadLe32(block);
    for (int r = 0; r < SavedTeam::kRoster; ++r) {
      for (int n = 0; n < CPlayerStats::kCounters; ++n)
        team.aafStats[r][n] = ReadLeF32(block + kStatsAt + (r * CPlayerStats::kCounters + n) * 4);
      team.afDamage[r] = ReadLeF32(block + kDamageAt + r * 4);
    }
    team.anOnIce[0] = ReadLe32(block + kOnIceAt);
    team.anOnIce[1] = ReadLe32(block + kOnIceAt + 4);
  }
  for (int i = 0; i < 6; ++i) game->abEndFlags[i] = image[kFlagsAt + i];
  return true;
}

bool ReadSavedGame(int slot, SavedGame* game) {
  CRefString path;
  if (!SaveSlotPath(slot, &path)) return false;
  CBufFile file;
  if (!file.Open(path, 1)) return false;
  std::uint8_t image[kSaveFileSize];
  const int got = file.ReadFully(image, kSaveFileSize);
  // A longer file is accepted by its first 1724 bytes; a short one fails here before anything is
  // decoded.
  return got == kSaveFileSize && DecodeSavedGame(image, sizeof image, game);
}

const char* CheckSavedGame(const SavedGame& game, int teamCount, const CGauntlet& ladder) {
  if (game.nDifficulty < 0 || game.nDifficulty > 2) return "its difficulty is out of range";
  // Without a catalogue the count is 0 and every save is refused. This test must precede the
  // ladder lookup, which starts from the home team's index.
  for (const SavedTeam& team : game.aTeams)
    if (team.nIndex < 0 || team.nIndex >= teamCount) return "a team is not in the catalog";
  // The row the load chooses, and an opponent still to meet on it.
  const int row = ladder.StepTeam(game.aTeams[0].nIndex, 1);
  // The bounds come first, so GetOpponent is asked only about a progress from 0 to kOpponents - 1.
  if (game.nProgress < 0 || game.nProgress >= CGauntlet::kOpponents ||
      ladder.GetOpponent(row, game.nProgress) == CGauntlet::kNone)
    return "its gauntlet progress is out of range";
  for (const SavedTeam& team : game.aTeams) {
    // LoadGame indexes aStats with these two numbers without another test, and one player cannot
    // fill both positions.
    if (!IsRosterIndex(team.anOnIce[0]) || !IsRosterIndex(team.anOnIce[1]) || team.anOnIce[0] == team.anOnIce[1])
      return "its players on the ice are out of range";
    for (int r = 0; r < SavedTeam::kRoster; ++r) {
      if (!std::isfinite(team.afDamage[r])) return "a player's damage is not a number";
      for (float value : team.aafStats[r])
        if (!std::isfinite(value)) return "a player's statistics are not numbers";
    }
  }
  return nullptr;
}

bool Sceneman::SaveGame(int slot, const char* description) {
  CRefString path;
  if (!IsGauntletMode() || !SaveSlotPath(slot, &path) || !pHomeTeam || !pAwayTeam) return false;
  SavedGame game;
  if (description) std::memcpy(game.szDescription, description, strnlen(description, kSaveDescriptionChars));
  game.nProgress = pGauntlet ? pGauntlet->GetProgress() : 0;
  game.nDifficulty = nDifficulty;
  for (int side = 0; side < 2; ++side) {
    CTeam& team = *SideTeam(*this, side);
    SavedTeam& saved = game.aTeams[side];
    // The players on the ice count with their live statistics and Damage.
    for (int position = 0; position < 2; ++position) {
      const CModel* model = FieldModel(team, position);
      const std::int32_t r = team.anOnIce[position];
      // This updates the team record itself, so the loop below can take all four players' counters
      // from aStats, benched or not.
      if (model && model->GetStats() && IsRosterIndex(r)) team.aStats[r] = *model->GetStats();
    }
    saved.nIndex = side ? nAwayIndex : nHomeIndex;
    for (int r = 0; r < CTeam::kRoster; ++r) {
      std::memcpy(saved.aafStats[r], team.aStats[r].afCounters, sizeof saved.aafStats[r]);
      const int position = team.OnIcePosition(r);
      const CModel* model = position == CTeam::kOffIce ? nullptr : FieldModel(team, position);
      // The field model's Damage wins for a player on the ice; the stored value serves for the
      // bench and for a model without ratings.
      saved.afDamage[r] = model && model->GetRatings() ? model->GetRatings()->Get(id_RAT_Damage) : team.StoredDamage(r);
    }
    saved.anOnIce[0] = team.anOnIce[0];
    saved.anOnIce[1] = team.anOnIce[1];
  }
  // Flags 7 and 8, which UpdateClock uses to end a period, are not part of the save.
  for (int i = 0; i < 6; ++i) game.abEndFlags[i] = abEndFlags[i];

  std::uint8_t image[kSaveFileSize];
  EncodeSavedGame(game, image);
  // Written beside the slot and moved over it only when whole: a failed save keeps the old one.
  CRefString fresh;
  fresh.Format("%sSAVE%02d.NEW", static_cast<const char*>(GameApp.DataRoot), slot);
  CBufFile file;
  if (!file.Open(fresh, 2)) return false;
  const bool written = file.Write(image, kSaveFileSize) == kSaveFileSize;
  // The file is closed even after a failed write, because it must be closed before it is moved or
  // deleted. A failing close counts as a failed save.
  const bool closed = file.Close();
  if (!written || !closed || !MoveFileExA(fresh, path, MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileA(fresh);
    return false;
  }
  return true;
}

bool Sceneman::LoadGame(int slot) {
  SavedGame game;
  if (!ReadSavedGame(slot, &game) || !pGauntlet) return false;
  // Everything is checked before anything changes.
  if (const char* wrong = CheckSavedGame(game, pTeamCatalog ? pTeamCatalog->GetCount() : 0, *pGauntlet)) {
    PrintMessage(&GameApp, "The saved game SAVE%02d.BIN cannot be loaded: %s!", slot, wrong);
    return false;
  }
  const SavedTeam& home = game.aTeams[0];
  const SavedTeam& away = game.aTeams[1];
  // The difficulty is set before the teams, because LoadTeamFile picks each player's set of
  // ratings by it.
  SetDifficulty(game.nDifficulty);
  pGauntlet->SetProgress(game.nProgress);
  ClearMessages();
  bReloadTeams = 1;
  SetTeams(home.nIndex, away.nIndex);
  nArenaIndex = -1;
  SetEnvironment(away.nIndex);  // the away team's home arena
  for (int i = 0; i < nActive; ++i) apActive[i]->ChooseStartPlan();
  // Strikers (home, away), then defenders.
  for (int position = 0; position < 4; ++position) {
    // The low bit is the side and the next one the slot: position 3 gives side 1 and slot 1, the
    // away defender.
    const int side = position & 1;
    const int slotOnIce = position >> 1;
    const CTeam* team = SideTeam(*this, side);
    const std::int32_t saved = game.aTeams[side].anOnIce[slotOnIce];
    if (team && team->anOnIce[slotOnIce] != saved) SubstitutePlayer(position, saved);
  }
  // The same team and step as in CheckSavedGame, so the row chosen is the one whose opponent was
  // checked.
  pGauntlet->SelectTeam(home.nIndex, 1);
  ChosenArena = ChosenVisitorTeam = away.nIndex;
  for (int side = 0; side < 2; ++side) {
    CTeam* team = SideTeam(*this, side);
    if (!team) continue;
    const SavedTeam& saved = game.aTeams[side];
    for (int r = 0; r < CTeam::kRoster; ++r) {
      // The file holds only afCounters, so whatever else the statistics keep starts afresh.
      team->aStats[r].Clear();
      std::memcpy(team->aStats[r].afCounters, saved.aafStats[r], sizeof saved.aafStats[r]);
    }
    for (int position = 0; position < 2; ++position) {
      CModel* model = FieldModel(*team, position);
      // The live model gets its own copy, since the next save takes the live statistics over those
      // in the record.
      if (model && model->GetStats()) *model->GetStats() = team->aStats[saved.anOnIce[position]];
    }
    for (int r = 0; r < CTeam::kRoster; ++r) {
      // The saved line-up decides where Damage goes: with {2, 0} on the ice, player 2's goes to
      // the striker's model, player 0's to the defender's, and those of 1 and 3 to the roster.
      const int position = r == saved.anOnIce[0] ? 0 : r == saved.anOnIce[1] ? 1 : CTeam::kOffIce;
      CModel* model = position == CTeam::kOffIce ? nullptr : FieldModel(*team, position);
      CRatings* ratings = model && model->GetRatings() ? model->GetRatings() : &team->aRoster[r];
      ratings->Set(id_RAT_Damage, saved.afDamage[r]);
    }
  }
  for (int i = 0; i < 6; ++i) abEndFlags[i] = game.abEndFlags[i];
  return true;
}

bool ReadSaveDescription(int slot, char* buffer, int size) {
  if (!buffer || size <= 0) return false;
  // A missing or foreign save thus leaves an empty text, not the caller's old one.
  buffer[0] = '\0';
  SavedGame game;
  if (!ReadSavedGame(slot, &game)) return false;
  // One byte is kept for the terminator: a buffer of 16 receives at most 15 characters.
  const std::size_t n = strnlen(game.szDescription, static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, game.szDescription, n);
  buffer[n] = '\0';
  return true;
}
