// Dromer.h: the skaters (objects 0-5): a model with the player's ratings, energy and statistics and
// the state words the plan actions keep on it.
#pragma once

#include <cstdint>

#include "world/Model.h"
#include "world/PlayerStats.h"
#include "world/Ratings.h"

class CDromer : public CModel {
 public:
  CDromer(int id, CObjectDef* def);
  ~CDromer() override;

  CRatings* GetRatings() const override { return const_cast<CRatings*>(&rRatings); }
  CPlayerStats* GetStats() const override { return const_cast<CPlayerStats*>(&rStats); }
  std::int32_t GetPlanSetMarker() const override { return nFirstWord; }

  std::int32_t nFirstWord = 0;  // the plan actions read it as the partner id
  std::int16_t nLinkId = -1;
  std::int32_t nLinkValue = 0;
  CRatings rRatings;
  CPlayerStats rStats;
  std::int16_t anPlanState[5] = {-1, 0, 0, -1, 0};
};
