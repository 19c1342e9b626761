// coach_bench.cpp: one run of the team coach over a full scene: six dromers with plans and behaviours,
// the Rok held, the swarf on its armory, six multipliers, both goals and both rosters.
#include <benchmark/benchmark.h>

#include <memory>

#include "ai/Behavior.h"
#include "ai/Coach.h"
#include "ai/Plan.h"
#include "core/GameApp.h"
#include "world/Model.h"
#include "world/ObjectDef.h"
#include "world/Ratings.h"
#include "world/Sceneman.h"
#include "world/SurfaceMotion.h"
#include "world/Team.h"

namespace {

// The coach posts into nothing: the cost measured is the coach's own.
class QuietModel : public CModel {
 public:
  explicit QuietModel(int id) : CModel(id, nullptr) {
    pRatings = new CRatings;
    nControlMode = kInitial;
  }
  void PostMessage2(int, int value) override { benchmark::DoNotOptimize(value); }
};

void BM_RunTeamCoach(benchmark::State& state) {
  GameApp.DataRoot = ZENTRIK_DATA_DIR "/";  // the scene manager reads the team catalogue when made
  Sceneman scene;
  Sceneman* saved = pSceneman;
  pSceneman = &scene;
  CPlanInstance plans[2];
  Behavior attack, display;
  attack.pName = "Attack";
  display.pName = "DisplayOverArmory";
  plans[0].pName = "OffWing";
  plans[0].pCurrentBehavior = &attack;
  plans[1].pName = "Swarf";
  plans[1].pCurrentBehavior = &display;
  CAttachRecord held;
  held.nOwnerId = 0;
  auto add = [&scene](int id, float x, float y) {
    auto* model = new QuietModel(id);
    model->GetMotion()->vPosition = {x, y, 0.0f};
    scene.RegisterModel(id, model);
    return model;
  };
  for (int id = 0; id < 6; ++id) add(id, 100.0f * id, 50.0f * id)->pCurrentPlan = &plans[0];
  add(6, 0.0f, 0.0f)->GetMotion()->pAttach = &held;
  add(7, 0.0f, 2000.0f);
  add(8, 0.0f, -2000.0f);
  for (int id = 27; id <= 32; ++id) add(id, 300.0f * (id - 27), -400.0f);
  add(55, -150.0f, 10.0f)->pCurrentPlan = &plans[1];
  scene.GetModel(3)->GetRatings()->Set(id_RAT_Damage, 1.0f);  // down: the striker and multiplier rules fire
  scene.GetModel(3)->GetRatings()->Set(id_RAT_SubOutDamage, 40.0f);
  for (int side = 0; side < 2; ++side) {
    auto team = std::make_unique<CTeam>();
    for (int r = 0; r < CTeam::kRoster; ++r) team->aRoster[r].Set(id_RAT_Damage, 60.0f + r);
    (side ? scene.pAwayTeam : scene.pHomeTeam) = std::move(team);
  }
  scene.nControlledId = 102;
  scene.nBlueScore = scene.nRedScore = 0;
  for (auto _ : state) {
    RunTeamCoach();
    benchmark::DoNotOptimize(CoachSituationResults);
  }
  state.SetItemsProcessed(state.iterations());
  scene.Destroy();
  pSceneman = saved;
}
BENCHMARK(BM_RunTeamCoach);

}  // namespace
