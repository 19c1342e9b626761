// Dromer.cpp: building a skater from its definition, and its Damage message to the peers.
#include "world/Dromer.h"

#include <cmath>

#include "net/NetGlobals.h"
#include "world/ObjectDef.h"
#include "world/Sceneman.h"

namespace {

constexpr float kDegrees = 0.017453292f;
constexpr int kHomeGoalie = 4;
constexpr int kSpecialGoalieSet = 3;

}  // namespace

CDromer::CDromer(int id, CObjectDef* def) : CModel(id, def) {
  UpdateComponentTree(0);
  const float elevation = def ? def->fElev * kDegrees : 0.0f;
  const float azimuth = def ? def->fAzim * kDegrees : 0.0f;
  // The elevation turns about X before the azimuth about Z. Rotations do not commute, so swapping
  // the two calls would give another heading.
  tOrient.aXAngle[0] = std::cos(elevation);
  tOrient.aXAngle[1] = std::sin(elevation);
  tOrient.RotateX();
  tOrient.aZAngle[0] = std::cos(azimuth);
  tOrient.aZAngle[1] = std::sin(azimuth);
  tOrient.RotateZ();

  int d = pSceneman ? pSceneman->GetDifficulty() : 0;
  if (d < 0 || d > 2) d = 0;
  const int kind = def ? def->nRatingsKind : 0;
  if (kind == 1) {
    // A definition without the difficulty's set plays with its first one; without any, the
    // construction values stay.
    rRatings.CopyDifficultySet(def, d);
    rRatings.ApplyBoost(id);
  } else if (kind == 2) {
    // Set 3 replaces the difficulty's own set for object 4 alone, at difficulty 0, outside a
    // network game, and when the definition carries that set. Object 5 at difficulty 0 still reads
    // set 0.
    const bool special =
        id == kHomeGoalie && d == 0 && def->GetRatingsCount(kSpecialGoalieSet) > 0 && !NetworkGameOn;
    const int set = special ? kSpecialGoalieSet : d;
    rRatings.CopyDifficultySet(def, set, kGoalieRatingCount);
  }
  nLinkValue = 0;
  nLinkId = -1;
  nInputDevice = id == 0 || id == 2 || id == 4 ? kFirstController : kSecondController;
  nFirstWord = 0;
}

CDromer::~CDromer() = default;

void CDromer::NetSync() {
  // Objects 4 and 5 send nothing, nor does a dromer whose control mode is not local.
  if (!NetworkGameOn || !pSceneman || nControlMode != kLocal || nObjectId < 0 || nObjectId > 3) return;
  const std::uint32_t now = pSceneman->Timing.uNow;
  // The gap must exceed the interval: 2000 ms still waits, 2001 ms sends.
  if (now - nLastNetSend <= kNetSyncInterval) return;
  // The fraction is dropped and the low byte kept, so 37.9 goes out as 37.
  const int damage = static_cast<int>(rRatings.Get(id_RAT_Damage)) & 0xFF;
  PostMessage(kDamageMessage, damage, nObjectId, 0);
  nLastNetSend = now;
}
