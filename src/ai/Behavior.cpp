// Behavior.cpp: the behaviour base (set-up from the declaration, activation on the agenda, start,
// re-arm, reset) and the behaviour pools.
#include "ai/Behavior.h"

#include "ai/InteractorPools.h"
#include "ai/Plan.h"
#include "ai/PlanCompiler.h"
#include "ai/PlanPrimitives.h"
#include "ai/PlanTables.h"
#include "ai/BehaviorKinds.h"
#include "core/GameApp.h"
#include "core/RefString.h"
#include "processes/ProcessPools.h"
#include "world/AnimLibrary.h"
#include "world/Model.h"
#include "world/Ratings.h"
#include "world/SurfaceMotion.h"

namespace {

// Turns a declaration into a behaviour with children, interactors and parameters, and runs it on
// its owner's agenda. Setup fills two interactor chains; Activate clears conflicting processes
// from the agenda, merges the children in and registers message interactors. Start plays the
// animation and loads the countdown that Tick runs down until the interactors are armed. Reset
// gives everything back and returns the behaviour to the pool of its kind, so CreateBehaviorPools
// has to run before behaviours can be drawn from the table.
constexpr float kLimpDamage = 30.0f;

// A missing or non-literal first argument gives 0xFFFFFFFF, which the unsigned range check in
// Setup rejects as a process type.
std::uint32_t FirstWord(const Instruction* in) {
  return in->nArgCount > 0 && in->aArgs[0].kind == PlanArg::Kind::Literal ? in->aArgs[0].nWord : 0xFFFFFFFFu;
}

void RunAction(const Instruction* in) {
  // A declaration runs its actions without an interactor: the actions take none then.
  CallPlanAction(FirstWord(in), nullptr, in, nullptr, 0);
}

}  // namespace

// Set-up.

void Behavior::SetKind(std::int16_t kind, const char* name, std::initializer_list<int> maskTypes, bool wholeMask) {
  nKind = kind;
  pName = name;
  // Every byte is rewritten, because a pooled behaviour still holds its last mask: ResetOne does
  // not clear it.
  for (std::uint8_t& b : abConflictMask) b = wholeMask ? 1 : 0;
  for (int t : maskTypes)
    if (t >= 0 && t < kProcessTypes) abConflictMask[t] = 1;
}

CProcess* Behavior::TakeChild(std::int16_t type) {
  const int n = GetChildCount();
  if (n >= kMaxChildren || type < 0 || type >= kProcessTypes || !ProcessPoolTable[type]) return nullptr;
  // The count is also the first free slot, so the list stays packed and the loops that stop at the
  // first null see every child.
  return apChildren[n] = ProcessPoolTable[type]->Acquire();
}

void Behavior::InitChildren() {
  for (int i = 0; i < kMaxChildren && apChildren[i]; ++i) {
    apChildren[i]->Init(pOwner, this);
    // Activate unlinks unowned processes at a switch. With this mark a child that is not transient
    // stays on the agenda until a mask names its type.
    apChildren[i]->bOwned = 1;
  }
}

void Behavior::SetupKind(const BehaviorKindRow& row, CModel* owner, const Instruction* declaration) {
  nKind = row.nKind;
  pName = row.pszName;
  for (std::uint8_t& b : abConflictMask) b = row.bWholeMask ? 1 : 0;
  for (int i = 0; i < BehaviorKindRow::kMaxMask && row.anMask[i] >= 0; ++i)
    if (row.anMask[i] < kProcessTypes) abConflictMask[row.anMask[i]] = 1;
  auto takeChildren = [&] {
    for (int i = 0; i < BehaviorKindRow::kMaxKindChildren && row.anChildren[i] >= 0; ++i) TakeChild(row.anChildren[i]);
  };
  switch (row.nOrder) {
    case BehaviorKindRow::kChildrenFirst:
      // The declaration's parameters can reach the children.
      takeChildren();
      // Setup would set these two as well, but it runs last in this order and InitChildren already
      // needs the owner.
      pOwner = owner;
      pMotion = owner ? owner->GetMotion() : nullptr;
      InitChildren();
      OnChildrenReady();
      Behavior::Setup(owner, declaration);
      break;
    case BehaviorKindRow::kDeclarationFirst:
      // The declaration's parameters find no child yet.
      Behavior::Setup(owner, declaration);
      // Setup has stored the owner by now, so InitChildren can pass it on.
      takeChildren();
      InitChildren();
      OnChildrenReady();
      break;
    case BehaviorKindRow::kNoChildren:
      Behavior::Setup(owner, declaration);
      break;
  }
}

void Behavior::ResetKindMotion(const BehaviorKindRow& row) {
  if (!pMotion) return;
  switch (row.nMotion) {
    case BehaviorKindRow::kOnSurface:
      pMotion->InitOnSurfaceB();
      break;
    case BehaviorKindRow::kFlight:
      pMotion->InitFlight();
      break;
    case BehaviorKindRow::kHalt:
      pMotion->Halt();
      break;
    case BehaviorKindRow::kFlat:
      if (pOwner)
        if (Vec3* at = pOwner->GetMotionPosition()) {
          Vec3 point = *at;
          pMotion->SetFlat(point);
        }
      break;
  }
}

CProcess* Behavior::FindChild(std::int16_t type) const {
  for (int i = 0; i < kMaxChildren && apChildren[i]; ++i)
    if (apChildren[i]->nType == type) return apChildren[i];
  return nullptr;
}

int Behavior::GetChildCount() const {
  int n = 0;
  while (n < kMaxChildren && apChildren[n]) ++n;
  return n;
}

void Behavior::Setup(CModel* owner, const Instruction* declaration) {
  pOwner = owner;
  pMotion = owner ? owner->GetMotion() : nullptr;
  if (!declaration) return;
  // Both links are walked to the terminating null, so new interactors are appended in declaration
  // order behind those already chained.
  CollInteractor** collLink = &pCollChain;
  while (*collLink) collLink = &(*collLink)->pNext;
  MsgInteractor** msgLink = &pMsgChain;
  while (*msgLink) msgLink = &(*msgLink)->pNext;
  // The first two arguments of a kOpDeclareBehavior are not set-up instructions; with any other
  // opcode every argument is one.
  const int first = declaration->nOpcode == kOpDeclareBehavior ? 2 : 0;
  const int mode = owner ? owner->GetControlMode() : CModel::kInitial;
  for (int i = first; i < declaration->nArgCount; ++i) {
    const PlanArg& arg = declaration->aArgs[i];
    if (arg.kind != PlanArg::Kind::Node) throw CPlanError{"Invalid Instruction object in Behavior setup."};
    const Instruction* in = arg.pNode.get();
    // The low 16 bits pick the variant inside the opcode's group: an interactor's mode, or which
    // form of a set-up instruction to run.
    const std::uint32_t variant = in->nOpcode & 0xFFFFu;
    switch (OpcodeGroup(in->nOpcode)) {
      case 0x3: {
        CollInteractor* it = CreateCollInteractor(owner, in, collLink);
        it->nMode = static_cast<std::int32_t>(variant);
        collLink = &it->pNext;
        break;
      }
      case 0x5: {
        MsgInteractor* it = CreateMsgInteractor(owner, in, msgLink);
        // RegisterMessageInteractors reads this mode: 0 registers under any control, 1 under local
        // control, 2 under remote control.
        it->nMode = static_cast<std::int32_t>(variant);
        msgLink = &it->pNext;
        break;
      }
      // This group is accepted without effect; without the case it would reach the default and
      // throw.
      case 0x6:
        break;
      case 0x7:
        if (variant == 3)
          if (BehaviorParam param = PlanTableEntry(BehaviorParamTable, FirstWord(in))) param(owner, in, this);
        break;
      case 0x18:
        // Variant 0 runs its action in any mode, 2 unless the owner is remote, 3 unless it is
        // local. An owner in neither mode therefore runs both 2 and 3.
        if (variant == 0 || (variant == 2 && mode != CModel::kRemote) || (variant == 3 && mode != CModel::kLocal))
          RunAction(in);
        else if (variant == 1)
          CallPlanParam(FirstWord(in), owner, in, this, nullptr);
        break;
      case 0x1A:
        if (variant == 1) {
          // Joins the agenda at once and stays the agenda's, not this behaviour's.
          const std::uint32_t type = FirstWord(in);
          CProcessPool* pool = type < static_cast<std::uint32_t>(kProcessTypes) ? ProcessPoolTable[type] : nullptr;
          // An unknown type is reported and skipped, and the remaining arguments are still set up;
          // a wrong instruction group throws instead.
          if (!pool) {
            PrintMessage(&GameApp, "Behavior::Setup: no process of type %d", static_cast<int>(type));
            break;
          }
          CProcess* process = pool->Acquire();
          process->Init(owner, this);
          process->Attach();
        } else if (variant == 3) {
          RemoveAgendaType(FirstWord(in));
        }
        break;
      default:
        throw CPlanError{"Invalid Instruction object in Behavior setup."};
    }
  }
}

std::int16_t Behavior::NumberInteractors(std::int16_t first) {
  // With first 4 and three interactors they take 4, 5 and 6, and 7 is returned as the next free
  // number.
  for (CollInteractor* it = pCollChain; it; it = it->pNext) it->nNumber = first++;
  return first;
}

void Behavior::ArmInteractors(std::int32_t flag) {
  for (CollInteractor* it = pCollChain; it; it = it->pNext)
    if (it->nArmed != Interactor::kDisabled) it->nArmed = flag;
  for (MsgInteractor* it = pMsgChain; it; it = it->pNext)
    if (it->nArmed != Interactor::kDisabled) it->nArmed = flag;
}

// Running.

void Behavior::Activate() {
  if (!pOwner) return;
  // The last process kept so far. It moves on only past processes that stay, so a masked one can
  // be cut out by linking prev to next.
  CProcess* prev = nullptr;
  for (CProcess* p = pOwner->GetAgenda(); p;) {
    // Read before Release or Leave can change the link.
    CProcess* next = p->pNext;
    const bool masked = p->nType >= 0 && p->nType < kProcessTypes && abConflictMask[p->nType];
    if (masked) {
      if (prev)
        prev->pNext = next;
      else
        pOwner->SetAgenda(next);
      p->pNext = nullptr;
      // A behaviour's child stays with its behaviour; anything else goes back to its pool.
      if (!p->IsHeldByBehavior()) p->Release();
    } else if (!bKeepAgenda && (p->IsTransient() || !p->bOwned)) {
      // Leave() only unlinks a child: releasing it would leave its behaviour holding a pooled process.
      // An owned process that no behaviour holds (a palette animation) runs on through the switch.
      p->Leave();
    } else {
      prev = p;
    }
    p = next;
  }
  // The merge has to follow the sweep: a whole-mask kind such as MonitorKeyboard would otherwise
  // throw its own child off the agenda.
  MergeIntoAgenda(pOwner, apChildren, GetChildCount());
  // Clearing comes first, or it would wipe the registrations made next: the current plan's message
  // interactors, then this behaviour's own.
  pOwner->ClearInteractors();
  if (CPlanInstance* plan = pOwner->GetCurrentPlan()) RegisterMessageInteractors(plan->pMsgChain);
  RegisterMessageInteractors(pMsgChain);
}

void Behavior::RegisterMessageInteractors(MsgInteractor* list) {
  const int mode = pOwner->GetControlMode();
  for (MsgInteractor* it = list; it; it = it->pNext)
    if (it->nMode == 0 || (it->nMode == 1 && mode == CModel::kLocal) || (it->nMode == 2 && mode == CModel::kRemote))
      pOwner->AddInteractor(it);
}

void Behavior::Start() { StartWith(false); }

void Behavior::StartWith(bool requirePartA) {
  if (!pOwner) return;
  pOwner->PostMessage3(static_cast<int>(kMessageBehaviorStarted), 0, pOwner->GetID());
  nRearmCountdown = nRearmReload;
  if (nAnimation >= 0) pOwner->AnimSet(nAnimation, fPlayValue, nPlayMode);
  // Part value b of 142 means no part animation. Part value a of 102 stops it only when the caller
  // passed requirePartA.
  if (nPartB != kNoPartMessage && !(requirePartA && nPartA == kNoPartTarget))
    pOwner->AnimSetTrigger(nPart, nPartA, nPartB, nPartC);
}

void Behavior::Tick() {
  const std::int16_t before = nRearmCountdown;
  nRearmCountdown = static_cast<std::int16_t>(before - 1);  // keeps counting down, wrapping
  // The test uses the value from before the decrement. With a reload of 10, ten ticks bring the
  // countdown to 0 and the eleventh arms the interactors.
  if (before == 0) ArmInteractors(Interactor::kArmed);
}

void Behavior::RemoveAgendaType(std::uint32_t type) {
  if (!pOwner) return;
  for (CProcess* p = pOwner->GetAgenda(); p;) {
    CProcess* next = p->pNext;
    if (static_cast<std::uint32_t>(p->nType) == type) p->Leave();
    p = next;
  }
}

void Behavior::RestartAnimation() {
  if (nBaseAnimation < 0 || !pOwner) return;
  const int id = pOwner->GetID();
  const CRatings* ratings = pOwner->GetRatings();
  // Only ids 0 to 3 with ratings can limp, and the limit is strict: Damage 29 limps, 30 does not.
  if (id >= 0 && id <= 3 && ratings && ratings->Get(id_RAT_Damage) < kLimpDamage && pAnimLibrary) {
    const char* name = pAnimLibrary->GetAssemblyName(nBaseAnimation);
    const char* limp = SameTextIgnoringCase(name, "AA_Skate_Std")   ? "AA_LimpSkate"
                       : SameTextIgnoringCase(name, "AA_Skatefast") ? "AA_LimpSpeed"
                                                                : nullptr;
    // A library without the limping assembly keeps the skate rather than playing nothing.
    const int limping = limp ? pAnimLibrary->FindAssemblyIndex(limp) : -1;
    // The base itself is replaced, so later restarts play the limping assembly without a new
    // lookup.
    if (limping >= 0) nBaseAnimation = limping;
  }
  nAnimation = nBaseAnimation;
  pOwner->AnimSet(nBaseAnimation, fRestartPlayValue, nRestartPlayMode);
}

// Back to the pool.

void Behavior::Reset() {
  // From the chain's end back to this one, without recursion: a plan file may declare many.
  std::vector<Behavior*> chain;
  // The links are collected first because ResetOne clears pNext and the pool then reuses it for
  // its free list.
  for (Behavior* b = this; b; b = b->pNext) {
    if (chain.size() > 100000) break;  // a chain linked into a loop: stop rather than spin
    chain.push_back(b);
  }
  // Pools take and give at the front. If A, B, C are of one kind, releasing C, B, A leaves A
  // first, so they come out again in chain order.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->ResetOne();
}

void Behavior::ResetOne() {
  ReleaseInteractorList(&pCollChain);
  ReleaseInteractorList(&pMsgChain);
  for (CProcess*& child : apChildren) {
    if (child) child->Release();  // a second release of a process does nothing
    child = nullptr;
  }
  pOwner = nullptr;
  pMotion = nullptr;
  nAnimation = nBaseAnimation = -1;
  pNext = nullptr;
  nPart = nPartA = nPartC = 0;
  fPlayValue = fRestartPlayValue = -1.0f;
  nPlayMode = nRestartPlayMode = -1;
  nRearmCountdown = -1;
  bKeepAgenda = 0;
  nPartB = kNoPartMessage;
  // Restores the kind's own reload, dropping any value set for this use.
  nRearmReload = nKindRearmReload;
  // Must come last: Release writes pNext, which was cleared above. nKind is left as it was because
  // it selects the pool.
  if (nKind >= 0 && nKind < kBehaviorKinds && BehaviorPoolTable[nKind]) BehaviorPoolTable[nKind]->Release(this);
}

// The pools.

CBehaviorPool* BehaviorPoolTable[kBehaviorKinds + 1] = {};

CBehaviorPool::~CBehaviorPool() {
  for (int guard = nMade; pFreeList && guard-- > 0;) {  // a list linked into a loop ends here
    // Read before the delete, since the link lies inside the object being deleted.
    Behavior* next = pFreeList->pNext;
    delete pFreeList;
    pFreeList = next;
  }
}

CBehaviorPool* CBehaviorPool::Destroy() {
  delete this;
  return nullptr;
}

Behavior* CBehaviorPool::Keep(Behavior* fresh) {
  ++nMade;
  return fresh;
}

void CBehaviorPool::Prefill() {
  // The extra one keeps Acquire from building: with a preset of 10, ten can be taken and one is
  // still left on the list.
  for (int left = nPreset + 1; left > 0; --left) {
    Behavior* b = Keep(Make());
    b->pNext = pFreeList;
    pFreeList = b;
  }
}

bool CBehaviorPool::Release(Behavior* behavior) {
  if (!behavior) return false;
  for (const Behavior* b = pFreeList; b; b = b->pNext)
    if (b == behavior) return true;  // already here: pushing it again would loop the list
  behavior->pNext = pFreeList;
  pFreeList = behavior;
  return true;
}

Behavior* CBehaviorPool::Acquire() {
  // Acquire always leaves one behind, so the list is empty here only in a pool that has not yet
  // been filled.
  if (!pFreeList) pFreeList = Keep(Make());
  Behavior* taken = pFreeList;
  pFreeList = taken->pNext;
  taken->pNext = nullptr;
  // Refilled at once, so the next call finds one ready.
  if (!pFreeList) pFreeList = Keep(Make());
  return taken;
}

int CBehaviorPool::GetFreeCount() const {
  int n = 0;
  // The bound ends the count on a looped list, which then reports one more than the number made.
  for (const Behavior* b = pFreeList; b && n <= GetMadeCount(); b = b->pNext) ++n;
  return n;
}

void CreateBehaviorPools() {
  InitBehaviorParams();
  DestroyBehaviorPools();  // a second set-up replaces the pools rather than leaking them
  for (int k = 0; k < kBehaviorKinds; ++k) {
    // Pools are stored by row position but ResetOne looks them up by nKind, so the rows must stand
    // in kind order.
    const BehaviorKindRow& row = BehaviorKindTable[k];
    BehaviorPoolTable[k] = row.pfnCreatePool ? row.pfnCreatePool(row.nPreset) : nullptr;
  }
  BehaviorPoolTable[kBehaviorKinds] = nullptr;
}

void PrefillBehaviorPools() {
  // Filling is optional for correctness, since Acquire builds on demand; it moves the allocations
  // ahead of play.
  for (int k = 0; k < kBehaviorKinds; ++k)
    if (BehaviorPoolTable[k]) BehaviorPoolTable[k]->Prefill();
}

void DestroyBehaviorPools() {
  // Every entry: a test may leave a gap.
  for (int k = 0; k < kBehaviorKinds; ++k)
    if (BehaviorPoolTable[k]) BehaviorPoolTable[k] = BehaviorPoolTable[k]->Destroy();
  BehaviorPoolTable[kBehaviorKinds] = nullptr;
}
