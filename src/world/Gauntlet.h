// Gauntlet.h: the gauntlet ladder: for each home team a row of up to 20 opponents, read from
// gauntlet.cfg, and the two teams hidden until they are revealed.
#pragma once

#include <cstdint>

class CGauntlet {
 public:
  static constexpr int kRows = 20;
  static constexpr int kOpponents = 20;
  static constexpr std::int16_t kNone = -1;

  CGauntlet(int hiddenTeam1, int hiddenTeam2);
  void Clear();  // an empty ladder without hidden teams
  // Rows of a ladder file in the data root. False, after a message, when a row is malformed (the rows
  // before it are kept); a missing file leaves the ladder empty.
  bool Read(const char* name);
  std::int16_t GetOpponent(int row, int n) const;  // kNone outside the ladder

  std::int16_t aanLadder[kRows][kOpponents];
  std::int16_t nProgress = 0;
  std::int32_t bHiddenTeams = 0;
  std::int16_t anHiddenTeams[2];
};
