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

  // The object id a behaviour parameter gives: the goal the dromer attacks (7 or 8) for the plan
  // primitives, the reference the relative-position process reads.
  std::int32_t nFirstWord = 0;
  std::int16_t nBusyWord = 0;  // set by a plan action; a busy dromer brakes early before its point
  std::int32_t nPlanSetMarker = 0;  // an integer a plan action stores; its own word, not the partner's
  std::int16_t nLinkId = -1;
  std::int32_t nLinkValue = 0;
  CRatings rRatings;
  CPlayerStats rStats;
  // The plan primitives' words.
  std::int16_t nLastHitter = -1;      // the model that last hit the dromer; -1 none
  std::int16_t nKnocker = -1;         // credited with the dromer's last knock-down; -1 none
  std::int16_t nAnimMessageFlag = 0;  // while set, the animation controller posts its stored message
  std::int16_t nImmune = 0;           // while set, damage and hits leave the dromer alone
  std::int16_t nRootMotionFlag = 0;   // while set, root motion does not put the dromer back on its surface
  // The roster index the plans chose to bring in for this dromer's slot; -1 none.
  std::int16_t nPendingSubstitute = -1;
  // While set, the animation controller tells the link each time a looping segment wraps.
  std::uint8_t bAnimCycle = 0;
};
