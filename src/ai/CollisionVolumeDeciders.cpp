// CollisionVolumeDeciders.cpp: boxes and cylinders in model A's frame, swept along the frame's moves.
#include "ai/CollisionVolumeDeciders.h"

#include "ai/Behavior.h"
#include "ai/Interactor.h"
#include "ai/Plan.h"
#include "ai/PlanPrimitives.h"
#include "ai/PrimitiveShared.h"
#include "core/GameApp.h"
#include "core/Transform.h"
#include "graphics/ModComp.h"
#include "world/BoundBubble.h"
#include "world/Model.h"
#include "world/Sceneman.h"
#include "world/SurfaceMotion.h"

namespace {

// Answers questions about a collision by rebuilding simple volumes in model A's frame and sweeping
// them along both models' moves. A volume decider first fills a Pair through CollisionPair or
// Seen, places boxes or cylinders around A's origin and B's local point, then lets CBoundBubble
// sweep them. The speed and goal deciders skip the volumes and read motion records or fixed
// collision objects. When a model or object is missing, a decider returns without writing, so the
// choice keeps its earlier value. Nothing is remembered between calls.
constexpr int kFlyKind = 3;
constexpr int kRokColObj = 27, kGoal7ColObj = 20, kGoal8ColObj = 24;
// Strictly more than this counts as fast: at 25 frames per second a velocity of exactly 2 gives 50
// and is still slow.
constexpr float kFastHit = 50.0f;   // frames per second x speed
constexpr float kSlow = 10.0f;      // frames per second x speed
constexpr float kMoving = 1.0f;     // per frame

void SetChoice(std::int16_t* choice, int n) {
  if (choice) *choice = static_cast<std::int16_t>(n);
}

float FrameRate() { return CurrentMotionTiming().fFrameRate; }

// The corners are stored as given and not sorted, so each min must not exceed its max.
BoundBox MakeBound(const Vec3& min, const Vec3& max) {
  BoundBox box;
  box.bValid = 1;
  box.vMin = min;
  box.vMax = max;
  return box;
}
BoundBox FromBox(const prim::Box& box) { return MakeBound(box.min, box.max); }

BoundCylinder MakeCylinder(const Vec3& base, float radius, float height) {
  BoundCylinder cylinder;
  cylinder.bValid = 1;
  cylinder.vBase = base;
  cylinder.fRadius = radius;
  cylinder.fHeight = height;
  return cylinder;
}

// Goes by the kind of the behavior the current plan is in, not by height or speed. A model without
// a plan or a current behavior counts as not flying.
bool IsFlying(const CModel* model) {
  const CPlanInstance* plan = model ? model->GetCurrentPlan() : nullptr;
  return plan && plan->pCurrentBehavior && plan->pCurrentBehavior->nKind == kFlyKind;
}

// The two models seen from A: B's local point and both moves of the frame in A's frame.
struct Pair {
  CModel* a = nullptr;
  CModel* b = nullptr;
  Vec3 local{0.0f, 0.0f, 0.0f};
  Vec3 moveA{0.0f, 0.0f, 0.0f};
  Vec3 moveB{0.0f, 0.0f, 0.0f};
};

// A model without a motion record stands still where its transform puts it.
Vec3 Move(CModel* model) {
  const CSurfaceMotion* m = model->GetMotion();
  return m ? m->vPosition - m->vPrevPosition : Vec3{0.0f, 0.0f, 0.0f};
}
Vec3 Origin(CModel* model) {
  Vec3 at;
  return model->GetMotion() ? model->GetMotion()->vPosition : model->GetPosition(at);
}
// Both speed helpers give 0 without a motion record, so such a model passes as slow and not
// moving.
float Speed(CModel* model) { return model->GetMotion() ? model->GetMotion()->fSpeed : 0.0f; }
float VelocityLength(CModel* model) {
  return model->GetMotion() ? Vec3Length(model->GetMotion()->vVelocity) : 0.0f;
}

bool Seen(CModel* a, CModel* b, Pair* out) {
  if (!a || !b) return false;
  const CTransform& frame = *a->GetTransform();
  Vec3 at;
  b->GetPosition(at);
  out->a = a;
  out->b = b;
  // A's origin is subtracted before the rotation because this is a point; the two moves below are
  // differences already and only need rotating.
  out->local = prim::Rotate3x3(frame, at - Origin(a));
  out->moveA = prim::Rotate3x3(frame, Move(a));
  out->moveB = prim::Rotate3x3(frame, Move(b));
  return true;
}

// Models A and B of a collision firing; false (reported or fatal in CollisionModelA/B) without them.
bool CollisionPair(const Interactor* context, Pair* out) {
  if (!context) return false;
  CModel* a = prim::CollisionModelA(context);
  // B is not looked up when A is missing.
  if (!a) return false;
  return Seen(a, prim::CollisionModelB(context), out);
}

// The radius of the firing's second collision object (0 for an object that is no bubble).
float RadiusB(const Interactor* context) {
  const auto* bubble =
      dynamic_cast<const CBoundBubble*>(pSceneman ? pSceneman->GetColObj(context->GetColObjB()) : nullptr);
  // With a radius of 0 the boxes built from it shrink to B's local point or a box without volume,
  // but are still tested.
  return bubble ? bubble->fRadius : 0.0f;
}

// A's bounds: those of its first component; false for a model without components.
bool BoundsOfA(CModel* a, BoundBox* out) {
  // Only component 0 is measured, so parts of A held in other components do not widen the box.
  if (!a->pComponents || a->nComponents <= 0) return false;
  const ModCompBounds b = a->pComponents[0].GetBounds();
  *out = MakeBound({b.fMinX, b.fMinY, b.fMinZ}, {b.fMaxX, b.fMaxY, b.fMaxZ});
  return true;
}

// A's box must come first, since the sweep pairs the first box with moveA and the last with moveB.
bool Meets(const Pair& p, const BoundBox& a, const BoundBox& b) {
  return CBoundBubble::SweptIntersect(a, p.moveA, p.moveB, b);
}

void CylinderContact(Interactor* context, std::int16_t* choice, int value, float radiusA) {
  if (!context) return;
  Pair p;
  // Message id -1 marks a collision firing, where both models come from the collision and the
  // value is ignored.
  if (context->GetMessageId() == -1) {
    if (!CollisionPair(context, &p)) return;
  } else {
    CModel* b = prim::ModelById(value);
    if (!b) {
      ReportBadPlanWord(ContextPlan(context), static_cast<std::uint32_t>(value), "model");
      return;
    }
    if (!Seen(context->pOwner, b, &p)) return;
  }
  // A's cylinder stands on its own origin and B's on the local point. The radii add up to 1.5 in
  // the narrow test and 2 in the wide one.
  const BoundCylinder a = MakeCylinder({0.0f, 0.0f, 0.0f}, radiusA, 10.0f);
  const BoundCylinder b = MakeCylinder(p.local, 1.0f, 4.0f);
  SetChoice(choice, CBoundBubble::SweptIntersect2(a, p.moveA, p.moveB, b) ? 0 : 1);
}

// The scene's collision object at a fixed slot; a missing one is fatal.
CColObj* FixedColObj(int slot) {
  CColObj* object = pSceneman ? pSceneman->GetColObj(slot) : nullptr;
  if (!object) ReportError(&GameApp, "ERROR: GetColObjPtr: NULL Pointer\n");
  return object;
}

}  // namespace

void HitKind(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  Pair p;
  if (!CollisionPair(context, &p)) return;
  const prim::Box body = prim::MakeBox({p.local.x, p.local.y - 4.0f, p.local.z}, 1.0f, 1.0f, 4.0f, 1);
  BoundBox a;
  // A model A without components, a missed sweep and a flying B all fall through to 2.
  if (BoundsOfA(p.a, &a) && Meets(p, a, FromBox(body)) && !IsFlying(p.b)) {
    SetChoice(choice, FrameRate() * VelocityLength(p.b) > kFastHit ? 1 : 0);
    return;
  }
  SetChoice(choice, 2);
}

// B's body is a box 1 wide, 1 deep and 4 high, centred on its local point. Unlike HitKind, a
// flying B is not left out.
void IsBodyContact(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  Pair p;
  if (!CollisionPair(context, &p)) return;
  const Vec3& l = p.local;
  const BoundBox body = MakeBound({l.x - 0.5f, l.y - 2.0f, l.z - 0.5f}, {l.x + 0.5f, l.y + 2.0f, l.z + 0.5f});
  BoundBox a;
  SetChoice(choice, BoundsOfA(p.a, &a) && Meets(p, a, body) ? 0 : 1);
}

void IsSlabContact(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  Pair p;
  if (!CollisionPair(context, &p)) return;
  const float r = RadiusB(context);
  const Vec3& l = p.local;
  // The slab has a fixed size, 9 wide, 5 high and 3 deep, whatever A's real bounds are.
  const BoundBox slab = MakeBound({-4.5f, 0.0f, -1.5f}, {4.5f, 5.0f, 1.5f});
  // The cube around the bubble reaches past the sphere at its corners, so a near miss there can
  // count as contact.
  const BoundBox bubble = MakeBound({l.x - r, l.y - r, l.z - r}, {l.x + r, l.y + r, l.z + r});
  SetChoice(choice, Meets(p, slab, bubble) ? 0 : 1);
}

void GoalFrameContact(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  Pair p;
  if (!CollisionPair(context, &p)) return;
  const float r = RadiusB(context);
  const Vec3& l = p.local;
  // Narrower than the bubble and standing on B's point: with r = 2 it is 1 wide and 4 high. At x =
  // 3.2 it spans 2.7 to 3.7 and so overlaps the post that begins at 3.5.
  const BoundBox entering = MakeBound({l.x - r / 4.0f, l.y, l.z - r / 4.0f}, {l.x + r / 4.0f, l.y + 2.0f * r, l.z + r / 4.0f});
  const BoundBox frame[] = {
      MakeBound({3.5f, 0.0f, -0.5f}, {4.5f, 10.0f, 0.5f}),    // posts
      MakeBound({-4.5f, 0.0f, -0.5f}, {-3.5f, 10.0f, 0.5f}),
      MakeBound({-4.5f, 10.0f, -0.5f}, {4.5f, 11.0f, 0.5f}),  // crossbar
  };
  // The frame is tested before the mouth, so a box that touches a post while passing through gives
  // 0, not 2.
  for (const BoundBox& part : frame) {
    if (Meets(p, part, entering)) {
      SetChoice(choice, 0);
      return;
    }
  }
  // The 7 matches the gap between the posts' inner faces, -3.5 to 3.5, and the 10 the underside of
  // the crossbar.
  const prim::Box mouth = prim::MakeBox({0.0f, 0.0f, 0.0f}, 7.0f, 1.0f / 12.0f, 10.0f, 1);
  SetChoice(choice, Meets(p, FromBox(mouth), entering) ? 2 : 1);
}

void IsCylinderContact(Interactor* context, const Instruction*, std::int16_t* choice, int value) {
  CylinderContact(context, choice, value, 0.5f);
}

void IsWideCylinderContact(Interactor* context, const Instruction*, std::int16_t* choice, int value) {
  CylinderContact(context, choice, value, 1.0f);
}

void WhichGoalColObjHit(Interactor*, const Instruction*, std::int16_t* choice, int) {
  CColObj* rok = FixedColObj(kRokColObj);
  CColObj* goal7 = FixedColObj(kGoal7ColObj);
  CColObj* goal8 = FixedColObj(kGoal8ColObj);
  if (!rok || !goal7 || !goal8) return;
  // Goal 7 is asked first, so an overlap with both goals gives 1.
  SetChoice(choice, rok->DoesInterset(*goal7) ? 1 : rok->DoesInterset(*goal8) ? 2 : 0);
}

void IsModelBMoving(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  if (!context || !prim::CollisionModelA(context)) return;
  CModel* b = prim::CollisionModelB(context);
  if (!b) return;
  // Compared per frame without the frame rate, unlike IsModelBSlow, so the same speed per second
  // can answer differently at another frame rate.
  SetChoice(choice, Speed(b) >= kMoving ? 1 : 0);
}

void IsModelBSlow(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* b = context ? prim::CollisionModelB(context) : nullptr;
  if (!b) return;
  // A flying B is slow at any speed. Otherwise 0.5 a frame at 20 frames per second gives exactly
  // 10, which is no longer slow.
  SetChoice(choice, IsFlying(b) || FrameRate() * Speed(b) < kSlow ? 1 : 0);
}

// Compares no volumes: the answer is 0 when both models are found, and otherwise the choice is
// left alone.
void CheckColObjs(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  if (!context || !prim::CollisionModelA(context) || !prim::CollisionModelB(context)) return;
  SetChoice(choice, 0);
}
