// BehaviorKinds.cpp: the kinds' rows: names, pool sizes, conflict masks, children and motion resets.
#include "ai/BehaviorKinds.h"

#include "ai/Interactor.h"
#include "input/KeyboardController.h"
#include "processes/Flight.h"
#include "processes/OrientToMotion.h"
#include "processes/SurfaceGlide.h"
#include "world/Model.h"
#include "world/ObjectDef.h"
#include "world/Sceneman.h"
#include "world/SurfaceMotion.h"

namespace {

using R = BehaviorKindRow;
// Describes each behaviour kind as one table row and adds the few operations a row cannot express.
// SetupKind takes a row's name, mask, child types and order, ResetKindMotion its motion operation,
// and CreateBehaviorPools its preset and pool maker. A row's position must equal its kind number,
// and the mask and child lists end at -1. No listed mask names one of its own kind's child types.
// The overrides below either extend the base start, replace the arming of interactors, or set
// flags on children once these have been initialised.
constexpr bool kWhole = true, kListed = false;

}  // namespace

// The camera kinds keep one mover per camera: every camera kind's mask holds the other kinds' movers.
// clang-format off
const BehaviorKindRow BehaviorKindTable[kBehaviorKinds] = {
  { 0, "GlideToObject",      10, kListed, {3, 5, 6, 12, 13, -1},                 R::kChildrenFirst,    {1, 4, 11, 14, 16, -1}, R::kOnSurface, CreateBehaviorPoolOf<CGlideToObject>},
  { 1, "Glide",              10, kListed, {0, 1, 3, 4, 5, 6, 12, 13, -1},        R::kDeclarationFirst, {11, 14, 16, -1},       R::kOnSurface, CreateBehaviorPoolOf<CGlide>},
  { 2, "RailSlide",           4, kListed, {0, 1, 4, 6, 11, 13, -1},              R::kDeclarationFirst, {12, 14, 16, -1},       R::kOnSurface, CreateBehaviorPoolOf<CRailSlide>},
  { 3, "Fly",                 5, kListed, {0, 1, 4, 6, 10, 11, 12, 16, -1},      R::kDeclarationFirst, {13, 14, -1},           R::kFlight,    CreateBehaviorPoolOf<CFly>},
  { 4, "MonitorKeyboard",     2, kWhole,  {-1},                                  R::kChildrenFirst,    {9, -1},                R::kOnSurface, CreateBehaviorPoolOf<CMonitorKeyboard>},
  { 5, "UpdateAttached",      2, kListed, {1, 3, 4, 6, 11, 13, 14, 16, -1},      R::kDeclarationFirst, {0, -1},                R::kFlight,    CreateBehaviorPoolOf<CUpdateAttached>},
  { 6, "SetInPlace",         10, kWhole,  {-1},                                  R::kNoChildren,       {-1},                   R::kHalt,      CreateBehaviorPoolOf<CSetInPlace>},
  { 7, "OpenAndClose",        2, kWhole,  {-1},                                  R::kNoChildren,       {-1},                   R::kHalt,      CreateBehaviorPoolOf<COpenAndClose>},
  { 8, "Tracking",            2, kListed, {20, 21, 22, 25, 34, -1},              R::kDeclarationFirst, {19, 23, -1},           R::kFlight,    CreateBehaviorPoolOf<CTracking>},
  { 9, "Watch",               2, kListed, {19, 20, 22, 25, 34, -1},                 R::kDeclarationFirst, {21, 23, -1},           R::kFlight,    CreateBehaviorPoolOf<CWatchBehavior>},
  {10, "TrackTrajectory",     5, kListed, {19, 21, 22, 25, 34, -1},                 R::kChildrenFirst,    {20, 23, -1},           R::kFlight,    CreateBehaviorPoolOf<CTrackTrajectory>},
  {11, "GlideToPosition",    10, kListed, {1, 3, 6, 12, 13, -1},                 R::kChildrenFirst,    {4, 5, 11, 14, 16, -1}, R::kOnSurface, CreateBehaviorPoolOf<CGlideToPosition>},
  {12, "FlyToward",           2, kListed, {0, 1, 4, 6, 10, 11, 12, 16, -1},      R::kDeclarationFirst, {3, 14, -1},            R::kFlight,    CreateBehaviorPoolOf<CFlyToward>},
  {13, "TrackPassPrep",       5, kListed, {5, 19, 20, 21, 25, 34, -1},              R::kDeclarationFirst, {22, 23, -1},           R::kFlight,    CreateBehaviorPoolOf<CTrackPassPrep>},
  {14, "Avoidance",           5, kWhole,  {-1},                                  R::kChildrenFirst,    {8, -1},                R::kOnSurface, CreateBehaviorPoolOf<CAvoidance>},
  {15, "UpdateRelativePos",   7, kWhole,  {-1},                                  R::kChildrenFirst,    {2, -1},                R::kOnSurface, CreateBehaviorPoolOf<CUpdateRelativePos>},
  {16, "SetFlatInPlace",      2, kWhole,  {-1},                                  R::kNoChildren,       {-1},                   R::kFlat,      CreateBehaviorPoolOf<CSetFlatInPlace>},
  {17, "DoNothing",           5, kWhole,  {-1},                                  R::kNoChildren,       {-1},                   R::kHalt,      CreateBehaviorPoolOf<CDoNothing>},
  {18, "SetMovingInPlace",    4, kListed, {0, 1, 2, 3, 4, 5, 6, 8, 11, 12, 13, -1}, R::kChildrenFirst, {14, 16, -1},           R::kFlat,      CreateBehaviorPoolOf<CSetMovingInPlace>},
  {19, "GlideBetweenFacing",  5, kListed, {1, 3, 12, 13, -1},                    R::kChildrenFirst,    {4, 6, 11, 14, 16, -1}, R::kOnSurface, CreateBehaviorPoolOf<CGlideBetweenFacing>},
  {20, "Tracking",            2, kListed, {19, 20, 21, 22, 34, -1},              R::kDeclarationFirst, {25, 23, -1},           R::kFlight,    CreateBehaviorPoolOf<COffsetTracking>},
  {21, "CoachTheTeam",       10, kWhole,  {-1},                                  R::kNoChildren,       {-1},                   R::kHalt,      CreateBehaviorPoolOf<CCoachTheTeam>},
  {22, "CandyTracking",       2, kListed, {19, 20, 21, 22, 25, -1},              R::kDeclarationFirst, {34, 23, -1},           R::kFlight,    CreateBehaviorPoolOf<CCandyTracking>},
  {23, "GlideLCL",           10, kListed, {0, 1, 3, 4, 5, 6, 12, 13, -1},        R::kDeclarationFirst, {11, 14, 16, -1},       R::kOnSurface, CreateBehaviorPoolOf<CGlideLCL>},
  {24, "FlyLCL",              5, kListed, {0, 1, 4, 6, 10, 11, 12, 16, -1},      R::kDeclarationFirst, {13, 14, -1},           R::kFlight,    CreateBehaviorPoolOf<CFlyLCL>},
};
// clang-format on

// The kinds' own operations.

void CGlideToObject::Start() {
  // The base start comes first; it posts the start message, reloads the countdown and begins the
  // animation even when there is no motion record.
  Behavior::Start();
  // Each start begins at azimuth 0, whatever value the motion record held from earlier movement.
  if (pMotion) pMotion->fAzimuth = 0.0f;
}

void CMonitorKeyboard::Start() {
  Behavior::Start();
  // The base start has already run for every owner. Only one under local control goes on to take
  // over the player's input.
  if (!pOwner || pOwner->GetControlMode() != CModel::kLocal) return;
  const std::int16_t id = pOwner->GetID();
  // Without a scene manager there is nowhere to record the controlled dromer, so the start ends
  // here.
  if (!pSceneman) return;
  // An arena or configuration without a keyboard object still hands the local player its dromer.
  if (auto* keyboard = dynamic_cast<CKeyboardController*>(pSceneman->GetModel(CKeyboardController::kObjectId)))
    keyboard->RepeatKey(CKeyboardController::kSpeedBurstSlot);
  // The id and the pointers below must name the same dromer, so they are changed together.
  pSceneman->nControlledId = id;
  // Both entries get this owner, so neither still points at the dromer controlled before.
  pSceneman->apHumanDromers[0] = pSceneman->apHumanDromers[1] = pOwner;
  pSceneman->bSteeringAnother = 0;
}

// Replaces the base version: collision interactors for the object the owner is attached to are
// held waiting while the others take the flag.
void CUpdateAttached::ArmInteractors(std::int32_t flag) {
  // Looked up on every call, so a changed attachment counts from the next arming. With no motion
  // record or attachment, all enabled interactors simply take the flag.
  const CAttachRecord* attach = pMotion ? pMotion->pAttach : nullptr;
  for (CollInteractor* it = pCollChain; it; it = it->pNext) {
    // Skipping here also keeps the waiting state below from bringing a disabled interactor back.
    if (it->nArmed == Interactor::kDisabled) continue;
    it->SetArmed(flag);
    // Overrides the flag set just above, whatever it was. If the attachment's collision object is
    // 7, an interactor whose object A is 7 ends up waiting and one for 8 keeps the flag.
    if (attach && it->GetColObjA() == attach->nColObjIndex) it->SetArmed(Interactor::kWaiting);
  }
  // Message interactors are not matched against the attachment, so each enabled one takes the flag
  // as in the base version.
  for (MsgInteractor* it = pMsgChain; it; it = it->pNext)
    if (it->nArmed != Interactor::kDisabled) it->SetArmed(flag);
}

void CSetMovingInPlace::OnChildrenReady() {
  // A behaviour without an owner gets -1 and so fails the id test below.
  const std::int16_t id = pOwner ? pOwner->GetID() : -1;
  // Only owners 4 and 5 get the in-place flag; for any other the child stays as its Init left it.
  if (id != 4 && id != 5) return;
  // This kind's row is children first, so the flag is already set when the declaration's
  // parameters run. A missing child is passed over.
  if (auto* orient = dynamic_cast<COrientToMotion*>(FindChild(COrientToMotion::kType))) orient->bInPlace = 1;
}

// The row matches Glide's in mask, children, order and motion; this flag on the glide child is
// what sets the kind apart here.
void CGlideLCL::OnChildrenReady() {
  // Has to be repeated at each set-up, because children go back to their pools on Reset and are
  // initialised again when next taken.
  if (auto* glide = dynamic_cast<CSurfaceGlide*>(FindChild(CSurfaceGlide::kType))) glide->nLocal = 1;
}

// Does for Fly's row what CGlideLCL does for Glide's. The row is declaration first, so this runs
// after the declaration's parameters and has the last word on the flag.
void CFlyLCL::OnChildrenReady() {
  if (auto* flight = dynamic_cast<CProjectAndBounce*>(FindChild(CProjectAndBounce::kType))) flight->nLocal = 1;
}
