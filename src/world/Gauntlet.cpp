// Gauntlet.cpp: the gauntlet ladder and its file.
#include "world/Gauntlet.h"

#include <cstring>

#include "core/BufFile.h"
#include "core/GameApp.h"
#include "core/Settings.h"

CGauntlet::CGauntlet(int hiddenTeam1, int hiddenTeam2) {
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
  CBufFile file;
  if (!name || !file.Open(GameApp.DataRoot + name, 1)) return true;  // no ladder: gauntlet games have no opponents
  CRefString line;
  int rows = 0;
  while (file.ReadLine(line) > 0) {
    const char* text = line;
    if (text[0] == '#') continue;
    const char* blank = std::strchr(text, ' ');
    if (!blank) {
      PrintMessage(&GameApp, "Gauntlet Error--Opponent Team errors on line: %d!", rows);
      return false;
    }
    if (rows == kRows) break;  // the ladder has no room for more rows
    int n = 0;
    // After the label, each blank is followed by one number (none reads as 0).
    for (; blank && n < kOpponents; blank = std::strchr(blank + 1, ' ')) {
      const char* p = blank + 1;
      while (*p == ' ' || *p == '\t') ++p;
      int value = 0;
      for (; *p >= '0' && *p <= '9' && value < 10000; ++p) value = value * 10 + (*p - '0');
      aanLadder[rows][n++] = static_cast<std::int16_t>(value);
    }
    ++rows;
  }
  if (pSettings && ReadSettingInt("Misc", "Potatoe", 0) != 0) bHiddenTeams = 1;
  return true;
}

std::int16_t CGauntlet::GetOpponent(int row, int n) const {
  return row >= 0 && row < kRows && n >= 0 && n < kOpponents ? aanLadder[row][n] : kNone;
}
