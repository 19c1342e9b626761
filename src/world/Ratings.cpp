// Ratings.cpp: a dromer's live ratings.
#include "world/Ratings.h"

#include <algorithm>

#include "input/PhysicsTuning.h"
#include "world/SurfaceMotion.h"

namespace {

// One drain state for every dromer, as designed: the first to tire switches them all to recovering.
bool Draining = true;

}  // namespace

CRatings::CRatings() {
  for (float& v : afValues) v = 0.0f;
  afValues[id_RAT_Damage] = 100.0f;
}

void CRatings::UpdateEnergy() {
  const float S = CurrentMotionTiming().fFrameTime;
  const float st = afValues[id_RAT_Stamina];
  fReserve = std::min(1.0f, fReserve * (1.0f + S * ((st - 4.0f) * 0.15f + 0.5f)));
  if (!PhysicsTuning.EnergyOn) return;
  if (Draining && fEnergy < 30.0f)
    Draining = false;
  else if (!Draining && fEnergy > 100.0f)
    Draining = true;
  if (Draining)
    fEnergy -= S * (2.0f - st * 0.15f);
  else
    fEnergy += S * (2.5f - st * 0.15f);
  fEnergy = std::clamp(fEnergy, 0.0f, 100.0f);
}

bool CRatings::CopyFrom(const CObjectDef* def, int set, bool keepDamage) {
  int count = def ? def->GetRatingsCount(set) : 0;
  if (count <= 0) return false;
  const float damage = afValues[id_RAT_Damage];
  for (int i = 0; i < count && i < kDromerRatingCount; ++i) afValues[i] = def->apRatings[set][i];
  if (keepDamage && count == kDromerRatingCount) afValues[id_RAT_Damage] = damage;
  return true;
}
