// MatchTally.h: what the plan actions did in a match, by the dromer that did it: shots at a goal,
// passes of a held Rok, body checks that knocked an opponent into a hit animation, pick-ups of the
// Rok. A match runner installs a tally and reads it; without one nothing is counted.
#pragma once

struct MatchTally {
  static constexpr int kDromers = 6;  // 0-5: home even, away odd
  int aShots[kDromers] = {};
  int aPasses[kDromers] = {};
  int aChecks[kDromers] = {};
  int aTouches[kDromers] = {};

  // A side's sum of one of the arrays (side 0 home, 1 away).
  static int SideSum(const int (&counts)[kDromers], int side) {
    int sum = 0;
    for (int id = side & 1; id < kDromers; id += 2) sum += counts[id];
    return sum;
  }
};

// The installed tally, or none.
extern MatchTally* pMatchTally;

// Installs a tally for its lifetime; the one installed before comes back after.
class ScopedTally {
 public:
  explicit ScopedTally(MatchTally* tally) : saved_(pMatchTally) { pMatchTally = tally; }
  ~ScopedTally() { pMatchTally = saved_; }
  ScopedTally(const ScopedTally&) = delete;
  ScopedTally& operator=(const ScopedTally&) = delete;

 private:
  MatchTally* saved_;
};

namespace tally {

// Each counts for a dromer id 0-5 while a tally is installed; any other id is no dromer's.
inline int* Slot(int (MatchTally::*counts)[MatchTally::kDromers], int id) {
  return pMatchTally && id >= 0 && id < MatchTally::kDromers ? &(pMatchTally->*counts)[id] : nullptr;
}
inline void Count(int (MatchTally::*counts)[MatchTally::kDromers], int id) {
  if (int* slot = Slot(counts, id)) ++*slot;
}
inline void Shot(int id) { Count(&MatchTally::aShots, id); }
inline void Pass(int id) { Count(&MatchTally::aPasses, id); }
inline void Check(int id) { Count(&MatchTally::aChecks, id); }
inline void Touch(int id) { Count(&MatchTally::aTouches, id); }

}  // namespace tally
