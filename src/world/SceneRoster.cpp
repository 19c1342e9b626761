// SceneRoster.cpp: the roster of each team: substitutions onto the two field slots, the bench
// players' recovery, who may be sent in, and the on-ice players' records.
#include <algorithm>

#include "world/Dromer.h"
#include "world/Model.h"
#include "world/PlayerStats.h"
#include "world/Ratings.h"
#include "world/Sceneman.h"
#include "world/Team.h"

namespace {

// A bench player recovers the down threshold's worth of Damage every 13.5 seconds.
constexpr float kRecoveryMs = 13500.0f;

// Positions 0 home striker, 1 away striker, 2 home defender, 3 away defender: the position is the field
// dromer's object id, its low bit the side and its high bit the slot (0 striker, 1 defender).
CTeam* TeamOf(const Sceneman& scene, int position) {
  return (position & 1) ? scene.pAwayTeam.get() : scene.pHomeTeam.get();
}

bool IsRosterIndex(int n) { return n >= 0 && n < CTeam::kRoster; }

}  // namespace

bool Sceneman::SubstitutePlayer(int position, int n) {
  if (position < 0 || position > 3 || !IsRosterIndex(n)) return false;
  CTeam* team = TeamOf(*this, position);
  if (!team) return false;
  const int slot = position >> 1;
  CModel* model = GetModel(position);
  CRatings* ratings = model ? model->GetRatings() : nullptr;
  CPlayerStats* stats = model ? model->GetStats() : nullptr;
  const CObjectDef* def = team->RosterDef(n);
  // Nothing changes unless the whole swap can be made: a half-made one would lose a player's record.
  if (!ratings || !stats || !def) return false;
  // A player already playing the other slot cannot take this one too.
  if (team->anOnIce[1 - slot] == n) return false;

  const std::uint32_t now = Timing.uNow;
  const int r = team->anOnIce[slot];
  ratings->RemoveBoost();
  if (IsRosterIndex(r)) {
    team->aRoster[r].CopyRatings(*ratings);
    team->aStats[r] = *stats;
    team->auBenchLeave[r] = now;
  }
  if (team->auBenchLeave[n] != 0) {
    const float elapsed = static_cast<float>(now - team->auBenchLeave[n]);
    const float damage = team->aRoster[n].Get(id_RAT_Damage) + elapsed / (kRecoveryMs / GetDownThreshold());
    team->aRoster[n].Set(id_RAT_Damage, std::min(damage, 100.0f));
    team->auBenchLeave[n] = 0;
  }

  ReInitObject(position, def);
  model->UpdateTransforms();
  ratings->CopyRatings(team->aRoster[n]);
  *stats = team->aStats[n];
  ratings->ApplyBoost(position);
  ratings->fEnergy = 100.0f;
  team->anOnIce[slot] = n;
  return true;
}

bool Sceneman::CanSendIn(int position, int n) const {
  if (position < 0 || position > 3 || !IsRosterIndex(n)) return false;
  const CTeam* team = TeamOf(*this, position);
  if (!team || team->OnIcePosition(n) != CTeam::kOffIce) return false;
  // The teammate: the defender for a striker position, the striker for a defender position.
  const auto* mate = dynamic_cast<const CDromer*>(GetModel(position ^ 2));
  if (mate && mate->nPendingSubstitute == n) return false;
  return team->StoredDamage(n) > GetDownThreshold();
}

void Sceneman::StoreOnIcePlayers() {
  for (int position = 0; position < 4; ++position) {
    CTeam* team = TeamOf(*this, position);
    const CModel* model = GetModel(position);
    if (!team || !model || !model->GetRatings() || !model->GetStats()) continue;
    const int r = team->anOnIce[position >> 1];
    if (!IsRosterIndex(r)) continue;
    // The record keeps the ratings without the period's boost, as a substitution stores them, so that
    // a later boost (after a substitution or a loaded game) starts from the player's own values.
    team->aRoster[r].CopyUnboosted(*model->GetRatings());
    team->aStats[r] = *model->GetStats();
  }
}

const std::int32_t* GetBenchPair(const CTeam* team) {
  // By (striker's, defender's) roster index: the other two in ascending order; none on the diagonal.
  static constexpr std::int32_t kPairs[CTeam::kRoster][CTeam::kRoster][2] = {
      {{-1, -1}, {2, 3}, {1, 3}, {1, 2}},
      {{2, 3}, {-1, -1}, {0, 3}, {0, 2}},
      {{1, 3}, {0, 3}, {-1, -1}, {0, 1}},
      {{1, 2}, {0, 2}, {0, 1}, {-1, -1}},
  };
  static constexpr std::int32_t kNone[2] = {-1, -1};
  if (!team || !IsRosterIndex(team->anOnIce[0]) || !IsRosterIndex(team->anOnIce[1])) return kNone;
  return kPairs[team->anOnIce[0]][team->anOnIce[1]];
}
