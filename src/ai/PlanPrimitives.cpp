// PlanPrimitives.cpp: the three primitive tables laid out by slot, their dispatch, the argument rules
// and the animation lists.
#include "ai/PlanPrimitives.h"

#include <cstring>

#include "ai/ArenaPrimitives.h"
#include "ai/CameraPathPrimitives.h"
#include "ai/CameraPrimitives.h"
#include "ai/ChanceDeciders.h"
#include "ai/CollisionVolumeDeciders.h"
#include "ai/ControlDeciders.h"
#include "ai/DamagePrimitives.h"
#include "ai/HitPrimitives.h"
#include "ai/HitStrengthDeciders.h"
#include "ai/InteractorPools.h"
#include "ai/MatchStateDeciders.h"
#include "ai/MessagePrimitives.h"
#include "ai/MotionPrimitives.h"
#include "ai/PassingDeciders.h"
#include "ai/PeekPrimitive.h"
#include "ai/Plan.h"
#include "ai/PossessionDeciders.h"
#include "ai/ProcessPrimitives.h"
#include "ai/RokPrimitives.h"
#include "ai/ShootingActions.h"
#include "ai/SoundAnimPrimitives.h"
#include "ai/SubstitutionPrimitives.h"
#include "ai/TacticDeciders.h"
#include "core/BufFile.h"
#include "core/GameApp.h"
#include "core/RefString.h"
#include "world/AnimLibrary.h"
#include "world/Model.h"

// Turns the numbers written in a plan into calls of C++ functions, and the words of an instruction
// into values. InitPlanPrimitives copies the constant lists below into the three global tables;
// until then their entries are null and calls are refused. CallPlanAction, CallPlanParam and
// CallPlanDecider check an id against its own table and hand one slot number to CallPrimitive,
// which finds the table and makes the call. A primitive reads its arguments back through
// GetArgWord and the typed readers built on it, which reach local reals and local interactors
// through the plan of the context's owner. ReadAnimationLists, the last step of set-up, fills the
// hit animation arrays.
PlanAction PlanActionTable[kPlanActions] = {};
PlanParam PlanParamTable[kPlanParams] = {};
PlanDecider PlanDeciderTable[kPlanDeciders] = {};

namespace {

// What set-up stores in the tables, one line a slot; an entry not yet written is null and refused.
// The empty action ids stay null for good.
const PlanAction kActionEntries[kPlanActions] = {
    AttachToColObj,  // 0
    DetachFromHolder,  // 1
    nullptr,  // 2: no action
    ShootAtGoal,  // 3
    PassToReceiver,  // 4
    PostMessageTo,  // 5
    SpeedBurst,  // 6
    PlaySoundNumber,  // 7
    NoAction,  // 8
    AddStatEvent,  // 9
    StampStatOnce,  // 10
    StampStat,  // 11
    PlaySoundGroup,  // 12
    PlaySoundGroupIfOn,  // 13
    nullptr,  // 14: no action
    nullptr,  // 15: no action
    OpenAnimationPeek,  // 16
    ChargeOpponent,  // 17
    Teleport,  // 18
    Launch,  // 19
    TrackObject,  // 20
    TrackLocalDromer,  // 21
    SetCameraOffset,  // 22
    MoveCameraOffset,  // 23
    CycleWatchedB,  // 24
    WatchObject,  // 25
    CycleWatchedA,  // 26
    SetCameraWave,  // 27
    SetCameraPath,  // 28
    SetFriction,  // 29
    PlayAnimation,  // 30
    RestartBehaviorAnimation,  // 31
    SetPartAnimation,  // 32
    SetAnimationState,  // 33
    PullTwoToOwner,  // 34
    ClearAttractRange,  // 35
    SetAnimationEndMessage,  // 36
    LeapToward,  // 37
    ThrowForward,  // 38
    SetAnimationSpeed,  // 39
    ScaleAnimationSpeed,  // 40
    ApplySteadyCamFactor,  // 41
    AttractToOpponent,  // 42
    StopThrust,  // 43
    nullptr,  // 44: no action
    OffsetFromPosition,  // 45
    HopSideways,  // 46
    AimCameraAt,  // 47
    SetCameraViewMode,  // 48
    SetShotCameraCaption,  // 49
    LeadTrackedModel,  // 50
    PlaySoundIfOn,  // 51
    AddBungeeLength,  // 52
    SetCameraPreset,  // 53
    SetBungeeLength,  // 54
    PlaySoundAt,  // 55
    TurnCamera,  // 56
    SetTrackingHeight,  // 57
    SetMinHeight,  // 58
    SetLookHeight,  // 59
    SetSteadyCamFactor,  // 60
    SetScanningModes,  // 61
    SetSolarWindFactor,  // 62
    StartPaletteAnimation,  // 63
    RepeatHeldKey,  // 64
    SetGravity,  // 65
    Knock,  // 66
    TurnstileHit,  // 67
    DromerCollision,  // 68
    NoAction,  // 69
    SetLocalReal,  // 70
    SetColObjRadiusByRating,  // 71
    SetBodyChecks,  // 72
    ChargeMultiplier,  // 73
    SetRokSide,  // 74
    ApplyDamage,  // 75
    HurdleHit,  // 76
    SetPitch,  // 77
    ObjectHit,  // 78
    RetargetSeek,  // 79
    AttractToSeekTarget,  // 80
    PutOnRamp,  // 81
    LightRandomizer,  // 82
    SetImmunity,  // 83
    SpeedBurstByRating,  // 84
    SetAnimRateByDamage,  // 85
    ScaleOpponentSpeed,  // 86
    SetControllerTarget,  // 87
    NoAction,  // 88
    ShowScoreText,  // 89
    SwapThroughRandomizer,  // 90
    AdjustRating,  // 91
    AddRandomizerCharge,  // 92
    SendMessageNow,  // 93
    FountainAtSender,  // 94
    SetShotMeterSwitch,  // 95
    PlaceAhead,  // 96
    DropHeldObjects,  // 97
    SetLastHitter,  // 98
    ScaleOwnSpeed,  // 99
    FountainBackFromSender,  // 100
    FountainAlongSender,  // 101
    BurstAtSender,  // 102
    SetPlanWord,  // 103
    SpinAway,  // 104
    ReleaseRok,  // 105
    NoAction,  // 106
    RestoreHeldLook,  // 107
    SetKnocker,  // 108
    AnimationMessageFlag,  // 109
    ClearWatchedModel2,  // 110
    ImmuneFlag,  // 111
    ShowInfoText,  // 112
    Bounce,  // 113
    SplitDromer,  // 114
    CreditKnock,  // 115
    SetCreditedId,  // 116
    PendingSubstitute,  // 117
    Substitute,  // 118
    ShowNamedText,  // 119
    NoAction,  // 120
    nullptr,  // 121: no action
    ShowTeamText,  // 122
    ClearBehaviorAnimations,  // 123
    MessageMainCamera,  // 124
    TrackSender,  // 125
    SetLocalDromer,  // 126
    SmallFountainAtOwner,  // 127
    FountainAtOwner,  // 128
    SetMaxSpeedTuning,  // 129
    SetEndFlag7,  // 130
    NoAction,  // 131
    NoAction,  // 132
    PushTowardCentre,  // 133
    SetRootMotionFlag,  // 134
    ReboundDown,  // 135
    ApplyNetStatistics,  // 136
    ApplyNetClock,  // 137
    ApplyNetDamage,  // 138
    SendShotInput,  // 139
};

// The position in the list is the id a plan uses and the number in the margin is the slot, so
// position 1 is parameter function 1 and slot 141.
const PlanParam kParamEntries[kPlanParams] = {
    NameLocalInteractor,  // 140 (parameter function 0)
    SetInteractorArmed,  // 141 (parameter function 1)
};

// The position is the decider's id, and 144 plus the position is its slot: the last line is id
// 138, slot 282. A line put in or taken out shifts the ids after it without a compile error as
// long as the list still fits the array; a short list just ends in null entries. Some functions,
// such as Substitute and ImmuneFlag, stand in the action list as well, which works because both
// kinds are called with the same four arguments.
const PlanDecider kDeciderEntries[kPlanDeciders] = {
    CanStealRok,  // 144 (decider 0)
    LostMatchQuery,  // 145 (decider 1)
    ShouldPassAhead,  // 146 (decider 2)
    IsOwnerClimbing,  // 147 (decider 3)
    WhichQuadrant,  // 148 (decider 4)
    ChooseAtRandom,  // 149 (decider 5)
    WhoSentIt,  // 150 (decider 6)
    IsOwnerBackOrGoalie,  // 151 (decider 7)
    ChooseByValue,  // 152 (decider 8)
    IsRokInAttackHalf,  // 153 (decider 9)
    IsOwnerNotPlayerDromer,  // 154 (decider 10)
    IsPartnerComputer,  // 155 (decider 11)
    IsRokWithLocalDromer,  // 156 (decider 12)
    IsPartnerAheadOfLocal,  // 157 (decider 13)
    DoesOwnerHoldRok,  // 158 (decider 14)
    OwnerRokSituation,  // 159 (decider 15)
    IsModelBMoving,  // 160 (decider 16)
    CheckTargetQuery,  // 161 (decider 17)
    RokFreeOrOpponentQuery,  // 162 (decider 18)
    RandomAlternative,  // 163 (decider 19)
    ImpactViewOffQuery,  // 164 (decider 20)
    PassLaneCoveredQuery,  // 165 (decider 21)
    RokChaserQuery,  // 166 (decider 22)
    MarkTargetQuery,  // 167 (decider 23)
    LocalPassHintQuery,  // 168 (decider 24)
    LocalHoldsRokQuery,  // 169 (decider 25)
    NoChoice,  // 170 (decider 26)
    TrailingInLaneQuery,  // 171 (decider 27)
    SpeedBoostQuery,  // 172 (decider 28)
    WhoHoldsRok,  // 173 (decider 29)
    IsRokWithLocalDromer,  // 174 (decider 30)
    WhichSideHoldsRok,  // 175 (decider 31)
    IsRokAttached,  // 176 (decider 32)
    WhichDromerIsOwner,  // 177 (decider 33)
    ChooseByValue,  // 178 (decider 34)
    SeekPassReceiver,  // 179 (decider 35)
    AreFieldDromersOnSpots,  // 180 (decider 36)
    ChooseByShotMeter,  // 181 (decider 37)
    ScanningOffQuery,  // 182 (decider 38)
    ChooseByValueBits0,  // 183 (decider 39)
    ChooseByValueBits4,  // 184 (decider 40)
    ChooseByValueBits16,  // 185 (decider 41)
    ChooseByValuePair,  // 186 (decider 42)
    IsLocalDromerNotTurning,  // 187 (decider 43)
    IsPassingClose,  // 188 (decider 44)
    BreakFreeFromHolder,  // 189 (decider 45)
    CheckColObjs,  // 190 (decider 46)
    MultiplierAgainstGoal,  // 191 (decider 47)
    IsModelBSlow,  // 192 (decider 48)
    IsPartnerOpen,  // 193 (decider 49)
    CanPassTo,  // 194 (decider 50)
    NearestOpponentQuery,  // 195 (decider 51)
    HitStrength,  // 196 (decider 52)
    IsDucking,  // 197 (decider 53)
    RokStatus,  // 198 (decider 54)
    IsRokNeutral,  // 199 (decider 55)
    HolderThreatQuery,  // 200 (decider 56)
    IsPartnerNearerRok,  // 201 (decider 57)
    SoundStateQuery,  // 202 (decider 58)
    IsBodyContact,  // 203 (decider 59)
    IsRokHeldBy,  // 204 (decider 60)
    IsSlabContact,  // 205 (decider 61)
    IsWideCylinderContact,  // 206 (decider 62)
    GoalFrameContact,  // 207 (decider 63)
    IsCylinderContact,  // 208 (decider 64)
    MultiplierForHolder,  // 209 (decider 65)
    HitKind,  // 210 (decider 66)
    ShouldPass,  // 211 (decider 67)
    WhichFreeRokJob,  // 212 (decider 68)
    IsMultiplierEnough,  // 213 (decider 69)
    ChooseFightMove,  // 214 (decider 70)
    ChooseOffWingJob,  // 215 (decider 71)
    ChooseBySpeed,  // 216 (decider 72)
    ChooseHalfpipeTrick,  // 217 (decider 73)
    UsesTurnstiles,  // 218 (decider 74)
    AlwaysZero,  // 219 (decider 75)
    AlwaysZero,  // 220 (decider 76)
    AlwaysZero,  // 221 (decider 77)
    ShouldShoot,  // 222 (decider 78)
    AlwaysZero,  // 223 (decider 79)
    ShouldAttackOpponent,  // 224 (decider 80)
    PickGreenRandomizer,  // 225 (decider 81)
    IsScoreClose,  // 226 (decider 82)
    IsRatingTen,  // 227 (decider 83)
    IsSideTrailingBy5,  // 228 (decider 84)
    WhichCatalogueTeam,  // 229 (decider 85)
    IsNearMine,  // 230 (decider 86)
    IsOwnerCarrying,  // 231 (decider 87)
    ChooseByRating,  // 232 (decider 88)
    IsWithinRange,  // 233 (decider 89)
    IsSequenceOpen,  // 234 (decider 90)
    IsOwnerAway,  // 235 (decider 91)
    DoesOwnerSideLead,  // 236 (decider 92)
    IsTargetFree,  // 237 (decider 93)
    SafestArmory,  // 238 (decider 94)
    IsNearPickup,  // 239 (decider 95)
    WhoKnockedOwner,  // 240 (decider 96)
    AnimationMessageFlag,  // 241 (decider 97)
    ImmuneFlag,  // 242 (decider 98)
    IsOwnerHeldBy,  // 243 (decider 99)
    HitReaction,  // 244 (decider 100)
    WhoIsNearestRok,  // 245 (decider 101)
    IsRokClaimed,  // 246 (decider 102)
    IsAwaySide,  // 247 (decider 103)
    CanReachRok,  // 248 (decider 104)
    IsTargetUp,  // 249 (decider 105)
    IsPartnerComputerAndUp,  // 250 (decider 106)
    PendingSubstitute,  // 251 (decider 107)
    HasPendingSubstitute,  // 252 (decider 108)
    IsPartnerReadyToSwap,  // 253 (decider 109)
    Substitute,  // 254 (decider 110)
    IsPartnerFit,  // 255 (decider 111)
    CanPartnerSendIn,  // 256 (decider 112)
    ChooseSubstitute,  // 257 (decider 113)
    AlwaysOne,  // 258 (decider 114)
    LimboPoleCheck,  // 259 (decider 115)
    IsSenderFreeForRok,  // 260 (decider 116)
    HasImmunity,  // 261 (decider 117)
    DidPossessionChange,  // 262 (decider 118)
    WhichTeamCheck,  // 263 (decider 119)
    OpponentCloseQuery,  // 264 (decider 120)
    DoesRokSlip,  // 265 (decider 121)
    WhichGoalColObjHit,  // 266 (decider 122)
    IsPartnerOutOfReach,  // 267 (decider 123)
    OpponentInFrontQuery,  // 268 (decider 124)
    HasNoBodyChecks,  // 269 (decider 125)
    WhichTeamKnockedOut,  // 270 (decider 126)
    WhichTeamDown,  // 271 (decider 127)
    IsOwnTeamDown,  // 272 (decider 128)
    WhichSideWins,  // 273 (decider 129)
    WhoHoldsRokByRole,  // 274 (decider 130)
    NoChoice,  // 275 (decider 131)
    NoChoice,  // 276 (decider 132)
    IsGoalThreatened,  // 277 (decider 133)
    NearestMultiplier,  // 278 (decider 134)
    RokNearerGoalPointQuery,  // 279 (decider 135)
    PassTargetQuery,  // 280 (decider 136)
    HeadCameraFlagQuery,  // 281 (decider 137)
    IsHolderAttackingOwner,  // 282 (decider 138)
};

}  // namespace

// Dispatch.

bool IsEmptyActionId(std::uint32_t id) { return id == 2 || id == 14 || id == 15 || id == 44 || id == 121; }

// The slot is unsigned, so a negative number converted on the way in becomes a very large one and
// falls through to None.
PrimitiveSlot PrimitiveSlotOf(std::uint32_t slot) {
  if (slot < static_cast<std::uint32_t>(kPlanActions)) return {PrimitiveKind::Action, static_cast<int>(slot)};
  // Slots 140 and 141 give index 0 and 1. Slots 142 and 143 fail this test and the next one, so
  // they end as None.
  if (slot >= static_cast<std::uint32_t>(kParamSlotBase) && slot < static_cast<std::uint32_t>(kParamSlotBase + kPlanParams))
    return {PrimitiveKind::Param, static_cast<int>(slot) - kParamSlotBase};
  // Slot 144 gives index 0 and slot 282 gives index 138; 283 is the first number past the end.
  if (slot >= static_cast<std::uint32_t>(kDeciderSlotBase) && slot < static_cast<std::uint32_t>(kPrimitiveSlots))
    return {PrimitiveKind::Decider, static_cast<int>(slot) - kDeciderSlotBase};
  // The default value is kind None with index -1, so the kind must be looked at before the index
  // is used on a table.
  return {};
}

// The result tells only whether an entry was called. What a decider chose does not come back
// through it; the choice pointer is handed on for that.
bool CallPrimitive(std::uint32_t slot, const PrimitiveCall& call) {
  const PrimitiveSlot at = PrimitiveSlotOf(slot);
  switch (at.kind) {
    case PrimitiveKind::Action:
      // An empty id stays refused even if something was stored there.
      if (IsEmptyActionId(slot) || !PlanActionTable[at.index]) return false;
      // The index was bounded by PrimitiveSlotOf, so the table needs no second range check here,
      // only the null test above.
      PlanActionTable[at.index](call.context, call.instruction, call.choice, call.value);
      return true;
    case PrimitiveKind::Param:
      if (!PlanParamTable[at.index]) return false;
      // A parameter function takes the owner first and the context last, unlike the other two
      // kinds. The call's choice and value are not passed on.
      PlanParamTable[at.index](call.owner, call.instruction, call.behavior, call.context);
      return true;
    case PrimitiveKind::Decider:
      if (!PlanDeciderTable[at.index]) return false;
      PlanDeciderTable[at.index](call.context, call.instruction, call.choice, call.value);
      return true;
    // There is no default label, so a compiler that checks enum switches can point here when a new
    // kind is added.
    case PrimitiveKind::None:
      break;
  }
  return false;
}

namespace {

// An action or a decider: number id of a table of count entries, whose first slot is base.
bool CallFiring(std::uint32_t base, int count, std::uint32_t id, Interactor* context, const Instruction* instruction,
                std::int16_t* choice, int value) {
  // The id must be tested before the base is added. Without the test action 140 would run
  // parameter function 0, and decider 0xFFFFFF70 plus 144 would wrap round to action 0.
  if (id >= static_cast<std::uint32_t>(count)) return false;
  // The owner and behavior stay null here, since CallPrimitive does not read them for an action or
  // a decider.
  PrimitiveCall call;
  call.context = context;
  call.instruction = instruction;
  call.choice = choice;
  call.value = value;
  return CallPrimitive(base + id, call);
}

}  // namespace

bool CallPlanAction(std::uint32_t id, Interactor* context, const Instruction* instruction, std::int16_t* choice,
                    int value) {
  return CallFiring(0, kPlanActions, id, context, instruction, choice, value);
}

bool CallPlanParam(std::uint32_t id, CModel* owner, const Instruction* instruction, Behavior* behavior,
                   Interactor* context) {
  // The range test is repeated here because a parameter function fills other fields than
  // CallFiring does. Id 2 would otherwise become slot 142.
  if (id >= static_cast<std::uint32_t>(kPlanParams)) return false;
  PrimitiveCall call;
  call.owner = owner;
  call.instruction = instruction;
  call.behavior = behavior;
  call.context = context;
  return CallPrimitive(kParamSlotBase + id, call);
}

bool CallPlanDecider(std::uint32_t id, Interactor* context, const Instruction* instruction, std::int16_t* choice,
                     int value) {
  // Decider 5, for example, becomes slot 149 and runs ChooseAtRandom.
  return CallFiring(kDeciderSlotBase, kPlanDeciders, id, context, instruction, choice, value);
}

// Arguments.

namespace {

// GetRealArg returns this like an ordinary real, so the report made beside it is the only other
// sign that the lookup failed.
constexpr float kMissingLocalReal = 666.666015625f;

// A null context gives a null owner, which lets the argument readers run without a context and
// treat it as having no plan.
CModel* ContextOwner(const Interactor* context) { return context ? context->pOwner : nullptr; }

}  // namespace

// Both the stated argument count and the real size of the vector are checked, because either may
// be the smaller one. A negative n is refused before it can be used as an index.
std::uint32_t GetArgWord(const Instruction* instruction, int n) {
  if (!instruction || n < 0 || n >= instruction->nArgCount || n >= static_cast<int>(instruction->aArgs.size()))
    return 0xFFFFFFFFu;
  const PlanArg& arg = instruction->aArgs[n];
  // A literal that is itself 0xFFFFFFFF cannot be told apart from a missing argument or a nested
  // instruction.
  return arg.kind == PlanArg::Kind::Literal ? arg.nWord : 0xFFFFFFFFu;
}

// Here argument 0 is the decider's number, argument 1 the nested WITH instruction and the rest are
// alternatives. At least two arguments are therefore needed before argument 1 may be touched.
std::uint32_t GetWithParam(const Instruction* instruction) {
  if (!instruction || instruction->nArgCount < 2 || instruction->aArgs.size() < 2) return 0xFFFFFFFFu;
  const PlanArg& with = instruction->aArgs[1];
  // A null node is covered too, since GetArgWord gives 0xFFFFFFFF for a null instruction.
  return with.kind == PlanArg::Kind::Node ? GetArgWord(with.pNode.get(), 0) : 0xFFFFFFFFu;
}

int AlternativeCount(const Instruction* instruction) {
  if (!instruction) return 0;
  // The arguments that are not alternatives: the decider's number, and the WITH instruction where
  // there is one. Five arguments leave 4 alternatives in the plain form and 3 in the WITH form.
  const int taken = instruction->nOpcode == kOpDecideByWithAmong ? 2 : 1;
  // Too few arguments give 0 and not a negative count: a WITH form with a single argument would
  // otherwise come out as -1.
  return instruction->nArgCount > taken ? instruction->nArgCount - taken : 0;
}

// Null can mean no context, a context without an owner or an owner without a current plan; callers
// must be ready for it.
CPlanInstance* ContextPlan(const Interactor* context) {
  CModel* owner = ContextOwner(context);
  return owner ? owner->GetCurrentPlan() : nullptr;
}

float GetRealArg(const Interactor* context, const Instruction* instruction, int n) {
  const std::uint32_t word = GetArgWord(instruction, n);
  // The word goes through a signed integer first, so 0xFFFFFFFE becomes -2.0 and not 4294967294.0.
  // A missing argument reads as -1.0 for the same reason.
  if ((word & planword::kKindMask) != planword::kLocalReal) return static_cast<float>(static_cast<std::int32_t>(word));
  const CPlanInstance* plan = ContextPlan(context);
  // The low 16 bits are the index: 0xEDCB0002 reads afLocalReals[2] of the running plan.
  const std::uint32_t k = word & 0xFFFFu;
  if (plan && k < plan->afLocalReals.size()) return plan->afLocalReals[k];
  // Reached for an index past the reals and also when there is no plan, in which case the report
  // is made with a null plan.
  ReportBadPlanWord(plan, word, "local real");
  return kMissingLocalReal;
}

// Only the owner is taken from the context, so a resolver called this way gets the same two
// arguments as one called for a model directly.
int ResolveLateBound(const Interactor* context, const Instruction* instruction, std::uint32_t word) {
  return ResolveLateBoundFor(ContextOwner(context), instruction, word);
}

int ResolveLateBoundFor(CModel* owner, const Instruction* instruction, std::uint32_t word) {
  // The entry is looked up by the low 16 bits alone, so a word of another kind may find one as
  // well. The test of the kind below must pass before the entry is called.
  ValueResolver resolve = PlanTableEntry(ValueResolverTable, word & 0xFFFFu);
  if ((word & planword::kKindMask) != planword::kResolver || !resolve) {
    ReportBadPlanWord(owner ? owner->GetCurrentPlan() : nullptr, word, "resolver");
    return -1;
  }
  // The resolver's own answer may be -1 too, so a caller cannot tell from the result alone whether
  // the lookup failed.
  return resolve(owner, instruction);
}

int GetIntArg(const Interactor* context, const Instruction* instruction, int n, int value) {
  const std::uint32_t word = GetArgWord(instruction, n);
  // This word is compared whole, before the test by kind, because it stands for itself and carries
  // no index in its low bits.
  if (word == planword::kMessageData) return value;
  if ((word & planword::kKindMask) == planword::kResolver) return ResolveLateBound(context, instruction, word);
  // A missing argument comes out as -1, the same as a literal -1 in the plan.
  return static_cast<std::int32_t>(word);
}

std::int16_t GetObjectArg(const Interactor* context, const Instruction* instruction, int n, int value) {
  const std::uint32_t word = GetArgWord(instruction, n);
  int id;
  if (word == planword::kMessageData) {
    // The event's value is not reported when it is out of range; the last line of the method turns
    // it into kNoObject quietly.
    id = value;
  } else if ((word & planword::kKindMask) == planword::kResolver) {
    // A resolver's -1 is its "nobody", not a fault of the plan.
    id = ResolveLateBound(context, instruction, word);
  } else {
    // Only the low 16 bits count in a literal: 0x00010005 names object 5, and a missing argument's
    // 0xFFFFFFFF becomes -1.
    id = static_cast<std::int16_t>(word & 0xFFFFu);
    // The upper test is "greater than", so a literal 102 passes without a report as a deliberate
    // kNoObject, while -1 and 103 are reported.
    if (id < 0 || id > kNoObject) ReportBadPlanWord(ContextPlan(context), word, "object");
  }
  // Ids 0 to 101 pass and the rest become 102. The range is tested on the int before it is
  // narrowed, so an event value of 70000 is refused and does not wrap to object 4464.
  return id >= 0 && id < kNoObject ? static_cast<std::int16_t>(id) : kNoObject;
}

// Because the word is unsigned, one comparison also refuses negative indexes: -1 arrives as
// 0xFFFFFFFF. A count of 0 refuses every word.
bool CheckPlanIndex(const Interactor* context, std::uint32_t word, std::uint32_t count, const char* what) {
  if (word < count) return true;
  ReportBadPlanWord(ContextPlan(context), word, what);
  return false;
}

Interactor* GetLocalInteractorArg(const Interactor* context, std::uint32_t word) {
  // A word of another kind gives null without a report, so a missing argument is also answered
  // quietly.
  if ((word & planword::kKindMask) != planword::kLocalInteractor) return nullptr;
  const CPlanInstance* plan = ContextPlan(context);
  const std::uint32_t k = word & 0xFFFFu;
  // No plan at all is reported in the same way as an index past the end.
  if (!plan || k >= plan->apLocalInteractors.size()) {
    ReportBadPlanWord(plan, word, "local interactor");
    return nullptr;
  }
  // An entry that has not been filled is returned as it is, so the caller has to test for null
  // even when the index was good.
  return plan->apLocalInteractors[k];
}

// The animation lists.

std::int16_t HitAnimIds[kHitAnimRows][kHitAnimColumns] = {};
// Row and column match those of HitAnimIds. The extra character holds the closing zero of a name
// of full length.
char HitAnimNames[kHitAnimRows][kHitAnimColumns][kHitAnimNameChars + 1] = {};

namespace {

// The order matters: ReadAnimationLists keeps only the names from the file at index 0.
constexpr const char* kAnimListNames[] = {"HitAnims.lst", "ChkAnims.lst", "JmpAnims.lst", "ThrAnims.lst"};
// Must stay equal to the number of names above, since it is the bound by which that array is
// indexed.
constexpr int kAnimLists = 4;

// The first 7 blank-separated names of a line; false when there are fewer or one is too long.
bool ScanNames(const char* line, char (*names)[kHitAnimNameChars + 1]) {
  const char* p = line;
  // Scanning stops after the seventh name, so anything further on the line is ignored.
  for (int i = 0; i < kHitAnimColumns; ++i) {
    while (*p == ' ' || *p == '\t' || *p == '\v' || *p == '\f' || *p == '\r' || *p == '\n') ++p;
    const char* start = p;
    while (*p && *p != ' ' && *p != '\t' && *p != '\v' && *p != '\f' && *p != '\r' && *p != '\n') ++p;
    const std::size_t length = static_cast<std::size_t>(p - start);
    // A length of 0 means the line ended before the seventh name. 31 characters fit with their
    // closing zero; 32 are refused and not cut short.
    if (length == 0 || length > static_cast<std::size_t>(kHitAnimNameChars)) return false;
    // Names before a bad one have already been written by the time false is returned. The caller
    // therefore passes a local array and copies from it only on success.
    std::memcpy(names[i], start, length);
    names[i][length] = '\0';
  }
  return true;
}

}  // namespace

void ReadAnimationLists() {
  // Both arrays are reset before the first possible return, so whatever is not read later stands
  // as -1 and an empty name and not as leftovers of an earlier call.
  for (auto& row : HitAnimIds)
    for (std::int16_t& id : row) id = -1;
  std::memset(HitAnimNames, 0, sizeof HitAnimNames);
  // Without a data root there are no data at all (a scene manager made before set-up).
  if (GameApp.DataRoot.GetLength() == 0) return;
  // The four files are opened before a line is read, so a missing one is found while the arrays
  // are still blank.
  CBufFile files[kAnimLists];
  for (int f = 0; f < kAnimLists; ++f) {
    if (!files[f].Open(GameApp.DataRoot + kAnimListNames[f], 1)) {
      ReportError(&GameApp, "Error opening Animation List files.\n");
      // The return keeps the loops below from reading files that were not opened, should
      // ReportError come back.
      return;
    }
  }
  // The files advance together, one line of each per row, with the hit list first. A bad third
  // line in ChkAnims.lst therefore stops the reading with hit rows 0 to 2 already stored.
  for (int row = 0; row < kHitAnimRows; ++row) {
    for (int f = 0; f < kAnimLists; ++f) {
      CRefString line;
      // Cleared for each line because the whole 32 bytes of a name are copied below, including
      // those after its closing zero.
      char names[kHitAnimColumns][kHitAnimNameChars + 1] = {};
      // A result of 0 or less is treated as a failed read, so a list that ends before its fifth
      // line is an error too.
      if (files[f].ReadLine(line) <= 0 || !ScanNames(line, names)) {
        ReportError(&GameApp, "Error reading Animation List file.\n");
        return;
      }
      // The other three lists have been checked by ScanNames at this point, and their names go no
      // further.
      if (f != 0) continue;
      for (int column = 0; column < kHitAnimColumns; ++column) {
        std::memcpy(HitAnimNames[row][column], names[column], sizeof names[column]);
        // The name is kept even when no number is found. Without a library each number of the row
        // is -1.
        HitAnimIds[row][column] =
            static_cast<std::int16_t>(pAnimLibrary ? pAnimLibrary->FindAssemblyIndex(names[column]) : -1);
      }
    }
  }
}

// GameApp.DataRoot and pAnimLibrary need to be set before this is called. With no data root the
// lists stay blank, and with no library the names are read but their numbers are -1.
void InitPlanPrimitives() {
  CreateInteractorPools();
  // An empty id is stored as null whatever the list says, which agrees with the refusal in
  // CallPrimitive.
  for (int i = 0; i < kPlanActions; ++i) PlanActionTable[i] = IsEmptyActionId(i) ? nullptr : kActionEntries[i];
  for (int i = 0; i < kPlanParams; ++i) PlanParamTable[i] = kParamEntries[i];
  for (int i = 0; i < kPlanDeciders; ++i) PlanDeciderTable[i] = kDeciderEntries[i];
  ReadAnimationLists();
}
