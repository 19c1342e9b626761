// gauntlet_fuzz.cpp: the gauntlet ladder file: every row read holds catalogue teams only, then nothing;
// the team steps and the way along each row end, whatever the file held.
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "world/Gauntlet.h"

namespace {

// Feeds each input to a ladder as its file, then checks the answers by three routes: reading the
// rows by index, stepping from each team both ways, and playing rows to their end. The target's
// folder becomes the data root at start-up, so the plain name given to the ladder leads to the
// input just written.
constexpr int kTeams = 14;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start("gauntlet_fuzz", ".cfg");
  GameApp.DataRoot = fuzz::FolderWithSlash().c_str();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WriteInput(data, size);
  CGauntlet ladder(8, 2, kTeams);
  ladder.Read("input.cfg");
  fuzz::Check(fuzz::FatalReports() == 0, "a ladder file that is there is never fatal");
  for (int r = 0; r < CGauntlet::kRows; ++r) {
    bool ended = false;
    for (int n = 0; n < CGauntlet::kOpponents; ++n) {
      const int team = ladder.GetOpponent(r, n);
      if (team == CGauntlet::kNone) {
        ended = true;
        continue;
      }
      fuzz::Check(!ended, "an opponent after the end of a row");
      fuzz::Check(team >= 0 && team < kTeams, "an opponent outside the catalogue");
    }
  }
  for (int team = 0; team < kTeams; ++team)
    for (int direction : {1, 0}) {
      // 8 and 2 are the two teams handed to the constructor, so of the 14 numbers only twelve pass
      // as a result.
      const int step = ladder.StepTeam(team, direction);
      fuzz::Check(step >= 0 && step < kTeams && step != 8 && step != 2, "a step onto a hidden team");
    }
  // Goes two past the last row, so a row number out of range must also give a walk that ends.
  for (int row = 0; row < CGauntlet::kRows + 2; ++row) {
    ladder.SelectTeam(row, 1);
    ladder.ResetProgress();
    int steps = 0;
    for (int team = ladder.CurrentOpponent(); team != CGauntlet::kNone; team = ladder.NextOpponent())
      fuzz::Check(++steps <= CGauntlet::kOpponents, "a row without an end");
  }
  return 0;
}
