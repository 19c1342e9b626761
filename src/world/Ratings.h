// Ratings.h: a dromer's live ratings (63 values; a goalie keeps its 16 in the first entries).
#pragma once

#include "world/ObjectDef.h"

inline constexpr int id_RAT_Damage = 15;

class CRatings {
 public:
  CRatings();
  // Copies a definition's set (63 or 16 values; the rest keep theirs); false when the set is absent.
  bool CopyFrom(const CObjectDef* def, int set, bool keepDamage);

  float Get(int index) const { return index >= 0 && index < kDromerRatingCount ? afValues[index] : 0.0f; }
  void Set(int index, float value) {
    if (index >= 0 && index < kDromerRatingCount) afValues[index] = value;
  }

  float afValues[kDromerRatingCount];
};
