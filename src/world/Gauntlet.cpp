// Gauntlet.cpp: the gauntlet ladder, its file and the player's way along it.
#include "world/Gauntlet.h"

#include <algorithm>

#include "core/BufFile.h"
#include "core/GameApp.h"
#include "core/Settings.h"
#include "world/Sceneman.h"
#include "world/Team.h"

std::int32_t ChosenHomeTeam = 5;
std::int32_t ChosenVisitorTeam = 10;
std::int32_t ChosenArena = 1;

namespace {

// The number after a blank: leading blanks skipped, up to the first character that is not a digit;
// none reads as 0. A long digit run stays at 99999, so that no value wraps into the catalogue.
int ReadNumber(const char* p) {
  while (*p == ' ') ++p;
  int value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) value = std::min(value * 10 + (*p - '0'), 99999);
  return value;
}

}  // namespace

CGauntlet::CGauntlet(int hiddenTeam1, int hiddenTeam2, int teamCount) : nTeamCount(teamCount) {
  Clear();
  anHiddenTeams[0] = static_cast<std::int16_t>(hiddenTeam1);
  anHiddenTeams[1] = static_cast<std::int16_t>(hiddenTeam2);
}

void CGauntlet::Clear() {
  for (auto& row : aanLadder)
    for (std::int16_t& n : row) n = kNone;
  nProgress = 0;
  bHiddenTeams = 0;
  anHiddenTeams[0] = anHiddenTeams[1] = kNone;
}

bool CGauntlet::Read(const char* name) {
  // Without a data root there are no data at all (a scene manager made before set-up has found them),
  // as the options file has none then.
  if (GameApp.DataRoot.GetLength() == 0) return true;
  CBufFile file;
  if (!name || !file.Open(GameApp.DataRoot + name, 1)) {
    ReportError(&GameApp, "ERROR OPENING GAUNTLET TEAM FILE ");
    return false;
  }
  CRefString line;
  int rows = 0;
  while (file.ReadLine(line) > 0) {
    const char* text = line;
    if (text[0] == '#') continue;
    if (rows == kRows) {
      // No room in the ladder: this row and any after it are left out.
      PrintMessage(&GameApp, "Gauntlet Error--more than %d teams, rows from line: %d ignored!", kRows, rows);
      break;
    }
    const char* blank = text;
    while (*blank && *blank != ' ') ++blank;
    if (!*blank) {
      PrintMessage(&GameApp, "Gauntlet Error--Opponent Team errors on line: %d!", rows);
      return false;
    }
    // After the label, each blank is followed by one number.
    int n = 0;
    for (; *blank; ++blank) {
      if (*blank != ' ') continue;
      if (n == kOpponents) {
        PrintMessage(&GameApp, "Gauntlet Error--more than %d opponents on line: %d!", kOpponents, rows);
        break;
      }
      const int team = ReadNumber(blank + 1);
      if (team >= nTeamCount) {
        PrintMessage(&GameApp, "Gauntlet Error--no team %d in the catalog, on line: %d!", team, rows);
        continue;
      }
      aanLadder[rows][n++] = static_cast<std::int16_t>(team);
    }
    ++rows;
  }
  if (pSettings && ReadSettingInt("Misc", "Potatoe", 0) != 0) bHiddenTeams = 1;
  return true;
}

std::int16_t CGauntlet::GetOpponent(int row, int n) const {
  return row >= 0 && row < kRows && n >= 0 && n < kOpponents ? aanLadder[row][n] : kNone;
}

std::int16_t CGauntlet::CurrentOpponent() {
  const std::int16_t team = GetOpponent(ChosenHomeTeam, nProgress);
  ChosenVisitorTeam = team;
  return team;
}

std::int16_t CGauntlet::NextOpponent() {
  if (nProgress < kOpponents) ++nProgress;  // stays past the row's end
  return CurrentOpponent();
}

std::int16_t CGauntlet::StepTeam(int team, int direction) const {
  if (bHiddenTeams == 1 || nTeamCount <= 0) return static_cast<std::int16_t>(team);
  int step = team;
  // Bounded: when every team were hidden, the team asked for is kept.
  for (int tries = 0; IsHidden(step); ++tries) {
    if (tries == nTeamCount) return static_cast<std::int16_t>(team);
    if (direction == 1)
      step = step >= nTeamCount - 1 ? 0 : step + 1;
    else
      step = step <= 0 ? nTeamCount - 1 : step - 1;
  }
  return static_cast<std::int16_t>(step);
}

std::int16_t CGauntlet::SelectTeam(int team, int direction) {
  const std::int16_t row = StepTeam(team, direction);
  ChosenHomeTeam = row;
  return row;
}

std::int16_t GetHomeTeamIndex() { return pSceneman ? pSceneman->nHomeIndex : 0; }

void CGauntlet::SetHiddenTeams(int flag) {
  bHiddenTeams = flag ? 1 : 0;  // the team steps test for exactly 1
  if (flag && pSettings) WriteSettingInt("Misc", "Potatoe", 1);
}

// The match result and the awards.

namespace {

// Knocked out: Damage at or below 0, as the period clock judges it.
bool AllKnockedOut(const CTeam* team) {
  if (!team) return false;
  for (int r = 0; r < CTeam::kRoster; ++r)
    if (team->StoredDamage(r) > 0.0f) return false;
  return true;
}

}  // namespace

bool Sceneman::TestEndFlag1() {
  const bool held = AllKnockedOut(pAwayTeam.get());
  if (held && !abEndFlags[1]) abEndFlags[1] = 1;
  return held;
}

bool Sceneman::TestEndFlag3() {
  if (!pHomeTeam) return false;
  float sum = 0.0f;
  int counted = 0;
  for (const CPlayerStats& stats : pHomeTeam->aStats) {
    if (stats.Get(40) <= 0.0f) continue;  // no attempt: no success rate
    sum += stats.Get(41);
    ++counted;
  }
  const bool held = counted > 0 && sum / static_cast<float>(counted) >= 100.0f;
  if (held && !abEndFlags[3]) abEndFlags[3] = 1;
  return held;
}

void Sceneman::GauntletMatchResult() {
  StoreOnIcePlayers();
  const bool won = nBlueScore > nRedScore ||
                   (nBlueScore == nRedScore && nBlueScore != 0 && AllKnockedOut(pAwayTeam.get()));
  if (!won) {
    if (pGauntlet) {
      pGauntlet->ResetProgress();
      ChosenArena = ChosenVisitorTeam = pGauntlet->CurrentOpponent();
    }
    ClearEndFlags();
    bReloadTeams = 1;
    return;
  }
  const std::int16_t next = pGauntlet ? pGauntlet->NextOpponent() : CGauntlet::kNone;
  ChosenArena = ChosenVisitorTeam = next;
  if (next == CGauntlet::kNone) abEndFlags[5] = 1;  // the row is finished
  const bool many = nBlueScore >= 30;
  const bool clean = nRedScore == 0;
  if (many) abEndFlags[4] = 1;
  if (clean) abEndFlags[2] = 1;
  const bool success = TestEndFlag3();
  const bool knockout = TestEndFlag1();
  if (!abEndFlags[0]) abEndFlags[0] = many && clean && success && knockout ? 1 : 0;
}
