// SpeedBurst.cpp: the speed burst process.
#include "processes/SpeedBurst.h"

#include "world/Model.h"
#include "world/ObjectDef.h"
#include "world/Ratings.h"
#include "world/Sceneman.h"
#include "world/SurfaceMotion.h"

namespace {

// Burns the owner's reserve while its speed factor stands above 1, then decays the factor back to
// 1 and leaves the agenda. The factor lives in the owner's motion record and is reached through
// pfSpeedFactor. A nonzero fTarget lets it climb; clearing fTarget once the reserve is spent keeps
// it from climbing again.
constexpr int kRokId = 6;
constexpr float kNormalFactor = 1.0f;
constexpr float kBackToNormal = 1.00001f;

}  // namespace

void CSpeedBurst::Init(CModel* owner, Behavior*) {
  InitCommon(owner, kType);
  CSurfaceMotion* m = owner ? owner->GetMotion() : nullptr;
  pfSpeedFactor = m ? &m->fSpeedFactor : nullptr;
  fTarget = 0.0f;
}

void CSpeedBurst::ClearFields() {
  // The factor is restored through the pointer, so this must come before the pointer is dropped.
  if (pfSpeedFactor) *pfSpeedFactor = kNormalFactor;
  pfSpeedFactor = nullptr;
  fTarget = 0.0f;
}

bool CSpeedBurst::CarriesRok() const {
  CModel* rok = pSceneman ? pSceneman->GetModel(kRokId) : nullptr;
  const CSurfaceMotion* m = rok ? rok->GetMotion() : nullptr;
  return m && m->pAttach && m->pAttach->nOwnerId == pOwner->GetID();
}

void CSpeedBurst::Process(int pass) {
  if (bFree) {
    Detach();
    return;
  }
  if (pfSpeedFactor && *pfSpeedFactor > kNormalFactor) {
    const float S = CurrentMotionTiming().fFrameTime;
    // With S = 0.02 the reserve loses 2 percent this frame, or 3 percent with the Rok.
    const float k = CarriesRok() ? kRokDrain * S : S;
    // A model without a reserve has none to burn: its burst ends as soon as the factor is reached.
    bool spent = true;
    if (CRatings* ratings = pOwner->GetRatings()) {
      ratings->fReserve *= 1.0f - k;
      spent = ratings->fReserve < kSpentReserve;
      if (spent) ratings->fReserve = kSpentReserve;
    }
    float& factor = *pfSpeedFactor;
    if (factor < fTarget) {
      factor += S;
    } else if (spent) {
      fTarget = 0.0f;
      // At S = 0.05 a factor of 1.2 becomes 1.2 x 0.96 = 1.152.
      factor *= 1.0f - kDecay * S;
      if (factor < kBackToNormal) {
        factor = kNormalFactor;
        RunNext(pass);
        Detach();
        return;
      }
    }
  }
  RunNext(pass);
}
