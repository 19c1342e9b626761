// PrimitiveShared.h: what the plan primitives share: the team relations by object id, the down
// threshold, who carries the Rok, the models of a collision, frame turns, the dromers' body collision
// objects, the pass interception test and a few box and score helpers.
#pragma once

#include <cstdint>

#include "core/Vector.h"
#include "world/Collision.h"

class CModel;
class CTransform;
class Interactor;

namespace prim {

constexpr int kRok = 6;
constexpr int kMine = 54;
constexpr int kSwarf = 55;
constexpr int kNoHolder = -1;

// Dromers 0-5: home even, away odd; 4 and 5 the goalies.
inline int PartnerOf(int id) { return id < 4 ? (id + 2) % 4 : id % 4; }
inline int OpposingStriker(int id) { return (id & 1) == 0 ? 1 : 0; }
inline int OpposingDefender(int id) { return (id & 1) == 0 ? 3 : 2; }
// The two opposing field dromers of field dromer id.
inline int FirstOpponent(int id) { return (id + 1) % 4; }
inline int SecondOpponent(int id) { return (id + 3) % 4; }

// The scene's model for an id, or none (no scene, an id outside the table, an empty slot).
CModel* ModelById(int id);

// 3.0, 6.0 or 9.0 for difficulty 0, 1 or any other.
float DifficultyThreshold();
// Down: the model's Damage rating at or below the threshold. A model without ratings is neither.
bool IsDown(const CModel* model);
bool IsUp(const CModel* model);

// The dromer (0-5) whose attach record the object's motion names, or kNoHolder.
int HolderOf(int id);
inline int RokHolder() { return HolderOf(kRok); }
// The locally controlled dromer's id (the scene's), or -1 without a scene.
int LocalDromerId();

// The models of a collision firing: the owners of the interactor's first and second collision objects.
// A collision-object number outside the table is a plan error (reported once) and gives none; an empty
// slot inside it is fatal.
CModel* CollisionModelA(const Interactor* context);
CModel* CollisionModelB(const Interactor* context);
// The collision object's owner for a number taken from a plan: none, reported once, outside the table;
// fatal for an empty slot.
CModel* ColObjOwner(const Interactor* context, int index);

// World direction into the model's frame (the transpose of the upper-left 3x3), and back.
Vec3 Rotate3x3(const CTransform& transform, const Vec3& v);
Vec3 RotateToWorld(const CTransform& transform, const Vec3& v);

// The body collision object of a dromer: 4, 7, 10, 13, 16 for ids 1-5, 1 for any other value.
using ::ColObjSlotForKind;
// Its inverse: 1-5 for those indexes, 0 for any other.
int KindForColObjSlot(int index);

// The shared class words: the pass search writes them and the hit reactions read and write them.
extern int HitClassRow;     // 0..4
extern int HitClassColumn;  // 0..6

// The opposing field dromer the dromer would cut off, with the ground-plane distance to it in out;
// none (out untouched) when neither qualifies, or when the lines of motion do not cross in a way that
// gives finite times (parallel lines, a facing with x = 0, a velocity with y = 0).
CModel* FindPassReceiver(CModel* dromer, float* out);

// Whether the side of id leads: red (odd ids) or blue (even) has the higher score; a tie leads for none.
bool SideLeads(int id);

// An axis box: x and z centred on the centre, y from the centre up.
struct Box {
  int kind = 0;
  Vec3 min{0.0f, 0.0f, 0.0f};
  Vec3 max{0.0f, 0.0f, 0.0f};
};
Box MakeBox(const Vec3& centre, float width, float depth, float height, int kind);
// The outward side of a point against a box in its x-z plane.
Vec3 BoxSideNormal(const Box& box, const Vec3& point);
// Mines and swarf within 10 units of the model id.
int CountPickupsNear(int id);

// The Rok's multiplier state shown on multiplier 27's materials 1 and 2: 2 and 4 in the blue colour,
// -2 and -4 in the red one, any other the model's own colours, saved at the first call for its
// material list. Nothing without object 27 or with fewer than three materials.
void ShowMultiplierState(int state);
constexpr int kMultiplierBlue = 144;
constexpr int kMultiplierRed = 160;

// The sequence counter (limit 12): v = -1 asks whether it is open; any other v steps it when it is
// below the limit and v is the counter modulo 4, and otherwise sets it back to 0. True but for a
// closed query.
bool SequenceStep(int v);
extern int SequenceCounter;

}  // namespace prim
