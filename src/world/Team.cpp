// Team.cpp: the team record.
#include "world/Team.h"

CObjectDef* CTeam::RosterDef(int r) const {
  static constexpr int kRosterDefs[kRoster] = {0, 1, 3, 4};
  return r >= 0 && r < kRoster ? apDefs[kRosterDefs[r]].get() : nullptr;
}
