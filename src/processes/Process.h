// Process.h: the motion process base class and the agenda rules that chain a model's processes.
#pragma once

#include <cstdint>

class Behavior;
class CModel;
struct ArenaPoint;
struct Instruction;

constexpr int kProcessTypes = 35;
constexpr std::int16_t kAvoidProcessType = 8;

// One pooled per-frame step for one model. A model's agenda is a chain of processes through pNext,
// ascending by nType (equal types together, the newest first; a non-stackable type at most once),
// headed in its motion record. While a process lies in its pool, pNext links the pool's free list.
class CProcess {
 public:
  CProcess() = default;
  CProcess(const CProcess&) = delete;
  CProcess& operator=(const CProcess&) = delete;

  // The virtual operations, in their designed order.
  virtual ~CProcess() = default;
  // The local pass (owner in control mode 1 or 2) and the remote pass (mode 3). The base only hands
  // the pass on; a type does its own step first. Nobody reads the pass argument.
  virtual void Process(int pass);
  virtual void ProcessRemote(int pass);
  virtual void InitWithArgs(CModel* owner, Behavior* behavior, const Instruction* instruction, int messageValue) {}
  virtual void Init(CModel* owner, Behavior* behavior) {}
  // Into the owner's agenda by type. False only when a redundant avoidance process was left out.
  virtual bool Attach();
  // Out of the owner's agenda and back to the pool (also when it was not in the agenda).
  virtual void Detach();
  virtual bool IsTransient() const;  // from the type table: 7, 15, 18
  virtual bool IsStackable() const;  // from the type table: 8, 18, 27
  // Back to the pool: out of any agenda, owner and fields cleared. A second release does nothing.
  virtual void Release();
  virtual void SetTarget(const ArenaPoint* point) {}
  virtual ArenaPoint* GetTarget() { return nullptr; }
  virtual void SetTargetModel(std::int16_t objectId) {}

  // True while a behaviour holds the process as its child: leaving the agenda then only unlinks it.
  // A type that sets bOwned for the agenda's sake alone says no, and is released when it leaves.
  virtual bool IsHeldByBehavior() const { return bOwned != 0; }

  // Agenda editing for the behaviours and the plan instructions.
  // Takes the process out of its owner's agenda without releasing it; true when it stood there.
  bool Unlink();
  // Leaves the agenda the way a removal by type does: a process a behaviour holds is only unlinked,
  // anything else is detached.
  void Leave();
  bool IsInAgenda() const;

  std::int16_t nType = -1;   // -1 until first initialised; the index of its pool afterwards
  std::uint8_t bFree = 1;    // 1 while in the pool (and after Acquire, until Init)
  std::uint8_t bOwned = 0;   // 1 while a behaviour holds it as a child
  CModel* pOwner = nullptr;
  CProcess* pNext = nullptr;

 protected:
  // What every type's Init does first.
  void InitCommon(CModel* owner, std::int16_t type);
  // The type's own fields back to zero, and its extra release work; the owner is still set.
  virtual void ClearFields() {}
  // The two avoided models of an avoidance process (type 8); null for every other type.
  virtual CModel** AvoidTargets() { return nullptr; }
  // True when no avoidance process of the owner's agenda avoids the model yet.
  bool IsNewAvoidTarget(const CModel* model) const;
  // Hands the pass on. A process released during its own step ends the pass: its pNext is then
  // the pool's free-list link.
  void RunNext(int pass) {
    if (!bFree && pNext) pNext->Process(pass);
  }
  void RunNextRemote(int pass) {
    if (!bFree && pNext) pNext->ProcessRemote(pass);
  }

 private:
  friend bool InsertIntoAgenda(CProcess* process, bool dropKnownAvoidTargets, bool replaceStackable);
};

// Puts an initialised process into its owner's agenda at its type's place. A process of the same
// non-stackable type (with replaceStackable, of any type) leaves (unlinked when a behaviour holds it,
// else released). With
// dropKnownAvoidTargets, an avoidance process drops the models others already avoid and, with none
// left, stays out (released, or only kept out when owned) and the result is false.
bool InsertIntoAgenda(CProcess* process, bool dropKnownAvoidTargets, bool replaceStackable = false);

// A behaviour becoming current: its children (initialised for the owner) join the agenda by type, the
// first child of a type taking the place of the agenda's first process of that type (stackable or not);
// children already in the agenda stay where they are.
void MergeIntoAgenda(CModel* owner, CProcess* const* children, int count);

// The reset of a plan: every process of the owner's agenda goes back to its pool; the agenda empties.
void ReleaseAgenda(CModel* owner);
