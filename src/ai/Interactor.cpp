// Interactor.cpp: firing interactors, the interpreter of their blocks, the choice word that records
// and replays their decisions, and the network event codes.
#include "ai/Interactor.h"


#include "ai/Behavior.h"
#include "ai/InteractorPools.h"
#include "ai/Plan.h"
#include "ai/PlanCompiler.h"
#include "ai/PlanPrimitives.h"
#include "ai/PlanTables.h"
#include "platform/winbase.h"
#include "processes/ProcessPools.h"
#include "world/Model.h"

namespace {

// Runs the Enable block of an interactor that fires and then carries out the switches the block
// asked for. Fire passes its gate or stores the sender, RunBlock clears the plan target,
// interprets the block and switches behaviour, and FinishFiring comes last because a plan switch
// can return the interactor to its pool. One choice word passes by pointer through the nested
// Process calls, so each decision adds to it or takes from it in execution order. The pack and
// unpack functions squeeze firings into 32-bit codes.
constexpr int kTimerProcessType = 18;

// A missing or non-literal argument reads as all ones, which becomes -1 when narrowed to 16 bits;
// a plan target read this way means no plan switch.
std::uint32_t WordOf(const Instruction* in, int i) {
  return i < in->nArgCount && in->aArgs[i].kind == PlanArg::Kind::Literal ? in->aArgs[i].nWord : 0xFFFFFFFFu;
}

CPlanInstance* PlanOf(const CModel* owner) { return owner ? owner->GetCurrentPlan() : nullptr; }
Behavior* CurrentBehaviorOf(const CModel* owner) {
  CPlanInstance* plan = PlanOf(owner);
  return plan ? plan->pCurrentBehavior : nullptr;
}

// The choice word while recording: bit 15 set, the level tag in bits 12-13 counting the decisions
// taken (three at most: a fourth overwrites the third), the choices packed below it oldest first.
std::uint16_t RecordChoice(std::uint16_t w, int choice) {
  // All ones is the empty recording word. Choices 4, 2 and 1 turn it into 0x9004, then 0xA104,
  // then 0xB244.
  if (w == 0xFFFFu) w = 0;
  const auto c = static_cast<std::uint16_t>(choice);
  switch (w & 0x3000u) {
    case 0x0000u:
      return static_cast<std::uint16_t>(0x9000u | (w & 0x0FFFu) | (c & 0x0FFFu));
    case 0x1000u:
      return static_cast<std::uint16_t>(0xA000u | ((c << 7) & 0x1F80u) | (w & 0x7Fu));
    default:
      // The layout is repacked to make room: the first choice keeps 5 bits, the second 4 and the
      // third 3, so larger numbers lose their high bits.
      return static_cast<std::uint16_t>(0xB000u | ((c << 9) & 0x0E00u) | ((w & 0x0780u) >> 2) | (w & 0x1Fu));
  }
}

// The oldest recorded choice; the word keeps the rest in the layout of one decision less.
int ReplayChoice(std::uint16_t* w) {
  // Undoes the packing from the oldest end: 0x3244 gives 4 and leaves 0x2082, which gives 2 and
  // leaves 0x1001, which gives 1 and leaves 0. Bit 15 stays clear throughout, so the later
  // decisions of the firing are replayed too.
  const std::uint16_t v = *w;
  switch (v & 0x3000u) {
    case 0x1000u:
      *w = 0;
      return v & 0x0FFFu;
    case 0x2000u:
      *w = static_cast<std::uint16_t>(0x1000u | ((v >> 7) & 0x1Fu));
      return v & 0x7Fu;
    default:
      *w = static_cast<std::uint16_t>(0x2000u | ((v & 0x01E0u) >> 5) | ((v & 0x0E00u) >> 2));
      return v & 0x1Fu;
  }
}

// A process from the pool of a type the plan names, or none (reported) for a type without a pool.
CProcess* TakeProcess(const CModel* owner, std::uint32_t type) {
  CProcessPool* pool = type < static_cast<std::uint32_t>(kProcessTypes) ? ProcessPoolTable[type] : nullptr;
  if (!pool) {
    ReportBadPlanWord(PlanOf(owner), type, "process type");
    return nullptr;
  }
  return pool->Acquire();
}

}  // namespace

// The interpreter.

void Interactor::Process(const PlanArg* instructions, int count, int value, std::int16_t* choice) {
  // Taken once at the start, so processes and agenda removals of this run go to the behaviour that
  // was current then, even if an action changes it midway. Parameters look up the current one each
  // time.
  Behavior* const noted = CurrentBehaviorOf(pOwner);
  for (int i = 0; i < count; ++i) {
    if (instructions[i].kind != PlanArg::Kind::Node || !instructions[i].pNode)
      throw CPlanError{"Invalid Instruction object in Interactor Process\n"};
    const Instruction* in = instructions[i].pNode.get();
    const std::uint32_t variant = in->nOpcode & 0xFFFFu;
    switch (OpcodeGroup(in->nOpcode)) {
      case 0x7:
        if (variant == 2) {
          nBehaviorTarget = WordOf(in, 0);
        } else if (variant == 3) {
          if (BehaviorParam param = PlanTableEntry(BehaviorParamTable, WordOf(in, 0)))
            param(pOwner, in, CurrentBehaviorOf(pOwner));
        }
        break;
      case 0x16:
        if (variant == 0) {
          nPlanTarget = static_cast<std::int16_t>(WordOf(in, 0));
          nPlanBehaviorTarget = static_cast<std::int16_t>(WordOf(in, 1));
        }
        break;
      case 0x17: {
        // The decider leaving the choice alone selects nothing.
        std::int16_t taken = -1;
        // A null choice reads as all ones, so the decider is asked and its record is dropped.
        auto w = static_cast<std::uint16_t>(choice ? *choice : -1);
        if (w & 0x8000u) {
          CallPlanDecider(WordOf(in, 0), this, in, &taken, value);
          w = RecordChoice(w, taken);
        } else {
          taken = static_cast<std::int16_t>(ReplayChoice(&w));
        }
        // Stored before the alternative runs, because a decider nested in it continues from this
        // word.
        if (choice) *choice = static_cast<std::int16_t>(w);
        // The bound keeps taken + 1 inside the arguments, of which the first names the decider.
        // With 4 arguments, choices 0 to 2 run arguments 1 to 3 and anything else runs nothing.
        if (taken >= 0 && taken <= in->nArgCount - 2) Process(&in->aArgs[taken + 1], 1, value, choice);
        break;
      }
      case 0x18: {
        const bool remote = pOwner && pOwner->GetControlMode() == CModel::kRemote;
        const bool local = pOwner && pOwner->GetControlMode() == CModel::kLocal;
        // Variant 2 is skipped on a remote model and variant 3 on a local one; an interactor
        // without an owner counts as neither and runs both.
        if (variant == 0 || (variant == 2 && !remote) || (variant == 3 && !local)) {
          CallPlanAction(WordOf(in, 0), this, in, choice, value);
        } else if (variant == 1) {
          CallPlanParam(WordOf(in, 0), pOwner, in, CurrentBehaviorOf(pOwner), this);
        }
        break;
      }
      case 0x1A:
        if (variant == 1 || variant == 2) {
          const bool timer = variant == 2;
          CProcess* p = TakeProcess(pOwner, timer ? kTimerProcessType : WordOf(in, 0));
          // Only this instruction is dropped; the rest of the block still runs.
          if (!p) break;
          // A single argument is just the process type, so there is nothing more to hand over. A
          // timer takes its arguments in every case.
          if (!timer && in->nArgCount <= 1)
            p->Init(pOwner, noted);
          else
            p->InitWithArgs(pOwner, noted, in, value);
          p->Attach();
        } else if (variant == 3) {
          if (noted) noted->RemoveAgendaType(WordOf(in, 0));
        }
        break;
      case 0x4000:
        Process(in->aArgs.data(), in->nArgCount, value, choice);
        break;
      default:
        throw CPlanError{"Invalid Instruction object in Interactor Process\n"};
    }
  }
}

// Firing.

void Interactor::RunBlock(int value, std::int16_t* choice) {
  // Cleared at each firing so that a plan switch asked for last time is not repeated. The
  // behaviour target is kept, since set-up may have filled it.
  nPlanTarget = -1;
  nPlanBehaviorTarget = 0;
  // Without an Enable block nothing is interpreted, but a behaviour target from set-up still
  // switches.
  if (pEnable)
    Process(pEnable->aArgs.data(), pEnable->nArgCount, value, choice);
  else
    Process(nullptr, 0, value, choice);
  if (nBehaviorTarget < planword::kNoBehaviorChange && pOwner) {
    pOwner->HandleEvent(static_cast<int>(kSwitchingMessage), 0, -1, pOwner->GetID(), 0);
    if (CPlanInstance* plan = PlanOf(pOwner)) plan->GoToBehavior(nBehaviorTarget);
  }
}

void Interactor::FinishFiring() {
  CModel* const owner = pOwner;
  if (!owner) return;
  // Set on every firing, with or without a plan switch, and on the old plan, before SetPlan can
  // replace it.
  if (CPlanInstance* plan = PlanOf(owner)) plan->nRearmCountdown = kRearmFrames;
  if (nPlanTarget < 0) return;
  // The switch resets the plan that holds this interactor: what it needs is taken first.
  const std::int16_t target = nPlanTarget;
  const std::int16_t behavior = nPlanBehaviorTarget;
  owner->HandleEvent(static_cast<int>(kSwitchingMessage), 0, -1, owner->GetID(), 0);
  if (!owner->SetPlan(target)) return;
  // Fetched again because the plan read above is the one from before the switch.
  if (CPlanInstance* plan = PlanOf(owner)) plan->GoToBehavior(static_cast<std::uint16_t>(behavior));
}

void CollInteractor::Fire(int value, int choice, int replay) {
  nArmed = kWaiting;
  ++nFired;
  nLastValue = value;
  nLastChoice = choice;
  nLastReplay = replay;
  const bool remote = pOwner && pOwner->GetControlMode() == CModel::kRemote;
  // A live firing is for models not controlled remotely and a replay for remote ones. The disarm
  // and the counters above happen even when the gate stops the block.
  if (replay ? !remote : remote) return;
  auto word = static_cast<std::int16_t>(choice);
  RunBlock(value, &word);
  if (!replay && pOwner && !remote && pOwner->GetNetPlayer()) {
    CRITICAL_SECTION* lock = pOwner->GetNetInputLock();
    // Packed after the block, when the word holds its decisions, and before FinishFiring, which
    // may send this interactor to the pool and wipe its number and owner.
    const std::int32_t code = PackInteractorEvent(nNumber, GetColObjA(), GetColObjB(), word);
    if (lock) EnterCriticalSection(lock);
    pOwner->PushEvent(code, value);
    if (lock) LeaveCriticalSection(lock);
  }
  FinishFiring();
}

std::int16_t CollInteractor::Resolve(std::uint32_t word, std::int16_t literal) const {
  // A resolver word is evaluated at each call, so the slot can differ from one call to the next.
  if ((word & planword::kKindMask) != planword::kResolver) return literal;
  return static_cast<std::int16_t>(ResolveLateBoundFor(pOwner, pEnable, word));
}

void CollInteractor::Release() { ReleaseInteractor(this); }

void MsgInteractor::Fire(int value, int* choice, int sender) {
  // Stored before the block runs, because deciders read it through GetSenderId, as HitStrength
  // does.
  nSender = sender;
  // A local copy, so the result can still be handed back after FinishFiring has released the
  // interactor.
  auto word = static_cast<std::int16_t>(choice ? *choice : -1);
  Run(value, &word);
  if (choice) *choice = word;
}

void MsgInteractor::Run(int value, std::int16_t* choice) {
  RunBlock(value, choice);
  FinishFiring();
}

void MsgInteractor::Release() { ReleaseInteractor(this); }

// Network event codes.

std::int32_t PackInteractorEvent(int number, int colObjA, int colObjB, int choice) {
  // Each field is masked to its width, so a slot of -1 travels as 255 and unpacks as 255. Number
  // 3, slots 5 and -1 and word 0x9002 give 0x8305FF02.
  const std::uint32_t code = 0x80000000u | ((static_cast<std::uint32_t>(number) & 0x7Fu) << 24) |
                             ((static_cast<std::uint32_t>(colObjA) & 0xFFu) << 16) |
                             ((static_cast<std::uint32_t>(colObjB) & 0xFFu) << 8) |
                             (static_cast<std::uint32_t>(choice) & 0xFFu);
  return static_cast<std::int32_t>(code);
}

void UnpackInteractorEvent(std::int32_t code, int* number, int* ownSlot, int* otherSlot, int* choice) {
  const auto u = static_cast<std::uint32_t>(code);
  if (number) *number = static_cast<int>((u >> 24) & 0x7Fu);
  if (ownSlot) *ownSlot = static_cast<int>((u >> 16) & 0xFFu);
  if (otherSlot) *otherSlot = static_cast<int>((u >> 8) & 0xFFu);
  if (choice) *choice = static_cast<int>(u & 0xFFu);
}

std::int32_t PackMessageEvent(int kind, int sender, int choice) {
  // Message kinds stay below 512, so bit 31 is clear and the code is not negative, unlike an
  // interactor event. The 14-bit mask drops the recording bit but keeps the level tag: 0xB244
  // travels as 0x3244, a word that replays.
  const std::uint32_t code = ((static_cast<std::uint32_t>(kind) & 0x3FFu) << 22) |
                             ((static_cast<std::uint32_t>(sender) & 0xFFu) << 14) |
                             (static_cast<std::uint32_t>(choice) & 0x3FFFu);
  return static_cast<std::int32_t>(code);
}

void UnpackMessageEvent(std::int32_t code, int* kind, int* sender, int* third) {
  const auto u = static_cast<std::uint32_t>(code);
  if (kind) *kind = static_cast<int>((u >> 22) & 0x3FFu);
  if (sender) *sender = static_cast<int>((u >> 14) & 0xFFu);
  if (third) *third = static_cast<int>(u & 0x3FFFu);
}
