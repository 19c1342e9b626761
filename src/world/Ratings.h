// Ratings.h: a dromer's live ratings (63 values; a goalie keeps its 16 in the first entries), its
// energy and burst reserve, and the period boost of eight of them.
#pragma once

#include "world/ObjectDef.h"

inline constexpr int id_RAT_WeightClass = 0;
inline constexpr int id_RAT_Stamina = 1;
inline constexpr int id_RAT_Checking = 2;
inline constexpr int id_RAT_Balance = 3;
inline constexpr int id_RAT_Speed = 4;
inline constexpr int id_RAT_ShotPower = 5;
inline constexpr int id_RAT_OffensiveAbility = 8;
inline constexpr int id_RAT_Immunity = 10;
inline constexpr int id_RAT_MultiPointSpread = 12;
inline constexpr int id_RAT_RokHandling = 13;
inline constexpr int id_RAT_ArmoryRange = 14;
inline constexpr int id_RAT_Damage = 15;
inline constexpr int id_RAT_SubOutDamage = 59;
inline constexpr int id_RAT_SubInDamage = 60;
inline constexpr int id_RAT_MinSubIn = 62;

class CRatings {
 public:
  // Every rating 5.0 but Speed 7.0 and Damage 100.0; full energy and reserve, no boost.
  CRatings();
  // Copies a definition's set (63 or 16 values, at most limit; the rest keep theirs); false, and
  // nothing changed, when the set is absent.
  bool CopyFrom(const CObjectDef* def, int set, bool keepDamage, int limit = kDromerRatingCount);
  // The difficulty's set d, or the first set (0) when the definition has no set d; false, nothing
  // changed, when it has neither.
  bool CopyDifficultySet(const CObjectDef* def, int d, int limit = kDromerRatingCount) {
    return CopyFrom(def, d, false, limit) || CopyFrom(def, 0, false, limit);
  }
  // The 63 ratings of another record; energy, reserve, boost and drain state stay.
  void CopyRatings(const CRatings& other);
  // The same, with the boosted ratings as they were before other's boost.
  void CopyUnboosted(const CRatings& other);

  float Get(int index) const { return index >= 0 && index < kDromerRatingCount ? afRating[index] : 0.0f; }
  void Set(int index, float value) {
    if (index >= 0 && index < kDromerRatingCount) afRating[index] = value;
  }
  // The rating at this energy: itself at full energy, a quarter of it at none.
  float GetScaled(int index) const { return Get(index) * (fEnergy * 0.0075f + 0.25f); }
  // Raises the boost factor for the period and the game (field slots 0-3 only) and applies it to the
  // eight boosted ratings, from their values before the first boost.
  void ApplyBoost(int slot);
  // The boosted ratings back to their values before the boost; factor 1.0.
  void RemoveBoost();
  // The per-frame drain or recovery of the energy and the burst reserve.
  void UpdateEnergy();

  static constexpr int kBoosted = 8;
  static const int anBoosted[kBoosted];    // the rating ids the boost touches
  static const float afBoostCap[kBoosted];  // and the most each may become

  float fEnergy = 100.0f;
  float afRating[kDromerRatingCount];
  float afSaved[kDromerRatingCount];
  float fReserve = 1.0f;
  float fBoost = 1.0f;
  // Draining until the energy falls below 30, then recovering until it is back at 100. Each dromer
  // keeps its own, so one player's tiredness never switches another's.
  bool bDraining = true;
};
