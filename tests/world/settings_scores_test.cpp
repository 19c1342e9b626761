// Tests of the match settings, the scores with their texts, and the end flags.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/Settings.h"
#include "core/ViewTransform.h"
#include "graphics/Display.h"
#include "graphics/Raster.h"
#include "graphics/ScenePass.h"
#include "ui/ScoreText.h"
#include "world/Camera.h"
#include "world/Ratings.h"
#include "world/Sceneman.h"
#include "world/Team.h"
#include "world/scene_support.h"

namespace {

// A dromer definition whose sets 0-2 hold 10 x (set + 1) in every rating, Damage included.
std::unique_ptr<CObjectDef> RatedDef() {
  auto def = std::make_unique<CObjectDef>("null");
  def->nType = 1;
  for (int set = 0; set < 3; ++set) {
    def->apRatings[set] = new float[kDromerRatingCount];
    def->anRatingsCount[set] = kDromerRatingCount;
    for (int i = 0; i < kDromerRatingCount; ++i) def->apRatings[set][i] = 10.0f * (set + 1);
  }
  return def;
}

class SettingsTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    savedSettings_ = pSettings;
    pSettings = &settings;
  }
  void TearDown() override {
    pSettings = savedSettings_;
    SceneTest::TearDown();
  }
  // A home team of rated roster players whose striker and defender are live models 0 and 2.
  CTeam* HomeTeam() {
    auto team = std::make_unique<CTeam>();
    for (int d : {0, 1, 2, 3, 4}) team->apDefs[d] = RatedDef();
    CTeam* raw = team.get();
    scene.pHomeTeam = std::move(team);
    for (int id : {0, 2}) {
      RecordingModel* m = Add(id, 1);
      m->pRatings = new CRatings;
      m->pRatings->CopyFrom(raw->apDefs[0].get(), 0, false);
    }
    for (CRatings& r : raw->aRoster) r.CopyFrom(raw->apDefs[0].get(), 0, false);
    return raw;
  }
  std::string Ini() const { return folder.Read("fenwy.ini"); }

  CSettings settings;

 private:
  CSettings* savedSettings_ = nullptr;
};

}  // namespace

using world_Settings = SettingsTest;

TEST_F(world_Settings, SetDifficultyRefusesValuesOutsideTheTableAndKeepsDamage) {
  CTeam* team = HomeTeam();
  scene.GetModel(0)->GetRatings()->Set(id_RAT_Damage, 42.0f);
  team->aRoster[3].Set(id_RAT_Damage, 7.0f);
  struct Case {
    int n;
    bool result;
    int difficulty;
    bool written;
  } cases[] = {{3, false, 0, false}, {-1, false, 0, false}, {99, false, 0, false},
               {0, true, 0, false},  // the same value: nothing else happens
               {2, true, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(scene.SetDifficulty(c.n), c.result);
    EXPECT_EQ(scene.GetDifficulty(), c.difficulty);
    EXPECT_EQ(Ini().find("Difficulty") != std::string::npos, c.written) << Ini();
  }
  EXPECT_EQ(ReadSettingInt("Options", "Difficulty", -5), 2);
  const CRatings& striker = *scene.GetModel(0)->GetRatings();
  EXPECT_EQ(striker.Get(0), 30.0f);
  EXPECT_EQ(striker.Get(62), 30.0f);
  EXPECT_EQ(striker.Get(id_RAT_Damage), 42.0f);
  EXPECT_EQ(scene.GetModel(2)->GetRatings()->Get(5), 30.0f);
  EXPECT_EQ(team->aRoster[0].Get(0), 10.0f);  // a starter on the ice: his live model, not the copy
  EXPECT_EQ(team->aRoster[3].Get(0), 30.0f);  // on the bench: the record's copy
  EXPECT_EQ(team->aRoster[3].Get(id_RAT_Damage), 7.0f);
}

TEST_F(world_Settings, ASubstituteOnTheIceGetsTheNewRatingsLive) {
  CTeam* team = HomeTeam();
  team->anOnIce[0] = 3;  // roster player 3 came on as striker
  ASSERT_TRUE(scene.SetDifficulty(1));
  EXPECT_EQ(scene.GetModel(0)->GetRatings()->Get(0), 20.0f);
  EXPECT_EQ(team->aRoster[0].Get(0), 20.0f);  // off the ice now: the copy
  EXPECT_EQ(team->aRoster[3].Get(0), 10.0f);
}

TEST_F(world_Settings, ADifficultyChangeKeepsThePeriodBoostOnTheIce) {
  CTeam* team = HomeTeam();
  team->anOnIce[1] = 2;  // roster player 2 came on as defender
  scene.Timing.nPeriod = 2;
  for (int id : {0, 2}) {
    CRatings* live = scene.GetModel(id)->GetRatings();
    live->Set(id_RAT_Speed, 12.0f);
    live->Set(id_RAT_Damage, 55.0f);
    live->ApplyBoost(id);
    ASSERT_FLOAT_EQ(live->Get(id_RAT_Speed), 13.2f);
  }
  ASSERT_TRUE(scene.SetDifficulty(1));
  for (int id : {0, 2}) {
    SCOPED_TRACE(id);
    CRatings* live = scene.GetModel(id)->GetRatings();
    EXPECT_NEAR(live->fBoost, 1.10f, 1e-6f);  // taken off and put back, not raised again
    EXPECT_EQ(live->afSaved[id_RAT_Speed], 20.0f);  // the new set's own value
    EXPECT_EQ(live->Get(id_RAT_Speed), 15.0f);  // 22, at its cap
    EXPECT_FLOAT_EQ(live->Get(id_RAT_WeightClass), 12.0f);
    EXPECT_EQ(live->Get(6), 20.0f);  // not boosted
    EXPECT_EQ(live->Get(id_RAT_Damage), 55.0f);
    live->RemoveBoost();
    EXPECT_EQ(live->Get(id_RAT_Speed), 20.0f);
  }
  EXPECT_EQ(team->aRoster[1].Get(id_RAT_Speed), 20.0f);  // benched now: the record
  EXPECT_EQ(team->aRoster[1].fBoost, 1.0f);
}

TEST_F(world_Settings, DifficultyZeroGivesTheHomeGoalieHisSpecialSet) {
  CTeam* team = HomeTeam();
  ASSERT_TRUE(scene.SetDifficulty(1));
  CObjectDef* goalie = team->apDefs[2].get();
  goalie->apRatings[3] = new float[kGoalieRatingCount];
  goalie->anRatingsCount[3] = kGoalieRatingCount;
  for (int i = 0; i < kGoalieRatingCount; ++i) goalie->apRatings[3][i] = 77.0f;
  RecordingModel* keeper = Add(4, 1);
  keeper->pRatings = new CRatings;
  ASSERT_TRUE(scene.SetDifficulty(0));
  EXPECT_EQ(keeper->GetRatings()->Get(15), 77.0f);
  EXPECT_EQ(keeper->GetRatings()->Get(16), 5.0f);  // only the first 16: the rest keep their construction value
}

TEST_F(world_Settings, TheScreenSizeSetsTheMainViewCentred) {
  const int savedW = FrameBufferWidth, savedH = FrameBufferHeight;
  FrameBufferWidth = 640;
  FrameBufferHeight = 480;
  auto* main = new Camera(Sceneman::kMainCamera, nullptr);
  scene.RegisterModel(Sceneman::kMainCamera, main);  // the scene deletes it
  struct Case {
    int n, size;
    RECT view;
  } cases[] = {
      {-2, 0, {160, 120, 480, 360}}, {0, 0, {160, 120, 480, 360}}, {1, 1, {133, 100, 506, 380}},
      {2, 2, {107, 80, 533, 400}},   {3, 3, {80, 60, 560, 420}},   {4, 4, {53, 40, 586, 440}},
      {5, 5, {27, 20, 613, 460}},    {6, 6, {0, 0, 640, 480}},     {9, 6, {0, 0, 640, 480}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const int before = scene.GetScreenSize();
    pRenderCamera = main;
    scene.SetScreenSize(c.n);
    EXPECT_EQ(scene.GetScreenSize(), c.size);
    EXPECT_EQ(ReadSettingInt("Options", "ScreenSize", -1), c.size);
    const ViewportRecord& v = main->Viewport;
    EXPECT_EQ(v.nOffsetX, c.view.left);
    EXPECT_EQ(v.nOffsetY, c.view.top);
    EXPECT_EQ(v.nOffsetX + v.nViewWidth, c.view.right);
    EXPECT_EQ(v.nOffsetY + v.nViewHeight, c.view.bottom);
    EXPECT_EQ(v.nBufferWidth, 640);
    ASSERT_NE(main->pView, nullptr);
    EXPECT_EQ(main->pView->aClipBox[1], static_cast<float>(v.nViewWidth - 1)) << "the lens is rebuilt";
    // An unchanged size leaves the camera alone; a changed one makes the next view load the rectangle.
    EXPECT_EQ(pRenderCamera, c.size == before ? main : nullptr);
  }
  FrameBufferWidth = savedW;
  FrameBufferHeight = savedH;
  pRenderCamera = nullptr;
}

TEST_F(world_Settings, RefittingTheSceneKeepsTheChosenScreenSize) {
  const int savedW = FrameBufferWidth, savedH = FrameBufferHeight, savedVW = ViewWidth, savedVH = ViewHeight;
  FrameBufferWidth = ViewWidth = 640;
  FrameBufferHeight = ViewHeight = 480;
  auto* main = new Camera(Sceneman::kMainCamera, nullptr);
  scene.RegisterModel(Sceneman::kMainCamera, main);
  scene.SetScreenSize(3);
  // The display refits the main camera to the whole frame, then gives the options file's size again.
  EXPECT_EQ(FitSceneView(), 3);
  EXPECT_EQ(main->Viewport.nViewWidth, 480);
  EXPECT_EQ(main->Viewport.nViewHeight, 360);
  EXPECT_EQ(main->Viewport.nOffsetX, 80);
  EXPECT_EQ(main->Viewport.nOffsetY, 60);
  FrameBufferWidth = savedW;
  FrameBufferHeight = savedH;
  ViewWidth = savedVW;
  ViewHeight = savedVH;
}

TEST_F(world_Settings, TheOtherSettingsAreStoredAndWritten) {
  scene.SetAttackMode(5);
  EXPECT_EQ(scene.GetAttackMode(), 1);
  EXPECT_EQ(ReadSettingInt("Options", "AttackMode", -1), 1);
  scene.SetTeammateMode(0);
  EXPECT_EQ(scene.GetTeammateMode(), 0);
  EXPECT_EQ(ReadSettingInt("Options", "TeammateMode", -1), 0);  // written even when unchanged
  scene.SetBrutality(1);
  EXPECT_EQ(scene.GetBrutality(), 1);
  EXPECT_EQ(ReadSettingInt("Options", "Brutality", -1), 1);
  scene.SetPeriodLength(120000);
  EXPECT_EQ(scene.GetPeriodLength(), 120000);
  EXPECT_EQ(ReadSettingInt("Options", "PeriodLength", -1), 120000);
}

TEST_F(world_Settings, APeriodLengthOutsideASecondToAnHourTakesTheDefault) {
  struct Case {
    int ms, kept;
  } cases[] = {{1000, 1000},   {3600000, 3600000}, {999, 300000},       {3600001, 300000},
               {0, 300000},    {-60000, 300000},   {2147483000, 300000}, {INT32_MIN, 300000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms);
    scene.SetPeriodLength(180000);
    scene.SetPeriodLength(c.ms);
    EXPECT_EQ(scene.GetPeriodLength(), c.kept);
    EXPECT_EQ(ReadSettingInt("Options", "PeriodLength", -1), c.kept);
  }
  // And as read from the options file when the scene manager is made.
  folder.Write("fenwy.ini", "[Options]\r\nPeriodLength=2147483000\r\n");
  Sceneman made;
  EXPECT_EQ(made.GetPeriodLength(), 300000);
}

TEST_F(world_Settings, ScoresCountEachGoalOnceAndKeepTheirTexts) {
  EXPECT_EQ(scene.GetBlueScore(), -1);  // before a match
  scene.ResetScores();
  EXPECT_EQ(scene.GetBlueScore(), 0);
  EXPECT_EQ(scene.GetRedScore(), 0);
  EXPECT_STREQ(BlueScoreText, "0");
  EXPECT_STREQ(RedScoreText, "0");

  // A goal: the scoring primitive adds it and refreshes the text, which adds nothing.
  EXPECT_EQ(scene.AddBlueScore(), 1);
  SetScoreText(kBlueSide);
  EXPECT_EQ(scene.GetBlueScore(), 1);
  EXPECT_STREQ(BlueScoreText, "1");
  EXPECT_EQ(LastScorer, 0);
  EXPECT_EQ(scene.AddRedScore(), 1);
  SetScoreText(kRedSide);
  EXPECT_STREQ(RedScoreText, "1");
  EXPECT_EQ(LastScorer, 1);

  // A score set (a loaded game) is that score.
  abScoreTextChanged[0] = 0;
  scene.SetBlueScore(4);
  EXPECT_EQ(scene.GetBlueScore(), 4);
  EXPECT_STREQ(BlueScoreText, "4");
  EXPECT_EQ(abScoreTextChanged[0], 1);
  scene.SetRedScore(2);
  EXPECT_STREQ(RedScoreText, "2");

  scene.ResetScores();
  EXPECT_EQ(scene.GetBlueScore(), 0);
  EXPECT_EQ(scene.GetRedScore(), 0);
  EXPECT_STREQ(BlueScoreText, "0");
}

TEST_F(world_Settings, EndFlagsOutsideTheTableAreIgnored) {
  for (int i = 0; i < 12; ++i) scene.SetEndFlag(i, 1);
  scene.SetEndFlag(12, 1);
  scene.SetEndFlag(-1, 1);
  EXPECT_EQ(scene.GetEndFlag(12), 0);
  EXPECT_EQ(scene.GetEndFlag(-1), 0);
  scene.ClearEndFlags();
  for (int i = 0; i < 12; ++i) EXPECT_EQ(scene.GetEndFlag(i), i < 6 ? 0 : 1) << i;
}
