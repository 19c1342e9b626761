// net_input_fuzz.cpp: network input records over arbitrary bytes. Every 58 bytes are one record for the
// position of a field dromer, the referee (with three static objects) or the Rok, chosen by the
// record's first byte (which the match world never reads); each model drains its position and the
// scene manager replays what the rings then hold.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "ai/Plan.h"
#include "ai/PlanWords.h"
#include "fuzz_support.h"
#include "net/Player.h"
#include "net/StaticObjects.h"
#include "world/BoundBubble.h"
#include "world/Collision.h"
#include "world/Model.h"
#include "world/Sceneman.h"

namespace {

// A plan of that many behaviours of the built-in minimal kind.
std::vector<std::uint32_t> PlanWords(int behaviors) {
  std::vector<std::uint32_t> words;
  for (int i = 0; i < behaviors; ++i)
    words.insert(words.end(), {planword::kNode, kOpDeclareBehavior, 2, 6, planword::kText, 'x', 0});
  words.insert(words.end(), {planword::kNode, planword::kEndPlan});
  return words;
}

CModel* NewModel(Sceneman& scene, int id, int plans, int behaviors) {
  auto* model = new CModel(id, nullptr);
  model->nControlMode = CModel::kRemote;
  model->nPlans = static_cast<std::int16_t>(plans);
  model->ppPlanNames = new char*[plans];
  model->ppPlanWords = new std::vector<std::uint32_t>*[plans + 1];
  for (int i = 0; i < plans; ++i) {
    model->ppPlanNames[i] = new char[2]{static_cast<char>('A' + i), 0};
    model->ppPlanWords[i] = new std::vector<std::uint32_t>(PlanWords(behaviors + i));
  }
  model->ppPlanWords[plans] = nullptr;
  scene.RegisterModel(id, model);
  scene.Activate(id);
  model->CompilePlans();
  model->SetPlan(0);
  return model;
}

struct World {
  Sceneman scene;
  CPlayer positions[3];
  CModel* drainers[3] = {};
  std::unique_ptr<CBoundBubble> bodies[6];
};
World* W = nullptr;

constexpr int kIds[3] = {2, Sceneman::kReferee, 6};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start("net_input_fuzz", ".bin");
  W = new World;
  pSceneman = &W->scene;
  W->scene.InitPlanSystem();
  for (int i = 0; i < 3; ++i) {
    W->drainers[i] = NewModel(W->scene, kIds[i], 2, 3);
    W->positions[i].bRemote = 1;
    W->positions[i].nModelId = kIds[i];
    W->drainers[i]->pMotion->pNetPlayer = &W->positions[i];
  }
  NetStaticObjects.Clear();
  for (int id : {30, 31, 32}) {
    NewModel(W->scene, id, 1, 3)->pMotion->pNetPlayer = &W->positions[1];
    NetStaticObjects.Add(static_cast<std::int16_t>(id));
  }
  for (int holder = 0; holder < 6; holder += 2) {  // half the holders have a carrying attachment
    W->bodies[holder] = std::make_unique<CBoundBubble>();
    W->bodies[holder]->pAttach = std::make_unique<CAttachRecord>();
    W->scene.apCollisionObjects[ColObjSlotForKind(holder)] = W->bodies[holder].get();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::NewInput();
  for (std::size_t at = 0; at + NetInputRecord::kSize <= size; at += NetInputRecord::kSize) {
    NetInputRecord record;
    std::memcpy(record.aBytes, data + at, NetInputRecord::kSize);
    W->positions[record.aBytes[0] % 3].PushInput(record);
  }
  for (CModel* model : W->drainers) model->DrainNetInput();
  W->scene.DeliverMessages();
  W->scene.ClearMessages();
  for (int id : {2, Sceneman::kReferee, 6, 30, 31, 32}) {
    const CModel* model = W->scene.GetModel(id);
    const CPlanInstance* plan = model->GetCurrentPlan();
    fuzz::Check(plan && plan >= model->pPlans && plan < model->pPlans + model->nPlans, "running plan not the model's");
    fuzz::Check(plan->pCurrentBehavior != nullptr, "running plan without a current behaviour");
    fuzz::Check(model->pMotion->NetValuesValid(), "a network value out of range taken");
  }
  const CAttachRecord* carrier = W->drainers[2]->pMotion->pAttach;
  bool known = carrier == nullptr;
  for (const auto& body : W->bodies) known = known || (body && body->pAttach.get() == carrier);
  fuzz::Check(known, "the Rok attached to something no holder carries");
  fuzz::Check(fuzz::FatalReports() == 0, "a record from a peer was fatal");
  return 0;
}
