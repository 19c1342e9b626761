// Behavior.h: the behaviour base: one declared behaviour of a running plan, with the child processes
// it puts on its owner's agenda, its animation, its interactors and re-arm countdown; and the pools
// that every behaviour kind comes from.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "processes/Process.h"

class CModel;
class CollInteractor;
struct BehaviorKindRow;
class CSurfaceMotion;
class MsgInteractor;
struct Instruction;

constexpr int kBehaviorKinds = 25;
constexpr int kMaxChildren = 10;
constexpr std::int32_t kNoPartMessage = 142;  // part value b: no part animation
constexpr std::int32_t kNoPartTarget = 102;   // part value a of the flying kinds: no part animation
constexpr std::uint32_t kMessageBehaviorStarted = 76;

class Behavior {
 public:
  Behavior() = default;
  Behavior(const Behavior&) = delete;
  Behavior& operator=(const Behavior&) = delete;

  // The virtual operations, in their designed order.
  virtual ~Behavior() = default;
  // The kind's own set-up ends here: runs the declaration's set-up instructions. An instruction of
  // another kind throws "Invalid Instruction object in Behavior setup.".
  virtual void Setup(CModel* owner, const Instruction* declaration);
  // Back to the pool with the rest of the chain, from its end: interactors and children given back,
  // fields cleared.
  virtual void Reset();
  virtual void ResetMotion() {}
  // Posts 76 to the owner, reloads the re-arm countdown, starts the animation and part animation.
  virtual void Start();
  // Every interactor not disabled gets the flag.
  virtual void ArmInteractors(std::int32_t flag);
  // The point a kind skates to (GlideToPosition's own target); none for the kinds without one.
  virtual const ArenaPoint* GetTargetPoint() const { return nullptr; }

  // Counts down the re-arm and arms the interactors when it passes 0 (once per start).
  void Tick();
  // The behaviour becomes current: the conflict mask and the unowned processes leave the agenda, the
  // children join it by type, and the message interactors are registered by mode.
  void Activate();
  // Its collision interactors take the numbers first, first + 1, ...; the number after the last.
  std::int16_t NumberInteractors(std::int16_t first);
  // Every process of the type leaves the owner's agenda (a behaviour's child is only unlinked).
  void RemoveAgendaType(std::uint32_t type);
  // Plays the base animation again; a field dromer below Damage 30 limps.
  void RestartAnimation();
  bool IsFlying() const { return nKind == 3 || nKind == 12; }
  bool HasInteractors() const { return pCollChain || pMsgChain; }
  int GetChildCount() const;
  CProcess* FindChild(std::int16_t type) const;  // the first child of the type, or null

  std::int16_t nKind = -1;
  std::int16_t nNumber = 0;  // its ordinal among the plan's behaviours
  CProcess* apChildren[kMaxChildren] = {};  // up to the first null
  CSurfaceMotion* pMotion = nullptr;
  CModel* pOwner = nullptr;
  int nAnimation = -1;      // assembly numbers; -1 none
  int nBaseAnimation = -1;
  float fPlayValue = -1.0f;
  float fRestartPlayValue = -1.0f;
  std::int32_t nPlayMode = -1;
  std::int32_t nRestartPlayMode = -1;
  std::int32_t nPart = 0;
  std::int32_t nPartA = 0, nPartB = kNoPartMessage, nPartC = 0;
  const char* pName = nullptr;  // the declaration's text; not owned
  CollInteractor* pCollChain = nullptr;
  MsgInteractor* pMsgChain = nullptr;
  Behavior* pNext = nullptr;  // the plan's next behaviour; the pool's free list
  std::int16_t nRearmCountdown = -1;
  std::int16_t nRearmReload = 10;
  std::uint8_t bKeepAgenda = 0;
  std::uint8_t abConflictMask[kProcessTypes] = {};

 protected:
  // The kind's set-up scheme: kind number, name and conflict mask (the listed types, or every one).
  void SetKind(std::int16_t kind, const char* name, std::initializer_list<int> maskTypes, bool wholeMask = false);
  // Takes a child of the type from its pool into the child list (not yet initialised); null when the
  // list is full or the type has no pool.
  CProcess* TakeChild(std::int16_t type);
  // Inits every child for the owner and marks it owned.
  void InitChildren();
  // A kind's whole set-up: kind number, name and mask from its row, then the children and the
  // declaration in the row's order.
  void SetupKind(const BehaviorKindRow& row, CModel* owner, const Instruction* declaration);
  // The row's motion operation on the owner's motion record.
  void ResetKindMotion(const BehaviorKindRow& row);
  // Runs right after the children's Init, before a children-first kind's declaration: where a kind
  // sets flags on its children that Init would clear.
  virtual void OnChildrenReady() {}
  // The base start; with requirePartA the part animation also needs part value a other than 102.
  void StartWith(bool requirePartA);
  std::int16_t nKindRearmReload = 10;  // what Reset restores

 private:
  void ResetOne();
  void RegisterMessageInteractors(MsgInteractor* list);
};

// A free list of behaviours of one kind that never runs dry: taking the last builds one more.
class CBehaviorPool {
 public:
  explicit CBehaviorPool(std::int16_t preset) : nPreset(preset) {}
  CBehaviorPool(const CBehaviorPool&) = delete;
  CBehaviorPool& operator=(const CBehaviorPool&) = delete;

  virtual ~CBehaviorPool();  // deletes the behaviours on the free list
  virtual CBehaviorPool* Destroy();  // deletes the pool; null for the caller to store
  virtual void Prefill();            // preset + 1 behaviours
  virtual bool Release(Behavior* behavior);
  virtual Behavior* Acquire();      // never null; its next link cleared

  std::int16_t GetPreset() const { return nPreset; }
  int GetFreeCount() const;
  int GetMadeCount() const { return nMade; }

  Behavior* pFreeList = nullptr;

 protected:
  virtual Behavior* Make() = 0;

 private:
  Behavior* Keep(Behavior* fresh);
  std::int16_t nPreset;
  // Only the free list is the pool's to delete: a behaviour a plan still holds would be left
  // dangling, while one given back later simply joins the pool of the next set-up.
  int nMade = 0;
};

template <class T>
class CBehaviorPoolOf final : public CBehaviorPool {
 public:
  using CBehaviorPool::CBehaviorPool;

 protected:
  Behavior* Make() override { return new T(); }
};

template <class T>
CBehaviorPool* CreateBehaviorPoolOf(std::int16_t preset) {
  return new CBehaviorPoolOf<T>(preset);
}

// One row per behaviour kind: what its set-up does and how its pool is made.
struct BehaviorKindRow {
  enum Order : std::uint8_t { kChildrenFirst, kDeclarationFirst, kNoChildren };
  enum Motion : std::uint8_t { kOnSurface, kFlight, kHalt, kFlat };
  static constexpr int kMaxMask = 12;
  static constexpr int kMaxKindChildren = 5;

  std::int16_t nKind;
  const char* pszName;
  std::int16_t nPreset;
  bool bWholeMask;
  std::int8_t anMask[kMaxMask];  // process types that leave the agenda; ends at -1
  Order nOrder;
  std::int8_t anChildren[kMaxKindChildren + 1];  // process types in list order; ends at -1
  Motion nMotion;
  CBehaviorPool* (*pfnCreatePool)(std::int16_t preset);
};
extern const BehaviorKindRow BehaviorKindTable[kBehaviorKinds];

// Indexed by kind; entry 25 is always null.
extern CBehaviorPool* BehaviorPoolTable[kBehaviorKinds + 1];
