// scene_support.h: a scene manager that is the global one, over a temporary data root, with models that
// record what is delivered to them, and the headless clock in the test's hands.
#pragma once

#include <functional>
#include <vector>

#include "ai/Plan.h"
#include "platform/platform.h"
#include "world/Model.h"
#include "world/ObjectDef.h"
#include "world/config_support.h"

struct Delivery {
  int target, kind, value, sender;
  bool operator==(const Delivery&) const = default;
};

class RecordingModel : public CModel {
 public:
  RecordingModel(int id, int type, std::vector<Delivery>* log) : CModel(id, nullptr), log_(log) { nObjType = type; }
  // Marks the kind as answered (so that posts to it are queued) without a plan's interactor.
  void SetAnswersMessage(int kind, bool on) {
    if (kind >= 0 && kind < kMessageKinds) abKindSlot[kind] = on ? 1 : 0;
  }
  void AnswerAll() {
    for (int k = 0; k < kMessageKinds; ++k) SetAnswersMessage(k, true);
  }
  std::function<void(RecordingModel&, int kind, int value)> onMessage;

  void HandleEvent(int kind, int value, int choice, int sender, int replay) override {
    (void)choice;
    (void)replay;
    if (kind < 0 || kind >= kMessageKinds || !abKindSlot[kind]) return;
    if (log_) log_->push_back({nObjectId, kind, value, sender});
    if (onMessage) onMessage(*this, kind, value);
  }
  // Only switches the running plan: these tests hand the model plans without words to instantiate.
  bool SetPlan(std::int16_t n) override {
    if (n < 0 || n >= nPlans || !pPlans) return false;
    pCurrentPlan = &pPlans[n];
    return true;
  }

 private:
  std::vector<Delivery>* log_;
};

class SceneTest : public ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    savedScene_ = pSceneman;
    pSceneman = &scene;
    platform::SetClock(100000);
  }
  void TearDown() override {
    pSceneman = savedScene_;
    ConfigTest::TearDown();
  }

  // A recording model of the given type in slot id, active, answering every kind.
  RecordingModel* Add(int id, int type = 24) {
    auto* model = new RecordingModel(id, type, &log);
    model->AnswerAll();
    scene.RegisterModel(id, model);
    scene.Activate(id);
    return model;
  }

  std::vector<Delivery> log;

 private:
  Sceneman* savedScene_ = nullptr;
};
