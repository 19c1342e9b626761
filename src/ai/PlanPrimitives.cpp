// PlanPrimitives.cpp: the three primitive tables laid out by slot, their dispatch, the argument rules
// and the animation lists.
#include "ai/PlanPrimitives.h"

#include <cstring>

#include "ai/CameraPrimitives.h"
#include "ai/HitPrimitives.h"
#include "ai/InteractorPools.h"
#include "ai/MessagePrimitives.h"
#include "ai/MotionPrimitives.h"
#include "ai/PassingDeciders.h"
#include "ai/PeekPrimitive.h"
#include "ai/Plan.h"
#include "ai/RokPrimitives.h"
#include "ai/ShootingActions.h"
#include "ai/SoundAnimPrimitives.h"
#include "ai/TacticDeciders.h"
#include "core/BufFile.h"
#include "core/GameApp.h"
#include "core/RefString.h"
#include "world/AnimLibrary.h"
#include "world/Model.h"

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
    nullptr,  // 8
    nullptr,  // 9
    nullptr,  // 10
    nullptr,  // 11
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
    nullptr,  // 27
    nullptr,  // 28
    nullptr,  // 29
    PlayAnimation,  // 30
    RestartBehaviorAnimation,  // 31
    SetPartAnimation,  // 32
    SetAnimationState,  // 33
    nullptr,  // 34
    nullptr,  // 35
    SetAnimationEndMessage,  // 36
    LeapToward,  // 37
    ThrowForward,  // 38
    SetAnimationSpeed,  // 39
    ScaleAnimationSpeed,  // 40
    ApplySteadyCamFactor,  // 41
    nullptr,  // 42
    nullptr,  // 43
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
    nullptr,  // 65
    Knock,  // 66
    TurnstileHit,  // 67
    DromerCollision,  // 68
    NoAction,  // 69
    nullptr,  // 70
    nullptr,  // 71
    nullptr,  // 72
    nullptr,  // 73
    nullptr,  // 74
    nullptr,  // 75
    HurdleHit,  // 76
    nullptr,  // 77
    ObjectHit,  // 78
    nullptr,  // 79
    nullptr,  // 80
    nullptr,  // 81
    nullptr,  // 82
    nullptr,  // 83
    nullptr,  // 84
    nullptr,  // 85
    nullptr,  // 86
    SetControllerTarget,  // 87
    NoAction,  // 88
    nullptr,  // 89
    nullptr,  // 90
    nullptr,  // 91
    nullptr,  // 92
    SendMessageNow,  // 93
    FountainAtSender,  // 94
    nullptr,  // 95
    PlaceAhead,  // 96
    DropHeldObjects,  // 97
    SetLastHitter,  // 98
    nullptr,  // 99
    FountainBackFromSender,  // 100
    FountainAlongSender,  // 101
    BurstAtSender,  // 102
    SetPlanWord,  // 103
    nullptr,  // 104
    ReleaseRok,  // 105
    nullptr,  // 106
    RestoreHeldLook,  // 107
    nullptr,  // 108
    nullptr,  // 109
    nullptr,  // 110
    nullptr,  // 111
    nullptr,  // 112
    Bounce,  // 113
    SplitDromer,  // 114
    nullptr,  // 115
    nullptr,  // 116
    nullptr,  // 117
    nullptr,  // 118
    nullptr,  // 119
    NoAction,  // 120
    nullptr,  // 121: no action
    nullptr,  // 122
    nullptr,  // 123
    MessageMainCamera,  // 124
    TrackSender,  // 125
    SetLocalDromer,  // 126
    SmallFountainAtOwner,  // 127
    FountainAtOwner,  // 128
    nullptr,  // 129
    nullptr,  // 130
    nullptr,  // 131
    nullptr,  // 132
    nullptr,  // 133
    nullptr,  // 134
    ReboundDown,  // 135
    ApplyNetStatistics,  // 136
    ApplyNetClock,  // 137
    ApplyNetDamage,  // 138
    SendShotInput,  // 139
};

const PlanParam kParamEntries[kPlanParams] = {
    NameLocalInteractor,  // 140 (parameter function 0)
    SetInteractorArmed,  // 141 (parameter function 1)
};

const PlanDecider kDeciderEntries[kPlanDeciders] = {
    CanStealRok,  // 144 (decider 0)
    LostMatchQuery,  // 145 (decider 1)
    ShouldPassAhead,  // 146 (decider 2)
    nullptr,  // 147 (decider 3)
    nullptr,  // 148 (decider 4)
    nullptr,  // 149 (decider 5)
    nullptr,  // 150 (decider 6)
    nullptr,  // 151 (decider 7)
    nullptr,  // 152 (decider 8)
    nullptr,  // 153 (decider 9)
    nullptr,  // 154 (decider 10)
    nullptr,  // 155 (decider 11)
    nullptr,  // 156 (decider 12)
    nullptr,  // 157 (decider 13)
    nullptr,  // 158 (decider 14)
    nullptr,  // 159 (decider 15)
    nullptr,  // 160 (decider 16)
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
    nullptr,  // 173 (decider 29)
    nullptr,  // 174 (decider 30)
    nullptr,  // 175 (decider 31)
    nullptr,  // 176 (decider 32)
    nullptr,  // 177 (decider 33)
    nullptr,  // 178 (decider 34)
    SeekPassReceiver,  // 179 (decider 35)
    nullptr,  // 180 (decider 36)
    nullptr,  // 181 (decider 37)
    ScanningOffQuery,  // 182 (decider 38)
    nullptr,  // 183 (decider 39)
    nullptr,  // 184 (decider 40)
    nullptr,  // 185 (decider 41)
    nullptr,  // 186 (decider 42)
    nullptr,  // 187 (decider 43)
    nullptr,  // 188 (decider 44)
    nullptr,  // 189 (decider 45)
    nullptr,  // 190 (decider 46)
    nullptr,  // 191 (decider 47)
    nullptr,  // 192 (decider 48)
    IsPartnerOpen,  // 193 (decider 49)
    CanPassTo,  // 194 (decider 50)
    NearestOpponentQuery,  // 195 (decider 51)
    nullptr,  // 196 (decider 52)
    nullptr,  // 197 (decider 53)
    nullptr,  // 198 (decider 54)
    nullptr,  // 199 (decider 55)
    HolderThreatQuery,  // 200 (decider 56)
    nullptr,  // 201 (decider 57)
    SoundStateQuery,  // 202 (decider 58)
    nullptr,  // 203 (decider 59)
    nullptr,  // 204 (decider 60)
    nullptr,  // 205 (decider 61)
    nullptr,  // 206 (decider 62)
    nullptr,  // 207 (decider 63)
    nullptr,  // 208 (decider 64)
    nullptr,  // 209 (decider 65)
    nullptr,  // 210 (decider 66)
    ShouldPass,  // 211 (decider 67)
    WhichFreeRokJob,  // 212 (decider 68)
    nullptr,  // 213 (decider 69)
    nullptr,  // 214 (decider 70)
    nullptr,  // 215 (decider 71)
    nullptr,  // 216 (decider 72)
    nullptr,  // 217 (decider 73)
    nullptr,  // 218 (decider 74)
    nullptr,  // 219 (decider 75)
    nullptr,  // 220 (decider 76)
    nullptr,  // 221 (decider 77)
    ShouldShoot,  // 222 (decider 78)
    nullptr,  // 223 (decider 79)
    nullptr,  // 224 (decider 80)
    nullptr,  // 225 (decider 81)
    nullptr,  // 226 (decider 82)
    nullptr,  // 227 (decider 83)
    nullptr,  // 228 (decider 84)
    nullptr,  // 229 (decider 85)
    nullptr,  // 230 (decider 86)
    nullptr,  // 231 (decider 87)
    nullptr,  // 232 (decider 88)
    nullptr,  // 233 (decider 89)
    nullptr,  // 234 (decider 90)
    nullptr,  // 235 (decider 91)
    nullptr,  // 236 (decider 92)
    nullptr,  // 237 (decider 93)
    nullptr,  // 238 (decider 94)
    nullptr,  // 239 (decider 95)
    nullptr,  // 240 (decider 96)
    nullptr,  // 241 (decider 97)
    nullptr,  // 242 (decider 98)
    nullptr,  // 243 (decider 99)
    nullptr,  // 244 (decider 100)
    nullptr,  // 245 (decider 101)
    nullptr,  // 246 (decider 102)
    IsAwaySide,  // 247 (decider 103)
    nullptr,  // 248 (decider 104)
    nullptr,  // 249 (decider 105)
    nullptr,  // 250 (decider 106)
    nullptr,  // 251 (decider 107)
    nullptr,  // 252 (decider 108)
    nullptr,  // 253 (decider 109)
    nullptr,  // 254 (decider 110)
    nullptr,  // 255 (decider 111)
    nullptr,  // 256 (decider 112)
    nullptr,  // 257 (decider 113)
    AlwaysOne,  // 258 (decider 114)
    LimboPoleCheck,  // 259 (decider 115)
    IsSenderFreeForRok,  // 260 (decider 116)
    nullptr,  // 261 (decider 117)
    nullptr,  // 262 (decider 118)
    nullptr,  // 263 (decider 119)
    OpponentCloseQuery,  // 264 (decider 120)
    nullptr,  // 265 (decider 121)
    nullptr,  // 266 (decider 122)
    IsPartnerOutOfReach,  // 267 (decider 123)
    OpponentInFrontQuery,  // 268 (decider 124)
    nullptr,  // 269 (decider 125)
    nullptr,  // 270 (decider 126)
    nullptr,  // 271 (decider 127)
    nullptr,  // 272 (decider 128)
    nullptr,  // 273 (decider 129)
    nullptr,  // 274 (decider 130)
    nullptr,  // 275 (decider 131)
    nullptr,  // 276 (decider 132)
    IsGoalThreatened,  // 277 (decider 133)
    nullptr,  // 278 (decider 134)
    RokNearerGoalPointQuery,  // 279 (decider 135)
    PassTargetQuery,  // 280 (decider 136)
    HeadCameraFlagQuery,  // 281 (decider 137)
    nullptr,  // 282 (decider 138)
};

}  // namespace

// Dispatch.

bool IsEmptyActionId(std::uint32_t id) { return id == 2 || id == 14 || id == 15 || id == 44 || id == 121; }

PrimitiveSlot PrimitiveSlotOf(std::uint32_t slot) {
  if (slot < static_cast<std::uint32_t>(kPlanActions)) return {PrimitiveKind::Action, static_cast<int>(slot)};
  if (slot >= static_cast<std::uint32_t>(kParamSlotBase) && slot < static_cast<std::uint32_t>(kParamSlotBase + kPlanParams))
    return {PrimitiveKind::Param, static_cast<int>(slot) - kParamSlotBase};
  if (slot >= static_cast<std::uint32_t>(kDeciderSlotBase) && slot < static_cast<std::uint32_t>(kPrimitiveSlots))
    return {PrimitiveKind::Decider, static_cast<int>(slot) - kDeciderSlotBase};
  return {};
}

bool CallPrimitive(std::uint32_t slot, const PrimitiveCall& call) {
  const PrimitiveSlot at = PrimitiveSlotOf(slot);
  switch (at.kind) {
    case PrimitiveKind::Action:
      // An empty id stays refused even if something was stored there.
      if (IsEmptyActionId(slot) || !PlanActionTable[at.index]) return false;
      PlanActionTable[at.index](call.context, call.instruction, call.choice, call.value);
      return true;
    case PrimitiveKind::Param:
      if (!PlanParamTable[at.index]) return false;
      PlanParamTable[at.index](call.owner, call.instruction, call.behavior, call.context);
      return true;
    case PrimitiveKind::Decider:
      if (!PlanDeciderTable[at.index]) return false;
      PlanDeciderTable[at.index](call.context, call.instruction, call.choice, call.value);
      return true;
    case PrimitiveKind::None:
      break;
  }
  return false;
}

namespace {

// An action or a decider: number id of a table of count entries, whose first slot is base.
bool CallFiring(std::uint32_t base, int count, std::uint32_t id, Interactor* context, const Instruction* instruction,
                std::int16_t* choice, int value) {
  if (id >= static_cast<std::uint32_t>(count)) return false;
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
  return CallFiring(kDeciderSlotBase, kPlanDeciders, id, context, instruction, choice, value);
}

// Arguments.

namespace {

constexpr float kMissingLocalReal = 666.666015625f;

CModel* ContextOwner(const Interactor* context) { return context ? context->pOwner : nullptr; }

}  // namespace

std::uint32_t GetArgWord(const Instruction* instruction, int n) {
  if (!instruction || n < 0 || n >= instruction->nArgCount || n >= static_cast<int>(instruction->aArgs.size()))
    return 0xFFFFFFFFu;
  const PlanArg& arg = instruction->aArgs[n];
  return arg.kind == PlanArg::Kind::Literal ? arg.nWord : 0xFFFFFFFFu;
}

std::uint32_t GetWithParam(const Instruction* instruction) {
  if (!instruction || instruction->nArgCount < 2 || instruction->aArgs.size() < 2) return 0xFFFFFFFFu;
  const PlanArg& with = instruction->aArgs[1];
  return with.kind == PlanArg::Kind::Node ? GetArgWord(with.pNode.get(), 0) : 0xFFFFFFFFu;
}

int AlternativeCount(const Instruction* instruction) {
  if (!instruction) return 0;
  const int taken = instruction->nOpcode == kOpDecideByWithAmong ? 2 : 1;
  return instruction->nArgCount > taken ? instruction->nArgCount - taken : 0;
}

CPlanInstance* ContextPlan(const Interactor* context) {
  CModel* owner = ContextOwner(context);
  return owner ? owner->GetCurrentPlan() : nullptr;
}

float GetRealArg(const Interactor* context, const Instruction* instruction, int n) {
  const std::uint32_t word = GetArgWord(instruction, n);
  if ((word & planword::kKindMask) != planword::kLocalReal) return static_cast<float>(static_cast<std::int32_t>(word));
  const CPlanInstance* plan = ContextPlan(context);
  const std::uint32_t k = word & 0xFFFFu;
  if (plan && k < plan->afLocalReals.size()) return plan->afLocalReals[k];
  ReportBadPlanWord(plan, word, "local real");
  return kMissingLocalReal;
}

int ResolveLateBound(const Interactor* context, const Instruction* instruction, std::uint32_t word) {
  return ResolveLateBoundFor(ContextOwner(context), instruction, word);
}

int ResolveLateBoundFor(CModel* owner, const Instruction* instruction, std::uint32_t word) {
  ValueResolver resolve = PlanTableEntry(ValueResolverTable, word & 0xFFFFu);
  if ((word & planword::kKindMask) != planword::kResolver || !resolve) {
    ReportBadPlanWord(owner ? owner->GetCurrentPlan() : nullptr, word, "resolver");
    return -1;
  }
  return resolve(owner, instruction);
}

int GetIntArg(const Interactor* context, const Instruction* instruction, int n, int value) {
  const std::uint32_t word = GetArgWord(instruction, n);
  if (word == planword::kMessageData) return value;
  if ((word & planword::kKindMask) == planword::kResolver) return ResolveLateBound(context, instruction, word);
  return static_cast<std::int32_t>(word);
}

std::int16_t GetObjectArg(const Interactor* context, const Instruction* instruction, int n, int value) {
  const std::uint32_t word = GetArgWord(instruction, n);
  int id;
  if (word == planword::kMessageData) {
    id = value;
  } else if ((word & planword::kKindMask) == planword::kResolver) {
    // A resolver's -1 is its "nobody", not a fault of the plan.
    id = ResolveLateBound(context, instruction, word);
  } else {
    id = static_cast<std::int16_t>(word & 0xFFFFu);
    if (id < 0 || id > kNoObject) ReportBadPlanWord(ContextPlan(context), word, "object");
  }
  return id >= 0 && id < kNoObject ? static_cast<std::int16_t>(id) : kNoObject;
}

bool CheckPlanIndex(const Interactor* context, std::uint32_t word, std::uint32_t count, const char* what) {
  if (word < count) return true;
  ReportBadPlanWord(ContextPlan(context), word, what);
  return false;
}

Interactor* GetLocalInteractorArg(const Interactor* context, std::uint32_t word) {
  if ((word & planword::kKindMask) != planword::kLocalInteractor) return nullptr;
  const CPlanInstance* plan = ContextPlan(context);
  const std::uint32_t k = word & 0xFFFFu;
  if (!plan || k >= plan->apLocalInteractors.size()) {
    ReportBadPlanWord(plan, word, "local interactor");
    return nullptr;
  }
  return plan->apLocalInteractors[k];
}

// The animation lists.

std::int16_t HitAnimIds[kHitAnimRows][kHitAnimColumns] = {};
char HitAnimNames[kHitAnimRows][kHitAnimColumns][kHitAnimNameChars + 1] = {};

namespace {

constexpr const char* kAnimListNames[] = {"HitAnims.lst", "ChkAnims.lst", "JmpAnims.lst", "ThrAnims.lst"};
constexpr int kAnimLists = 4;

// The first 7 blank-separated names of a line; false when there are fewer or one is too long.
bool ScanNames(const char* line, char (*names)[kHitAnimNameChars + 1]) {
  const char* p = line;
  for (int i = 0; i < kHitAnimColumns; ++i) {
    while (*p == ' ' || *p == '\t' || *p == '\v' || *p == '\f' || *p == '\r' || *p == '\n') ++p;
    const char* start = p;
    while (*p && *p != ' ' && *p != '\t' && *p != '\v' && *p != '\f' && *p != '\r' && *p != '\n') ++p;
    const std::size_t length = static_cast<std::size_t>(p - start);
    if (length == 0 || length > static_cast<std::size_t>(kHitAnimNameChars)) return false;
    std::memcpy(names[i], start, length);
    names[i][length] = '\0';
  }
  return true;
}

}  // namespace

void ReadAnimationLists() {
  for (auto& row : HitAnimIds)
    for (std::int16_t& id : row) id = -1;
  std::memset(HitAnimNames, 0, sizeof HitAnimNames);
  // Without a data root there are no data at all (a scene manager made before set-up).
  if (GameApp.DataRoot.GetLength() == 0) return;
  CBufFile files[kAnimLists];
  for (int f = 0; f < kAnimLists; ++f) {
    if (!files[f].Open(GameApp.DataRoot + kAnimListNames[f], 1)) {
      ReportError(&GameApp, "Error opening Animation List files.\n");
      return;
    }
  }
  for (int row = 0; row < kHitAnimRows; ++row) {
    for (int f = 0; f < kAnimLists; ++f) {
      CRefString line;
      char names[kHitAnimColumns][kHitAnimNameChars + 1] = {};
      if (files[f].ReadLine(line) <= 0 || !ScanNames(line, names)) {
        ReportError(&GameApp, "Error reading Animation List file.\n");
        return;
      }
      if (f != 0) continue;
      for (int column = 0; column < kHitAnimColumns; ++column) {
        std::memcpy(HitAnimNames[row][column], names[column], sizeof names[column]);
        HitAnimIds[row][column] =
            static_cast<std::int16_t>(pAnimLibrary ? pAnimLibrary->FindAssemblyIndex(names[column]) : -1);
      }
    }
  }
}

void InitPlanPrimitives() {
  CreateInteractorPools();
  for (int i = 0; i < kPlanActions; ++i) PlanActionTable[i] = IsEmptyActionId(i) ? nullptr : kActionEntries[i];
  for (int i = 0; i < kPlanParams; ++i) PlanParamTable[i] = kParamEntries[i];
  for (int i = 0; i < kPlanDeciders; ++i) PlanDeciderTable[i] = kDeciderEntries[i];
  ReadAnimationLists();
}
