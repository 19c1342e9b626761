// HitPrimitives.h: the plan primitives that collision interactors run when two objects touch: knocks,
// body checks, hits on arena objects, bounces and the limbo-pole test, with the hit reaction they share.
#pragma once

#include <cstdint>

#include "core/Vector.h"

class CModel;
class Interactor;
struct Instruction;

// Actions.
void Knock(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void TurnstileHit(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void HurdleHit(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void ObjectHit(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void DromerCollision(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void Bounce(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// Deciders.
void AlwaysOne(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// 0: passes (or the dromer is down), 1: clipped an end, 2: hit the bar, 3: hit it again within 400 ms.
void LimboPoleCheck(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);

namespace hit {

constexpr int kSoundMan = 24;
constexpr int kMsgCallout = 12;      // to SoundMan: a hit on the locally controlled dromer
constexpr int kMsgHitModel = 17;
constexpr int kMsgHitAnim = 28;
constexpr int kMsgTurnstileAnim = 112;
constexpr int kMsgSameSideCall = 117;
constexpr int kMsgCrossSideCall = 118;
constexpr std::uint32_t kLimboRepeatMs = 400;

// The victim's and the other model's ids of the last hit on the locally controlled dromer; -1 before.
extern int LastVictimId;
extern int LastOtherId;

// Spin-down (when spin), the shared class words from the speed and the side, the hit animation as
// message kind, then message 17; a hit on the local dromer is called out.
void HitReaction(CModel* victim, CModel* other, int kind, float speed, const Vec3& facing, bool spin);
// Where the point lies seen from M: 0-3 on its left going round from behind, 7-4 on its right.
int HitSector(CModel* m, CModel* o);
// The outward normal of the object at the point (world), or zero when it has none there.
Vec3 ContactNormal(CModel* object, const Vec3& point);
// The side of a gate (two posts) a point in its frame is against.
Vec3 GateNormal(const Vec3& local);
// One half of a body check, M taking the hit from O.
void BodyHit(CModel* m, CModel* o, float facingDot, float rm, float ro, bool stillM, bool stillO, int sm, int so,
             float vm, float vo);
// One time in five, an announcer call about the two.
void HitCallout(CModel* m, CModel* o);

}  // namespace hit
