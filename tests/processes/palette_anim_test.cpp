// The palette-animation process: what Start refuses, its frames up to the end time, and how every way
// of leaving the agenda ends its effect and gives the colour range back.
#include <gtest/gtest.h>

#include <string>

#include "ai/instance_support.h"
#include "graphics/Palette.h"
#include "platform/win32.h"
#include "processes/PaletteAnim.h"

using namespace insttest;

namespace {

constexpr int kRokRange = 21;  // a small range of the palette's own, eight entries

// A flash on a range that counts its updates and its deletion.
class CountingFlash : public CPaletteFlash {
 public:
  CountingFlash(int first, int count, int* updates, int* deletes)
      : CPaletteFlash(first, count), pUpdates(updates), pDeletes(deletes) {}
  ~CountingFlash() override { ++*pDeletes; }
  int Update() override {
    ++*pUpdates;
    return CPaletteFlash::Update();
  }
  int* pUpdates;
  int* pDeletes;
};

// The plan rig with a real palette and the real palette-animation pool in its type's place.
class processes_PaletteAnim : public PlanRig {
 protected:
  void SetUp() override {
    PlanRig::SetUp();
    savedPalette_ = pGPalette;
    pGPalette = &pal;
    screen_ = GetDC(nullptr);
    pal.hDC = screen_;
    ASSERT_NE(pal.CreatePalette(3), nullptr);
    rok = pal.GetRange(kRokRange);
    ASSERT_GT(rok.second, 0);
    ProcessPoolTable[CPaletteAnim::kType] = ProcessPoolTable[CPaletteAnim::kType]->Destroy();
    ProcessPoolTable[CPaletteAnim::kType] =
        CreatePoolOf<CPaletteAnim>(ProcessTypeTable[CPaletteAnim::kType].nPreset);
    ProcessPoolTable[CPaletteAnim::kType]->Prefill();
    scene.Timing.uNow = 5000;
  }
  void TearDown() override {
    PlanRig::TearDown();  // the pools, and any effect still running, go before the palette
    DeleteObject(pal.hPalette);
    ReleaseDC(nullptr, screen_);
    pGPalette = savedPalette_;
  }

  CPaletteAnim* Take(CModel* owner) {
    auto* anim = static_cast<CPaletteAnim*>(ProcessPoolTable[CPaletteAnim::kType]->Acquire());
    anim->Init(owner, nullptr);
    return anim;
  }
  // Started as the plan action starts it, attached, and its effect swapped for a counting one on the
  // same range.
  CPaletteAnim* Run(CModel* owner, std::uint32_t ms) {
    CPaletteAnim* anim = Take(owner);
    EXPECT_EQ(anim->Start(2, kRokRange, 0x0000FF00u, ms), 1);
    delete anim->pEffect;
    anim->pEffect = new CountingFlash(rok.first, rok.second, &updates, &deletes);
    EXPECT_TRUE(anim->Attach());
    return anim;
  }
  bool Reserved(int i) {
    PALETTEENTRY e{};
    GetPaletteEntries(pal.hPalette, i, 1, &e);
    return e.peFlags == PC_RESERVED;
  }
  // True when every entry of the range is reserved; false when none is.
  bool RangeHeld() {
    int held = 0;
    for (int i = rok.first; i < rok.first + rok.second; ++i) held += Reserved(i) ? 1 : 0;
    EXPECT_TRUE(held == 0 || held == rok.second) << held << " of the range reserved";
    return held == rok.second;
  }
  static void Frame(CModel* model) { model->GetMotion()->Update(); }

  CGPalette pal{CGPalette::NoDefinition{}};
  CIntPair rok{};
  int updates = 0, deletes = 0;

 private:
  CGPalette* savedPalette_ = nullptr;
  HDC screen_ = nullptr;
};

TEST_F(processes_PaletteAnim, InitOwnsItAndStartBuildsTheEffectOfTheKind) {
  AnimModel* model = NewModel(10);
  struct Case {
    std::uint32_t kind;
    bool flash;
  } const cases[] = {{1, false}, {2, true}, {3, false}, {4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    CPaletteAnim* anim = Take(model);
    EXPECT_EQ(anim->bOwned, 1);
    EXPECT_EQ(anim->nType, CPaletteAnim::kType);
    ASSERT_EQ(anim->Start(c.kind, kRokRange, 0x000000FFu, 750), 1);
    ASSERT_NE(anim->pEffect, nullptr);
    EXPECT_EQ(dynamic_cast<CPaletteFlash*>(anim->pEffect) != nullptr, c.flash);
    EXPECT_EQ(dynamic_cast<CPaletteFade*>(anim->pEffect) != nullptr, !c.flash);
    if (c.flash) {
      EXPECT_EQ(anim->pEffect->nPeriodMs, 500u);
    }
    EXPECT_EQ(anim->pEffect->nFirst, rok.first);
    EXPECT_EQ(anim->pEffect->nCount, rok.second);
    EXPECT_EQ(anim->nEndTime, 5750u);
    EXPECT_TRUE(RangeHeld());
    anim->Release();
    EXPECT_EQ(anim->pEffect, nullptr);
    EXPECT_FALSE(RangeHeld());
  }
}

TEST_F(processes_PaletteAnim, StartRefusesWhatGivesNoEffectAndKeepsNone) {
  AnimModel* model = NewModel(10);
  struct Case {
    const char* name;
    std::uint32_t kind, range;
    bool rangeHeldBefore;  // another effect holds the range: the ramp fails
  } const cases[] = {
      {"kind 0", 0, kRokRange, false},          {"kind 5", 5, kRokRange, false},
      {"kind far out", 0xFFFFFFFFu, kRokRange, false},
      {"range 0 is none", 2, 0, false},         {"an unknown range number", 1, 999, false},
      {"a flash on a held range", 2, kRokRange, true}, {"a fade on a held range", 3, kRokRange, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPaletteFlash* holder = nullptr;
    if (c.rangeHeldBefore) {
      holder = new CPaletteFlash(rok.first, rok.second);
      ASSERT_EQ(holder->MakeRamp(0x00FF0000u), 1);
    }
    CPaletteAnim* anim = Take(model);
    EXPECT_EQ(anim->Start(c.kind, c.range, 0x00FFFFFFu, 1000), 0);
    EXPECT_EQ(anim->pEffect, nullptr);
    EXPECT_EQ(anim->nEndTime, 0u);
    // The refused start leaves the holder's range held, and takes nothing itself.
    EXPECT_EQ(RangeHeld(), c.rangeHeldBefore);
    anim->Release();  // what the plan action does on a refusal
    EXPECT_EQ(anim->bFree, 1);
    delete holder;
    EXPECT_FALSE(RangeHeld());
  }
}

TEST_F(processes_PaletteAnim, UpdatesEveryFrameAndLeavesOnTheFrameAfterItsEnd) {
  struct Case {
    std::uint32_t ms;
    int frames;  // frames run, 40 ms apart from the start's time on; the last one passes the end
  } const cases[] = {{0, 1}, {39, 1}, {40, 2}, {100, 3}, {1000, 26}};
  AnimModel* model = NewModel(10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms);
    updates = deletes = 0;
    scene.Timing.uNow = 5000;
    CPaletteAnim* anim = Run(model, c.ms);
    int frames = 0;
    while (anim->IsInAgenda() && frames < 1000) {
      scene.Timing.uNow += 40;
      Frame(model);
      ++frames;
      EXPECT_EQ(updates, frames);  // the frame that ends it updates too
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(anim->bFree, 1);
    EXPECT_EQ(deletes, 1);
    EXPECT_FALSE(RangeHeld());
    EXPECT_TRUE(model->GetAgenda() == nullptr);
  }
}

TEST_F(processes_PaletteAnim, ARemoteModelRunsNoEffectButHandsThePassOn) {
  AnimModel* model = NewModel(10, CModel::kRemote);
  CPaletteAnim* anim = Run(model, 0);
  FakeProcess* after = TakeFake(30, model);
  after->Attach();
  scene.Timing.uNow += 1000;
  for (int i = 0; i < 3; ++i) Frame(model);
  EXPECT_EQ(updates, 0);
  EXPECT_TRUE(anim->IsInAgenda());  // its end is the local machine's business
  EXPECT_EQ(FakeProcess::Log().size(), 3u);
  EXPECT_TRUE(RangeHeld());
}

TEST_F(processes_PaletteAnim, ReleaseDeletesTheEffectExactlyOnce) {
  AnimModel* model = NewModel(10);
  CPaletteAnim* anim = Run(model, 5000);
  anim->Release();
  anim->Release();
  anim->Detach();
  EXPECT_EQ(deletes, 1);
  EXPECT_FALSE(RangeHeld());
  // Taken again from its pool, it starts from nothing.
  CPaletteAnim* again = Take(model);
  EXPECT_EQ(again, anim);
  EXPECT_EQ(again->pEffect, nullptr);
  again->Release();
  EXPECT_EQ(deletes, 1);

  // Still running when its pool goes: the destructor ends the effect.
  Run(model, 5000);
  ProcessPoolTable[CPaletteAnim::kType] = ProcessPoolTable[CPaletteAnim::kType]->Destroy();
  model->SetAgenda(nullptr);  // the pool freed what stood there
  EXPECT_EQ(deletes, 2);
  EXPECT_FALSE(RangeHeld());
}

TEST_F(processes_PaletteAnim, LeavingTheAgendaEndsItUnlessTheSwitchLeavesIt) {
  struct Case {
    const char* how;
    bool ends;
    bool childStays;  // where the behaviour's own child stands afterwards: in the agenda or only unlinked
  } const cases[] = {
      {"a switch to a behaviour that masks type 27", true, false},
      {"a switch that does not name type 27", false, false},
      {"a keep-agenda switch", false, true},
      {"REMOVE_AGENDA_ITEM 27", true, true},
      {"a plan reset", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    const std::string how = c.how;
    updates = deletes = 0;
    AnimModel* model = NewModel(20);
    // A behaviour's child of another type stands in the agenda as well: it keeps its own handling.
    KindConfig(0).children = {12};
    Behavior* first = BehaviorPoolTable[0]->Acquire();
    first->Setup(model, nullptr);
    first->Activate();
    CProcess* child = first->apChildren[0];
    CPaletteAnim* anim = Run(model, 60000);
    FakeProcess* loose = TakeFake(30, model);  // free-standing, of a type nobody masks
    loose->Attach();
    ASSERT_EQ(AgendaTypes(*model), (std::vector<int>{12, 27, 30}));

    const bool keep = how.find("keep") != std::string::npos;
    KindConfig(1).mask = keep                                   ? std::vector<int>{}
                         : how.find("masks") != std::string::npos ? std::vector<int>{12, 27}
                                                                  : std::vector<int>{12};
    Behavior* second = nullptr;
    if (how.find("switch") != std::string::npos) {
      second = BehaviorPoolTable[1]->Acquire();
      second->Setup(model, nullptr);
      second->bKeepAgenda = keep ? 1 : 0;
      second->Activate();
    } else if (how.find("REMOVE") != std::string::npos) {
      first->RemoveAgendaType(CPaletteAnim::kType);
    } else {
      CPlanInstance plan;
      plan.pOwner = model;
      plan.Reset();
      plan.pOwner = nullptr;  // its own end must not reach the model again
    }

    EXPECT_TRUE(AgendaHolds(*model));
    EXPECT_EQ(anim->IsInAgenda(), !c.ends);
    EXPECT_EQ(anim->bFree == 1, c.ends);
    EXPECT_EQ(deletes, c.ends ? 1 : 0);
    EXPECT_EQ(RangeHeld(), !c.ends);
    if (how != "a plan reset") {
      EXPECT_EQ(child->bFree, 0);  // a behaviour's child is never released from under it
      EXPECT_EQ(child->IsInAgenda(), c.childStays);
    }
    if (!c.ends) {
      Frame(model);
      EXPECT_EQ(updates, 1);  // still running
    }
    if (second) second->Reset();
    first->Reset();
    ReleaseAgenda(model);
    EXPECT_EQ(deletes, 1);
    EXPECT_FALSE(RangeHeld());
    Drop(model);
  }
}

}  // namespace
