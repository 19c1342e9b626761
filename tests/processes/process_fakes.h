// process_fakes.h: test-only process classes for every type, their pools, and the agenda checker.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "processes/Process.h"
#include "processes/ProcessPools.h"
#include "world/Model.h"

// A process of any type with a few fields of its own, a record of its passes, and the two avoided
// models that the avoidance type keeps.
class FakeProcess : public CProcess {
 public:
  struct Pass {
    const FakeProcess* process;
    int pass;
    bool remote;
  };
  static std::vector<Pass>& Log() {
    static std::vector<Pass> log;
    return log;
  }

  void Init(CModel* owner, Behavior* behavior) override { InitCommon(owner, nFakeType); }
  void Process(int pass) override {
    Log().push_back({this, pass, false});
    if (bDetachInStep) Detach();
    RunNext(pass);  // ends here once detached
  }
  void ProcessRemote(int pass) override {
    Log().push_back({this, pass, true});
    RunNextRemote(pass);
  }

  std::int16_t nFakeType = -1;
  int nValue = 0;
  float fValue = 0.0f;
  bool bDetachInStep = false;
  CModel* apAvoid[2] = {nullptr, nullptr};

 protected:
  void ClearFields() override {
    nValue = 0;
    fValue = 0.0f;
    bDetachInStep = false;
    apAvoid[0] = apAvoid[1] = nullptr;
  }
  CModel** AvoidTargets() override { return nFakeType == kAvoidProcessType ? apAvoid : nullptr; }
};

template <int N>
class FakeOf : public FakeProcess {
 public:
  FakeOf() { nFakeType = N; }
};

// Puts a pool of fakes, with the table's preset, in every entry.
template <int... N>
void InstallFakePools(std::integer_sequence<int, N...>) {
  ((ProcessPoolTable[N] = CreatePoolOf<FakeOf<N>>(ProcessTypeTable[N].nPreset)), ...);
}
inline void InstallAllFakePools() { InstallFakePools(std::make_integer_sequence<int, kProcessTypes>{}); }

inline FakeProcess* TakeFake(int type, CModel* owner) {
  auto* p = static_cast<FakeProcess*>(ProcessPoolTable[type]->Acquire());
  p->Init(owner, nullptr);
  return p;
}

inline bool OnFreeList(const CProcess* process) {
  for (int t = 0; t < kProcessTypes; ++t) {
    if (!ProcessPoolTable[t]) continue;
    int guard = ProcessPoolTable[t]->GetMadeCount() + 1;
    for (const CProcess* p = ProcessPoolTable[t]->pFreeList; p && guard-- > 0; p = p->pNext)
      if (p == process) return true;
  }
  return false;
}

// The agenda invariants: every process belongs to the model and is in use; types ascend; a
// non-stackable type stands once; no process twice (no cycle); none on a free list.
inline ::testing::AssertionResult AgendaHolds(const CModel& model) {
  std::set<const CProcess*> seen;
  int lastType = -1;
  for (const CProcess* p = model.GetAgenda(); p; p = p->pNext) {
    if (!seen.insert(p).second) return ::testing::AssertionFailure() << "a process stands twice (cycle)";
    if (p->pOwner != &model) return ::testing::AssertionFailure() << "type " << p->nType << " of another owner";
    if (p->bFree) return ::testing::AssertionFailure() << "free process of type " << p->nType << " in the agenda";
    if (p->nType < lastType) return ::testing::AssertionFailure() << "type " << p->nType << " after " << lastType;
    if (p->nType == lastType && !p->IsStackable())
      return ::testing::AssertionFailure() << "non-stackable type " << p->nType << " twice";
    if (OnFreeList(p)) return ::testing::AssertionFailure() << "type " << p->nType << " also on a free list";
    lastType = p->nType;
  }
  return ::testing::AssertionSuccess();
}

// Fakes in every pool for the test's life; the pools go with it.
class FakePoolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DestroyProcessPools();
    InstallAllFakePools();
    PrefillProcessPools();
    FakeProcess::Log().clear();
  }
  void TearDown() override {
    for (CModel* m : {&modelA, &modelB}) m->SetAgenda(nullptr);
    DestroyProcessPools();
  }

  CModel modelA{1, nullptr};
  CModel modelB{2, nullptr};
};
