// RokPrimitives.cpp: possession of the Rok and the mine, the steal test, dropping what is carried, the
// explosions' fountains and bursts, and a dromer split into its body parts.
#include "ai/RokPrimitives.h"

#include "ai/Interactor.h"
#include "ai/MatchTally.h"
#include "ai/Plan.h"
#include "ai/PlanPrimitives.h"
#include "ai/PrimitiveShared.h"
#include "core/Transform.h"
#include "graphics/ModComp.h"
#include "processes/PlanProcesses.h"
#include "processes/ProcessPools.h"
#include "world/Collision.h"
#include "world/Dromer.h"
#include "world/Explosion.h"
#include "world/Model.h"
#include "world/ObjectDef.h"
#include "world/Rok.h"
#include "world/Sceneman.h"
#include "world/SurfaceMotion.h"

namespace {

// Plan actions and deciders that run with an Interactor as context and mostly act on its owner.
// Possession is held in the motion of the Rok or the mine: pAttach points at a collision object's
// attach record, and that record's nOwnerId names the holder. AttachToColObj sets the pointer,
// ReleaseRok and DetachFromHolder clear it, and CanStealRok reads it. The effect actions place an
// explosion first and then start it together with its process. SplitDromer poses two body-part
// models from the dromer's motion before it hides the dromer.
constexpr int kLocalDromerValue = 999;  // the value that means "the locally controlled dromer"
constexpr int kSoundMan = 24;
constexpr int kSenderExplosion = 60;
constexpr int kHand = 9;  // the dromer's component the Rok leaves from
constexpr int kPartComponents = 16;

constexpr int kMsgLostRok = 2;
constexpr int kMsgGotRok = 3;
constexpr int kMsgPickedUp = 11;
constexpr int kMsgDrop = 59;
constexpr int kMsgPartFlung = 8;
constexpr int kMsgPartFalls = 2;
constexpr int kMsgPartStands = 22;

// Dromer 0 -> 94/95, 1 -> 98/99, 2 -> 96/97, 3 -> 100/101.
constexpr int kBodyParts[4][2] = {{94, 95}, {98, 99}, {96, 97}, {100, 101}};

CModel* Owner(const Interactor* context) { return context ? context->pOwner : nullptr; }
int ArgCount(const Instruction* instruction) { return instruction ? instruction->nArgCount : 0; }
bool BrutalityOn() { return pSceneman && pSceneman->GetBrutality() != 0; }
constexpr const char* kRokOwner = "Rok primitive run by object";
constexpr const char* kNotDromer = "ReleaseRok for a model not a dromer,";

// A model of the kind, or none with a plan error naming the model's id.
template <class Kind>
Kind* As(const Interactor* context, CModel* model, const char* what) {
  // A null model passes silently and gives null; only a model of another kind is reported. Callers
  // therefore need a single null check for both cases.
  auto* kind = dynamic_cast<Kind*>(model);
  if (model && !kind) ReportBadPlanWord(ContextPlan(context), static_cast<std::uint32_t>(model->GetID()), what);
  return kind;
}

CExplosion* SenderExplosion() { return dynamic_cast<CExplosion*>(prim::ModelById(kSenderExplosion)); }
CExplosion* FreeExplosion() { return pSceneman ? pSceneman->FindFreeExplosion() : nullptr; }

// Every start of an explosion puts the process that runs its particles on its agenda.
void RunExplosion(CExplosion* explosion) {
  // The process is bound to the behavior the explosion's plan is in at this moment, or to none
  // when it has no plan.
  CProcessPool* pool = ProcessPoolTable[CExplosionProcess::kType];
  if (!pool) return;
  const CPlanInstance* plan = explosion->GetCurrentPlan();
  CProcess* process = pool->Acquire();
  process->Init(explosion, plan ? plan->pCurrentBehavior : nullptr);
  process->Attach();
}
// The explosion must already be placed: every caller sets its position before coming here.
void Fountain(CExplosion* explosion, float spread, float height) {
  explosion->StartFountain(spread, height);
  RunExplosion(explosion);
}

Vec3 Up(const Vec3& v, float by) { return {v.x, v.y, v.z + by}; }
// Where a model stands: its motion position (a model without components has no other).
Vec3 PositionOf(CModel* model) { return model->GetMotion()->vPosition; }

// The upper-left 3x3 of from into to; translation and the rest left as they are.
void CopyRotation(const CTransform& from, CTransform& to) {
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) to.At(row, column) = from.At(row, column);
  // The flag survives only if both were identity. A target with a translation of its own is still
  // no identity after an identity rotation is copied into it.
  to.bIdentity = from.bIdentity && to.bIdentity;
}
// The model's orientation back to none, its transforms rebuilt, then turned as the other is.
void TakeRotation(CModel* model, const CModel* from) {
  // UpdateTransforms runs while the orientation is still reset, so the transforms it rebuilds do
  // not yet contain the rotation copied in afterwards.
  model->tOrient.Reset();
  model->UpdateTransforms();
  CopyRotation(from->tOrient, model->tOrient);
}

CModComp* Component(CModel* model, int n) {
  // The bounds check lets callers ask for fixed component numbers, such as 9 or 15, on a model
  // with fewer components: they get null and skip the step.
  return model && model->pComponents && n >= 0 && n < model->nComponents ? &model->pComponents[n] : nullptr;
}

// The width and height of a sender effect: integers, 20 and 50 when not given.
struct Size {
  float width, height;
};
Size EffectSize(const Interactor* context, const Instruction* instruction, int value) {
  // Width is argument 1 and height argument 2, so an instruction with two arguments sets the width
  // and keeps the height of 50.
  const int n = ArgCount(instruction);
  const int width = n > 1 ? GetIntArg(context, instruction, 1, value) : 20;
  const int height = n > 2 ? GetIntArg(context, instruction, 2, value) : 50;
  return {static_cast<float>(width), static_cast<float>(height)};
}
// The sender of the firing message, with its motion; none outside a message firing.
CModel* Sender(const Interactor* context) {
  CModel* sender = context ? prim::ModelById(context->GetSenderId()) : nullptr;
  // A sender without motion counts as no sender, which is why the effect actions can dereference
  // its motion without a check of their own.
  return sender && sender->GetMotion() ? sender : nullptr;
}

}  // namespace

// Possession.

void AttachToColObj(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  // Attaches the owner to the attach record of a collision object. The slot is argument 1 if
  // given, otherwise collision object A of the context, and if that is negative the slot looked up
  // for the value, where 999 stands for the local dromer. The slot and its record are checked
  // before the first change, so a rejected call leaves possession as it was.
  CModel* owner = Owner(context);
  if (!owner || !owner->GetMotion() || !pSceneman) return;
  const int v = value == kLocalDromerValue ? prim::LocalDromerId() : value;
  int c = ArgCount(instruction) > 1 ? GetIntArg(context, instruction, 1, value) : context->GetColObjA();
  // The fallback applies only without an argument: an explicit negative slot is not replaced and
  // goes on to the check below.
  if (ArgCount(instruction) <= 1 && c < 0) c = prim::ColObjSlotForKind(v);
  // The index is checked (a plan error outside the table, fatal for an empty slot) before anything changes.
  if (!prim::ColObjOwner(context, c)) return;
  CColObj* object = pSceneman->GetColObj(c);
  CAttachRecord* record = object ? object->pAttach.get() : nullptr;
  if (!record) {
    ReportBadPlanWord(ContextPlan(context), static_cast<std::uint32_t>(c), "collision object without an attach point");
    return;
  }
  CSurfaceMotion& motion = *owner->GetMotion();
  auto* rok = dynamic_cast<CRok*>(owner);
  // The old holder's id is read from the old record, so this must come before pAttach is
  // overwritten. A holder who takes the Rok again is sent both messages, first lost and then got.
  if (rok && motion.pAttach)
    if (CModel* old = prim::ModelById(motion.pAttach->nOwnerId)) old->PostMessage2(kMsgLostRok, 0);
  record->nColObjIndex = static_cast<std::int16_t>(c);
  // The record belongs to the collision object; the motion only points at it.
  motion.pAttach = record;
  const int holder = record->nOwnerId;
  if (rok) {
    if (CModel* taker = prim::ModelById(holder)) taker->PostMessage2(kMsgGotRok, 0);
    tally::Touch(holder);
    // The history moves on before the new holder is written. When the Rok goes from dromer 1 to
    // dromer 2, nPrevHolder and nAwayHolderBefore become 1 and nHolder becomes 2, while
    // nLastAwayHolder stays, since 2 is even.
    rok->nPrevHolder = rok->nHolder;
    if (rok->nPrevHolder & 1) rok->nAwayHolderBefore = rok->nPrevHolder;
    rok->nHolder = holder;
    if (holder & 1) rok->nLastAwayHolder = holder;
    if (CModel* sound = prim::ModelById(kSoundMan)) sound->PostMessage2(kMsgPickedUp, 0);
  } else if (owner->GetID() == prim::kMine) {
    if (auto* mine = dynamic_cast<CMine*>(owner)) {
      // The mine remembers two holders: nWord1 is the present one and nWord2 the one before, so
      // the shift has to come first.
      mine->nWord2 = mine->nWord1;
      mine->nWord1 = holder;
    }
    owner->SetHolderID(holder);
  }
}

void DetachFromHolder(Interactor* context, const Instruction*, std::int16_t*, int) {
  CModel* owner = Owner(context);
  // Only the pointer is cleared. Nobody is told, and a Rok's nHolder keeps its last value, so
  // nHolder alone does not show whether the Rok is held now.
  if (owner && owner->GetMotion()) owner->GetMotion()->pAttach = nullptr;
}

void DropHeldObjects(Interactor* context, const Instruction*, std::int16_t*, int) {
  if (!context) return;
  // Without a firing message (id -1) the victim is the second model of the collision; with one, it
  // is the owner itself.
  CModel* victim = context->GetMessageId() == -1 ? prim::CollisionModelB(context) : Owner(context);
  if (!victim) return;
  // The three are tested separately, so one victim can be made to drop several things. Nothing is
  // detached here; each held object is only sent the message.
  for (int id : {prim::kMine, prim::kSwarf, prim::kRok}) {
    CModel* held = prim::ModelById(id);
    if (held && prim::HolderOf(id) == victim->GetID()) held->PostMessage2(kMsgDrop, 0);
  }
}

void ReleaseRok(Interactor* context, const Instruction*, std::int16_t*, int value) {
  // Frees the Rok from the dromer named by value and throws it. Both models and their motions are
  // checked first, so a bad value changes nothing.
  auto* rok = As<CRok>(context, Owner(context), kRokOwner);
  if (!rok || !rok->GetMotion()) return;
  CModel* named = prim::ModelById(value);
  auto* dromer = As<CDromer>(context, named, kNotDromer);
  if (!dromer || !dromer->GetMotion()) return;
  // RestoreHeldLook takes this back by passing -1.
  rok->ChangeModel(dromer->GetID());
  CSurfaceMotion& motion = *rok->GetMotion();
  motion.pAttach = nullptr;

  // The Rok leaves from the hand, which hides until the held look is restored.
  const CSurfaceMotion& from = *dromer->GetMotion();
  // The motion position is the fallback for a dromer without a hand component; otherwise the
  // hand's place is the translation column of its world transform.
  Vec3 hand = from.vPosition;
  if (CModComp* h = Component(dromer, kHand)) {
    hand = {h->tWorld.At(0, 3), h->tWorld.At(1, 3), h->tWorld.At(2, 3)};
    h->SetFlags(CModComp::kExcluded);
  }
  motion.vPosition = hand;
  // Facing plus velocity, doubled, with 2 added upwards: a dromer at rest facing (1, 0, 0) throws
  // the Rok at (2, 0, 2).
  Vec3 v = (from.vFacing + from.vVelocity) * 2.0f;
  v.z += 2.0f;
  rok->SetVelocity(v);
  TakeRotation(rok, dromer);

  // The release is complete at this point. Only the effect depends on brutality and on a free
  // explosion.
  if (!BrutalityOn()) return;
  if (CExplosion* explosion = FreeExplosion()) {
    explosion->PlaceAt(hand, v);
    Fountain(explosion, 1.0f, 50.0f);
  }
}

void RestoreHeldLook(Interactor* context, const Instruction*, std::int16_t*, int) {
  CModel* owner = Owner(context);
  if (!owner) return;
  // ReleaseRok changes the look of two models, but this action sees only its owner, so it takes
  // one run for the dromer and one for the Rok. Clearing kHidden also brings back a dromer hidden
  // by SplitDromer.
  if (owner->GetID() >= 0 && owner->GetID() < 6) {
    owner->nFlags &= ~CModel::kHidden;
    if (CModComp* hand = Component(owner, kHand)) hand->ClearFlags(CModComp::kExcluded);
  } else if (auto* rok = dynamic_cast<CRok*>(owner)) {
    rok->ChangeModel(-1);
  }
}

void CanStealRok(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  if (!choice) return;
  auto* rok = As<CRok>(context, Owner(context), kRokOwner);
  if (!rok || !rok->GetMotion()) return;
  const CSurfaceMotion& r = *rok->GetMotion();
  // A Rok that nobody holds gives 0 even over a choice already made, because this test comes
  // before the one that keeps such a choice.
  if (!r.pAttach) {
    *choice = 0;
    return;
  }
  if (*choice >= 0) return;
  const int c = context->GetColObjA();
  CModel* checker = prim::ColObjOwner(context, c);
  if (!checker) return;  // a plan error: no choice
  CModel* holder = prim::ModelById(r.pAttach->nOwnerId);
  CColObj* object = pSceneman->GetColObj(c);
  *choice = 1;
  // The refusal is already stored, so when the holder, a motion or the collision object is missing
  // the answer is 1 and not an open choice.
  if (!holder || !holder->GetMotion() || !checker->GetMotion() || !object) return;
  const CSurfaceMotion& k = *checker->GetMotion();
  const CSurfaceMotion& h = *holder->GetMotion();
  Vec3 centre;
  object->GetWorldCentre(centre);
  // Measured from the Rok to the centre of the checker's collision object, not to the checker's
  // own position.
  const bool near = Vec3Length(r.vPosition - centre) < 7.5f;
  // Bit 0 of an id is its side: 1 ^ 2 = 3 is odd, so they are opponents, while 0 ^ 2 = 2 is even,
  // so they are teammates.
  const bool opposed = ((checker->GetID() ^ holder->GetID()) & 1) != 0;
  // With unit facings the factor on the checker's speed is 1 when both face the same way, 1.5 at
  // right angles and 2 face to face. From behind the checker must be faster than the holder;
  // head-on, anything above half the holder's speed is enough. If both stand still, 0 > 0 fails
  // and there is no steal.
  const bool faster = (3.0f - Vec3Dot(k.vFacing, h.vFacing)) * Vec3Length(k.vVelocity) * 0.5f > Vec3Length(h.vVelocity);
  if (near && opposed && faster) *choice = 0;
}

void RokFreeOrOpponentQuery(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* owner = Owner(context);
  if (!owner || !choice) return;
  // An owner that holds the Rok itself gets 0, just as it does when a teammate holds it.
  const int holder = prim::RokHolder();
  *choice = holder != prim::kNoHolder && ((holder ^ owner->GetID()) & 1) == 0 ? 0 : 1;
}

void IsAwaySide(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* owner = Owner(context);
  if (owner && choice) *choice = static_cast<std::int16_t>(owner->GetID() & 1);
}

// Effects placed by the sender of the firing message, on explosion 60.

void FountainAtSender(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CModel* sender = Sender(context);
  CExplosion* explosion = SenderExplosion();
  if (!sender || !explosion || !explosion->GetMotion()) return;
  const Size size = EffectSize(context, instruction, value);
  // Uses the sender's previous position and passes no velocity, unlike the other effects at the
  // sender, which take the present position and a direction.
  Vec3 at = sender->GetMotion()->vPrevPosition;
  explosion->GetMotion()->SetFlat(at);
  Fountain(explosion, size.width, size.height);
}

void FountainBackFromSender(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CModel* sender = Sender(context);
  CExplosion* explosion = SenderExplosion();
  if (!sender || !explosion) return;
  const Size size = EffectSize(context, instruction, value);
  const CSurfaceMotion& m = *sender->GetMotion();
  explosion->PlaceAt(m.vPosition, m.vVelocity * -1.0f);
  Fountain(explosion, size.width, size.height);
}

void FountainAlongSender(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CModel* sender = Sender(context);
  CExplosion* explosion = SenderExplosion();
  if (!sender || !explosion) return;
  const Size size = EffectSize(context, instruction, value);
  const CSurfaceMotion& m = *sender->GetMotion();
  explosion->PlaceAt(m.vPosition, m.vVelocity);
  Fountain(explosion, size.width, size.height);
}

void BurstAtSender(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CModel* sender = Sender(context);
  CExplosion* explosion = SenderExplosion();
  if (!sender || !explosion) return;
  const Size size = EffectSize(context, instruction, value);
  explosion->PlaceAt(PositionOf(sender), {0.0f, 0.0f, 1.0f});
  // A burst is started by another call than a fountain, so the process has to be attached here
  // instead of through Fountain.
  explosion->StartBurst(size.width, size.height);
  RunExplosion(explosion);
}

// Effects at the owner, with brutality on, on any free explosion.

void SmallFountainAtOwner(Interactor* context, const Instruction*, std::int16_t*, int) {
  CModel* owner = Owner(context);
  if (!owner || !owner->GetMotion() || !BrutalityOn()) return;
  CExplosion* explosion = FreeExplosion();
  if (!explosion) return;
  const CSurfaceMotion& m = *owner->GetMotion();
  const bool dromer = owner->GetID() >= 0 && owner->GetID() < 6;
  // A dromer's effect is raised 3 units above its motion position; any other object's starts at
  // the position itself.
  explosion->PlaceAt(Up(m.vPosition, dromer ? 3.0f : 0.0f), m.vVelocity);
  Fountain(explosion, 5.0f, 10.0f);
}

void FountainAtOwner(Interactor* context, const Instruction*, std::int16_t*, int) {
  CModel* owner = Owner(context);
  if (!owner || !owner->GetMotion() || !BrutalityOn()) return;
  CExplosion* explosion = FreeExplosion();
  if (!explosion) return;
  explosion->PlaceAt(Up(PositionOf(owner), 3.0f), owner->GetMotion()->vVelocity);
  Fountain(explosion, 10.0f, 25.0f);
}

// The body parts.

int BodyPartOf(int dromer, int part) {
  // Both numbers are checked, so the table is never read outside its bounds: dromer 2, part 1
  // gives 97.
  return dromer >= 0 && dromer < 4 && (part == 0 || part == 1) ? kBodyParts[dromer][part] : -1;
}

void PlacePartAtDromer(CModel* dromer, CModel* part, bool first) {
  if (!dromer || !part || !dromer->GetMotion() || !part->GetMotion()) return;
  const CSurfaceMotion& t = *dromer->GetMotion();
  part->GetMotion()->vPosition = t.vPosition;
  TakeRotation(part, dromer);
  Vec3 v = first ? t.vVelocity * 1.2f : t.vVelocity;
  // A falling dromer's vertical speed is mirrored, not cut to zero: -2 becomes 2 for the second
  // part and 2.4 for the first, which was scaled before.
  if (v.z < 0.0f) v.z = -v.z;
  part->SetVelocity(v);
  part->GetMotion()->fTurn = 0.0f;
  part->PostMessage2(first ? kMsgPartFlung : kMsgPartFalls, 0);
}

void PlacePartBeside(CModel* dromer, CModel* part, bool first) {
  if (!dromer || !part || !dromer->GetMotion() || !part->GetMotion()) return;
  const CSurfaceMotion& t = *dromer->GetMotion();
  const Vec3 f = t.vFacing;
  // The facing turned a quarter circle in the ground plane: facing (0, 1, 0) gives (1, 0, 0) for
  // the first part and (-1, 0, 0) for the second. A facing tilted up or down has a shorter ground
  // part, so the parts then stand closer than 6 units.
  const Vec3 side = first ? Vec3{f.y, -f.x, 0.0f} : Vec3{-f.y, f.x, 0.0f};
  part->GetMotion()->vPosition = PositionOf(dromer) + side * 6.0f;
  TakeRotation(part, dromer);
  part->SetVelocity(t.vVelocity);
  part->GetMotion()->fTurn = 0.0f;
  part->PostMessage2(kMsgPartStands, 0);
}

void SplitDromer(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CModel* target = Owner(context);
  // Exactly two arguments select the beside form, where argument 1 can name another target. An id
  // outside the registered models leaves the owner as the target.
  const bool beside = ArgCount(instruction) == 2;
  if (beside && pSceneman) {
    const int id = GetIntArg(context, instruction, 1, value);
    if (id >= 0 && id < pSceneman->nRegistered) target = prim::ModelById(id);
  }
  if (!target || !target->GetMotion()) return;
  const int t = target->GetID();
  // For an id outside 0-3 BodyPartOf gives -1, and the check below returns before anything is
  // changed.
  CModel* parts[2] = {prim::ModelById(BodyPartOf(t, 0)), prim::ModelById(BodyPartOf(t, 1))};
  if (t < 0 || t >= 4 || !parts[0] || !parts[1]) return;
  // An earlier split may have left components excluded, so both parts are made whole first. The
  // beside form shows them that way.
  for (CModel* part : parts)
    for (int i = 0; i < kPartComponents; ++i)
      if (CModComp* c = Component(part, i)) c->ClearFlags(CModComp::kExcluded);

  // This form returns before the hiding at the end, so the dromer stays visible between its parts.
  if (beside) {
    PlacePartBeside(target, parts[0], true);
    PlacePartBeside(target, parts[1], false);
    return;
  }
  // The two parts show complementary halves of the dromer.
  for (int i = 1; i <= 7; ++i)
    if (CModComp* c = Component(parts[0], i)) c->SetFlags(CModComp::kExcluded);
  // Component 0 is in neither range, so both parts keep it.
  for (int i = 8; i < kPartComponents; ++i)
    if (CModComp* c = Component(parts[1], i)) c->SetFlags(CModComp::kExcluded);
  PlacePartAtDromer(target, parts[0], true);
  PlacePartAtDromer(target, parts[1], false);
  if (BrutalityOn()) {
    const Vec3 f = target->GetMotion()->vFacing;
    // To the left, to the right and backwards, started 2, 4 and 6 units above the dromer's
    // position.
    const Vec3 directions[3] = {{-f.y, f.x, 0.0f}, {f.y, -f.x, 0.0f}, f * -1.0f};
    for (int i = 0; i < 3; ++i) {
      CExplosion* explosion = FreeExplosion();
      // When the free explosions run out there are just fewer fountains; the split goes on.
      if (!explosion) break;
      explosion->PlaceAt(Up(PositionOf(target), 2.0f * static_cast<float>(i + 1)), directions[i]);
      Fountain(explosion, 1.0f, 50.0f);
    }
  }
  // Hidden while split: no body checks reach it either.
  target->nFlags |= CModel::kHidden;
}
