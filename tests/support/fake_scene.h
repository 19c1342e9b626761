// fake_scene.h: a small scene for the plan primitives' tests: real dromers, Rok and goals that log what
// is posted to them, a hand-made interactor context, attach records and the game's seeded generator.
#pragma once

#include <cstring>
#include <deque>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <vector>

#include "ai/Interactor.h"
#include "ai/Plan.h"
#include "ai/PlanWords.h"
#include "graphics/ModComp.h"
#include "platform/crt.h"
#include "processes/Process.h"
#include "processes/ProcessPools.h"
#include "world/Dromer.h"
#include "world/Explosion.h"
#include "world/Model.h"
#include "world/ObjectDef.h"
#include "world/ObjectIds.h"
#include "world/Ratings.h"
#include "world/Rok.h"
#include "world/Sceneman.h"
#include "world/SurfaceMotion.h"
#include "world/scene_support.h"

// One posted message: to whom, what, and from whom (102 for PostMessage2).
struct Posted {
  int target, kind, value, sender;
  bool operator==(const Posted&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Posted& p) {
  return os << "(to " << p.target << ", kind " << p.kind << ", value " << p.value << ", from " << p.sender << ")";
}

// A model of kind Base whose posts are logged rather than queued.
template <class Base>
class Spy : public Base {
 public:
  Spy(int id, std::vector<Posted>* log) : Base(id, nullptr), log_(log) {}
  void PostMessage(int kind, int value, int sender, int replay) override {
    (void)replay;
    log_->push_back({this->GetID(), kind, value, sender});
  }
  void PostMessage3(int kind, int value, int sender) override { PostMessage(kind, value, sender, 0); }
  void PostMessage2(int kind, int value) override { PostMessage(kind, value, CModel::kNoObject, 0); }

 private:
  std::vector<Posted>* log_;
};

// An interactor context as a firing gives it: owner, message id (-1: a collision firing), sender and the
// two collision objects.
class FakeInteractor : public Interactor {
 public:
  std::int16_t GetMessageId() const override { return nMessage; }
  std::int16_t GetSenderId() const override { return nSender; }
  std::int16_t GetColObjA() const override { return nColA; }
  std::int16_t GetColObjB() const override { return nColB; }
  std::int16_t nMessage = 0, nSender = -1, nColA = -1, nColB = -1;
};

// An action instruction of literal words: argument 0 is the primitive's number.
inline std::unique_ptr<Instruction> Words(const std::vector<std::uint32_t>& words) {
  auto in = std::make_unique<Instruction>();
  in->nOpcode = kOpDoAction;
  for (std::uint32_t w : words) {
    PlanArg arg;
    arg.nWord = w;
    in->aArgs.push_back(std::move(arg));
  }
  in->nArgCount = static_cast<std::int16_t>(in->aArgs.size());
  return in;
}
// A real's bits, as a plan writes a real with a decimal point.
inline std::uint32_t RealBits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

class FakeSceneTest : public SceneTest {
 public:
  static constexpr unsigned kSeed = 12345;

  void SetUp() override {
    SceneTest::SetUp();
    crt::srand(kSeed);
    scene.nControlledId = 0;
    scene.nDifficulty = 0;
    scene.Timing.uNow = 500000;
    for (int id = 0; id < 6; ++id) AddDromer(id, {static_cast<float>(10 * id), 0.0f, 0.0f});
    Add<CRok>(6, {0.0f, 0.0f, 0.0f});
    Add<CGoal>(7, {0.0f, 200.0f, 0.0f});
    Add<CGoal>(8, {0.0f, -200.0f, 0.0f});
    context.pOwner = M(0);
  }
  void TearDown() override {
    scene.Destroy();
    SceneTest::TearDown();
    if (ownPools_) DestroyProcessPools();
  }

  // Fresh, filled process pools, for primitives that put processes on an agenda; freed at TearDown.
  void UseProcessPools() {
    DestroyProcessPools();
    CreateProcessPools();
    PrefillProcessPools();
    ownPools_ = true;
  }
  // The model's agenda processes of a type, in their order.
  std::vector<CProcess*> Agenda(int id, std::int16_t type) {
    std::vector<CProcess*> found;
    for (CProcess* p = M(id)->GetAgenda(); p; p = p->pNext)
      if (p->nType == type) found.push_back(p);
    return found;
  }

  template <class Kind>
  Spy<Kind>* Add(int id, Vec3 at = {}) {
    auto* model = new Spy<Kind>(id, &posts);
    scene.RegisterModel(id, model);
    scene.Activate(id);
    if (model->GetMotion()) model->GetMotion()->vPosition = at;
    return model;
  }
  Spy<CDromer>* AddDromer(int id, Vec3 at, float damage = 100.0f) {
    auto* dromer = Add<CDromer>(id, at);
    dromer->GetRatings()->Set(id_RAT_Damage, damage);
    return dromer;
  }

  CModel* M(int id) const { return scene.GetModel(id); }
  CDromer* D(int id) const { return dynamic_cast<CDromer*>(M(id)); }
  CSurfaceMotion& Motion(int id) { return *M(id)->GetMotion(); }
  Vec3& At(int id) { return Motion(id).vPosition; }
  // The object hangs on the holder (an id of 0-5 makes a holder; any other a record of that id).
  void Hold(int object, int holder) {
    auto& record = attaches_.emplace_back();
    record.nOwnerId = static_cast<std::int16_t>(holder);
    Motion(object).pAttach = &record;
  }
  void Release(int object) { Motion(object).pAttach = nullptr; }
  // The context's owner runs a plan with these local reals.
  CPlanInstance& GivePlan(int owner, std::vector<float> reals = {}) {
    auto& plan = plans_.emplace_back(std::make_unique<CPlanInstance>());
    plan->pName = "Fake";
    plan->afLocalReals = std::move(reals);
    M(owner)->pCurrentPlan = plan.get();
    return *plan;
  }

  FakeInteractor context;
  std::vector<Posted> posts;

 private:
  std::deque<std::unique_ptr<CPlanInstance>> plans_;
  std::deque<CAttachRecord> attaches_;
  bool ownPools_ = false;

  // Components and explosions (the possession and effect primitives).
 public:
  // Components 0..count-1 of a model, identity-placed; kept by the test, never by the model.
  CModComp* GiveComponents(int id, int count) {
    auto& block = components_.emplace_back(std::make_unique<CModComp[]>(static_cast<std::size_t>(count)));
    for (int i = 0; i < count; ++i) block[static_cast<std::size_t>(i)].pOwner = M(id);
    M(id)->pComponents = block.get();
    M(id)->nComponents = static_cast<std::int16_t>(count);
    return block.get();
  }
  // Explosions 60 .. 60 + count - 1, stopped, counted as the configuration would count them.
  void AddExplosions(int count) {
    for (int i = 0; i < count; ++i) Add<CExplosion>(60 + i);
    scene.aNextFreeId[kwExplosion] = static_cast<std::uint8_t>(FirstObjectID[kwExplosion] + count);
  }
  CExplosion* X(int id) const { return dynamic_cast<CExplosion*>(M(id)); }

 private:
  std::deque<std::unique_ptr<CModComp[]>> components_;
};
