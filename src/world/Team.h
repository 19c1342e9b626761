// Team.h: a team record: its file's object definitions and the stored state of its four roster players.
#pragma once

#include <memory>

#include "core/RefString.h"
#include "world/ObjectDef.h"
#include "world/Ratings.h"

class CTeam {
 public:
  static constexpr int kDefinitions = 10;  // five dromers, four body parts, the Rok
  static constexpr int kRoster = 4;        // striker, defender and the two substitutes
  static constexpr int kOffIce = -1;

  // The definition of roster player r (team definitions 0, 1, 3 and 4; 2 is the goalie), or null.
  CObjectDef* RosterDef(int r) const;
  // Roster player r's position on the ice: 0 striker, 1 defender, kOffIce.
  int OnIcePosition(int r) const { return r >= 0 && r < kRoster ? anOnIce[r] : kOffIce; }
  float StoredDamage(int r) const { return r >= 0 && r < kRoster ? aRoster[r].Get(id_RAT_Damage) : 0.0f; }

  CRefString FileName;
  std::unique_ptr<CObjectDef> apDefs[kDefinitions];
  CRatings aRoster[kRoster];  // the team record's copies of the players' ratings
  int anOnIce[kRoster] = {0, 1, kOffIce, kOffIce};
};
