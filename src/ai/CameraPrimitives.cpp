// CameraPrimitives.cpp: the plan primitives that choose what a camera follows and watches.
#include "ai/CameraPrimitives.h"

#include "ai/Interactor.h"
#include "ai/PlanPrimitives.h"
#include "ai/PlanWords.h"
#include "world/Camera.h"
#include "world/Sceneman.h"

namespace {

constexpr std::uint32_t kStraightAhead = planword::kStraightAhead;
constexpr std::int32_t kNone = -1;
constexpr std::int32_t kLastWatchable = 8;  // the dromers, the Rok and the goals

Camera* MainCamera() {
  return pSceneman ? dynamic_cast<Camera*>(pSceneman->GetModel(Sceneman::kMainCamera)) : nullptr;
}

// The camera a primitive acts on: the firing interactor's owner, or the main camera outside a firing.
Camera* ContextCamera(const Interactor* context) {
  if (context) return dynamic_cast<Camera*>(context->pOwner);
  return MainCamera();
}

}  // namespace

void TrackObject(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  Camera* camera = MainCamera();
  if (!camera) return;
  const std::int16_t id = GetObjectArg(context, instruction, 1, value);
  camera->ModelToTrack = id;
  if (id >= 0 && id < 6) {
    // Following a dromer makes it the one the local player steers.
    pSceneman->nControlledId = id;
    pSceneman->apHumanDromers[0] = pSceneman->apHumanDromers[1] = pSceneman->GetModel(id);
  }
}

void WatchObject(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  Camera* camera = ContextCamera(context);
  if (!camera || !pSceneman) return;
  if (GetArgWord(instruction, 1) == kStraightAhead) {
    camera->nWatchedModel = kNone;
    return;
  }
  const std::int32_t id = GetObjectArg(context, instruction, 1, value);
  const bool named = id >= 0 && id <= kLastWatchable && id <= pSceneman->nRegistered && pSceneman->GetModel(id);
  camera->nWatchedModel = named ? id : kNone;
}
