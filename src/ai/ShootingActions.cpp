// ShootingActions.cpp: the shot, throw, pass, leap and rebound actions and the shot input.
#include "ai/ShootingActions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ai/ArenaRefPoints.h"
#include "ai/Behavior.h"
#include "ai/Interactor.h"
#include "ai/MatchTally.h"
#include "ai/Plan.h"
#include "ai/PlanPrimitives.h"
#include "ai/PlanWords.h"
#include "ai/PrimitiveShared.h"
#include "ai/Resolvers.h"
#include "ai/SoundAnimPrimitives.h"
#include "ai/TacticDeciders.h"
#include "net/NetGlobals.h"
#include "platform/crt.h"
#include "processes/Process.h"
#include "world/Camera.h"
#include "world/Dromer.h"
#include "world/Model.h"
#include "world/ObjectDef.h"
#include "world/Ratings.h"
#include "world/Sceneman.h"
#include "world/Surface.h"
#include "world/SurfaceMotion.h"

namespace {

// Works out new velocities for the Rok when it is shot, thrown or passed, and for models that are
// struck, leap or rebound. SendShotInput packs power and aim into one word and posts it to its own
// owner; ShootHeld unpacks the same layout from the value that ShootAtGoal is run with.
// ShootAtGoal picks the model and checks the holder and the sender before it hands over to
// StrikeDromer or ShootHeld. Most speeds are scaled by the frame time, so velocities are distances
// per frame. pAttach is only read here: none of the actions detaches the Rok.
constexpr int kLongShotEnable = 9;
constexpr int kNorthGoal = 7;
constexpr int kSouthGoal = 8;
constexpr int kShotInputMessage = 0;
constexpr int kStruckMessage = 9;
constexpr int kShotComingMessage = 80;
constexpr int kLastFieldDromer = 3;
constexpr int kFirstGoalie = 4;
constexpr int kSecondGoalie = 5;
constexpr float kAtRest = 1e-7f;
constexpr float kGravity = 32.0f;

CModel* Owner(const Interactor* context) { return context ? context->pOwner : nullptr; }
CModel* Model(int id) { return prim::ModelById(id); }
CSurfaceMotion* MotionOf(CModel* model) { return model ? model->GetMotion() : nullptr; }
float Rating(const CModel* model, int k) {
  const CRatings* ratings = model ? model->GetRatings() : nullptr;
  // A model without ratings counts as rated 0, so formulas with a constant term still give it that
  // base speed.
  return ratings ? ratings->Get(k) : 0.0f;
}
float ScaledRating(const CModel* model, int k) {
  const CRatings* ratings = model ? model->GetRatings() : nullptr;
  return ratings ? ratings->GetScaled(k) : 0.0f;
}
float Rand01() { return static_cast<float>(crt::rand()) / 32767.0f; }

bool RunsPlan(const CModel* model, const char* name) {
  const CPlanInstance* plan = model ? model->GetCurrentPlan() : nullptr;
  return plan && plan->pName && std::strcmp(plan->pName, name) == 0;
}

int AttackedGoal(const CModel* dromer) {
  const auto* d = dynamic_cast<const CDromer*>(dromer);
  // Anything but a dromer whose nFirstWord is 7, null included, is taken to attack goal 8.
  return d && d->nFirstWord == kNorthGoal ? kNorthGoal : kSouthGoal;
}

bool IsLocal(const CModel* model) { return model->GetControlMode() == CModel::kLocal; }

// The direction from a to b; zero when they coincide.
Vec3 Toward(const Vec3& a, const Vec3& b) {
  Vec3 d = b - a;
  Vec3Normalize(d);
  return d;
}

// Both goal and goalie are told a shot is on its way; it counts as the shooter's shot.
void WarnGoal(int goal, int goalieValue, int shooter) {
  tally::Shot(shooter);
  if (CModel* g = Model(goal)) g->PostMessage2(kShotComingMessage, 0);
  // Each goalie's id is 3 below its goal's: goal 7 goes with goalie 4, goal 8 with goalie 5.
  if (CModel* keeper = Model(goal - 3)) keeper->PostMessage2(kShotComingMessage, goalieValue);
}

void StrikeDromer(CModel* M, const Interactor* context, const Instruction* instruction) {
  CSurfaceMotion* m = MotionOf(M);
  if (!m) return;
  const std::uint32_t word = GetArgWord(instruction, 1);
  float factor;
  // The argument word holds the bits of a float, so they are copied and not converted. A NaN or
  // infinity would spread into the velocity and is rejected before anything changes.
  std::memcpy(&factor, &word, sizeof factor);
  if (!std::isfinite(factor)) {
    ReportBadPlanWord(ContextPlan(context), word, "shot factor");
    return;
  }
  const float tenT = 10.0f * CurrentMotionTiming().fFrameTime;
  Vec3 v = m->vVelocity;
  const float length = Vec3Length(v);
  // The lift is half the speed, but a model slower than tenT gets tenT. With a frame time of 0.05,
  // tenT is 0.5: speed 0.2 is lifted by 0.5 and speed 4 by 2. The factor then scales the lift too.
  v.z += tenT > length ? tenT : length * 0.5f;
  M->PostMessage2(kStruckMessage, 0);
  m->vVelocity = v * factor;
}

void ShootHeld(CModel* M, CModel* H, int value) {
  // Shoots M for its holder H in one of three ways. A holder not facing the goal closely enough
  // sends M along its own facing; otherwise a negative power byte gives a shot with random spread,
  // and any other power follows the packed aim.
  CSurfaceMotion* m = MotionOf(M);
  CSurfaceMotion* h = MotionOf(H);
  const int goal = AttackedGoal(H);
  CModel* G = Model(goal);
  if (!m || !h || !MotionOf(G)) return;
  const float T = CurrentMotionTiming().fFrameTime;
  const Vec3 u = Toward(h->vPosition, G->GetMotion()->vPosition);
  const float cone = AngleByDistance(H->GetID(), goal);
  // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN and a
  // perfectly aimed shot would count as a miss; the clamp prevents that.
  const bool aimed = std::acos(std::clamp(Vec3Dot(h->vFacing, u), -1.0f, 1.0f)) <= cone;
  const float offense = Rating(H, id_RAT_OffensiveAbility);
  if (!aimed) {
    // This tilts the holder's own facing upwards, not a copy: a z of 0.4 becomes 0.6, and -0.4
    // becomes -0.2.
    h->vFacing.z += std::fabs(h->vFacing.z) * 0.5f;
    const float speed = (offense * Rating(H, id_RAT_ShotPower) * Rand01() + 10.0f) * T * m->fSpeed;
    m->fSpeed = speed;
    m->vVelocity = h->vFacing * speed;
    return;
  }
  // Reads what PackShotInput wrote: power in bits 16-23, sideways aim in 8-15, height in 0-7. Each
  // byte is signed, so 0xFF is -1, and the aims are hundredths, so 50 means 0.5.
  const int p = static_cast<std::int8_t>((value >> 16) & 0xFF);
  const float a = static_cast<float>(static_cast<std::int8_t>((value >> 8) & 0xFF)) * 0.01f;
  const float c = static_cast<float>(static_cast<std::int8_t>(value & 0xFF)) * 0.01f;
  const float b = ArenaBowl().fB;
  const float Y = goal == kNorthGoal ? b : -b;
  const Vec3& at = m->vPosition;
  if (p < 0) {
    // The random factor runs from 0.5 to 1, so before the frame time is applied the speed is 75
    // plus 5 to 10 times the offense rating.
    float s = (offense * (static_cast<float>(crt::rand()) / 65534.0f + 0.5f) * 10.0f + 75.0f) * T;
    if (NetworkGameOn) s *= 1.5f;
    const float r1 = Rand01() - 0.5f;
    const float r2 = Rand01() - 0.5f;
    Vec3 aim = {10.0f * r1 - at.x, Y - at.y, 10.0f * r2 - at.z - 20.0f};
    // Written as a negation so that NaN is stopped as well as zero, before the division by s.
    if (!(s > kAtRest)) return;
    const float t = Vec3Length(aim) / s;
    // t is the flight time in frames, so this raises the aim by gravity times the square of the
    // flight time: 20 frames of 0.05 add 32 units.
    aim.z += T * T * kGravity * t * t;
    Vec3Normalize(aim);
    m->vFacing = aim;
    m->fSpeed = s;
    m->vVelocity = aim * s;
    if (M->GetID() == prim::kRok) WarnGoal(goal, 0, H->GetID());
    return;
  }
  Vec3 aim = {-at.x, Y - at.y, (0.5f - c) * 16.0f - at.z - 10.0f};
  // An aim of 0.5 is the centre. The offset changes sign with the direction of play so that it
  // keeps to the same side of the shooter: 0.75 gives +4 in x when shooting towards positive y and
  // -4 towards negative y.
  if (aim.y != 0.0f) aim.x += (aim.y > 0.0f ? 1.0f : -1.0f) * (a - 0.5f) * 16.0f;
  const float P = (static_cast<float>(p) + 175.0f) * 0.5f;
  const float D = Vec3Length(aim);
  const bool longShot = Rating(H, kLongShotEnable) != 0.0f;
  const float A = longShot ? 2.0f * b : 150.0f;
  const float V = longShot ? 5.0f * m->fTopSpeed : m->fTopSpeed;
  if (!(D > kAtRest)) return;
  // g is the share of the distance covered in one frame, so 1/g is the flight time in frames. A
  // power of 50 gives P = 112.5 and a speed of 1.7875 times V before the lift.
  const float g = (P * 0.015f + 0.1f) * V / D;
  // A Rok that cannot move has no flight to lead.
  if (!(g > kAtRest)) return;
  aim.x *= g;
  aim.y *= g;
  // Half of gravity over the flight is added to the climb, but only if the goal lies within A; a
  // longer shot gets no such lift.
  aim.z = aim.z * g + (A >= D ? T * kGravity * (T / g) * 0.5f : 0.0f);
  m->vVelocity = aim;
  m->fSpeed = Vec3Length(aim);
  Vec3Normalize(aim);
  m->vFacing = aim;
  // The goalie is told the flight time in whole frames: g = 0.25 gives 4.
  if (M->GetID() == prim::kRok) WarnGoal(goal, static_cast<int>(1.0f / g), H->GetID());
}

}  // namespace

std::uint32_t PackShotInput(int power, int aimX, int aimY) {
  // Each byte keeps to its own bits: a negative aim must not spill into the power.
  return (static_cast<std::uint32_t>(power) & 0xFFu) << 16 | (static_cast<std::uint32_t>(aimX) & 0xFFu) << 8 |
         (static_cast<std::uint32_t>(aimY) & 0xFFu);
}

void SendShotInput(Interactor* context, const Instruction*, std::int16_t*, int) {
  CModel* O = Owner(context);
  if (!O || !IsLocal(O)) return;
  std::uint32_t input = kComputerShot;
  auto* head = dynamic_cast<Camera*>(Model(Sceneman::kHeadCamera));
  // Only an owner running the plan "Human" takes its shot from the head camera; any other local
  // owner sends kComputerShot.
  if (head && RunsPlan(O, "Human")) {
    const auto hundredths = [](float f) {
      return std::isfinite(f) ? static_cast<int>(std::clamp(f * 100.0f, -128.0f, 127.0f)) : 0;
    };
    input = PackShotInput(static_cast<std::int8_t>(head->ShotPower), hundredths(head->ReticlePos[0]),
                          hundredths(head->ReticlePos[1]));
    // The power goes back to 50 once it is used, so the next shot does not inherit it.
    head->ShotPower = 50;
  }
  O->PostMessage(kShotInputMessage, static_cast<int>(input), O->GetID(), 0);
}

void ShootAtGoal(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CModel* O = Owner(context);
  if (!O) return;
  CModel* M = O;
  // In a collision, where there is no message, the target is the model behind collision object B;
  // in a message it is the owner itself.
  if (context->GetMessageId() == -1) {
    const std::int16_t id = ColObjToModel(context->GetColObjB(), ContextPlan(context));
    if (id == CModel::kNoObject) return;
    M = Model(id);
  }
  if (!M) return;
  // Ids below the Rok's are dromers, which are knocked away and not shot at a goal.
  if (M->GetID() >= 0 && M->GetID() < prim::kRok) {
    StrikeDromer(M, context, instruction);
    return;
  }
  const CSurfaceMotion* m = MotionOf(M);
  if (!m || !IsLocal(M) || !m->pAttach) return;
  const int holder = prim::HolderOf(M->GetID());
  if (holder == prim::kNoHolder) return;
  const int sender = context->GetSenderId();
  // The message must come from the present holder or from the owner itself, so a late one from a
  // dromer that has since lost the Rok does nothing.
  if (holder != sender && O->GetID() != sender) return;
  ShootHeld(M, Model(holder), value);
}

void ThrowForward(Interactor* context, const Instruction*, std::int16_t*, int) {
  CModel* O = Owner(context);
  CSurfaceMotion* m = MotionOf(O);
  if (!m || O->GetID() != prim::kRok || !IsLocal(O) || !m->pAttach) return;
  const int holder = prim::HolderOf(prim::kRok);
  if (holder == prim::kNoHolder || holder != prim::LocalDromerId()) return;
  CModel* H = Model(holder);
  CSurfaceMotion* h = MotionOf(H);
  if (!h) return;
  Vec3 facing = h->vFacing;
  // A level facing is tilted up by about 27 degrees, since 0.5 is added to a horizontal length of
  // 1.
  facing.z += 0.5f;
  Vec3Normalize(facing);
  m->vFacing = facing;
  // A scaled rating of 0 gives 88 and one of 10 gives 132, before the frame time is applied.
  m->fSpeed = (ScaledRating(H, id_RAT_ShotPower) * 0.04f + 0.8f) * 110.0f * CurrentMotionTiming().fFrameTime;
  m->vVelocity = facing * m->fSpeed;
}

void PassToReceiver(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CModel* O = Owner(context);
  CSurfaceMotion* m = MotionOf(O);
  if (!m) return;
  std::uint32_t word;
  int id;
  if (instruction && instruction->nArgCount > 1) {
    word = GetArgWord(instruction, 1);
    id = static_cast<std::int16_t>(word & 0xFFFFu);
  } else {
    word = static_cast<std::uint32_t>(value);
    // The value can still be a late-bound resolver word, which is turned into an id only now.
    id = (word & planword::kKindMask) == planword::kResolver ? ResolveLateBound(context, instruction, word) : value;
  }
  // The unsigned comparison rejects negative ids too: -1 becomes 65535, which is above 3.
  if (static_cast<std::uint16_t>(id) > kLastFieldDromer) {
    ReportBadPlanWord(ContextPlan(context), word, "pass receiver");
    return;
  }
  CModel* R = Model(static_cast<std::uint16_t>(id));
  CSurfaceMotion* r = MotionOf(R);
  if (!r) return;
  if (O->GetID() == prim::kRok && IsLocal(O)) {
    // A Rok that nobody holds keeps its motion, but the child process below is still given the
    // receiver.
    if (m->pAttach) {
      const int holder = m->pAttach->nOwnerId;
      const int sender = context->GetSenderId();
      if (holder != sender && O->GetID() != sender) return;
      tally::Pass(holder);
      m->vFacing = Toward(m->vPosition, r->vPosition);
      m->fSpeed = (ScaledRating(Model(holder), id_RAT_ShotPower) * 0.02f + 0.9f) * 100.0f *
                  CurrentMotionTiming().fFrameTime;
      m->vVelocity = m->vFacing * m->fSpeed;
    }
  } else {
    m->vFacing = Toward(m->vPosition, r->vPosition);
    m->fSpeed = m->fTopSpeed;
    m->vVelocity = m->vFacing * m->fSpeed;
  }
  Behavior* target = TargetBehavior(context);
  if (CProcess* child = target && target->GetChildCount() > 0 ? target->apChildren[0] : nullptr)
    child->SetTargetModel(R->GetID());
  if (!(m->fSpeed > 0.0f)) m->fSpeed = 10.0f;
}

void LeapToward(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CModel* O = Owner(context);
  CSurfaceMotion* m = MotionOf(O);
  const std::int16_t target = GetObjectArg(context, instruction, 1, value);
  CModel* R = Model(target);
  CSurfaceMotion* r = MotionOf(R);
  if (!m || !r) return;
  const MotionTiming timing = CurrentMotionTiming();
  const float T = timing.fFrameTime, F = timing.fFrameRate;
  const int id = O->GetID();
  const bool goalie = id == kFirstGoalie || id == kSecondGoalie;
  // D is the lead time in seconds. Field dromers keep this half second; goalies replace it when
  // the Rok is moving.
  float D = 0.5f;
  float J = 0.0f;
  if (goalie) {
    const ArenaPoint* point = ArenaRefPoints[id == kFirstGoalie ? 8 : 9];
    CSurfaceMotion* rok = MotionOf(Model(prim::kRok));
    if (point && rok) {
      J = Vec3Length(Vec3{point->x, point->y, point->z} - rok->vPosition);
      const float rokSpeed = Vec3Length(rok->vVelocity);
      // A Rok at rest gives no arrival time: the goalie leaps as a field dromer would.
      if (rokSpeed > kAtRest) {
        // J / rokSpeed is in frames, and T turns it into seconds. With J = 60, a speed of 3 and T
        // = 0.05, t is 1 second: D becomes 0.73 when leaping at the Rok and 0.25 at any other
        // target.
        const float t = J / rokSpeed * T;
        D = target == prim::kRok ? (std::clamp(J / 60.0f, 1.0f, 3.5f) * 0.08f + 0.65f) * t : 0.25f * t;
      }
    }
  }
  const float L = F * D;
  Vec3 aim = r->vPosition;
  // The target is led by its own motion over L frames, unless it moves at no more than 1 unit per
  // second.
  if (F * r->fSpeed > 1.0f) aim = aim + r->vVelocity * L;
  Vec3 e = {0.0f, 0.0f, 0.0f};
  if (goalie) {
    float q = Rating(O, id_RAT_RokHandling) * std::clamp(J * 0.01f, 1.0f, 2.0f);
    // Goalie 4 has teammates 0 and 2, goalie 5 has 1 and 3. With both down, the handling rating no
    // longer reduces the error.
    CModel* mate1 = Model(id % 2);
    CModel* mate2 = Model(id % 2 + 2);
    if (mate1 && mate2 && prim::IsDown(mate1) && prim::IsDown(mate2)) q = 0.0f;
    const int r1 = crt::rand() % 6;
    const int r2 = crt::rand() % 7;
    const int r3 = crt::rand() % 7;
    // The three rolls add up to 0 to 17. A sum of 12 against q = 4 gives 0.8, and the floor of 1
    // keeps the error at 0.1 or more.
    const float s = std::max(static_cast<float>(r1 + r2 + r3) - q, 1.0f) * 0.1f;
    Vec3 direction;
    direction.x = static_cast<float>(crt::rand() % 21 - 10);
    direction.y = static_cast<float>(crt::rand() % 21 - 10);
    direction.z = static_cast<float>(crt::rand() % 21 - 10);
    Vec3Normalize(direction);
    // The error never points upwards, so a goalie's leap can be pulled low but not high.
    if (direction.z > 0.0f) direction.z = -direction.z;
    e = direction * s;
  }
  Vec3 v = aim - m->vPosition;
  // The error grows with the distance: s = 0.5 over 30 units puts the leap 9 units off.
  e = e * (Vec3Length(v) * 0.6f);
  v = v + e;
  const float top = m->fTopSpeed;
  if (L > kAtRest) {
    v = v * (1.0f / L);
    // A target too far to reach in the lead time is leapt at with top speed, in the same
    // direction.
    if (Vec3Length(v) > top) {
      Vec3Normalize(v);
      v = v * top;
    }
  } else {
    // No lead time left: as fast as the owner goes.
    Vec3Normalize(v);
    v = v * top;
  }
  m->vVelocity = v;
}

void ReboundDown(Interactor* context, const Instruction*, std::int16_t*, int) {
  CSurfaceMotion* m = MotionOf(Owner(context));
  if (!m) return;
  Vec3& v = m->vVelocity;
  // The vertical speed always ends at zero or below. With a frame time of 0.05, a climb of 0.6
  // becomes 0.3 and then -0.2, while a climb of 2 becomes 0.5 and is cut to 0.
  if (v.z > 0.0f) v.z *= 0.5f;
  v.z -= 10.0f * CurrentMotionTiming().fFrameTime;
  if (v.z > 0.0f) v.z = 0.0f;
  // The horizontal motion is turned back at a quarter of its speed.
  v.x *= -0.25f;
  v.y *= -0.25f;
}
