// Dromer.h: the skaters (objects 0-5): a model with the player's ratings, energy and statistics and
// the state words the plan actions keep on it.
#pragma once

#include <cstdint>

#include "world/Model.h"
#include "world/PlayerStats.h"
#include "world/Ratings.h"

class CDromer : public CModel {
 public:
  static constexpr int kDamageMessage = 141;
  static constexpr std::uint32_t kNetSyncInterval = 2000;  // ms between two Damage messages
  static constexpr std::int32_t kFirstController = 86, kSecondController = 87;

  // Orientation, ratings (set by difficulty, boosted for a field player), input device and plan
  // state from the definition; a null definition keeps the construction values.
  CDromer(int id, CObjectDef* def);
  ~CDromer() override;

  CRatings* GetRatings() const override { return const_cast<CRatings*>(&rRatings); }
  CPlayerStats* GetStats() const override { return const_cast<CPlayerStats*>(&rStats); }
  std::int32_t GetPlanSetMarker() const override { return nPlanSetMarker; }
  std::int32_t GetPartnerId() const override { return nFirstWord; }
  // In a network game a local field dromer tells the peers its Damage every two seconds.
  void NetSync() override;

  std::int32_t nFirstWord = 0;  // the plan actions read it as the partner id
  std::int16_t nBusyWord = 0;  // set by a plan action; a busy dromer brakes early before its point
  std::int32_t nPlanSetMarker = 0;  // an integer a plan action stores; its own word, not the partner's
  std::int16_t nLastHitter = -1;    // the dromer that last hit this one; -1 none
  std::int16_t nLinkId = -1;
  std::int32_t nLinkValue = 0;
  CRatings rRatings;
  CPlayerStats rStats;
  std::int16_t anPlanState[5] = {-1, 0, 0, -1, 0};
  // The roster index the plans chose to bring in for this dromer's slot; -1 none.
  std::int16_t nPendingSubstitute = -1;
  // While set, the animation controller tells the link each time a looping segment wraps.
  std::uint8_t bAnimCycle = 0;
};
