// CameraPrimitives.cpp: the plan primitives that choose what a camera follows and watches, move and
// aim it, tune the follow and switch the view mode.
#include "ai/CameraPrimitives.h"

#include <cstring>

#include "ai/Interactor.h"
#include "ai/Plan.h"
#include "ai/PlanPrimitives.h"
#include "ai/PlanWords.h"
#include "ai/PrimitiveShared.h"
#include "graphics/Hud.h"
#include "input/PhysicsTuning.h"
#include "processes/CameraTracks.h"
#include "world/Camera.h"
#include "world/Sceneman.h"
#include "world/SurfaceMotion.h"

// Each cycling primitive keeps its own place in the active list, so stepping one does not move the
// other. The places last between calls.
int WatchCycleA = 0, WatchCycleB = 0;

namespace {

constexpr std::uint32_t kStraightAhead = planword::kStraightAhead;
// Stored as the watched model when the camera is to watch none.
constexpr std::int32_t kNone = -1;
constexpr std::int32_t kLastWatchable = 8;  // the dromers, the Rok and the goals
constexpr int kLastLocalDromer = 5;
constexpr int kMinRing = 1;
// Stands in for the scene's frame rate when the steady-camera rings are sized without a scene.
constexpr float kDefaultFramesPerSecond = 18.0f;

int ArgCount(const Instruction* instruction) { return instruction ? instruction->nArgCount - 1 : 0; }

Camera* MainCamera() {
  // Null without a scene, with an empty slot or with a model of another class, and none of these
  // is reported. A result that is not null thus also proves that pSceneman is set.
  return pSceneman ? dynamic_cast<Camera*>(pSceneman->GetModel(Sceneman::kMainCamera)) : nullptr;
}

// A model a camera primitive treats as a camera; one of another kind is a plan error.
Camera* AsCamera(const Interactor* context, const Instruction* instruction, CModel* model) {
  Camera* camera = dynamic_cast<Camera*>(model);
  // Only a model that exists but is no camera is reported; null simply passes through as null.
  if (model && !camera)
    ReportBadPlanWord(ContextPlan(context), GetArgWord(instruction, 0), "primitive needs a camera, slot");
  return camera;
}

// The owner camera: the firing interactor's owner. Outside a firing there is none.
Camera* OwnerCamera(const Interactor* context, const Instruction* instruction) {
  return context ? AsCamera(context, instruction, context->GetOwner()) : nullptr;
}

// The camera a primitive acts on: the owner camera, or the main camera outside a firing.
Camera* ContextCamera(const Interactor* context, const Instruction* instruction) {
  return context ? OwnerCamera(context, instruction) : MainCamera();
}

CSurfaceMotion* MotionOf(CModel* model) { return model ? model->GetMotion() : nullptr; }

// A camera may use an eye offset held elsewhere through a pointer, which then takes precedence
// over its own field. Returning a reference lets callers write to whichever one is in use.
Vec3& OffsetOf(Camera& camera) { return camera.pEyeOffset ? *camera.pEyeOffset : camera.EyeOffset; }

// One argument: preset n (checked, reported once when outside 0-4); three: the integers times scale.
bool PresetOrVector(const Interactor* context, const Instruction* instruction, int value, float scale, Vec3* out) {
  switch (ArgCount(instruction)) {
    case 1: {
      // The cast to unsigned turns a negative preset number into a huge one, so the single upper
      // bound check refuses both ends.
      const auto n = static_cast<std::uint32_t>(GetIntArg(context, instruction, 1, value));
      if (!CheckPlanIndex(context, n, kCameraPresetCount, "camera preset")) return false;
      *out = CameraPresets[n];
      return true;
    }
    // The scale applies to this form only: with 0.1 the integers 10, 0, 5 give (1, 0, 0.5), while
    // a preset is handed over unscaled.
    case 3:
      *out = Vec3{static_cast<float>(GetIntArg(context, instruction, 1, value)),
                  static_cast<float>(GetIntArg(context, instruction, 2, value)),
                  static_cast<float>(GetIntArg(context, instruction, 3, value))} *
             scale;
      return true;
    default:
      // Any other count is refused and the output stays unset, so callers must test the result
      // before reading it.
      return false;
  }
}

void CycleWatched(int& counter) {
  Camera* camera = MainCamera();
  if (!camera || pSceneman->nActive <= 0) return;
  ++counter;
  // The counter wraps to the start: with three active models 0, 1, 2 is followed by 0. The test
  // also covers a list that has shrunk since the last call.
  if (counter >= pSceneman->nActive || counter < 0) counter = 0;
  camera->SetWatchedModel(pSceneman->apActive[counter]);
}

// Plans carry whole numbers, so 25 stands for 2.5.
float Tenths(const Interactor* context, const Instruction* instruction, int value) {
  return static_cast<float>(GetIntArg(context, instruction, 1, value)) * 0.1f;
}

}  // namespace

int SteadyCamRingLength(float framesPerSecond, float factor, float share) {
  const float n = framesPerSecond * factor * share;
  // Compared as a real first: a huge or undefined product never reaches the integer.
  if (!(n >= static_cast<float>(kMinRing))) return kMinRing;
  if (n > static_cast<float>(Camera::kRingCapacity)) return Camera::kRingCapacity;
  // The fraction is dropped: 18 frames a second with a factor of 2 and a share of 0.4 gives 14.4,
  // so 14 entries.
  return static_cast<int>(n);
}

// What the camera follows and watches.

namespace {
// Tells whether an id has a model right now. It is false without a scene, so a true result also
// allows the use of pSceneman.
bool Trackable(int id) { return pSceneman && pSceneman->GetModel(id); }
}  // namespace

void TrackObject(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  Camera* camera = MainCamera();
  if (!camera) return;
  const std::int16_t id = GetObjectArg(context, instruction, 1, value);
  // A resolver's nobody, an id outside the table or an empty slot: the camera's view cannot go on
  // without a model, so it keeps the one it follows.
  if (!Trackable(id)) return;
  camera->ModelToTrack = id;
  // Ids up to 5 also change who is controlled; following the Rok or another later object moves the
  // camera alone.
  if (id <= kLastLocalDromer) {
    // Following a dromer makes it the one the local player steers.
    pSceneman->nControlledId = id;
    // Both human slots receive the same model. It cannot be null, because Trackable has just found
    // it.
    pSceneman->apHumanDromers[0] = pSceneman->apHumanDromers[1] = pSceneman->GetModel(id);
  }
}

void TrackLocalDromer(Interactor* context, const Instruction* instruction, std::int16_t*, int) {
  Camera* camera = ContextCamera(context, instruction);
  // The reverse of TrackObject: the camera goes to the dromer already being controlled, and the
  // control itself does not change.
  if (camera && pSceneman && Trackable(pSceneman->nControlledId)) camera->ModelToTrack = pSceneman->nControlledId;
}

void TrackSender(Interactor* context, const Instruction* instruction, std::int16_t*, int) {
  Camera* camera = OwnerCamera(context, instruction);
  if (!camera) return;
  // The context cannot be null here, since OwnerCamera returns a camera only when there is one.
  const int sender = context->GetSenderId();
  // While it follows the Rok, only the Rok's holder takes the camera off it.
  if (camera->ModelToTrack == prim::kRok && sender != prim::RokHolder()) return;
  if (Trackable(sender)) camera->ModelToTrack = sender;
}

void WatchObject(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  Camera* camera = ContextCamera(context, instruction);
  if (!camera || !pSceneman) return;
  // The raw word is compared before it is resolved, because this mark is a direction and not an
  // object id.
  if (GetArgWord(instruction, 1) == kStraightAhead) {
    camera->nWatchedModel = kNone;
    return;
  }
  const std::int32_t id = GetObjectArg(context, instruction, 1, value);
  // The id must lie among the watchable objects, within the registered count and in a filled slot.
  // Unlike TrackObject, which keeps the old model, a failure here makes the camera watch nothing.
  const bool named = id >= 0 && id <= kLastWatchable && id <= pSceneman->nRegistered && pSceneman->GetModel(id);
  camera->nWatchedModel = named ? id : kNone;
}

void CycleWatchedA(Interactor*, const Instruction*, std::int16_t*, int) { CycleWatched(WatchCycleA); }

void CycleWatchedB(Interactor*, const Instruction*, std::int16_t*, int) { CycleWatched(WatchCycleB); }

// Offset, facing and position.

void SetCameraOffset(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  Camera* camera = OwnerCamera(context, instruction);
  Vec3 offset;
  // Three operands are taken as whole units here, whereas MoveCameraOffset reads them as tenths.
  if (camera && PresetOrVector(context, instruction, value, 1.0f, &offset)) OffsetOf(*camera) = offset;
}

void MoveCameraOffset(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  Camera* camera = OwnerCamera(context, instruction);
  Vec3 step;
  // The step is added to the present offset, so repeated firings add up: three integers of 5, 0, 0
  // move it by 0.5 each time.
  if (camera && PresetOrVector(context, instruction, value, 0.1f, &step)) OffsetOf(*camera) = OffsetOf(*camera) + step;
}

void TurnCamera(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  Camera* camera = OwnerCamera(context, instruction);
  CSurfaceMotion* motion = camera ? camera->GetMotion() : nullptr;
  Vec3 turn;
  if (!motion || !PresetOrVector(context, instruction, value, 0.01f, &turn)) return;
  // The turn is added to the facing in hundredths and the sum is brought back to length 1: facing
  // (1, 0, 0) with integers 0, 100, 0 becomes (1, 1, 0) and then about (0.71, 0.71, 0).
  motion->vFacing = motion->vFacing + turn;
  Vec3Normalize(motion->vFacing);
}

void SetCameraPreset(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  if (ArgCount(instruction) < 4) return;
  const auto n = static_cast<std::uint32_t>(GetIntArg(context, instruction, 1, value));
  if (!CheckPlanIndex(context, n, kCameraPresetCount, "camera preset")) return;
  // The vector is stored in tenths, so 25 becomes 2.5. The table is shared, so later uses of this
  // preset by any camera get the new vector.
  CameraPresets[n] = Vec3{static_cast<float>(GetIntArg(context, instruction, 2, value)),
                          static_cast<float>(GetIntArg(context, instruction, 3, value)),
                          static_cast<float>(GetIntArg(context, instruction, 4, value))} *
                     0.1f;
}

void OffsetFromPosition(Interactor*, const Instruction*, std::int16_t*, int) {
  Camera* camera = MainCamera();
  // A motion proves that there is a camera, which makes the dereference valid. The main camera is
  // used even when another object's interactor fires.
  if (CSurfaceMotion* motion = MotionOf(camera)) OffsetOf(*camera) = motion->vPosition;
}

void AimCameraAt(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  Camera* camera = OwnerCamera(context, instruction);
  CSurfaceMotion* motion = MotionOf(camera);
  if (!motion) return;
  const std::int16_t id = GetObjectArg(context, instruction, 1, value);
  CSurfaceMotion* target = MotionOf(prim::ModelById(id));
  if (!target) {
    // The no-object id is an accepted way to name nobody and leaves the aim alone. Any other id
    // without a motion is a plan error.
    if (id != kNoObject) ReportBadPlanWord(ContextPlan(context), static_cast<std::uint32_t>(id), "object id");
    return;
  }
  Vec3 direction = target->vPosition - motion->vPosition;
  // Normalized first so the facing has length 1 whatever the distance: a target 3 and 4 units away
  // along x and y gives (0.6, 0.8, 0).
  Vec3Normalize(direction);
  motion->vFacing = direction;
  // The unit direction times the frame time makes the speed equal to the frame time, independent
  // of how far away the target is.
  motion->vVelocity = direction * CurrentMotionTiming().fFrameTime;
}

void LeadTrackedModel(Interactor* context, const Instruction* instruction, std::int16_t*, int) {
  Camera* camera = OwnerCamera(context, instruction);
  CSurfaceMotion* motion = MotionOf(camera);
  const CSurfaceMotion* tracked = motion ? MotionOf(camera->GetModelToTrack()) : nullptr;
  // The camera is placed three velocity steps ahead of the model: at x = 10 with a velocity of 2
  // it goes to 16. A camera or tracked model without a motion leaves it where it is.
  if (tracked) motion->vPosition = tracked->vPosition + tracked->vVelocity * 3.0f;
}

void AddBungeeLength(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  // Adds to the present length, so a negative number shortens it; SetBungeeLength replaces the
  // length.
  if (Camera* camera = OwnerCamera(context, instruction)) camera->BungeeLength += Tenths(context, instruction, value);
}

void SetBungeeLength(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  if (Camera* camera = OwnerCamera(context, instruction)) camera->BungeeLength = Tenths(context, instruction, value);
}

// The tuning values every camera reads.

void SetTrackingHeight(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  // This value and those set by the next primitives are globals, so no owner camera is needed and
  // a change reaches every reader.
  TrackingHeight = Tenths(context, instruction, value);
}

void SetMinHeight(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  MinHeight = Tenths(context, instruction, value);
}

void SetLookHeight(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  LookHeight = Tenths(context, instruction, value);
}

void SetSteadyCamFactor(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  // Only the factor is stored here. The main camera's rings keep their length until
  // ApplySteadyCamFactor runs.
  SteadyCamBufferFactor = Tenths(context, instruction, value);
}

void SetScanningModes(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  // Any number other than 0 is stored as 1.
  ScanningModes = GetIntArg(context, instruction, 1, value) != 0 ? 1 : 0;
}

void SetSolarWindFactor(Interactor*, const Instruction* instruction, std::int16_t*, int) {
  const std::uint32_t word = GetArgWord(instruction, 1);
  // The argument already holds the bits of a real and is copied unconverted, unlike its
  // neighbours, which read tenths.
  std::memcpy(&SolarWindFactor, &word, sizeof SolarWindFactor);
}

void ApplySteadyCamFactor(Interactor*, const Instruction*, std::int16_t*, int) {
  Camera* camera = MainCamera();
  if (!camera) return;
  const float fps = pSceneman ? pSceneman->Timing.fFrameRate : kDefaultFramesPerSecond;
  // The position ring covers a larger share than the facing ring: at 18 frames a second and a
  // factor of 2 they get 18 and 14 entries.
  camera->ResizePositionBuffer(SteadyCamRingLength(fps, SteadyCamBufferFactor, 0.5f));
  camera->ResizeFacingBuffer(SteadyCamRingLength(fps, SteadyCamBufferFactor, 0.4f));
}

// The view mode and the shot camera.

void SetCameraViewMode(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  switch (ArgCount(instruction)) {
    // Without operands the owner camera itself goes to mode 1, with its reticle at 0.5 on both
    // axes.
    case 0:
      if (Camera* camera = OwnerCamera(context, instruction)) {
        camera->ReticlePos[0] = camera->ReticlePos[1] = 0.5f;
        camera->SetViewMode(1);
      }
      break;
    case 2: {
      // With two operands the mode goes to the named camera, which need not be the owner.
      CModel* model = prim::ModelById(GetObjectArg(context, instruction, 1, value));
      Camera* viewed = AsCamera(context, instruction, model);
      if (!viewed) return;
      const int mode = GetIntArg(context, instruction, 2, value);
      viewed->SetViewMode(mode);
      // Mode 0 on the named camera puts the reticle of the owner camera, not of the named one,
      // back to 0.5.
      if (mode == 0)
        if (Camera* camera = OwnerCamera(context, instruction)) camera->ReticlePos[0] = camera->ReticlePos[1] = 0.5f;
      break;
    }
    default:
      break;
  }
}

void SetShotCameraCaption(Interactor* context, const Instruction* instruction, std::int16_t*, int) {
  Camera* camera = OwnerCamera(context, instruction);
  if (!camera) return;
  // The count and the kind are tested before szText is read, as the argument may be a number.
  const bool text = instruction && instruction->nArgCount > 1 && instruction->aArgs[1].kind == PlanArg::Kind::Text;
  if (text && pHud) pHud->SetShotCameraText(instruction->aArgs[1].szText);
  // The view mode is set even when there was no text or no HUD to show it.
  camera->SetViewMode(0);
}

void HeadCameraFlagQuery(Interactor* context, const Instruction* instruction, std::int16_t* choice, int) {
  CModel* model = prim::ModelById(Sceneman::kHeadCamera);
  Camera* head = AsCamera(context, instruction, model);
  // The choice is written only when the head camera exists and the caller gave a place for it;
  // otherwise the earlier value stands.
  if (head && choice) *choice = head->ShotFlag ? 1 : 0;
}
