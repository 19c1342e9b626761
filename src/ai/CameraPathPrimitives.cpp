// CameraPathPrimitives.cpp: the camera path, HUD text and other primitives.
#include "ai/CameraPathPrimitives.h"

#include <cmath>
#include <cstring>

#include "ai/Behavior.h"
#include "ai/Interactor.h"
#include "ai/Plan.h"
#include "ai/PlanPrimitives.h"
#include "ai/PlanWords.h"
#include "ai/PrimitiveShared.h"
#include "input/PhysicsTuning.h"
#include "processes/CameraTracks.h"
#include "world/Camera.h"
#include "world/MatchHooks.h"
#include "world/Model.h"
#include "world/Sceneman.h"
#include "world/SurfaceMotion.h"
#include "world/Team.h"

namespace {

constexpr int kInfoTime = 1500;  // ms
constexpr int kEarlyEndFlag = 7;

CModel* Owner(const Interactor* context) { return context ? context->GetOwner() : nullptr; }
// Counts the operands alone: nArgCount includes argument 0, so a stored count of 5 is 4 here.
// Without an instruction it is 0.
int ArgCount(const Instruction* instruction) { return instruction ? instruction->nArgCount - 1 : 0; }
void PlanError(const Interactor* context, const Instruction* instruction, const char* what) {
  ReportBadPlanWord(ContextPlan(context), GetArgWord(instruction, 0), what);
}

// Copies the bits instead of converting the number: 0x3F800000 becomes 1.0. The copy avoids
// reading an integer through a float pointer, which the language does not allow.
float BitsAsReal(std::uint32_t word) {
  float f;
  std::memcpy(&f, &word, sizeof f);
  return f;
}

// Null at any step, whether model, plan or behaviour, gives null, so callers need a single test.
Behavior* CurrentBehavior(const CModel* model) {
  const CPlanInstance* plan = model ? model->GetCurrentPlan() : nullptr;
  return plan ? plan->pCurrentBehavior : nullptr;
}

// The camera track that is the first child of the model's current behaviour; a first child of another
// kind is a plan error.
CTrackTraj* FirstChildTrack(const Interactor* context, const Instruction* instruction, const CModel* model) {
  Behavior* behavior = CurrentBehavior(model);
  CProcess* child = behavior ? behavior->apChildren[0] : nullptr;
  // A cast of null is null, so a model without a behaviour or with an empty first slot is reported
  // just like a child of the wrong class.
  auto* track = dynamic_cast<CTrackTraj*>(child);
  if (!track) PlanError(context, instruction, "primitive needs a camera track, slot");
  return track;
}

// The lowest bit of an object id tells the side: 0 and 2 give kind 1, 1 and 3 give kind 2.
int KindOfSide(int id) { return (id & 1) == 0 ? 1 : 2; }

void QueuePrefixed(const char* prefix, int n, int kind) {
  // The hook is optional and the text is dropped without it. A null name is passed on as an empty
  // prefix.
  if (MatchHooks.QueueInfoBarPrefixed) MatchHooks.QueueInfoBarPrefixed(prefix ? prefix : "", n, kind, kInfoTime);
}

}  // namespace

void SetCameraWave(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  if (GetIntArg(context, instruction, 1, value) == 0) return;
  CTrackTraj* track = FirstChildTrack(context, instruction, Owner(context));
  if (!track) return;
  track->SetWave();
  // The wave is already set at this point; the position is an extra that only the form with four
  // operands carries.
  if (ArgCount(instruction) != 4) return;
  CModel* main = prim::ModelById(Sceneman::kMainCamera);
  // The main camera is moved here even when the wave went to another owner's track, so it is
  // looked up separately and may be missing.
  if (!main || !main->GetMotion()) return;
  main->GetMotion()->vPosition = Vec3{static_cast<float>(GetArgWord(instruction, 2)),
                                      static_cast<float>(GetArgWord(instruction, 3)),
                                      static_cast<float>(GetArgWord(instruction, 4))};
}

void SetCameraPath(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CModel* main = prim::ModelById(Sceneman::kMainCamera);
  if (!main) return;
  // The track is taken from the main camera's current behaviour, whoever owns the firing
  // interactor. The context serves the arguments and the error report.
  CTrackTraj* track = FirstChildTrack(context, instruction, main);
  if (!track) return;
  if (ArgCount(instruction) != 2) {
    track->SetEllipse();
  } else if (GetIntArg(context, instruction, 1, value) != 0) {
    track->SetWave();
  } else {
    // Only the two-operand form with a zero first operand gets here; the second operand is then
    // read as a real and used as the inset.
    track->SetInsetEllipse(0.0f, GetRealArg(context, instruction, 2));
  }
}

void ClearWatchedModel2(Interactor* context, const Instruction* instruction, std::int16_t*, int) {
  CModel* owner = Owner(context);
  auto* camera = dynamic_cast<Camera*>(owner);
  if (!camera) {
    // A missing owner is passed over in silence; only an owner that is not a camera is a plan
    // error.
    if (owner) PlanError(context, instruction, "primitive needs a camera, slot");
    return;
  }
  camera->SetWatchedModel2(nullptr);
}

void ClearBehaviorAnimations(Interactor* context, const Instruction*, std::int16_t*, int) {
  Behavior* behavior = CurrentBehavior(Owner(context));
  if (!behavior) return;
  // -1 stands for no animation. The base is cleared along with it, while the play values and modes
  // stay as they were.
  behavior->nAnimation = -1;
  behavior->nBaseAnimation = -1;
}

void SetMaxSpeedTuning(Interactor* context, const Instruction* instruction, std::int16_t*, int) {
  const std::uint32_t word = GetArgWord(instruction, 1);
  const float f = BitsAsReal(word);
  // Every glide multiplies its top speed by it.
  if (!std::isfinite(f)) {
    ReportBadPlanWord(ContextPlan(context), word, "maximum speed");
    return;
  }
  PhysicsTuning.MaxSpeed = f;
}

void ShowScoreText(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  if (!pSceneman) return;
  const bool blue = GetIntArg(context, instruction, 1, value) != 0;
  if (blue)
    pSceneman->AddBlueScore();
  else
    pSceneman->AddRedScore();
  // The score has been counted before the hook is tried, so a match without a score text still
  // keeps the right score.
  if (MatchHooks.SetScoreText) MatchHooks.SetScoreText(blue ? kBlueSide : kRedSide);
}

void SetEndFlag7(Interactor*, const Instruction*, std::int16_t*, int) {
  if (pSceneman) pSceneman->SetEndFlag(kEarlyEndFlag, 1);
}

void SetLocalReal(Interactor* context, const Instruction* instruction, std::int16_t*, int) {
  CPlanInstance* plan = ContextPlan(context);
  if (!plan) return;
  // Only the low 16 bits select the slot, so 65537 means index 1. The bound is then checked
  // against this plan's own reals before writing.
  const std::uint32_t index = GetArgWord(instruction, 1) & 0xFFFFu;
  if (!CheckPlanIndex(context, index, static_cast<std::uint32_t>(plan->afLocalReals.size()), "local real")) return;
  plan->afLocalReals[index] = BitsAsReal(GetArgWord(instruction, 2));
}

void ShowInfoText(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  // All three hooks must be present, as the text's number has to be checked and its value read
  // before it can be queued.
  if (ArgCount(instruction) != 1 || !MatchHooks.InfoBarMessageCount || !MatchHooks.InfoBarMessageValue ||
      !MatchHooks.QueueInfoBarMessage)
    return;
  const int n = GetIntArg(context, instruction, 1, value);
  // A number outside the list has no value to read.
  if (n < 0 || n >= MatchHooks.InfoBarMessageCount()) return;
  MatchHooks.QueueInfoBarMessage(n, MatchHooks.InfoBarMessageValue(n), kInfoTime);
}

void ShowNamedText(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  const std::int16_t id = GetObjectArg(context, instruction, 1, value);
  // The no-object id is sorted out before the lookup, and an id without a model also ends the call
  // quietly.
  CModel* model = id == kNoObject ? nullptr : prim::ModelById(id);
  if (!model) return;
  // The side comes from the parity of the named model's id, not from the owner of the interactor.
  QueuePrefixed(model->pName, GetIntArg(context, instruction, 2, value), KindOfSide(id));
}

void ShowTeamText(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CModel* owner = Owner(context);
  if (ArgCount(instruction) != 1 || !owner || !pSceneman) return;
  const int id = owner->GetID();
  // The same parity rule as KindOfSide picks the team, so the name and the kind queued below
  // agree: owner 2 gives the home team and kind 1.
  const CTeam* team = (id & 1) == 0 ? pSceneman->pHomeTeam.get() : pSceneman->pAwayTeam.get();
  if (!team) return;
  QueuePrefixed(team->szName, GetIntArg(context, instruction, 1, value), KindOfSide(id));
}
