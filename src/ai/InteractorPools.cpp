// InteractorPools.cpp: the interactor pools and the set-up of interactors from plan instructions.
#include "ai/InteractorPools.h"

#include <memory>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "ai/Behavior.h"
#include "ai/PlanCompiler.h"
#include "ai/PlanPrimitives.h"
#include "ai/PlanTables.h"
#include "world/Model.h"

// Lends out interactors from two pools and fills them from plan instructions. A pool owns what it
// makes until it is destroyed, while the free list and the plan's lists borrow the same pNext
// link, so an interactor is in one or the other. Creation acquires one, hangs it on the caller's
// link and runs Setup; release wipes it and puts it back. Destroying or recreating the pools also
// deletes interactors still in use, so lists must be dropped before that.
static_assert(planword::kMessageKinds == CModel::kMessageKinds, "the decoder checks the kinds a model can register");

namespace {

// The pools' common face: the free list of one kind of interactor.
class CInteractorPool {
 public:
  // Virtual because the pool can be deleted through this face.
  virtual ~CInteractorPool() = default;  // every interactor it made goes with it
  virtual void Prefill() = 0;
  virtual bool Release(Interactor* it) = 0;
  virtual Interactor* Acquire() = 0;
};

template <class T>
class CInteractorPoolOf : public CInteractorPool {
 public:
  explicit CInteractorPoolOf(int preset) : nPreset(preset) {}
  void Prefill() override {
    // One more than the preset, since Acquire keeps one free in reserve: with a preset of 3, three
    // can be lent out before the fourth call has to make another.
    for (int left = nPreset + 1; left > 0; --left) Push(Make());
  }
  T* Acquire() override {
    // Reached only in a pool that was never filled, because the line near the end restocks an
    // emptied list.
    if (!pFree) Push(Make());
    T* taken = pFree;
    pFree = static_cast<T*>(taken->pNext);
    // The link still points into the free list; a borrower that chained it as it is would tie the
    // free interactors to its own list.
    taken->pNext = nullptr;
    sFree.erase(taken);
    if (!pFree) Push(Make());
    return taken;
  }
  // Only what this pool made, once: a foreign or already released interactor is left alone.
  bool Release(Interactor* interactor) override {
    // The cast turns away the other kind and null. The set of free ones stops a second release,
    // which would link the interactor into the list twice and could close it into a loop.
    T* it = dynamic_cast<T*>(interactor);
    if (!it || !sMade.count(it) || sFree.count(it)) return false;
    Clear(it);
    Push(it);
    return true;
  }
  int FreeCount() const { return static_cast<int>(sFree.size()); }

 private:
  T* Make() {
    // The vector holds owning pointers, so its growth moves those and not the interactors, and the
    // raw pointers handed out stay valid.
    aMade.push_back(std::make_unique<T>());
    sMade.insert(aMade.back().get());
    return aMade.back().get();
  }
  void Push(T* it) {
    it->pNext = pFree;
    pFree = it;
    sFree.insert(it);
  }
  static void Clear(T* it) {
    // As new: what set-up fills is cleared, so a reused interactor carries nothing of its last plan.
    *static_cast<Interactor*>(it) = Interactor();
    // A default interactor is armed, so this must follow the assignment above or a pooled one
    // would count as armed.
    it->nArmed = Interactor::kWaiting;
    if constexpr (std::is_same_v<T, CollInteractor>) {
      it->nNumber = -1;
      it->nMessageId = -1;
      it->nWordA = it->nWordB = 0xFFFFFFFFu;
      it->nOwnSlot = it->nOtherSlot = -1;
    } else {
      it->nMessageId = static_cast<std::int16_t>(CModel::kMessageKinds);  // no message
      it->nSender = -1;
    }
  }

  int nPreset;
  T* pFree = nullptr;
  std::unordered_set<T*> sFree;
  std::unordered_set<T*> sMade;
  std::vector<std::unique_ptr<T>> aMade;
};

class CCollInteractorPool final : public CInteractorPoolOf<CollInteractor> {
 public:
  CCollInteractorPool() : CInteractorPoolOf(kCollInteractorPreset) {}
};

class CMsgInteractorPool final : public CInteractorPoolOf<MsgInteractor> {
 public:
  CMsgInteractorPool() : CInteractorPoolOf(kMsgInteractorPreset) {}
};

std::unique_ptr<CCollInteractorPool> CollPool;
std::unique_ptr<CMsgInteractorPool> MsgPool;

// Made on first use, so an interactor can be created before CreateInteractorPools has run; such a
// pool starts empty.
CCollInteractorPool& Colls() {
  if (!CollPool) CollPool = std::make_unique<CCollInteractorPool>();
  return *CollPool;
}

CMsgInteractorPool& Msgs() {
  if (!MsgPool) MsgPool = std::make_unique<CMsgInteractorPool>();
  return *MsgPool;
}

std::uint32_t WordOf(const Instruction* in, int i) {
  return i < in->nArgCount && in->aArgs[i].kind == PlanArg::Kind::Literal ? in->aArgs[i].nWord : 0xFFFFFFFFu;
}

// A literal collision object; a resolver word is evaluated when the resolvers exist, until then it
// names no slot.
std::int16_t SlotOf(std::uint32_t word) { return word <= 0x7FFFu ? static_cast<std::int16_t>(word) : -1; }

// The set-up instructions after the interactor's own arguments.
void SetupNested(Interactor* it, CModel* owner, const Instruction* in, int first, const char* invalid) {
  // Arguments before first belong to the interactor itself: two collision objects or one message
  // kind.
  for (int i = first; i < in->nArgCount; ++i) {
    const PlanArg& arg = in->aArgs[i];
    if (arg.kind != PlanArg::Kind::Node) throw CPlanError{invalid};
    const Instruction* sub = arg.pNode.get();
    const std::uint32_t variant = sub->nOpcode & 0xFFFFu;
    switch (OpcodeGroup(sub->nOpcode)) {
      case 0x7:
        // Other variants of this group are accepted here and do nothing.
        if (variant == 2) it->nBehaviorTarget = WordOf(sub, 0);
        break;
      case 0x6:
        break;
      case 0x18:
        if (variant == 1) {
          CPlanInstance* plan = owner ? owner->GetCurrentPlan() : nullptr;
          // Runs during set-up, not at a firing, with the interactor passed along; the owner and
          // the words must therefore be filled in already.
          CallPlanParam(WordOf(sub, 0), owner, sub, plan ? plan->pCurrentBehavior : nullptr, it);
        }
        break;
      case 0x8000:
        // Borrowed from the plan's instruction tree, which has to outlive the interactor. With
        // several Enable blocks the last one counts.
        it->pEnable = sub;
        break;
      default:
        throw CPlanError{invalid};
    }
  }
}

}  // namespace

void CreateInteractorPools() {
  // Replaces any existing pool, which deletes its interactors.
  CollPool = std::make_unique<CCollInteractorPool>();
  MsgPool = std::make_unique<CMsgInteractorPool>();
}

void PrefillInteractorPools() {
  Colls().Prefill();
  Msgs().Prefill();
}

void DestroyInteractorPools() {
  CollPool.reset();
  MsgPool.reset();
}

// Reads the pointer directly, so asking for the count does not create a pool.
int GetFreeCollInteractors() { return CollPool ? CollPool->FreeCount() : 0; }
int GetFreeMsgInteractors() { return MsgPool ? MsgPool->FreeCount() : 0; }

void CollInteractor::Setup(CModel* owner, const Instruction* instruction) {
  pOwner = owner;
  nArmed = kWaiting;
  nWordA = WordOf(instruction, 0);
  nWordB = WordOf(instruction, 1);
  nOwnSlot = SlotOf(nWordA);
  nOtherSlot = SlotOf(nWordB);
  // Must come before the nested instructions, which may set a target that this would erase.
  nBehaviorTarget = planword::kNoBehaviorChange;
  SetupNested(this, owner, instruction, 2, "Invalid Instruction object in CollInteractor setup\n");
}

void MsgInteractor::Setup(CModel* owner, const Instruction* instruction) {
  pOwner = owner;
  nArmed = kWaiting;
  // A missing or non-literal kind reads as all ones and so falls outside the map too.
  const std::uint32_t kind = WordOf(instruction, 0);
  // A kind outside the map is kept as "none", which the owner refuses to register.
  nMessageId = static_cast<std::int16_t>(kind < static_cast<std::uint32_t>(CModel::kMessageKinds)
                                             ? kind
                                             : static_cast<std::uint32_t>(CModel::kMessageKinds));
  // Until the first message arrives the owner stands as its own sender.
  nSender = owner ? owner->GetID() : -1;
  nBehaviorTarget = planword::kNoBehaviorChange;
  SetupNested(this, owner, instruction, 1, "Invalid Instruction object in MsgInteractor setup\n");
}

CollInteractor* CreateCollInteractor(CModel* owner, const Instruction* instruction, CollInteractor** link) {
  CollInteractor* it = Colls().Acquire();
  // Linked before Setup, which can throw: the interactor is then already on the caller's list and
  // can be released with it.
  if (link) *link = it;
  it->Setup(owner, instruction);
  return it;
}

MsgInteractor* CreateMsgInteractor(CModel* owner, const Instruction* instruction, MsgInteractor** link) {
  MsgInteractor* it = Msgs().Acquire();
  if (link) *link = it;
  it->Setup(owner, instruction);
  return it;
}

void ReleaseInteractor(CollInteractor* interactor) {
  if (interactor) Colls().Release(interactor);
}

void ReleaseInteractor(MsgInteractor* interactor) {
  if (interactor) Msgs().Release(interactor);
}

namespace {

template <class T>
void ReleaseEach(T** head) {
  if (!head) return;
  for (T* it = *head; it;) {
    // Read before the release, which points pNext at the free list; following it afterwards would
    // walk through free interactors and lose the rest of this list.
    T* next = it->pNext;
    ReleaseInteractor(it);
    it = next;
  }
  *head = nullptr;
}

}  // namespace

// The head is null afterwards, so a second call on the same list does nothing.
void ReleaseInteractorList(CollInteractor** head) { ReleaseEach(head); }

void ReleaseInteractorList(MsgInteractor** head) { ReleaseEach(head); }
