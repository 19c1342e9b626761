// Gauntlet.h: the gauntlet ladder: for each home team a row of up to 20 opponents, read from
// gauntlet.cfg, the player's progress along the chosen row, and the two teams hidden until they are
// revealed.
#pragma once

#include <cstdint>

class CGauntlet {
 public:
  static constexpr int kRows = 20;
  static constexpr int kOpponents = 20;
  static constexpr std::int16_t kNone = -1;

  // teamCount: the catalogue's, which bounds the opponents and the team steps.
  CGauntlet(int hiddenTeam1, int hiddenTeam2, int teamCount);
  void Clear();  // an empty ladder without hidden teams
  // Rows of a ladder file in the data root. A missing file is fatal (without a data root nothing is
  // read: there are no data yet). False, after a message, when a row
  // is malformed (the rows before it are kept); numbers past the 20th, rows past the 20th and opponents
  // outside the catalogue are dropped with a message.
  bool Read(const char* name);
  std::int16_t GetOpponent(int row, int n) const;  // kNone outside the ladder

  std::int16_t GetProgress() const { return nProgress; }
  void SetProgress(int n) { nProgress = static_cast<std::int16_t>(n); }
  void ResetProgress() { nProgress = 0; }
  // The opponent at the progress in the chosen row (kNone when there is none), also the visitor.
  std::int16_t CurrentOpponent();
  // One step up the row, then as CurrentOpponent; past the 20th opponent there is none.
  std::int16_t NextOpponent();
  // The team itself, or when it is hidden (and the hidden teams are not available) the first team in
  // that direction (1 up, anything else down, wrapping) that is not.
  std::int16_t StepTeam(int team, int direction) const;
  std::int16_t SelectTeam(int team, int direction);  // the chosen row becomes StepTeam's team
  // Reveals the hidden teams (any non-zero flag), remembered in the options file.
  void SetHiddenTeams(int flag);

  std::int16_t aanLadder[kRows][kOpponents];
  std::int16_t nProgress = 0;
  std::int32_t bHiddenTeams = 0;
  std::int16_t anHiddenTeams[2];
  int nTeamCount = 0;

 private:
  bool IsHidden(int team) const { return team == anHiddenTeams[0] || team == anHiddenTeams[1]; }
};

// The home team's catalogue index, which is also the chosen ladder row.
extern std::int32_t ChosenHomeTeam;
// The current opponent, in two copies: the visiting team and the arena of the match (its home arena).
extern std::int32_t ChosenVisitorTeam;
extern std::int32_t ChosenArena;
