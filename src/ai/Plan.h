// Plan.h: the plan instances: one plan of one model decoded into instruction trees, built into its
// behaviours and global interactors, switched between behaviours and ticked every frame; the plan
// system's set-up.
// What a model does with its plans is the model's own (CModel::CompilePlans, SetPlan, ...).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ai/Interactor.h"
#include "ai/PlanWords.h"

class Behavior;
class CModel;

class CPlanInstance {
 public:
  static constexpr std::int16_t kRearmFrames = 10;  // the countdown an instantiated plan starts with

  CPlanInstance() = default;
  ~CPlanInstance();
  CPlanInstance(const CPlanInstance&) = delete;
  CPlanInstance& operator=(const CPlanInstance&) = delete;

  // Binds the owner and a decoded list (null: none); a different list held before is freed. The
  // cursor goes to the list's start.
  void SetInstructions(CModel* owner, std::unique_ptr<DecodedPlan> list);
  // Decodes the words and binds them; false (nothing changes) when they do not decode.
  bool LoadText(const std::uint32_t* words, std::size_t count, std::string* error = nullptr);
  // The decoded list of the words, or null (no words, or words that do not decode: the reason in
  // *error). Resolver words go through ArgResolverTable; CHANGE_OF_PLAN names become the owner's
  // plan numbers.
  std::unique_ptr<DecodedPlan> DecodePlan(const std::uint32_t* words, std::size_t count, std::string* error);
  // Builds the running plan from the cursor on: behaviours from their pools, global interactors,
  // local reals; the first behaviour current but not activated. Null, with nothing left built, when
  // no list is bound or the plan declares no behaviour; a bad instruction throws its CPlanError text
  // (what was built stays, for Reset to give back).
  CPlanInstance* Instantiate();
  // Undoes Instantiate: interactors, the owner's agenda and the behaviours go back to their pools.
  void Reset();
  void LoadDefault();  // the built-in minimal plan
  // Makes behaviour n (modulo the behaviour count; _PREVIOUS_BEH_ the previous one) current: activates
  // and starts it, then the ones after it while they have no interactors. False when the plan has no
  // behaviours.
  bool GoToBehavior(std::uint32_t n);
  Behavior* FindBehavior(std::uint32_t n) const;  // no wrap-around; null past the last
  CollInteractor* FindCollInteractor(int n) const;  // the plan's own first, then the current behaviour's
  // The per-frame step: the re-arm countdown of the global collision interactors, then the current
  // behaviour's tick.
  void Tick();

  int GetBehaviorCount() const;
  // The behaviours the plan runs once instantiated: those built, or else those its list declares
  // before its end (1, the minimal plan's, without a list). What a peer's behaviour number is checked
  // against before the plan is switched to.
  int GetDeclaredBehaviorCount() const;
  int GetInstructionCount() const { return pList ? static_cast<int>(pList->aInstructions.size()) : 0; }
  const Instruction* GetInstruction(int i) const {
    return pList && i >= 0 && i < GetInstructionCount() ? pList->aInstructions[i].get() : nullptr;
  }
  bool HasInstructions() const { return pList != nullptr; }
  // Local real n, or 666.666015625 (the plans' marker of a missing one) past the declared reals.
  float GetLocalReal(std::uint32_t n) const;
  Interactor* GetLocalInteractor(std::uint32_t n) const;
  bool SetLocalInteractor(std::uint32_t n, Interactor* interactor);

  CModel* pOwner = nullptr;
  const char* pName = nullptr;  // the model's text; not owned
  std::int16_t nPlanNumber = 0;  // its index among the owner's plans
  int nCursor = 0;
  Behavior* pFirstBehavior = nullptr;
  Behavior* pCurrentBehavior = nullptr;
  std::int16_t nCurrentBehavior = 0;
  std::int16_t nPreviousBehavior = 0;
  CollInteractor* pCollChain = nullptr;  // the global collision interactors
  MsgInteractor* pMsgChain = nullptr;    // the global message interactors
  std::int16_t nGlobalCollCount = 0;
  std::int16_t nRearmCountdown = 0;
  std::vector<float> afLocalReals;
  std::vector<Interactor*> apLocalInteractors;  // not owned

 private:
  std::unique_ptr<DecodedPlan> pList;
};

// A plan word that names nothing where it is used (a resolver, process type, reference point, object,
// collision object, local real or interactor, rating, trigger or assembly out of range): shown once per
// plan and word, as "Plan %s: <what> %u" with the plan's name; the caller then does nothing or takes
// "none". True the first time, when the message was shown.
bool ReportBadPlanWord(const CPlanInstance* plan, std::uint32_t word, const char* what);
void ForgetBadPlanWords();  // with the plans, at tear-down

// The plan system's pools and tables, set up once per match set-up and freed at tear-down.
void CreateBehaviorPools();
void InitPlanPrimitives();
void InitPlanResolvers();
void PrefillBehaviorPools();
void PrefillInteractorPools();
void DestroyBehaviorPools();
void DestroyInteractorPools();
