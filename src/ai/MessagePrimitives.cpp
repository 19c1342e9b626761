// MessagePrimitives.cpp: the message, control and match-state primitives.
#include "ai/MessagePrimitives.h"

#include <algorithm>

#include "ai/Interactor.h"
#include "ai/Plan.h"
#include "ai/PlanPrimitives.h"
#include "ai/PlanWords.h"
#include "input/InputControllers.h"
#include "input/KeyboardController.h"
#include "input/PhysicsTuning.h"
#include "net/NetGlobals.h"
#include "platform/crt.h"
#include "processes/CameraTracks.h"
#include "processes/PaletteAnim.h"
#include "processes/ProcessPools.h"
#include "world/Model.h"
#include "world/PlayerStats.h"
#include "world/Ratings.h"
#include "world/Sceneman.h"
#include "world/SurfaceMotion.h"
#include "world/Team.h"

// Primitives that plan instructions call to send messages, set up interactors and controllers,
// take over a peer's state and choose alternatives. Arguments come from the instruction, and for
// several of them the event value stands in when the word is absent. Messages go to one model or
// are broadcast by the scene, with the owner's id as sender. The network actions unpack one 32-bit
// value each and act only on an owner that is not controlled here. The random pick stamp and the
// count of clock disagreements are shared by all plans, so a firing in one plan affects the next
// in another.
std::uint32_t RandomPickStamp = 0;
int NetClockDisagreements = 0;

namespace {

constexpr int kStatDuration = 44;  // the Rok sends it in tenths of its hundreds
constexpr int kStatAttempts = 40;
constexpr int kRestartClock = 0;
constexpr int kStopClock = 7;
constexpr int kClockMessagesToAgree = 3;
constexpr float kMaxDamage = 100.0f;

CModel* OwnerOf(const Interactor* context) { return context ? context->pOwner : nullptr; }
// Gives kNoObject when there is no owner, and that then goes out as the sender of a message.
int OwnerId(const Interactor* context) {
  const CModel* owner = OwnerOf(context);
  return owner ? owner->GetID() : CModel::kNoObject;
}
CModel* ModelOf(int id) { return pSceneman ? pSceneman->GetModel(id) : nullptr; }

// Whether the instruction has argument n at all (a literal -1 reads like a missing word).
bool HasArg(const Instruction* instruction, int n) { return instruction && n < instruction->nArgCount; }

// Argument n as a message value: the event value when it is absent or _MESSAGE_DATA_.
int ValueArg(const Interactor* context, const Instruction* instruction, int n, int value) {
  return HasArg(instruction, n) ? GetIntArg(context, instruction, n, value) : value;
}

// The target of a message primitive: argument 1, the event value when it is absent.
bool IsBroadcast(const Instruction* instruction) { return GetArgWord(instruction, 1) == planword::kBroadcast; }
// Callers test IsBroadcast first, since the broadcast word stands for no single model. The result
// is null when the id has no model or there is no scene.
CModel* MessageTarget(const Interactor* context, const Instruction* instruction, int value) {
  if (!HasArg(instruction, 1)) return ModelOf(value);
  return ModelOf(GetObjectArg(context, instruction, 1, value));
}

// A peer's state is taken only on the copy it controls; here the owner must not be ours.
bool IsRemoteOwner(const Interactor* context) {
  const CModel* owner = OwnerOf(context);
  return owner && owner->GetControlMode() != CModel::kLocal;
}

// The depth of SendMessageNow calls running inside each other; a thrown plan error unwinds it too.
int SendDepth = 0;
// Counts one running send for as long as it lives. Copying is forbidden because a copy would lower
// the depth a second time.
struct NestedSend {
  NestedSend() { ++SendDepth; }
  ~NestedSend() { --SendDepth; }
  NestedSend(const NestedSend&) = delete;
  NestedSend& operator=(const NestedSend&) = delete;
};

}  // namespace

// Parameter functions.

void NameLocalInteractor(CModel* owner, const Instruction* instruction, Behavior*, Interactor* context) {
  const std::uint32_t word = GetArgWord(instruction, 1);
  // The owner's current plan comes first; the context's plan is used only when no owner is given.
  CPlanInstance* plan = owner ? owner->GetCurrentPlan() : ContextPlan(context);
  if (!plan || !context) return;
  // The compiler sizes the table, but the words may come from a file made elsewhere.
  if ((word & planword::kKindMask) != planword::kLocalInteractor || !plan->SetLocalInteractor(word & 0xFFFFu, context))
    ReportBadPlanWord(plan, word, "local interactor");
}

void SetInteractorArmed(CModel* owner, const Instruction* instruction, Behavior*, Interactor* context) {
  if (!instruction) return;
  // The count includes the function's own word, so 2 or less is the form with just a flag, meant
  // for the interactor being set up.
  if (instruction->nArgCount <= 2) {
    if (context) context->SetArmed(static_cast<std::int32_t>(GetArgWord(instruction, 1)));
    return;
  }
  const std::uint32_t word = GetArgWord(instruction, 1);
  const CPlanInstance* plan = owner ? owner->GetCurrentPlan() : ContextPlan(context);
  if (!plan || (word & planword::kKindMask) != planword::kLocalInteractor) return;
  // The table entry must have been filled before, as NameLocalInteractor does. An empty entry is
  // passed over without a plan error.
  if (Interactor* named = plan->GetLocalInteractor(word & 0xFFFFu))
    named->SetArmed(static_cast<std::int32_t>(GetArgWord(instruction, 2)));
}

// Actions.

void PostMessageTo(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  if (!pSceneman) return;
  const int kind = GetIntArg(context, instruction, 2, value);
  // A missing third argument passes the event value on, so a plan can forward what it received
  // without naming it.
  const int sent = ValueArg(context, instruction, 3, value);
  if (IsBroadcast(instruction)) {
    pSceneman->BroadcastMessage(kind, sent, OwnerId(context));
    return;
  }
  if (CModel* target = MessageTarget(context, instruction, value)) target->PostMessage(kind, sent, OwnerId(context), 0);
}

void SendMessageNow(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  if (!pSceneman) return;
  const int kind = GetIntArg(context, instruction, 2, value);
  const int sent = ValueArg(context, instruction, 3, value);
  if (IsBroadcast(instruction)) {
    // A broadcast takes the same path as in PostMessageTo; only a message to a single target is
    // handled inside this call.
    pSceneman->BroadcastMessage(kind, sent, OwnerId(context));
    return;
  }
  CModel* target = MessageTarget(context, instruction, value);
  if (!target) return;
  // Two plans that message each other at once would recurse without end.
  if (SendDepth >= kMaxMessageNesting) {
    ReportBadPlanWord(ContextPlan(context), static_cast<std::uint32_t>(kind), "message nested too deep, kind");
    return;
  }
  // Taken only after the limit test, so a refused send is not counted. It must live until
  // HandleEvent returns, because sends made by the target's handling have to see the raised depth.
  NestedSend nested;
  target->HandleEvent(kind, sent, -1, OwnerId(context), 0);
}

void MessageMainCamera(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CModel* camera = ModelOf(Sceneman::kMainCamera);
  if (!camera) return;
  const CModel* owner = OwnerOf(context);
  // In a network game a remotely controlled owner reaches this camera only if it is the dromer
  // steered here. The scene is known to exist at this point, since ModelOf found the camera.
  if (NetworkGameOn && owner && owner->GetID() != pSceneman->nControlledId &&
      owner->GetControlMode() != CModel::kLocal)
    return;
  camera->PostMessage3(GetIntArg(context, instruction, 1, value), ValueArg(context, instruction, 2, value),
                       OwnerId(context));
}

void SetLocalDromer(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  if (!pSceneman) return;
  const int ownerId = OwnerId(context);
  const int id = HasArg(instruction, 1) ? GetObjectArg(context, instruction, 1, value) : ownerId;
  CModel* model = ModelOf(id);
  if (!model) return;
  // Both the owner and the model to be steered must be under local control in a network game, or a
  // plan running on a peer's copy would change who the player here steers.
  if (NetworkGameOn) {
    const CModel* owner = OwnerOf(context);
    if (!owner || owner->GetControlMode() != CModel::kLocal || model->GetControlMode() != CModel::kLocal) return;
  }
  pSceneman->nControlledId = static_cast<std::int16_t>(id);
  // Both human slots get the same model, so they never differ after this action.
  pSceneman->apHumanDromers[0] = pSceneman->apHumanDromers[1] = model;
  // Set only when the owner hands the steering to a model other than itself.
  pSceneman->bSteeringAnother = ownerId != id ? 1 : 0;
}

void SetControllerTarget(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  // The cast also gives null for a missing context or owner, so past the test below the context
  // can be used without another check.
  auto* controller = dynamic_cast<CInputController*>(OwnerOf(context));
  if (!controller) {
    ReportBadPlanWord(ContextPlan(context), GetArgWord(instruction, 0), "action on an owner that is no input controller");
    return;
  }
  const int id = HasArg(instruction, 1) ? GetObjectArg(context, instruction, 1, value) : context->GetSenderId();
  // An id without a model leaves the controller on its present target.
  if (CModel* model = ModelOf(id)) controller->ControlledObject = model;
}

void RepeatHeldKey(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  // A missing model and a model that is no keyboard controller both end in the plan error below.
  auto* keyboard = dynamic_cast<CKeyboardController*>(ModelOf(GetObjectArg(context, instruction, 1, value)));
  if (!keyboard) {
    ReportBadPlanWord(ContextPlan(context), GetArgWord(instruction, 1), "keyboard controller");
    return;
  }
  keyboard->RepeatKey(GetIntArg(context, instruction, 2, value));
}

void StartPaletteAnimation(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CModel* owner = OwnerOf(context);
  CProcessPool* pool = ProcessPoolTable[CPaletteAnim::kType];
  if (!owner || !pool) return;
  CProcess* taken = pool->Acquire();
  auto* anim = dynamic_cast<CPaletteAnim*>(taken);
  // A process of another type goes straight back to the pool it came from, so the pool does not
  // lose it.
  if (!anim) {
    pool->Release(taken);
    return;
  }
  const CPlanInstance* plan = owner->GetCurrentPlan();
  anim->Init(owner, plan ? plan->pCurrentBehavior : nullptr);
  std::uint32_t words[4];
  // Arguments 1 to 4 are read in the order Start takes them.
  for (int i = 0; i < 4; ++i) words[i] = static_cast<std::uint32_t>(GetIntArg(context, instruction, i + 1, value));
  // Start decides whether the words describe an effect. Only then is the process attached;
  // otherwise it is released, as nothing else would hold it.
  if (anim->Start(words[0], words[1], words[2], words[3]))
    anim->Attach();
  else
    anim->Release();
}

void ApplyNetStatistics(Interactor* context, const Instruction*, std::int16_t*, int value) {
  if (!pSceneman || !IsRemoteOwner(context)) return;
  // Bit 30 is the side, bits 28-29 the roster place, bits 16-23 the attempts and the low 16 bits
  // the duration in hundreds. So 0x5003000A means side 1, roster place 1, 3 attempts and a
  // duration of 1000.
  const auto w = static_cast<std::uint32_t>(value);
  const int side = static_cast<int>(w >> 30 & 1u);
  const int roster = static_cast<int>(w >> 28 & 3u);
  const float duration = static_cast<float>((w & 0xFFFFu) * 100u);
  const float attempts = static_cast<float>(w >> 16 & 0xFFu);
  CTeam* team = side ? pSceneman->pAwayTeam.get() : pSceneman->pHomeTeam.get();
  if (!team) return;
  CPlayerStats* stats = nullptr;
  // A player on the ice keeps his figures in the live model, one off it in the team's roster
  // entry. Writing to the wrong one would leave the figures in use unchanged.
  const int position = team->OnIcePosition(roster);
  if (position == CTeam::kOffIce) {
    stats = &team->aStats[roster];
  } else {
    const CModel* live = ModelOf(side + 2 * position);  // the side's striker, or its defender
    stats = live ? live->GetStats() : nullptr;
  }
  if (!stats) return;
  stats->Set(kStatDuration, duration);
  stats->Set(kStatAttempts, attempts);
}

void ApplyNetClock(Interactor* context, const Instruction*, std::int16_t*, int value) {
  if (!pSceneman || !IsRemoteOwner(context)) return;
  SceneTiming& t = pSceneman->Timing;
  const auto w = static_cast<std::uint32_t>(value);
  // Three messages in a row must disagree before the local clock follows: one late packet does not
  // stop or start it.
  if (t.nRunning != -1) {
    const std::int32_t theirs = (w & 0x80000000u) ? 1 : 0;
    if (t.nRunning == theirs) {
      // One agreeing message clears the count, so two disagreements, an agreement and another
      // disagreement leave it at 1 and change nothing.
      NetClockDisagreements = 0;
    } else if (++NetClockDisagreements >= kClockMessagesToAgree) {
      NetClockDisagreements = 0;
      // The local models are told of the change as well, by the restart or stop message, before
      // the flag follows the peer.
      pSceneman->BroadcastMessage(theirs ? kRestartClock : kStopClock, 0, OwnerId(context));
      t.nRunning = theirs;
    }
  }
  // Bits 16-30 carry the elapsed time in hundreds: 50 puts the period start 5000 before
  // uFrozenTime. The mask keeps out bit 31, the running flag.
  t.uPeriodStart = t.uFrozenTime - (w >> 16 & 0x7FFFu) * 100u;
  // Blue is in bits 0-7 and red in bits 8-15, so 0x0503 is blue 3, red 5. Scores follow each
  // accepted message without waiting for three.
  pSceneman->SetBlueScore(static_cast<int>(w & 0xFFu));
  pSceneman->SetRedScore(static_cast<int>(w >> 8 & 0xFFu));
}

void ApplyNetDamage(Interactor* context, const Instruction*, std::int16_t*, int value) {
  // A true answer also means that the owner exists, which the next line relies on. Only the low
  // byte counts, and a byte of 200 is stored as 100.
  if (!IsRemoteOwner(context)) return;
  CRatings* ratings = OwnerOf(context)->GetRatings();
  // The peer sends a byte; Damage never leaves its range.
  if (ratings) ratings->Set(id_RAT_Damage, std::min(static_cast<float>(value & 0xFF), kMaxDamage));
}

void NoAction(Interactor*, const Instruction*, std::int16_t*, int) {}

// Deciders.

void LostMatchQuery(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  if (!choice) return;
  // A negative LastScorer means no winner is known. Otherwise it is compared with the low bit of
  // the owner's id: owner 3 with LastScorer 0 gives 1.
  if (LastScorer < 0) {
    *choice = 0;
    return;
  }
  *choice = (OwnerId(context) & 1) != LastScorer ? 1 : 0;
}

void RandomAlternative(Interactor*, const Instruction* instruction, std::int16_t* choice, int) {
  if (!choice || !instruction || !pSceneman) return;
  // Index of the last alternative, counted from 0 without the primitive's own word. Five words
  // give 4 alternatives and last = 3; the draw then yields 0, 1 or 2, for example 16384 * 3 /
  // 32768 = 1.
  const int last = instruction->nArgCount - 2;
  if (last < 0) return;
  const std::uint32_t now = pSceneman->Timing.uNow;
  // The unsigned difference stays right when the clock wraps. As the stamp starts at 0, the last
  // alternative is also the answer during the first 15 seconds of the world clock.
  if (now - RandomPickStamp < kRandomPickMs) {
    *choice = static_cast<std::int16_t>(last);
    return;
  }
  *choice = static_cast<std::int16_t>(crt::rand() * last / 32768);
  // Only a random pick renews the stamp, so repeated questions do not prolong the wait.
  RandomPickStamp = now;
}

void ImpactViewOffQuery(Interactor*, const Instruction*, std::int16_t* choice, int) {
  if (choice) *choice = PhysicsTuning.ImpactView == 0 ? 1 : 0;
}

void ScanningOffQuery(Interactor*, const Instruction*, std::int16_t* choice, int) {
  if (choice) *choice = ScanningModes == 0 ? 1 : 0;
}

void SpeedBoostQuery(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  if (!choice) return;
  CModel* owner = OwnerOf(context);
  // The margin above 1 keeps a normal factor with a rounding error from counting as a boost. An
  // owner without motion gives 0.
  const CSurfaceMotion* motion = owner ? owner->GetMotion() : nullptr;
  *choice = motion && motion->fSpeedFactor > 1.0001f ? 1 : 0;
}
