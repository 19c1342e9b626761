// Process pools: fill and growth counts, reuse of a released process, the type table, and the
// pools' set-up and teardown.
#include <gtest/gtest.h>

#include <cstring>

#include "process_fakes.h"

namespace {

// Counts what the pools build and free.
class Counted : public CProcess {
 public:
  Counted() { ++nBuilt; }
  ~Counted() override { ++nFreed; }
  void Init(CModel* owner, Behavior* behavior) override { InitCommon(owner, 5); }

  static inline int nBuilt = 0, nFreed = 0;
  int nValue = 0;
  float fValue = 0.0f;

 protected:
  void ClearFields() override {
    nValue = 0;
    fValue = 0.0f;
  }
};

class PoolsTest : public FakePoolsTest {
 protected:
  void SetUp() override {
    FakePoolsTest::SetUp();
    Counted::nBuilt = Counted::nFreed = 0;
  }
};

TEST_F(PoolsTest, PrefillAndGrowthCounts) {
  for (std::int16_t preset : {std::int16_t(0), std::int16_t(1), std::int16_t(20)}) {
    SCOPED_TRACE(preset);
    Counted::nBuilt = Counted::nFreed = 0;
    CProcessPool* pool = CreatePoolOf<Counted>(preset);
    pool->Prefill();
    EXPECT_EQ(Counted::nBuilt, preset + 1);
    EXPECT_EQ(pool->GetFreeCount(), preset + 1);
    // Taking all of them builds exactly one more, so the list never runs empty.
    std::vector<CProcess*> taken;
    for (int i = 0; i <= preset; ++i) {
      taken.push_back(pool->Acquire());
      EXPECT_EQ(taken.back()->pNext, nullptr);
      EXPECT_TRUE(taken.back()->bFree);  // until Init
    }
    EXPECT_EQ(Counted::nBuilt, preset + 2);
    EXPECT_EQ(pool->GetFreeCount(), 1);
    taken.push_back(pool->Acquire());
    EXPECT_EQ(Counted::nBuilt, preset + 3);
    // Some back, some still out: the pool frees every one it made.
    for (std::size_t i = 0; i < taken.size(); i += 2) {
      taken[i]->Init(nullptr, nullptr);
      pool->Release(taken[i]);
    }
    EXPECT_EQ(pool->Destroy(), nullptr);
    EXPECT_EQ(Counted::nFreed, Counted::nBuilt);
  }
}

TEST_F(PoolsTest, AcquireFromAnUnfilledPool) {
  CProcessPool* pool = CreatePoolOf<Counted>(3);
  EXPECT_NE(pool->Acquire(), nullptr);
  EXPECT_EQ(pool->GetFreeCount(), 1);
  EXPECT_EQ(Counted::nBuilt, 2);
  pool->Destroy();
  EXPECT_EQ(Counted::nFreed, 2);
}

TEST_F(PoolsTest, AReleasedProcessComesBackClean) {
  ProcessPoolTable[5]->Destroy();
  ProcessPoolTable[5] = CreatePoolOf<Counted>(2);
  ProcessPoolTable[5]->Prefill();
  auto* p = static_cast<Counted*>(ProcessPoolTable[5]->Acquire());
  p->Init(&modelA, nullptr);
  p->bOwned = 1;  // a behaviour's child
  p->nValue = 42;
  p->fValue = 2.5f;
  p->Attach();
  ProcessPoolTable[5]->Acquire()->Init(&modelA, nullptr);  // a second one, so the release is not the last
  p->Release();
  auto* again = static_cast<Counted*>(ProcessPoolTable[5]->Acquire());
  ASSERT_EQ(again, p);
  EXPECT_EQ(again->nType, 5);
  EXPECT_EQ(again->bFree, 1);
  EXPECT_EQ(again->bOwned, 0);  // taken again, it is free-standing
  EXPECT_EQ(again->pOwner, nullptr);
  EXPECT_EQ(again->pNext, nullptr);
  EXPECT_EQ(again->nValue, 0);
  EXPECT_EQ(again->fValue, 0.0f);
  EXPECT_EQ(modelA.GetAgenda(), nullptr);
  again->Init(&modelB, nullptr);
  again->Release();
}

TEST_F(PoolsTest, TypeTable) {
  struct Row {
    const char* name;
    int preset;
    bool transient, stackable;
  };
  const Row rows[kProcessTypes] = {
      {"CAttachFollow", 2, false, false},      {"CSeekObject", 10, false, false},
      {"CRelativePos", 4, false, false},       {"CFlightSteer", 3, false, false},
      {"CPushForward", 20, false, false},      {"CSeekPoint", 8, false, false},
      {"CSeekBetween", 5, false, false},       {"CAttract", 10, true, false},
      {"CAvoid", 6, false, true},              {"CKeyboardDrive", 4, false, false},
      {"CSpeedBurst", 5, false, false},        {"CSurfaceGlide", 20, false, false},
      {"CRailFollow", 3, false, false},        {"CProjectAndBounce", 10, false, false},
      {"CAnimAdvance", 10, false, false},      {"CEaseToPoint", 3, true, false},
      {"COrientToMotion", 10, false, false},   {"CSpinDown", 7, false, false},
      {"CTimer", 10, true, true},              {"CTrack", 2, false, false},
      {"CTrackTraj", 4, false, false},         {"CWatch", 1, false, false},
      {"CTrackPasser_Receiver", 5, false, false}, {"CCameraView", 2, false, false},
      {"CWaitProcess", 3, false, false},       {"COffsetTrack", 2, false, false},
      {"CIdleProcess", 3, false, false},       {"CPaletteAnim", 10, false, true},
      {"CShotMeterDisplay", 3, false, false},  {"CPassIndicator", 3, false, false},
      {"CHeldKeyCheck", 2, false, false},      {"CShotCharge", 3, false, false},
      {"CExplosionProcess", 5, false, false},  {"CCoachProcess", 5, false, false},
      {"CCircleTrack", 2, false, false},
  };
  for (int t = 0; t < kProcessTypes; ++t) {
    SCOPED_TRACE(t);
    const ProcessTypeRow& row = ProcessTypeTable[t];
    EXPECT_EQ(row.nType, t);
    EXPECT_STREQ(row.pszClass, rows[t].name);
    EXPECT_EQ(row.nPreset, rows[t].preset);
    EXPECT_TRUE(row.pszTakers && *row.pszTakers);
    // An initialised process of the type answers as the table says.
    CProcess* p = TakeFake(t, &modelA);
    EXPECT_EQ(p->IsTransient(), rows[t].transient);
    EXPECT_EQ(p->IsStackable(), rows[t].stackable);
    p->Release();
    // Each fake pool was filled with the type's preset plus one.
    EXPECT_EQ(ProcessPoolTable[t]->GetMadeCount(), rows[t].preset + 1);
  }
  CProcess never;  // never initialised: type -1 is neither
  EXPECT_FALSE(never.IsTransient() || never.IsStackable());
}

TEST_F(PoolsTest, CreatePrefillAndDestroyTheTable) {
  // The game's own set-up: a pool for each type whose class is registered, null for the rest.
  CreateProcessPools();
  for (int t = 0; t < kProcessTypes; ++t)
    EXPECT_EQ(ProcessPoolTable[t] != nullptr, ProcessTypeTable[t].pfnCreatePool != nullptr) << t;
  EXPECT_EQ(ProcessPoolTable[kProcessTypes], nullptr);
  PrefillProcessPools();
  for (int t = 0; t < kProcessTypes; ++t)
    if (ProcessPoolTable[t]) {
      EXPECT_EQ(ProcessPoolTable[t]->GetFreeCount(), ProcessTypeTable[t].nPreset + 1) << t;
    }
  DestroyProcessPools();

  // Gaps in the table: the prefill skips them and the teardown goes past them.
  for (int t : {2, 9, 30}) ProcessPoolTable[t] = CreatePoolOf<Counted>(ProcessTypeTable[t].nPreset);
  PrefillProcessPools();
  EXPECT_EQ(Counted::nBuilt, (4 + 1) + (4 + 1) + (2 + 1));
  DestroyProcessPools();
  for (CProcessPool* entry : ProcessPoolTable) EXPECT_EQ(entry, nullptr);
  EXPECT_EQ(Counted::nFreed, Counted::nBuilt);
}

}  // namespace
