// Ratings.h: a dromer's live ratings (63 values; a goalie keeps its 16 in the first entries).
#pragma once

#include "world/ObjectDef.h"

inline constexpr int id_RAT_Stamina = 1;
inline constexpr int id_RAT_Balance = 3;
inline constexpr int id_RAT_Speed = 4;
inline constexpr int id_RAT_ShotPower = 5;
inline constexpr int id_RAT_Damage = 15;

class CRatings {
 public:
  // Every rating 0 but Damage 100.0; full energy.
  CRatings();
  // Copies a definition's set (63 or 16 values; the rest keep theirs); false when the set is absent.
  bool CopyFrom(const CObjectDef* def, int set, bool keepDamage);

  float Get(int index) const { return index >= 0 && index < kDromerRatingCount ? afValues[index] : 0.0f; }
  void Set(int index, float value) {
    if (index >= 0 && index < kDromerRatingCount) afValues[index] = value;
  }
  // The rating at this energy: itself at full energy, a quarter of it at none.
  float GetScaled(int index) const { return Get(index) * (fEnergy * 0.0075f + 0.25f); }
  // The per-frame drain or recovery of the energy and the burst reserve.
  void UpdateEnergy();

  float fEnergy = 100.0f;
  float fReserve = 1.0f;

  float afValues[kDromerRatingCount];
};
