// PrimitiveShared.cpp: the routines the plan primitives share.
#include "ai/PrimitiveShared.h"

#include <algorithm>
#include <cmath>

#include "ai/Interactor.h"
#include "ai/Plan.h"
#include "ai/PlanPrimitives.h"
#include "core/GameApp.h"
#include "core/Transform.h"
#include "graphics/ModelRecords.h"
#include "world/Collision.h"
#include "world/Model.h"
#include "world/ObjectDef.h"
#include "world/Ratings.h"
#include "world/Sceneman.h"
#include "world/SurfaceMotion.h"

namespace prim {

// Answers the questions several plan primitives ask about the scene: which model an id names, who
// holds an object, whether a dromer is down, and which opponent's line of motion a dromer's own
// line crosses. Lookups by id go through ModelById, so a null scene or an unknown id arrives as a
// null model that the callers test for. HitClassRow and HitClassColumn are shared state that
// FindPassReceiver writes only when it returns a target; a failed search leaves the earlier values
// standing. SequenceCounter and the saved multiplier colours also outlive a call.
int HitClassRow = 0;
int HitClassColumn = 0;

CModel* ModelById(int id) { return pSceneman ? pSceneman->GetModel(id) : nullptr; }

// Without a scene the difficulty counts as 0, so the threshold is 3.0.
float DifficultyThreshold() {
  const int difficulty = pSceneman ? pSceneman->GetDifficulty() : 0;
  return difficulty == 0 ? 3.0f : difficulty == 1 ? 6.0f : 9.0f;
}

// The limit itself counts as down: at difficulty 1 a Damage of 6.0 is down and 6.1 is up. Do not
// replace IsUp by !IsDown, because a model without ratings fails both tests.
bool IsDown(const CModel* model) {
  const CRatings* ratings = model ? model->GetRatings() : nullptr;
  return ratings && ratings->Get(id_RAT_Damage) <= DifficultyThreshold();
}

bool IsUp(const CModel* model) {
  const CRatings* ratings = model ? model->GetRatings() : nullptr;
  return ratings && ratings->Get(id_RAT_Damage) > DifficultyThreshold();
}

// An attach record whose owner id lies outside 0 to 5 reads as no holder, just like a missing
// model, motion or record, so callers can use any other result as a dromer id.
int HolderOf(int id) {
  CModel* model = ModelById(id);
  CSurfaceMotion* motion = model ? model->GetMotion() : nullptr;
  if (!motion || !motion->pAttach) return kNoHolder;
  const int holder = motion->pAttach->nOwnerId;
  return holder >= 0 && holder < 6 ? holder : kNoHolder;
}

int LocalDromerId() { return pSceneman ? pSceneman->nControlledId : -1; }

CModel* ColObjOwner(const Interactor* context, int index) {
  // The range test must come before GetColObj, since the number may come straight from a plan.
  // Without a scene, a number inside the range takes the same error path as an empty slot.
  if (index < 0 || index >= Sceneman::kCollisionSlots) {
    ReportBadPlanWord(ContextPlan(context), static_cast<std::uint32_t>(index), "collision object");
    return nullptr;
  }
  CColObj* object = pSceneman ? pSceneman->GetColObj(index) : nullptr;
  if (!object) {
    ReportError(&GameApp, "ERROR: GetColObjPtr: NULL Pointer\n");
    return nullptr;
  }
  return object->pOwner;
}

CModel* CollisionModelA(const Interactor* context) {
  return context ? ColObjOwner(context, context->GetColObjA()) : nullptr;
}

CModel* CollisionModelB(const Interactor* context) {
  return context ? ColObjOwner(context, context->GetColObjB()) : nullptr;
}

// Each component is the dot product of v with m[0..2], m[4..6] or m[8..10] here, while
// RotateToWorld takes every fourth element instead. The two undo each other only while the 3x3
// part is a pure rotation. No translation is applied, so pass directions, not positions.
Vec3 Rotate3x3(const CTransform& transform, const Vec3& v) {
  const float* m = const_cast<CTransform&>(transform).GetMatrix();
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
          m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Vec3 RotateToWorld(const CTransform& transform, const Vec3& v) {
  const float* m = const_cast<CTransform&>(transform).GetMatrix();
  return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
          m[8] * v.x + m[9] * v.y + m[10] * v.z};
}

int KindForColObjSlot(int index) {
  // The body slots are three apart: 7 gives (7 - 1) / 3 = 2, and 8 fails the remainder test and
  // gives 0. Slot 1 also gives 0, because the range starts at 4.
  return index >= 4 && index <= 16 && (index - 1) % 3 == 0 ? (index - 1) / 3 : 0;
}

namespace {

constexpr float kReach = 30.0f;

struct Offset {
  float dx, dy;
};
Offset GroundOffset(CSurfaceMotion* from, CSurfaceMotion* to) {
  return {std::fabs(to->vPosition.x - from->vPosition.x), std::fabs(to->vPosition.y - from->vPosition.y)};
}
// Reach is measured as dx + dy, not as a straight line: offsets of 15 and 15 are near, while 20
// and 15 are not, although the straight distance is only 25.
bool Near(const Offset& o) { return o.dy <= kReach && o.dx + o.dy <= kReach; }
bool Finite(float f) { return std::isfinite(f); }

}  // namespace

CModel* FindPassReceiver(CModel* dromer, float* out) {
  CSurfaceMotion* d = dromer ? dromer->GetMotion() : nullptr;
  if (!d) return nullptr;
  const int id = dromer->GetID();
  CModel* c1 = ModelById(FirstOpponent(id));
  CModel* c2 = ModelById(SecondOpponent(id));
  CSurfaceMotion* m1 = c1 ? c1->GetMotion() : nullptr;
  CSurfaceMotion* m2 = c2 ? c2->GetMotion() : nullptr;
  auto inFront = [&](CModel* c) { return dromer->IsInFrontHalf(c) != 0.0f; };
  auto tryOnly = [&](CModel* c, CSurfaceMotion* m) -> CModel* {
    return m && Near(GroundOffset(d, m)) && inFront(c) ? c : nullptr;
  };

  CModel* target = nullptr;
  // A missing first opponent gets a stand-off of 31 and 0, which fails both tests on o1 and leads
  // to the branch for the second opponent. There o2 is at most 30, so c2 is examined and the null
  // c1 is never touched.
  const Offset o1 = m1 ? GroundOffset(d, m1) : Offset{kReach + 1.0f, 0.0f};
  if (o1.dy > kReach) {
    target = tryOnly(c2, m2);
  } else if (o1.dx + o1.dy <= kReach) {
    // A first opponent within reach settles the search: if it is not in the front half the result
    // is none, and the second opponent is not tried.
    target = inFront(c1) ? c1 : nullptr;
  } else if (m2 && Near(GroundOffset(d, m2))) {
    const Offset o2 = GroundOffset(d, m2);
    if (o2.dx + o2.dy > o1.dx + o1.dy)
      target = inFront(c1) ? c1 : nullptr;
    else
      target = inFront(c2) ? c2 : nullptr;
  }
  if (!target) return nullptr;
  CSurfaceMotion* t = target->GetMotion();

  // Where the two lines of motion cross in the ground plane, and when each gets there.
  if (d->vFacing.x == 0.0f || t->vFacing.x == 0.0f || t->vVelocity.y == 0.0f || d->vVelocity.y == 0.0f)
    return nullptr;
  // Each line is y = m * x + b along the facing, which is why a facing with x = 0 was turned away
  // first. With the dromer at (0, 0) facing (0.8, 0.6) and the target at (16, 0) facing (-0.8,
  // 0.6), the slopes are 0.75 and -0.75, bT is 12, and the lines cross at (8, 6).
  const float mD = d->vFacing.y / d->vFacing.x, mT = t->vFacing.y / t->vFacing.x;
  if (mD == mT) return nullptr;
  const float bD = d->vPosition.y - mD * d->vPosition.x, bT = t->vPosition.y - mT * t->vPosition.x;
  const float x = (bT - bD) / (mD - mT);
  const float y = mD * x + bD;
  // For unit facings s is the sine of the angle between them, and its sign tells which way the
  // target crosses. Scaling the times by its size makes shallow crossings tolerate a larger time
  // difference.
  const float s = d->vFacing.x * t->vFacing.y - d->vFacing.y * t->vFacing.x;
  const float tT = (y - t->vPosition.y) / t->vVelocity.y;
  const float tD = (y - d->vPosition.y) / d->vVelocity.y;
  const float lead = (tD - tT) * std::fabs(s);
  if (!Finite(x) || !Finite(tT) || !Finite(lead)) return nullptr;
  // A negative time means the target has already passed the crossing; up to 4 scaled units of that
  // are accepted. The lead may be at most 18 either way, which also keeps the conversion to int
  // below in range.
  if (tT * std::fabs(s) < -4.0f || std::fabs(lead) > 18.0f) return nullptr;

  // A lead of 0 gives column 3. With positive s a lead of 9 gives 0 and -9 gives 6; negative s
  // mirrors the scale.
  const float column = s < 0.0f ? (lead + 9.0f) / 3.0f : (9.0f - lead) / 3.0f;
  HitClassColumn = std::clamp(static_cast<int>(column), 0, 6);
  const float dot = d->vVelocity.x * t->vVelocity.x + d->vVelocity.y * t->vVelocity.y;
  // Velocities with a dot product of 9 give 0.5 and so row 0, 0 gives 2.75 and row 2, and -9 gives
  // 5, clamped to row 4.
  const float row = 5.0f - (dot + 9.0f) / 4.0f;
  // The inner clamp is done in floating point because converting a float too large for int is
  // undefined.
  HitClassRow = Finite(row) ? std::clamp(static_cast<int>(std::clamp(row, -100.0f, 100.0f)), 0, 4) : 0;

  const Offset o = GroundOffset(d, t);
  if (out) *out = std::sqrt(o.dx * o.dx + o.dy * o.dy);
  return target;
}

bool SideLeads(int id) {
  if (!pSceneman) return false;
  const int blue = pSceneman->GetBlueScore(), red = pSceneman->GetRedScore();
  return (id & 1) ? red > blue : blue > red;
}

Box MakeBox(const Vec3& centre, float width, float depth, float height, int kind) {
  Box box;
  box.kind = kind;
  box.min = {centre.x - width / 2.0f, centre.y, centre.z - depth / 2.0f};
  box.max = {centre.x + width / 2.0f, centre.y + height, centre.z + depth / 2.0f};
  return box;
}

Vec3 BoxSideNormal(const Box& box, const Vec3& point) {
  // The x span is tested first, so a point inside both spans gets a normal along z. With max.z at
  // 2, a point at z = 3 gives +z and one at z = 1 gives -z.
  if (point.x >= box.min.x && point.x <= box.max.x)
    return box.max.z > point.z ? Vec3{0.0f, 0.0f, -1.0f} : Vec3{0.0f, 0.0f, 1.0f};
  if (point.z >= box.min.z && point.z <= box.max.z)
    return box.max.x > point.x ? Vec3{-1.0f, 0.0f, 0.0f} : Vec3{1.0f, 0.0f, 0.0f};
  Vec3 n{point.x, 0.0f, point.z};
  Vec3Normalize(n);
  return n;
}

int CountPickupsNear(int id) {
  CModel* model = ModelById(id);
  if (!model || !pSceneman) return 0;
  const Vec3* at = model->GetMotionPosition();
  if (!at) return 0;
  int count = 0;
  auto near = [&](int other) {
    CModel* m = ModelById(other);
    const Vec3* p = m ? m->GetMotionPosition() : nullptr;
    return p && Vec3Length(*p - *at) <= 10.0f;
  };
  for (int i = 0; i < pSceneman->GetMineCount(); ++i) count += near(kMine + i);
  for (int j = 0; j < pSceneman->GetSwarfCount(); ++j) count += near(kSwarf + j);
  return count;
}

namespace {

constexpr int kFirstMultiplier = 27;
constexpr int kSequenceLimit = 12;

// The multiplier's own colours, kept with the list they came from: another arena's multiplier saves
// its own.
struct SavedColours {
  const CMaterialList* list = nullptr;
  std::int16_t first = 0, second = 0;
};
SavedColours saved;

}  // namespace

int SequenceCounter = 0;

void ShowMultiplierState(int state) {
  CModel* multiplier = ModelById(kFirstMultiplier);
  CMaterialList* list = multiplier ? multiplier->pMaterials : nullptr;
  if (!list || list->aMaterials.size() < 3) return;
  std::int32_t& c1 = list->aMaterials[1].nColour;
  std::int32_t& c2 = list->aMaterials[2].nColour;
  // The colours must be saved before the switch overwrites them, and only once per list. Saving on
  // each call would store blue after state 4, and the default case could no longer restore the
  // model's own pair.
  if (saved.list != list) {
    saved = {list, static_cast<std::int16_t>(c1), static_cast<std::int16_t>(c2)};
  }
  switch (state) {
    case 2: c1 = saved.first, c2 = kMultiplierBlue; break;
    case 4: c1 = c2 = kMultiplierBlue; break;
    case -2: c1 = saved.first, c2 = kMultiplierRed; break;
    case -4: c1 = c2 = kMultiplierRed; break;
    default: c1 = saved.first, c2 = saved.second; break;
  }
}

// With the counter at 5, v = 1 steps it to 6 and v = 2 clears it. Reaching 12 takes 0, 1, 2, 3
// three times in a row; after that, any v but -1 resets the counter and still returns true.
bool SequenceStep(int v) {
  if (v == -1) return SequenceCounter < kSequenceLimit;
  if (SequenceCounter < kSequenceLimit && v == SequenceCounter % 4)
    ++SequenceCounter;
  else
    SequenceCounter = 0;
  return true;
}

}  // namespace prim
