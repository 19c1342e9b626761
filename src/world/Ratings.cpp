// Ratings.cpp: a dromer's live ratings, energy and period boost.
#include "world/Ratings.h"

#include <algorithm>

#include "input/PhysicsTuning.h"
#include "net/NetGlobals.h"
#include "world/Gauntlet.h"
#include "world/Sceneman.h"
#include "world/SurfaceMotion.h"

const int CRatings::anBoosted[kBoosted] = {id_RAT_WeightClass, id_RAT_Stamina,     id_RAT_Balance,
                                           id_RAT_RokHandling, id_RAT_Checking,    id_RAT_Speed,
                                           id_RAT_ShotPower,   id_RAT_OffensiveAbility};
const float CRatings::afBoostCap[kBoosted] = {12.0f, 12.0f, 12.0f, 12.0f, 15.0f, 15.0f, 15.0f, 15.0f};

CRatings::CRatings() {
  for (float& v : afRating) v = 5.0f;
  afRating[id_RAT_Speed] = 7.0f;
  afRating[id_RAT_Damage] = 100.0f;
  for (float& v : afSaved) v = 0.0f;
}

void CRatings::CopyRatings(const CRatings& other) {
  std::copy(std::begin(other.afRating), std::end(other.afRating), std::begin(afRating));
}

void CRatings::CopyUnboosted(const CRatings& other) {
  CopyRatings(other);
  if (other.fBoost == 1.0f) return;
  for (int i : anBoosted) afRating[i] = other.afSaved[i];
}

void CRatings::ApplyBoost(int slot) {
  if (slot < 0 || slot > 3) return;  // goalies and every other object
  // A peer boosts its own away field players; this machine leaves them unboosted.
  if (NetworkGameOn && (slot & 1) && fBoost == 1.0f) return;
  const bool boosted = fBoost != 1.0f;
  const int period = pSceneman ? pSceneman->Timing.nPeriod : 1;
  if (IsGauntletMode()) {
    const int progress = pSceneman && pSceneman->pGauntlet ? pSceneman->pGauntlet->nProgress : 0;
    fBoost += static_cast<float>(progress - 3) * 0.03f;
    fBoost += static_cast<float>(period - 1) * 0.05f;
  } else {
    fBoost += static_cast<float>(period) * 0.05f;
  }
  if (!boosted && fBoost == 1.0f) return;  // no boost was, none is
  for (int k = 0; k < kBoosted; ++k) {
    const int i = anBoosted[k];
    // The saved values are the ratings before the first boost: a second boost without a removal in
    // between must not save boosted values, or the originals could never come back.
    if (!boosted) afSaved[i] = afRating[i];
    if (fBoost == 1.0f)
      afRating[i] = afSaved[i];  // a boost raised back to none: the originals
    else
      afRating[i] = std::clamp(afSaved[i] * fBoost, 0.0f, afBoostCap[k]);
  }
}

void CRatings::RemoveBoost() {
  if (fBoost == 1.0f) return;
  for (int i : anBoosted) afRating[i] = afSaved[i];
  fBoost = 1.0f;
}

void CRatings::UpdateEnergy() {
  const float S = CurrentMotionTiming().fFrameTime;
  const float st = afRating[id_RAT_Stamina];
  fReserve = std::min(1.0f, fReserve * (1.0f + S * ((st - 4.0f) * 0.15f + 0.5f)));
  if (!PhysicsTuning.EnergyOn) return;
  // Back to draining at 100 or more: the recovery itself stops at 100, and each period's reset sets it.
  if (bDraining && fEnergy < 30.0f)
    bDraining = false;
  else if (!bDraining && fEnergy >= 100.0f)
    bDraining = true;
  if (bDraining)
    fEnergy -= S * (2.0f - st * 0.15f);
  else
    fEnergy += S * (2.5f - st * 0.15f);
  fEnergy = std::clamp(fEnergy, 0.0f, 100.0f);
}

bool CRatings::CopyFrom(const CObjectDef* def, int set, bool keepDamage, int limit) {
  int count = def ? def->GetRatingsCount(set) : 0;
  if (count <= 0 || !def->apRatings[set]) return false;
  count = std::min({count, limit, kDromerRatingCount});
  const float damage = afRating[id_RAT_Damage];
  for (int i = 0; i < count; ++i) afRating[i] = def->apRatings[set][i];
  if (keepDamage && count == kDromerRatingCount) afRating[id_RAT_Damage] = damage;
  return true;
}
