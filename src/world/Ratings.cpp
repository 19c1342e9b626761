// Ratings.cpp: a dromer's live ratings.
#include "world/Ratings.h"

CRatings::CRatings() {
  for (float& v : afValues) v = 0.0f;
  afValues[id_RAT_Damage] = 100.0f;
}

bool CRatings::CopyFrom(const CObjectDef* def, int set, bool keepDamage) {
  int count = def ? def->GetRatingsCount(set) : 0;
  if (count <= 0) return false;
  const float damage = afValues[id_RAT_Damage];
  for (int i = 0; i < count && i < kDromerRatingCount; ++i) afValues[i] = def->apRatings[set][i];
  if (keepDamage && count == kDromerRatingCount) afValues[id_RAT_Damage] = damage;
  return true;
}
