// Avoid.cpp: the avoidance and attraction processes.
#include "processes/Avoid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ai/ArenaRefPoints.h"
#include "ai/PlanTables.h"
#include "ai/PlanWords.h"
#include "core/GameApp.h"
#include "world/Model.h"
#include "world/ObjectDef.h"
#include "world/Sceneman.h"
#include "world/Surface.h"
#include "world/SurfaceMotion.h"

namespace {

// Steers a model by adding to the force vector of its motion record: CAvoid pushes the owner off
// up to two models, CAttract pulls it toward a model or an arena point. Init binds pointers into
// that record, InitWithArgs calls Init and then decodes the instruction's words over the defaults,
// and Process adds its force before handing on with RunNext. Either process detaches itself only
// after RunNext, and only if bFree shows it was not released meanwhile.
constexpr int kRokId = 6;

float WordAsFloat(std::uint32_t word) {
  float value;
  std::memcpy(&value, &word, sizeof value);
  return value;
}

// The argument words that the instruction really carries, the process type (word 0) counted.
std::size_t ArgWords(const Instruction* instruction) {
  if (!instruction || instruction->nArgCount <= 0) return 0;
  return std::min<std::size_t>(static_cast<std::size_t>(instruction->nArgCount), instruction->aArgs.size());
}

// A float argument; a missing or non-finite word keeps the value given.
float FloatArg(const Instruction* instruction, std::size_t i, float otherwise) {
  if (i >= ArgWords(instruction)) return otherwise;
  const float value = WordAsFloat(instruction->aArgs[i].nWord);
  return std::isfinite(value) ? value : otherwise;
}

CModel* ModelOf(std::int64_t id) {
  // The 64-bit id keeps an argument word unsigned: 0xFFFFFFFF arrives as 4294967295, not -1, and
  // fails the upper bound. Negative ids fail the lower one.
  return pSceneman && id >= 0 && id < CModel::kNoObject ? pSceneman->GetModel(static_cast<int>(id)) : nullptr;
}

Vec3 PositionOf(CModel* model) {
  const Vec3* p = model ? model->GetMotionPosition() : nullptr;
  return p ? *p : Vec3{0.0f, 0.0f, 0.0f};
}

bool HoldsRok(const CModel* owner) {
  CModel* rok = pSceneman ? pSceneman->GetModel(kRokId) : nullptr;
  const CSurfaceMotion* m = rok ? rok->GetMotion() : nullptr;
  if (!m || !m->pAttach) return false;
  const int carrier = m->pAttach->nOwnerId;
  return carrier < 6 && carrier == owner->GetID();
}

}  // namespace

// Avoidance.

std::int16_t CAvoid::nBehindFrames = 0;

void CAvoid::Init(CModel* owner, Behavior*) {
  InitCommon(owner, kType);
  bReleaseWhenClear = 0;
  fRange = kRange;
  fStrength = kStrength;
  pAvoid[0] = pAvoid[1] = nullptr;
  CSurfaceMotion* m = owner ? owner->GetMotion() : nullptr;
  if (!m) return;
  pvForce = &m->vForce;
  pvFacing = &m->vFacing;
  pfAccelStep = &m->fAccelStep;
}

// Any count other than 3 or 5 keeps Init's defaults and no model to avoid. Only the 5-word form
// replaces kMessageData by the message value.
void CAvoid::InitWithArgs(CModel* owner, Behavior* behavior, const Instruction* instruction, int messageValue) {
  Init(owner, behavior);
  const std::size_t words = ArgWords(instruction);
  if (words == 3) {
    pAvoid[0] = ModelOf(instruction->aArgs[1].nWord);
    pAvoid[1] = ModelOf(instruction->aArgs[2].nWord);
  } else if (words == 5) {
    const std::uint32_t first = instruction->aArgs[1].nWord;
    pAvoid[0] = ModelOf(first == planword::kMessageData ? messageValue : static_cast<std::int64_t>(first));
    bReleaseWhenClear = static_cast<std::uint8_t>(instruction->aArgs[2].nWord & 0xFFu);
    fRange = FloatArg(instruction, 3, kRange);
    fStrength = FloatArg(instruction, 4, kStrength);
  }
}

void CAvoid::ClearFields() {
  pvForce = pvFacing = nullptr;
  pfAccelStep = nullptr;
  bReleaseWhenClear = 0;
  fRange = fStrength = 0.0f;
  pAvoid[0] = pAvoid[1] = nullptr;
}

void CAvoid::AddModel(std::int16_t objectId) {
  CModel* model = ModelOf(objectId);
  if (!model || !IsNewAvoidTarget(model)) return;
  for (CModel*& slot : pAvoid) {
    if (slot) continue;
    slot = model;
    return;
  }
  ReportError(&GameApp, "Can't avoid more than a coupla things.");
}

void CAvoid::Process(int pass) {
  CSurfaceMotion* m = pOwner && pvForce ? pOwner->GetMotion() : nullptr;
  if (!m) {
    RunNext(pass);
    return;
  }
  const MotionTiming t = CurrentMotionTiming();
  const float S2 = t.fFrameTime * t.fFrameTime;
  // Signs y so that a negative s * dy means behind on the way to the goal: marker 7 with dy = -10
  // gives -10, and so does any other marker with dy = 10.
  const float s = pOwner->GetPlanSetMarker() == kTowardNorthGoal ? 1.0f : -1.0f;
  const bool push = m->fFriction < 0.8f && m->fSpeed * t.fFrameRate >= 2.0f;
  const Vec3 F = *pvFacing;
  const Vec3 at = PositionOf(pOwner);
  // Distance of the model measured last. strength() and the release test both read it, so the
  // first push must be computed before the second model is measured.
  float L = 0.0f;

  // A model in front of the owner, measured in whole units of x and y; false for one behind.
  struct Measure {
    float dy = 0.0f;
    bool inRange = false;
    Vec3 D = {0.0f, 0.0f, 0.0f};  // toward the model, of unit length
  };
  auto measure = [&](CModel* model, Measure& out) {
    if (!model || pOwner->IsInFront(model, 0.0f) == 0.0f) return false;
    const Vec3 d = PositionOf(model) - at;
    out.dy = d.y;
    // Fractions are dropped first: an offset of (30.9, -49.9) counts as 30 + 49 = 79, inside a
    // range of 80. Height is ignored here but is part of L.
    const float whole = std::fabs(std::trunc(d.x)) + std::fabs(std::trunc(d.y));
    out.inRange = whole < fRange;
    // The distance of every model measured, so that one beyond the range counts as clear.
    L = Vec3Length(d);
    out.D = d;
    Vec3Normalize(out.D);
    return true;
  };
  // Inverse to distance, capped close in: the default -6.5 gives -0.5 at L = 13 and -13 from L =
  // 0.5 down. The negative sign turns the pull into a push.
  auto strength = [&] { return L > 0.5f ? fStrength / L : fStrength * 2.0f; };

  Measure first, second;
  const bool firstMeasured = measure(pAvoid[0], first);
  if (firstMeasured && first.inRange) {
    const Vec3& D = first.D;
    // P is the facing turned a quarter toward the model's side. With F = (0, 1) and D = (-0.6,
    // 0.8) the cross product is 0.6 and P = (-1, 0), so a negative strength sends the owner right
    // and back.
    const Vec3 P = F.x * D.y - F.y * D.x > 0.0f ? Vec3{-F.y, F.x, 0.0f} : Vec3{F.y, -F.x, 0.0f};
    if (push) *pvForce = *pvForce + (P + D) * (S2 * strength() * 60.0f);
  }
  const bool behind = firstMeasured && s * first.dy < 0.0f;
  const bool secondMeasured = measure(pAvoid[1], second);
  if (secondMeasured && second.inRange && push) *pvForce = *pvForce + second.D * (S2 * strength() * 80.0f);

  // Without a second measurement the first model alone decides; otherwise both must lie behind.
  const float lastDy = secondMeasured ? second.dy : first.dy;
  if (behind && s * lastDy < 0.0f) {
    // The old value is compared, so counting from 0 the message goes out on the 22nd counted
    // frame, when 21 > 20. The count is shared by all CAvoid objects, and a frame that is not
    // behind leaves it unchanged.
    if (nBehindFrames++ > kStuckFrames) {
      pOwner->PostMessage2(kStuckMessage, 0);
      nBehindFrames = 0;
    }
  }
  if (Vec3Dot(*pvForce, F) < 0.3f) pOwner->PostMessage2(kOffCourseMessage, 0);

  RunNext(pass);
  // A later process of the chain may have released this one meanwhile.
  if (!bFree && bReleaseWhenClear && fRange < L) Detach();
}

// Attraction.

void CAttract::Init(CModel* owner, Behavior*) {
  InitCommon(owner, kType);
  pTarget = nullptr;
  pPoint = nullptr;
  fGain = 1.0f;
  fRestLength = 0.0f;
  fFarLimit = 1000.0f;
  fNearLimit = 0.0f;
  fFacingLimit = 0.5f;
  nFrames = 25;
  bMatchSpeed = 0;
  bLead = 0;
  CSurfaceMotion* m = owner ? owner->GetMotion() : nullptr;
  pvForce = m ? &m->vForce : nullptr;
}

void CAttract::InitWithArgs(CModel* owner, Behavior* behavior, const Instruction* instruction, int) {
  Init(owner, behavior);
  const std::size_t words = ArgWords(instruction);
  if (words < 2) return;
  const std::uint32_t word = instruction->aArgs[1].nWord;
  std::int16_t id = CModel::kNoObject;
  // The low 16 bits index the resolver table; without an entry the id stays kNoObject and there is
  // no target. A resolver returning -1 selects the point mode, as the word 0xFFFF does.
  if ((word & planword::kKindMask) == planword::kResolver) {
    if (ValueResolver resolve = PlanTableEntry(ValueResolverTable, word & 0xFFFFu)) id = resolve(owner, instruction);
  } else {
    id = static_cast<std::int16_t>(word & 0xFFFFu);
  }
  auto intArg = [&](std::size_t i) {
    return i < words ? static_cast<float>(static_cast<std::int16_t>(instruction->aArgs[i].nWord & 0xFFFFu)) : 0.0f;
  };
  if (id == -1) {
    pPoint = ArenaRefPoints[kPointGoal];
    if (pPoint) {
      pPoint->x = intArg(2);
      pPoint->y = intArg(3);
      pPoint->z = ArenaBowl().HeightAt(pPoint->x, pPoint->y);
    }
    // A cosine cannot fall below -1, so this switches off the facing test in Ended.
    fFacingLimit = -1.0f;
    nFrames = 75;
    fGain = 2.0f;
    fNearLimit = 0.0f;
    return;
  }
  pTarget = ModelOf(id);
  fGain = FloatArg(instruction, 2, 1.0f);
  fFacingLimit = FloatArg(instruction, 3, 0.5f);
  fNearLimit = FloatArg(instruction, 4, 0.0f);
  bLead = words > 5 && (instruction->aArgs[5].nWord & 0xFFFFu) == 1 ? 1 : 0;
}

void CAttract::ClearFields() {
  pvForce = nullptr;
  pTarget = nullptr;
  pPoint = nullptr;
  fGain = fRestLength = fFarLimit = fNearLimit = fFacingLimit = 0.0f;
  nFrames = 0;
  bMatchSpeed = bLead = 0;
}

// Call once per frame, as it counts nFrames down. D must be of unit length for the facing limit to
// act as a cosine: 0.5 allows about 60 degrees either way.
bool CAttract::Ended(float L, const Vec3& D) {
  if (L < fNearLimit || L > fFarLimit) return true;
  // The old value is compared, so 25 lets 26 calls pass and ends on the 27th.
  if (nFrames-- < 0) return true;
  if (Vec3Dot(pOwner->GetMotion()->vFacing, D) < fFacingLimit) return true;
  if (HoldsRok(pOwner)) return true;
  const CSurfaceMotion* t = pTarget ? pTarget->GetMotion() : nullptr;
  return t && t->fFriction > 0.5f;
}

void CAttract::Process(int pass) {
  if (bFree) return;  // released: nothing of it is left to run
  CSurfaceMotion* m = pOwner && pvForce ? pOwner->GetMotion() : nullptr;
  CSurfaceMotion* t = pTarget ? pTarget->GetMotion() : nullptr;
  if (!m || (!pPoint && !t)) {
    RunNext(pass);
    return;
  }
  const Vec3 G = pPoint ? Vec3{pPoint->x, pPoint->y, pPoint->z} : t->vPosition;
  Vec3 D = G - PositionOf(pOwner);
  // L becomes the distance to the point ahead of the target, and the limits in Ended apply to
  // that.
  if (bLead && t) D = D + t->vVelocity * 4.0f;
  const float L = Vec3Length(D);
  Vec3Normalize(D);
  // A spring: gain 2 and rest length 0 give a pull of 20 at L = 10.
  const float k = (L - fRestLength) * fGain;
  *pvForce = *pvForce + D * k;

  if ((bMatchSpeed && t && L < fNearLimit && t->fSpeed + 0.1f < m->fSpeed) || k < 0.0f) {
    // Takes on the target's speed but keeps the direction: 4 against the target's 1 scales by
    // 0.25. The zero test guards the division.
    if (t && m->fSpeed != 0.0f) m->vVelocity = m->vVelocity * (t->fSpeed / m->fSpeed);
    pOwner->PostMessage2(kSpeedMatchMessage, 0);
  }

  if (!Ended(L, D)) {
    RunNext(pass);
    return;
  }
  if (pTarget) pTarget->PostMessage2(kEndMessage, 0);
  RunNext(pass);
  if (!bFree) Detach();
}
