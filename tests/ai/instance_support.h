// instance_support.h: what the plan-instance and behaviour tests share: fake behaviour kinds over the
// real behaviour base, fake processes in the real pools and agenda, models that record what they are
// asked to animate, and plans compiled by the game's compiler with the shipped symbols.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/Behavior.h"
#include "ai/InteractorPools.h"
#include "ai/Plan.h"
#include "ai/PlanCompiler.h"
#include "ai/PlanTables.h"
#include "processes/process_fakes.h"
#include "support/compile_plan.h"
#include "world/Model.h"
#include "world/scene_support.h"

namespace insttest {

// How a fake kind sets itself up: the conflict mask and the child process types, in order.
struct FakeKindConfig {
  std::vector<int> mask;
  bool wholeMask = false;
  std::vector<int> children;
  int resetMotions = 0;
  int starts = 0;  // Start calls: one per GoToBehavior that lands on a behaviour of the kind
};
inline FakeKindConfig& KindConfig(int kind) {
  static FakeKindConfig configs[kBehaviorKinds];
  return configs[kind];
}

template <int K>
class FakeKind : public Behavior {
 public:
  void Setup(CModel* owner, const Instruction* declaration) override {
    const FakeKindConfig& c = KindConfig(K);
    SetKind(K, "Fake", {}, c.wholeMask);
    for (int t : c.mask) abConflictMask[t] = 1;
    // Children first, as the steering kinds do.
    for (int t : c.children) TakeChild(static_cast<std::int16_t>(t));
    pOwner = owner;
    InitChildren();
    Behavior::Setup(owner, declaration);
  }
  void ResetMotion() override { ++KindConfig(K).resetMotions; }
  void Start() override {
    ++KindConfig(K).starts;
    Behavior::Start();
  }
};

// The fake kinds take kinds 0-3; the other kinds are the real ones.
constexpr int kFakeKinds = 4;

struct AnimCall {
  int assembly;
  float blend;
  int mode;
  bool operator==(const AnimCall&) const = default;
};
struct TriggerCall {
  int trigger, target, kind, value;
  bool operator==(const TriggerCall&) const = default;
};

class AnimModel : public CModel {
 public:
  explicit AnimModel(int id) : CModel(id, nullptr) {}
  int AnimSet(int assembly, float blend, int mode) override {
    anims.push_back({assembly, blend, mode});
    return 0;
  }
  int AnimSetTrigger(int trigger, int target, int kind, int value) override {
    triggers.push_back({trigger, target, kind, value});
    return 0;
  }
  std::vector<AnimCall> anims;
  std::vector<TriggerCall> triggers;
};

// A scene manager, fake processes in every process pool, the real interactor pools, the real
// pools of kinds 4-24 and fake kinds 0-3; cleared plan tables.
class PlanRig : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    DestroyProcessPools();
    InstallAllFakePools();
    PrefillProcessPools();
    CreateBehaviorPools();
    for (int k = 0; k < kFakeKinds; ++k) BehaviorPoolTable[k] = BehaviorPoolTable[k]->Destroy();
    BehaviorPoolTable[0] = CreateBehaviorPoolOf<FakeKind<0>>(2);
    BehaviorPoolTable[1] = CreateBehaviorPoolOf<FakeKind<1>>(2);
    BehaviorPoolTable[2] = CreateBehaviorPoolOf<FakeKind<2>>(2);
    BehaviorPoolTable[3] = CreateBehaviorPoolOf<FakeKind<3>>(2);
    PrefillBehaviorPools();
    InitPlanPrimitives();
    PrefillInteractorPools();
    for (int k = 0; k < kBehaviorKinds; ++k) KindConfig(k) = FakeKindConfig{};
    ClearTables();
    FakeProcess::Log().clear();
  }
  void TearDown() override {
    ClearTables();
    scene.Destroy();  // the models first, then the pools they give back to
    SceneTest::TearDown();
  }
  static void ClearTables() {
    for (auto& e : PlanActionTable) e = nullptr;
    for (auto& e : PlanParamTable) e = nullptr;
    for (auto& e : PlanDeciderTable) e = nullptr;
    for (auto& e : BehaviorParamTable) e = nullptr;
    for (auto& e : ArgResolverTable) e = nullptr;
  }

  // A model of the scene (which owns it), active, in the given control mode.
  AnimModel* NewModel(int id, int controlMode = CModel::kLocal) {
    auto* model = new AnimModel(id);
    model->nControlMode = controlMode;
    scene.RegisterModel(id, model);
    scene.Activate(id);
    return model;
  }
  // Takes the model out of the scene and deletes it, so that its id can be used again.
  void Drop(CModel* model) {
    const int id = model->GetID();
    scene.Deactivate(id);
    scene.RemoveModel(id);
    delete model;
  }
  // Gives the model plans of these names and words and decodes them.
  static void GivePlans(CModel* model, const std::vector<std::pair<std::string, std::vector<std::uint32_t>>>& plans) {
    const int n = static_cast<int>(plans.size());
    model->nPlans = static_cast<std::int16_t>(n);
    model->ppPlanNames = new char*[n];
    model->ppPlanWords = new std::vector<std::uint32_t>*[n + 1];
    for (int i = 0; i < n; ++i) {
      model->ppPlanNames[i] = new char[plans[i].first.size() + 1];
      std::copy(plans[i].first.begin(), plans[i].first.end(), model->ppPlanNames[i]);
      model->ppPlanNames[i][plans[i].first.size()] = '\0';
      model->ppPlanWords[i] = new std::vector<std::uint32_t>(plans[i].second);
    }
    model->ppPlanWords[n] = nullptr;
    model->CompilePlans();
  }
  // The texts of the message boxes shown so far.
  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const auto& box : platform::MessageBoxes()) texts.push_back(box.text);
    return texts;
  }
  // Types of the owner's agenda, in order.
  static std::vector<int> AgendaTypes(const CModel& model) {
    std::vector<int> types;
    for (const CProcess* p = model.GetAgenda(); p; p = p->pNext) types.push_back(p->nType);
    return types;
  }
  // The messages queued for the next frame, as (target, kind, value, sender).
  std::vector<Delivery> Queued() const {
    std::vector<Delivery> queued;
    for (int i = 0; i < scene.nMessages; ++i)
      queued.push_back({scene.anMsgTarget[i], scene.anMsgKind[i], scene.anMsgValue[i], scene.anMsgSender[i]});
    return queued;
  }
};

}  // namespace insttest
