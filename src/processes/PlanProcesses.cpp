// PlanProcesses.cpp: easing to a point, the shot meter and the shot charge, the pass indicator, the
// explosion's particles and the coach.
#include "processes/PlanProcesses.h"


#include <algorithm>
#include <cmath>

#include "ai/ArenaRefPoints.h"
#include "ai/Behavior.h"
#include "ai/Coach.h"
#include "ai/PlanPrimitives.h"
#include "ai/Plan.h"
#include "ai/PlanTables.h"
#include "ai/PlanWords.h"
#include "core/GameApp.h"
#include "graphics/Hud.h"
#include "world/Camera.h"
#include "world/Explosion.h"
#include "world/Model.h"
#include "world/Ratings.h"
#include "world/Sceneman.h"
#include "world/Surface.h"
#include "world/SurfaceMotion.h"

namespace {

constexpr std::int16_t kGlideToPosition = 11;  // behaviour kind
constexpr int kRokId = 6;
constexpr float kReticleReach = 16.0f;

CModel* SceneModel(int id) { return pSceneman ? pSceneman->GetModel(id) : nullptr; }

// The head camera, whose shot fields the shot processes work on; none outside a match.
Camera* HeadCamera() { return dynamic_cast<Camera*>(SceneModel(Sceneman::kHeadCamera)); }

std::size_t WordCount(const Instruction* instruction) {
  if (!instruction || instruction->nArgCount <= 0) return 0;
  return std::min<std::size_t>(static_cast<std::size_t>(instruction->nArgCount), instruction->aArgs.size());
}

// An object word of the plan: a resolver word is evaluated first; none for an id with no object.
CModel* ObjectOfWord(CModel* owner, std::uint32_t word) {
  // A resolver word the decoder kept is late-bound: its value is taken now, for the owner.
  if ((word & planword::kKindMask) == planword::kResolver) word = static_cast<std::uint32_t>(ResolveLateBoundFor(owner, nullptr, word));
  return word < static_cast<std::uint32_t>(Sceneman::kObjectSlots) ? SceneModel(static_cast<int>(word)) : nullptr;
}

}  // namespace

// CEaseToPoint

const float CEaseToPoint::afGain[kGains] = {0.75f,   0.29f,  0.159f,  0.1091f, 0.0829f, 0.067f, 0.056f,
                                            0.0483f, 0.0424f, 0.0377f, 0.035f,  0.031f, 0.0285f, 0.0263f};

float CEaseToPoint::GainAt(float frameRate) {
  // A rate that is no number or not above 0 counts as the slowest.
  const int f = frameRate > 0.0f ? static_cast<int>(std::min(frameRate, 52.0f)) : 0;
  return afGain[f / 4];
}

void CEaseToPoint::Init(CModel* owner, Behavior* behavior) {
  InitCommon(owner, kType);
  vTarget = {0.0f, 0.0f, 0.0f};
  if (behavior && behavior->nKind == kGlideToPosition)
    if (const ArenaPoint* p = behavior->GetTargetPoint()) vTarget = {p->x, p->y, p->z};
  pFaceModel = nullptr;
  bAim = 0;
}

void CEaseToPoint::InitWithArgs(CModel* owner, Behavior* behavior, const Instruction* instruction, int) {
  Init(owner, behavior);
  const std::size_t words = WordCount(instruction);
  auto word = [&](std::size_t i) { return i < words ? instruction->aArgs[i].nWord : 0u; };
  bAim = static_cast<std::uint8_t>(word(1) & 0xFFu);
  if (words == 4) {
    const std::uint32_t n = word(2);
    const ArenaPoint* point = n < static_cast<std::uint32_t>(kArenaRefPoints) ? ArenaRefPoints[n] : nullptr;
    if (point)
      vTarget = {point->x, point->y, point->z};
    else  // a plan fault: the process keeps the point it had
      ReportBadPlanWord(owner ? owner->GetCurrentPlan() : nullptr, n, "ADD_AGENDA_ITEM: no reference point");
    pFaceModel = ObjectOfWord(owner, word(3));
  } else if (words == 5) {
    const float x = static_cast<float>(static_cast<std::int32_t>(word(2)));
    const float y = static_cast<float>(static_cast<std::int32_t>(word(3)));
    vTarget = {x, y, ArenaBowl().HeightAt(x, y)};
    pFaceModel = ObjectOfWord(owner, word(4));
  } else {
    vTarget = {0.0f, 0.0f, 0.0f};
  }
}

void CEaseToPoint::ClearFields() {
  vTarget = {0.0f, 0.0f, 0.0f};
  pFaceModel = nullptr;
  bAim = 0;
}

void CEaseToPoint::Step(Vec3& p) {
  CSurfaceMotion* m = pOwner->GetMotion();
  // The clock's own measured rate: 1 / S need not come back to a whole number of frames.
  float g = GainAt(pSceneman ? pSceneman->Timing.fFrameRate : CurrentMotionTiming().fFrameRate);
  Vec3 t = vTarget;
  if (bAim) {
    // The reticle's place across the shot window moves the point by up to 8 along y.
    if (const Camera* head = HeadCamera())
      t.y += (head->ReticlePos[0] - 0.5f) * (t.y < 0.0f ? -kReticleReach : kReticleReach);
    if (const CRatings* ratings = pOwner->GetRatings()) g *= ratings->Get(id_RAT_Checking) * 0.2f;
  }
  Vec3 step = (t - p) * g;
  const float length = Vec3Length(step);
  if (length > m->fTopSpeed) step = step * (m->fTopSpeed / length);
  p = p + step;
  if (pFaceModel) {
    if (const Vec3* at = pFaceModel->GetMotionPosition()) {
      Vec3 facing = *at - p;
      if (Vec3Normalize(facing)) m->vFacing = facing;
    }
  }
  if (const Vec3* n = ArenaBowl().NormalAt(p)) m->vNormal = *n;
}

void CEaseToPoint::Process(int pass) {
  if (pOwner && pOwner->GetMotion()) Step(pOwner->GetMotion()->vPosition);
  RunNext(pass);
}

void CEaseToPoint::ProcessRemote(int pass) {
  if (CSurfaceMotion* m = pOwner ? pOwner->GetMotion() : nullptr) {
    Step(m->vNetPosition);
    m->vPosition = m->vNetPosition;
  }
  RunNextRemote(pass);
}

// CShotMeterDisplay

void CShotMeterDisplay::Init(CModel* owner, Behavior*) {
  InitCommon(owner, kType);
  if (Camera* head = HeadCamera()) head->ShotPower = 1;
}

void CShotMeterDisplay::Process(int pass) {
  const Camera* head = HeadCamera();
  if (pHud && head) {
    pHud->SetShotPower(static_cast<float>(head->ShotPower));
    pHud->ShowShotPower();
  }
  RunNext(pass);
}

// CPassIndicator

void CPassIndicator::Process(int pass) {
  const CModel* rok = SceneModel(kRokId);
  const CSurfaceMotion* rokMotion = rok ? const_cast<CModel*>(rok)->GetMotion() : nullptr;
  const int h = rokMotion && rokMotion->pAttach ? rokMotion->pAttach->nOwnerId : -1;
  if (h >= 0 && h < 6 && pSceneman && h == pSceneman->nControlledId && pHud && pOwner &&
      pOwner->GetID() == Sceneman::kMainCamera) {
    // Striker and defender of a side point at each other; a goalie points at its striker.
    const int mate = h < 4 ? (h + 2) % 4 : h % 4;
    CModel* carrier = SceneModel(h);
    CModel* other = SceneModel(mate);
    const CSurfaceMotion* hm = carrier ? carrier->GetMotion() : nullptr;
    const CSurfaceMotion* mm = other ? other->GetMotion() : nullptr;
    if (hm && mm) {
      int width = 0, height = 0;
      pHud->GetMarkerSize(&width, &height);
      const float half = static_cast<float>(height / 2);
      Vec3 d = mm->vPosition - hm->vPosition;
      Vec3Normalize(d);
      const Vec3& f = hm->vFacing;
      const float c = Vec3Dot(f, d);
      const float side = f.y * d.x - f.x * d.y;
      const float swing = (1.0f - c) * kSpread * half;
      const float x = side > 0.0f ? half + swing : half - swing;
      pHud->SetMarker(static_cast<int>(x));
      pHud->ShowMarker();
    }
  }
  RunNext(pass);
}

// CShotCharge

void CShotCharge::Init(CModel* owner, Behavior*) {
  InitCommon(owner, kType);
  uStart = CurrentMotionTiming().uNow;
  if (Camera* head = HeadCamera()) head->ShotPower = 1;
  CModel* dromer = pSceneman ? SceneModel(pSceneman->nControlledId) : nullptr;
  const CRatings* ratings = dromer ? dromer->GetRatings() : nullptr;
  fRating = ratings ? ratings->Get(id_RAT_ShotPower) : 0.0f;
}

void CShotCharge::Process(int pass) {
  Camera* head = HeadCamera();
  if (head && head->ShotCharging) {
    const float elapsed = static_cast<float>(CurrentMotionTiming().uNow - uStart);
    const float power = std::min(100.0f, (fRating + 12.0f) * elapsed * 0.004f);
    head->ShotPower = static_cast<std::int32_t>(power);
    head->SetViewMode(2);
  }
  RunNext(pass);
}

// CExplosionProcess

void CExplosionProcess::Step(int pass, bool remote) {
  auto* explosion = dynamic_cast<CExplosion*>(pOwner);
  if (explosion) explosion->StepParticles(CurrentMotionTiming().fFrameTime);
  if (remote)
    RunNextRemote(pass);
  else
    RunNext(pass);
  // A later process of the chain may have released this one meanwhile.
  if (bFree || !explosion || pOwner != explosion) return;
  if (!explosion->IsActive()) {
    explosion->Stop();
    Detach();
  }
}

// CCoachProcess

void CCoachProcess::Process(int pass) {
  const int id = pOwner ? pOwner->GetID() : -1;
  if (id == kIdleCoach) return;
  if (id == kTeamCoach) {
    RunTeamCoach();
    return;
  }
  CoachIdle(pOwner);
  RunNext(pass);
}
