// Plan.cpp: plan instances (decoding, instantiation, behaviour switching, the per-frame tick),
// and the plan system's set-up.
#include "ai/Plan.h"

#include <cstdio>
#include <set>
#include <string>
#include <tuple>

#include "ai/Behavior.h"
#include "ai/InteractorPools.h"
#include "ai/PlanCompiler.h"
#include "ai/PlanTables.h"
#include "core/GameApp.h"
#include "world/Model.h"

namespace {

constexpr float kMissingLocalReal = 666.666015625f;

std::uint32_t ResolveArg(void* context, std::uint32_t word) {
  auto* plan = static_cast<CPlanInstance*>(context);
  // A resolver without an entry stays in the words: it is evaluated when it is used.
  ArgResolver resolver = PlanTableEntry(ArgResolverTable, word & 0xFFFFu);
  return resolver ? resolver(plan, word) : word;
}

// A word its resolver kept is evaluated where it is used: without a value resolver it would name
// nothing there.
bool IsUnbound(void*, std::uint32_t word) {
  return PlanTableEntry(ArgResolverTable, word & 0xFFFFu) && !PlanTableEntry(ValueResolverTable, word & 0xFFFFu);
}

// The owner's FindPlan reports a name it lacks.
int FindPlanOfOwner(void* context, const char* name) {
  auto* plan = static_cast<CPlanInstance*>(context);
  return plan->pOwner ? plan->pOwner->FindPlan(name) : -1;
}

}  // namespace

// Plan instances.

CPlanInstance::~CPlanInstance() { Reset(); }

void CPlanInstance::SetInstructions(CModel* owner, std::unique_ptr<DecodedPlan> list) {
  pOwner = owner;
  pList = std::move(list);
  apLocalInteractors.assign(pList ? static_cast<std::size_t>(pList->nLocalInteractors) : 0, nullptr);
  nCursor = 0;
}

std::unique_ptr<DecodedPlan> CPlanInstance::DecodePlan(const std::uint32_t* words, std::size_t count,
                                                       std::string* error) {
  if (!words || count == 0) return nullptr;  // no plan file was read
  auto list = std::make_unique<DecodedPlan>();
  PlanDecodeHooks hooks;
  hooks.pContext = this;
  hooks.ResolveArg = ResolveArg;
  hooks.IsUnbound = IsUnbound;
  hooks.FindPlan = FindPlanOfOwner;
  std::string why;
  if (!DecodePlanWords(words, count, &hooks, list.get(), &why)) {
    if (error) *error = why;
    return nullptr;
  }
  return list;
}

bool CPlanInstance::LoadText(const std::uint32_t* words, std::size_t count, std::string* error) {
  std::unique_ptr<DecodedPlan> list = DecodePlan(words, count, error);
  if (!list) return false;
  SetInstructions(pOwner, std::move(list));
  return true;
}

void CPlanInstance::LoadDefault() { LoadText(DefaultPlanWords, kDefaultPlanWordCount); }

CPlanInstance* CPlanInstance::Instantiate() {
  if (!pList) return nullptr;
  if (pFirstBehavior || pCollChain || pMsgChain) Reset();  // never two running copies of one plan
  std::int16_t ordinal = 0;
  std::int16_t collNumber = 0;
  Behavior** behaviorLink = &pFirstBehavior;
  CollInteractor** collLink = &pCollChain;
  MsgInteractor** msgLink = &pMsgChain;
  const int count = GetInstructionCount();
  bool ended = false;
  for (; nCursor < count && !ended; ++nCursor) {
    const Instruction* in = pList->aInstructions[nCursor].get();
    const std::uint32_t variant = in->nOpcode & 0xFFFFu;
    switch (OpcodeGroup(in->nOpcode)) {
      case 0x7: {
        if (variant != 0) throw CPlanError{"Expected a Behavior Declaration\n"};
        const std::uint32_t kind =
            in->nArgCount > 0 && in->aArgs[0].kind == PlanArg::Kind::Literal ? in->aArgs[0].nWord : 0xFFFFFFFFu;
        CBehaviorPool* pool = kind < static_cast<std::uint32_t>(kBehaviorKinds) ? BehaviorPoolTable[kind] : nullptr;
        if (!pool) {
          char text[80];
          std::snprintf(text, sizeof text, "Instantiate: no behaviour of kind %d\n", static_cast<int>(kind));
          throw CPlanError{text};
        }
        // Linked before its set-up, so that a set-up that throws leaves it where Reset finds it.
        Behavior* b = pool->Acquire();
        *behaviorLink = b;
        behaviorLink = &b->pNext;
        b->bKeepAgenda = 0;
        b->Setup(pOwner, in);
        b->NumberInteractors(collNumber);  // numbered again at the end, from the final global count
        b->ArmInteractors(Interactor::kWaiting);
        b->pName = in->nArgCount > 1 && in->aArgs[1].kind == PlanArg::Kind::Text ? in->aArgs[1].szText : b->pName;
        b->nNumber = ordinal++;
        break;
      }
      case 0x16:
        // A second declaration replaces the first.
        afLocalReals.assign(static_cast<std::size_t>(in->nArgCount), 0.0f);
        break;
      case 0x1B:
        for (int i = 0; i < in->nArgCount; ++i) {
          const PlanArg& arg = in->aArgs[i];
          const Instruction* sub = arg.kind == PlanArg::Kind::Node ? arg.pNode.get() : nullptr;
          const std::uint32_t group = sub ? OpcodeGroup(sub->nOpcode) : 0;
          if (group == 0x3) {
            CollInteractor* it = CreateCollInteractor(pOwner, sub, collLink);
            it->nNumber = collNumber++;
            it->nMode = static_cast<std::int32_t>(sub->nOpcode & 0xFFFFu);
            collLink = &it->pNext;
          } else if (group == 0x5) {
            MsgInteractor* it = CreateMsgInteractor(pOwner, sub, msgLink);
            it->nMode = static_cast<std::int32_t>(sub->nOpcode & 0xFFFFu);
            msgLink = &it->pNext;
          } else {
            throw CPlanError{"Invalid Instruction object in global interactor setup\n"};
          }
        }
        break;
      case 0xFFFF:
        ended = true;
        break;
      default:
        throw CPlanError{"Invalid Instruction in Plan Instantiation\n\n"};
    }
  }
  nCursor = 0;
  if (!pFirstBehavior) {
    // Nothing to run: give back what was made, and let the caller fall back to the minimal plan.
    Reset();
    return nullptr;
  }
  // The behaviours' collision interactors count on from the final global count, also when global
  // ones stand after a behaviour: every number then names one interactor, on every machine alike.
  for (Behavior* b = pFirstBehavior; b; b = b->pNext) b->NumberInteractors(collNumber);
  nCurrentBehavior = nPreviousBehavior = 0;
  nGlobalCollCount = collNumber;
  pCurrentBehavior = pFirstBehavior;
  nRearmCountdown = kRearmFrames;
  return this;
}

void CPlanInstance::Reset() {
  afLocalReals.clear();
  ReleaseInteractorList(&pCollChain);
  ReleaseInteractorList(&pMsgChain);
  nGlobalCollCount = 0;
  if (pOwner) {
    ReleaseAgenda(pOwner);
    // The owner's registry points into the interactors just given back.
    if (pOwner->GetCurrentPlan() == this) pOwner->ClearInteractors();
  }
  if (pFirstBehavior) pFirstBehavior->Reset();
  pFirstBehavior = pCurrentBehavior = nullptr;
  // The table keeps its size for the next instantiation, but not the interactors just released.
  for (Interactor*& it : apLocalInteractors) it = nullptr;
}

int CPlanInstance::GetBehaviorCount() const {
  int n = 0;
  for (const Behavior* b = pFirstBehavior; b; b = b->pNext) ++n;
  return n;
}

int CPlanInstance::GetDeclaredBehaviorCount() const {
  if (pFirstBehavior) return GetBehaviorCount();
  if (!pList) return 1;
  int n = 0;
  for (const auto& in : pList->aInstructions) {
    const std::uint32_t group = OpcodeGroup(in->nOpcode);
    if (group == 0xFFFF) break;
    if (group == 0x7) ++n;
  }
  return n;
}

Behavior* CPlanInstance::FindBehavior(std::uint32_t n) const {
  if (n == planword::kPreviousBehavior) n = static_cast<std::uint16_t>(nPreviousBehavior);
  Behavior* b = pFirstBehavior;
  for (std::uint32_t i = 0; b && i < n; ++i) b = b->pNext;
  return b;
}

bool CPlanInstance::GoToBehavior(std::uint32_t n) {
  const int count = GetBehaviorCount();
  if (count == 0) return false;
  if (n == planword::kPreviousBehavior) n = static_cast<std::uint16_t>(nPreviousBehavior);
  nCursor = 0;
  if (!(pCurrentBehavior && pCurrentBehavior->bKeepAgenda)) nPreviousBehavior = nCurrentBehavior;
  nCurrentBehavior = static_cast<std::int16_t>(n);
  if (pCurrentBehavior) pCurrentBehavior->ArmInteractors(Interactor::kWaiting);
  // n counts round the chain; only the steps past whole rounds are walked.
  const std::uint32_t steps = n % static_cast<std::uint32_t>(count);
  Behavior* b = pFirstBehavior;
  for (std::uint32_t i = 0; i < steps; ++i) {
    b = b->pNext;
    ++nCursor;
  }
  pCurrentBehavior = b;
  b->Activate();
  b->Start();
  while (!b->HasInteractors() && b->pNext) {
    b = b->pNext;
    ++nCursor;
    pCurrentBehavior = b;
    b->Activate();
    b->Start();
  }
  return true;
}

CollInteractor* CPlanInstance::FindCollInteractor(int n) const {
  if (n < 0) return nullptr;
  if (n < nGlobalCollCount) {
    CollInteractor* it = pCollChain;
    for (int i = 0; it && i < n; ++i) it = it->pNext;
    return it;
  }
  // Numbers are what the interactors were given; the count can be 0 for plans built by hand.
  for (CollInteractor* it = pCollChain; it; it = it->pNext)
    if (it->nNumber == n) return it;
  if (!pCurrentBehavior) return nullptr;
  CollInteractor* it = pCurrentBehavior->pCollChain;
  for (int i = nGlobalCollCount; it; ++i, it = it->pNext)
    if (i == n || it->nNumber == n) return it;
  return nullptr;
}

void CPlanInstance::Tick() {
  const std::int16_t before = nRearmCountdown;
  nRearmCountdown = static_cast<std::int16_t>(before - 1);  // keeps counting down, wrapping
  if (before == 0)
    for (CollInteractor* it = pCollChain; it; it = it->pNext) it->nArmed = Interactor::kArmed;
  if (pCurrentBehavior) pCurrentBehavior->Tick();
}

float CPlanInstance::GetLocalReal(std::uint32_t n) const {
  return n < afLocalReals.size() ? afLocalReals[n] : kMissingLocalReal;
}

Interactor* CPlanInstance::GetLocalInteractor(std::uint32_t n) const {
  return n < apLocalInteractors.size() ? apLocalInteractors[n] : nullptr;
}

bool CPlanInstance::SetLocalInteractor(std::uint32_t n, Interactor* interactor) {
  if (n >= apLocalInteractors.size()) return false;
  apLocalInteractors[n] = interactor;
  return true;
}

// The plan system's set-up.

BehaviorParam BehaviorParamTable[kBehaviorParams] = {};

namespace {

// What has been reported already: the plan, the word and what it should have named.
std::set<std::tuple<const CPlanInstance*, std::uint32_t, std::string>>& ReportedWords() {
  static std::set<std::tuple<const CPlanInstance*, std::uint32_t, std::string>> reported;
  return reported;
}

}  // namespace

bool ReportBadPlanWord(const CPlanInstance* plan, std::uint32_t word, const char* what) {
  const char* text = what ? what : "";
  if (!ReportedWords().emplace(plan, word, text).second) return false;
  PrintMessage(&GameApp, "Plan %s: %s %u", plan && plan->pName ? plan->pName : "", text, word);
  return true;
}

void ForgetBadPlanWords() { ReportedWords().clear(); }

