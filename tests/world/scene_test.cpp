// Tests of the scene manager: the factory's ids, the active list, the message queue and broadcasts, the
// frame step by run state, and match set-up over the shipped data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/WndProc.h"
#include "graphics/FrameRate.h"
#include "world/Model.h"
#include "world/ObjectIds.h"
#include "world/scene_support.h"
#include "world/Sceneman.h"
#include "world/Team.h"

namespace {

// The definition carries no id, so the factory has to choose the slot from the keyword. The
// underscore that callers put in the name comes back as a space in the built model, as in
// "Drome_obj" to "Drome obj".
std::string Block(const std::string& keyword, const std::string& name) {
  return "DefineObject type = " + keyword + " modfile = null name = " + name + "\nEndObjectDefinition\n";
}

// Ids come out in list order, so comparing the result checks the stepping order as well as the
// membership.
std::vector<int> ActiveIds(const Sceneman& scene) {
  std::vector<int> ids;
  for (int i = 0; i < scene.nActive; ++i) ids.push_back(scene.apActive[i]->nObjectId);
  return ids;
}

// Builds a definition without going through the file parser. The keyword indexes ObjectTypes
// directly and so must be a valid keyword index. The caller owns the result.
CObjectDef* Def(int keyword) {
  auto* def = new CObjectDef("null");
  def->nKeywordIndex = keyword;
  def->nType = ObjectTypes[keyword];
  def->SetName("Made_In_Code");
  return def;
}

}  // namespace

using world_Scene = SceneTest;

TEST_F(world_Scene, TheFactoryBuildsEachKeywordIntoItsIds) {
  std::string text;
  // The repeated keywords check that a second object of a kind moves on to the next id: Ramp takes
  // 12 then 13, Explosion 60 then 61, Coach 92 then 93.
  for (const char* k : {"Null", "Drome", "Rok", "NGoal", "SGoal", "Ramp", "Ramp", "MainCamera", "HeadCam", "God",
                        "SoundMan", "Explosion", "Explosion", "Keyboard", "Gamepad", "Mine", "Swarf", "Coach", "Coach",
                        "RedRandomizer", "Turnstile", "Armory"})
    text += Block(k, std::string(k) + "_obj");
  folder.Write("ids.cfg", text);
  ASSERT_TRUE(scene.ReadObjectFile("ids.cfg"));
  EXPECT_TRUE(platform::MessageBoxes().empty()) << LastBox();

  struct Expect {
    int id, type;
    const char* name;
  } expected[] = {{10, 3, "Drome obj"}, {6, 2, "Rok obj"}, {7, 5, "NGoal obj"}, {8, 5, "SGoal obj"},
                  {12, 4, "Ramp obj"}, {13, 4, "Ramp obj"}, {9, 6, "MainCamera obj"}, {25, 6, "HeadCam obj"},
                  {23, 13, "God obj"}, {24, 24, "SoundMan obj"}, {60, 18, "Explosion obj"}, {61, 18, "Explosion obj"},
                  {86, 20, "Keyboard obj"}, {87, 21, "Gamepad obj"}, {54, 26, "Mine obj"}, {55, 27, "Swarf obj"},
                  {92, 28, "Coach obj"}, {93, 28, "Coach obj"}, {80, 12, "RedRandomizer obj"},
                  {33, 8, "Turnstile obj"}, {52, 19, "Armory obj"}};
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.id);
    CModel* model = scene.GetModel(e.id);
    // An assertion, because the checks after it dereference the model.
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->nObjectId, e.id);
    EXPECT_EQ(model->nObjType, e.type);
    EXPECT_STREQ(model->pName, e.name);
  }
  // 22 definitions less the Null one.
  EXPECT_EQ(scene.nRegistered, 21);  // the Null definition names no slot and is never built
  // Cameras are kept in the order they were defined, not by id or keyword.
  EXPECT_EQ(scene.nCameras, 2);
  EXPECT_EQ(scene.apCameras[0], scene.GetModel(9));
  EXPECT_EQ(scene.apCameras[1], scene.GetModel(25));
  EXPECT_EQ(scene.nInputDevices, 2);
  // This table keeps definition order, so the keyboard (86) comes first here, while in the active
  // list the gamepad (87), added later, stands ahead of it.
  EXPECT_EQ(scene.apInputDevices[0], scene.GetModel(86));
  // The drome is registered but never stepped; the controllers step first, the later one in front.
  const std::vector<int> active = ActiveIds(scene);
  EXPECT_EQ(std::count(active.begin(), active.end(), 10), 0);
  // The 21 registered models less the drome. It must hold before the list is indexed below.
  ASSERT_EQ(active.size(), 20u);
  EXPECT_EQ(active[0], 87);
  EXPECT_EQ(active[1], 86);
  EXPECT_EQ(scene.GetTypeCount(kwExplosion), 2);
  EXPECT_EQ(scene.GetArmoryCount(), 1);
  EXPECT_EQ(scene.GetMineCount(), 1);
}

TEST_F(world_Scene, AFifthCameraOrAThirdControllerIsFatal) {
  struct Case {
    int keyword, allowed;
    const char* message;
  } cases[] = {{kwMainCamera, 4, "Too many cameras!"}, {kwJoystick, 2, "Too many input devices!"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // A new manager for each case starts with empty camera and device tables, and ids 30 and up
    // can be used again without replacing a model.
    Sceneman local;
    for (int i = 0; i < c.allowed; ++i) {
      std::unique_ptr<CObjectDef> def(Def(c.keyword));
      EXPECT_NE(local.CreateModel(def.get(), 30 + i), nullptr);
    }
    std::unique_ptr<CObjectDef> def(Def(c.keyword));
    // The limits are four cameras and two controllers. One more raises the fatal report, which
    // reaches the test as an exception after its text has gone to a message box.
    EXPECT_THROW(local.CreateModel(def.get(), 40), FatalReport);
    EXPECT_EQ(LastBox(), c.message);
    // The refused model must not be left behind in its slot.
    EXPECT_EQ(local.GetModel(40), nullptr);
  }
}

TEST_F(world_Scene, ASecondModelForATakenSlotReplacesTheFirst) {
  std::unique_ptr<CObjectDef> a(Def(kwGod)), b(Def(kwGod));
  b->SetName("Second");
  scene.CreateModel(a.get(), 23);
  CModel* second = scene.CreateModel(b.get(), 23);
  EXPECT_EQ(scene.GetModel(23), second);
  // Replacing a model leaves the count at one, and the list below holds id 23 once, so the first
  // model's entry went with it.
  EXPECT_EQ(scene.nRegistered, 1);
  EXPECT_EQ(ActiveIds(scene), std::vector<int>{23});
  // A camera slot is given back with its model, so replacing cameras never runs out of slots.
  for (int i = 0; i < 6; ++i) {
    // Six passes go beyond the limit of four cameras: if a replaced camera kept its place, the
    // fifth pass would end in the fatal report.
    std::unique_ptr<CObjectDef> camera(Def(kwMainCamera));
    ASSERT_NE(scene.CreateModel(camera.get(), 9), nullptr);
  }
  EXPECT_EQ(scene.nCameras, 1);
  EXPECT_EQ(scene.apCameras[0], scene.GetModel(9));
}

TEST_F(world_Scene, OneForcedNetChangeIsKeptPerFrame) {
  // -1 stands for no change waiting in this frame.
  scene.nForcedNetChange = -1;
  scene.ForceNetBehavior(5, 0x1203, 0x47);
  // The three arguments are packed into one integer: 5 goes above bit 16, the low byte of 0x1203
  // (0x03) into bits 8 to 15, and 0x47 into the low byte. The 0x12 is dropped.
  EXPECT_EQ(scene.nForcedNetChange, 0x00050347);
  EXPECT_TRUE(platform::MessageBoxes().empty());
  scene.ForceNetBehavior(6, 1, 1);
  // The second request is reported but not fatal, and the first one stays as it was.
  EXPECT_EQ(scene.nForcedNetChange, 0x00050347);
  EXPECT_EQ(LastBox(), "Too many forced net Behavior changes in this frame!");
}

TEST_F(world_Scene, TheTeamRokIsTheTenthDefinitionOfTheSidesTeam) {
  EXPECT_EQ(scene.GetTeamRokDef(0), nullptr);  // no team
  scene.pHomeTeam = std::make_unique<CTeam>();
  scene.pAwayTeam = std::make_unique<CTeam>();
  scene.pHomeTeam->apDefs[9] = std::make_unique<CObjectDef>("homerok");
  scene.pAwayTeam->apDefs[9] = std::make_unique<CObjectDef>("awayrok");
  // Even sides belong to the home team and odd ones to the away team. Sides outside 0 to 3 give
  // null.
  for (int side : {0, 2}) EXPECT_STREQ(scene.GetTeamRokDef(side)->pModelFile, "homerok");
  for (int side : {1, 3}) EXPECT_STREQ(scene.GetTeamRokDef(side)->pModelFile, "awayrok");
  EXPECT_EQ(scene.GetTeamRokDef(4), nullptr);
  EXPECT_EQ(scene.GetTeamRokDef(-1), nullptr);
}

// Type 1 is a dromer, and types 20 and 23 are controllers. The steps build on one another, so a
// step put in or moved changes the expected list of those after it. Worked case: with {86, 23, 0,
// 1, 24, 9} active, dromer 2 goes to index 3 and pushes 1, 24 and 9 back.
TEST_F(world_Scene, TheActiveListKeepsControllersFirstAndDromersByTheirIds) {
  struct Step {
    int type, id;
    bool activate;  // else deactivate
    // What Activate or Deactivate returns: false when the model is already in the state asked for.
    bool result;
    std::vector<int> active;
  } steps[] = {
      {24, 23, true, true, {23}},
      {1, 0, true, true, {23, 0}},          // five or fewer active: a dromer is appended
      {1, 1, true, true, {23, 0, 1}},
      {20, 86, true, true, {86, 23, 0, 1}},  // a controller goes in front
      {24, 24, true, true, {86, 23, 0, 1, 24}},
      {24, 9, true, true, {86, 23, 0, 1, 24, 9}},
      {1, 2, true, true, {86, 23, 0, 2, 1, 24, 9}},  // more than five active: at position id + 1
      {1, 2, true, false, {86, 23, 0, 2, 1, 24, 9}},  // twice: refused, no second entry
      {23, 91, true, true, {91, 86, 23, 0, 2, 1, 24, 9}},
      {1, 5, true, true, {91, 86, 23, 0, 2, 1, 5, 24, 9}},
      {1, 40, true, true, {91, 86, 23, 0, 2, 1, 5, 24, 9, 40}},  // a position past the end: appended
      {24, 23, false, true, {91, 86, 0, 2, 1, 5, 24, 9, 40}},  // the gap closes
      {24, 23, false, false, {91, 86, 0, 2, 1, 5, 24, 9, 40}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.id);
    // Registered on first use only. Registering again would replace the model, and the repeated
    // steps need the same one still in place.
    if (!scene.GetModel(s.id)) scene.RegisterModel(s.id, new RecordingModel(s.id, s.type, nullptr));
    EXPECT_EQ(s.activate ? scene.Activate(s.id) : scene.Deactivate(s.id), s.result);
    EXPECT_EQ(ActiveIds(scene), s.active);
  }
  EXPECT_FALSE(scene.Activate(50));  // no model there
  EXPECT_FALSE(scene.Activate(-1));
  // The first index past the table.
  EXPECT_FALSE(scene.Activate(Sceneman::kObjectSlots));
}

TEST_F(world_Scene, ThePolygonTotalCountsTheActiveModelsOnly) {
  // The counter is a global that outlives the scene, so it is set to a known value first.
  RenderPolyCounters.nTotal = 0;
  auto model = [&](int id, int polygons) {
    auto* m = new RecordingModel(id, 24, nullptr);
    m->nPolygons = static_cast<std::int16_t>(polygons);
    scene.RegisterModel(id, m);
    return m;
  };
  model(12, 40);
  model(13, 7);
  RecordingModel* idle = model(14, 100);  // registered, never activated
  struct Step {
    int id;
    bool activate;  // else deactivate
    // Running total after the step. 40 + 7 gives 47, taking 12 out leaves 7, and a refused repeat
    // must neither add nor subtract a second time.
    std::uint32_t total;
  } steps[] = {{12, true, 40}, {13, true, 47}, {12, true, 47}, {12, false, 7}, {12, false, 7}, {12, true, 47}};
  for (const Step& s : steps) {
    SCOPED_TRACE(::testing::Message() << s.id << (s.activate ? " on" : " off"));
    s.activate ? scene.Activate(s.id) : scene.Deactivate(s.id);
    EXPECT_EQ(RenderPolyCounters.nTotal, s.total);
  }
  // A reload adds the difference for an active model; an idle one is counted when it is activated.
  CObjectDef none("null");
  none.SetName("Bare");
  // The bare definition has no polygons, so model 13 falls from 7 to 0 and the total from 47 to
  // 40.
  scene.ReInitObject(13, &none);
  EXPECT_EQ(RenderPolyCounters.nTotal, 40u);
  // Model 14 was never active, so its 100 polygons were not in the total and must not be taken out
  // of it.
  scene.ReInitObject(14, &none);
  EXPECT_EQ(RenderPolyCounters.nTotal, 40u);
  // The count is read at activation: 40 + 5 = 45.
  idle->nPolygons = 5;
  scene.Activate(14);
  EXPECT_EQ(RenderPolyCounters.nTotal, 45u);
}

TEST_F(world_Scene, TheQueueHoldsAThousandAndTwentyFourMessages) {
  // No model 1 is registered here: posting does not check the target, which is looked up at
  // delivery.
  for (int i = 0; i < 1022; ++i) ASSERT_TRUE(scene.PostMessage(1, 5, i, 2, 0));
  // The entry after the last message holds the end mark for as long as the array has room for one.
  // Once 1024 are queued there is no such entry, and a reader has to stop by the count.
  EXPECT_EQ(scene.anMsgKind[1022], Sceneman::kNoMessage);
  EXPECT_TRUE(scene.PostMessage(1, 6, 1022, 2, 0));  // the 1023rd
  EXPECT_EQ(scene.anMsgKind[1023], Sceneman::kNoMessage);
  EXPECT_TRUE(scene.PostMessage(1, 7, 1023, 2, 1));  // the 1024th fills it
  EXPECT_FALSE(scene.PostMessage(1, 8, 1024, 2, 0));  // the 1025th touches nothing
  EXPECT_EQ(scene.nMessages, 1024);
  // The last entry still holds the 1024th message, so the refused post overwrote nothing.
  EXPECT_EQ(scene.anMsgKind[1023], 7);
  EXPECT_EQ(scene.anMsgValue[1023], 1023);
  EXPECT_EQ(scene.anMsgFlag[1023], 1);
  scene.ClearMessages();
  EXPECT_EQ(scene.nMessages, 0);
  // Clearing puts the end mark in the first entry as well as resetting the count.
  EXPECT_EQ(scene.anMsgKind[0], Sceneman::kNoMessage);
}

TEST_F(world_Scene, AFullQueueIsFatalForTheModelThatPosts) {
  RecordingModel* model = Add(23);
  model->pName = CopyText("Referee");
  // Posts to a kind the model does not answer are not queued, so filling the queue relies on Add
  // having marked every kind.
  for (int i = 0; i < Sceneman::kMaxMessages; ++i) model->PostMessage2(3, i);
  ASSERT_EQ(scene.nMessages, Sceneman::kMaxMessages);
  // Where the scene's own PostMessage returns false on a full queue, posting through a model turns
  // that into a fatal report carrying its name.
  EXPECT_THROW(model->PostMessage2(3, 0), FatalReport);
  EXPECT_EQ(LastBox(), "Overflow of Sceneman MessagesToProcess array for model Referee");
}

TEST_F(world_Scene, MessagesAreDeliveredInOrderAndThosePostedMeanwhileInTheSameFrame) {
  RecordingModel* a = Add(1);
  RecordingModel* b = Add(2);
  b->SetAnswersMessage(40, false);
  // a answers 30 by posting 31 to itself; 31 by posting to b (which does not answer 40).
  a->onMessage = [&](RecordingModel& self, int kind, int value) {
    // Posted while the queue is being delivered, so it lands behind the messages already waiting.
    if (kind == 30) self.PostMessage3(31, value + 1, 1);
    if (kind == 31) b->PostMessage3(40, 0, 1);
  };
  a->PostMessage2(30, 7);
  b->PostMessage3(12, 8, 1);
  scene.PostMessage(2, 500, 0, 1, 0);   // a kind from outside 0..141: dropped at delivery
  scene.PostMessage(2, -3, 0, 1, 0);
  scene.PostMessage(77, 12, 0, 1, 0);   // no model there
  scene.PostMessage(400, 12, 0, 1, 0);  // no such slot
  // Run state 1 is the one in which Frame delivers messages.
  scene.nRunState = 1;
  scene.Frame();
  // Kind 30 carries 7 to model 1, which posts 31 with 7 + 1 = 8. That comes after the 12 already
  // queued for model 2. PostMessage2 names no sender, hence kNoObject, and the unanswered 40 never
  // shows up.
  const std::vector<Delivery> expected = {{1, 30, 7, CModel::kNoObject}, {2, 12, 8, 1}, {1, 31, 8, 1}};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(scene.nMessages, 0);  // and cleared after the delivery
}

TEST_F(world_Scene, ABroadcastReachesEveryActiveModelButTheSender) {
  Add(0);
  Add(1);
  RecordingModel* quiet = Add(2);
  quiet->SetAnswersMessage(50, false);
  Add(23);
  scene.RegisterModel(30, new RecordingModel(30, 24, &log));  // registered, not active
  scene.BroadcastMessage(50, 4, 23);
  // Called directly, so the run state plays no part here.
  scene.DeliverMessages();
  const std::vector<Delivery> expected = {{0, 50, 4, 23}, {1, 50, 4, 23}};
  EXPECT_EQ(log, expected);
}

TEST_F(world_Scene, TheFrameStepDependsOnTheRunState) {
  RecordingModel* model = Add(1);
  struct Case {
    int runState;
    bool stepped;  // messages delivered and the clock advanced
  } cases[] = {{0, false}, {1, true}, {2, false}, {3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.runState);
    log.clear();
    // A case that does not step leaves its message queued, and it would be counted in the next
    // case.
    scene.ClearMessages();
    // A stepped frame changes the frame rate, and the expected scaling below starts from a
    // previous rate of 18, so the timing is reset for each case.
    scene.SetTimingDefaults();
    scene.Timing.uNow = 100000;
    // 50 ms after the time the scene last saw.
    platform::SetClock(100050);
    // The extra low bit shows that Frame clears just the transforms-built bit and leaves the other
    // flag alone.
    model->nFlags = CModel::kTransformsBuilt | 1;
    // Starting from 1, the velocity after the frame is the scale factor itself.
    model->pMotion->vVelocity[0] = 1.0f;
    model->pMotion->fGravityStep = 0.0f;
    scene.PostMessage(1, 9, 0, 23, 0);
    scene.nRunState = static_cast<std::uint16_t>(c.runState);
    scene.Frame();
    // The transforms-built bit is cleared in every state; a running frame builds them again for the
    // collisions, drawn or not.
    EXPECT_EQ(model->nFlags, c.stepped ? CModel::kTransformsBuilt | 1u : 1u);
    EXPECT_EQ(log.size(), c.stepped ? 1u : 0u);
    // In the states that do not step, the message waits in the queue and is not thrown away.
    EXPECT_EQ(scene.nMessages, c.stepped ? 0 : 1);
    EXPECT_EQ(scene.Timing.uNow, c.stepped ? 100050u : 100000u);
    // A running frame rescales per-frame motion by frame time x previous rate.
    EXPECT_FLOAT_EQ(model->pMotion->vVelocity[0], c.stepped ? scene.Timing.fFrameTime * 18.0f : 1.0f);
    EXPECT_FLOAT_EQ(model->pMotion->fGravityStep, c.stepped ? 32.0f * scene.Timing.fFrameTimeSq : 0.0f);
  }
}

TEST_F(world_Scene, TheShippedMatchIsSetUpAndStarted) {
  // Reads the shipped data in place of the fixture's temporary folder.
  GameApp.DataRoot = ZENTRIK_DATA_DIR "/";
  ASSERT_TRUE(scene.LoadGameConfig("game.cfg"));
  EXPECT_TRUE(platform::MessageBoxes().empty()) << LastBox();
  ASSERT_NE(scene.GetModel(0), nullptr);
  // With one dromer under human control after loading, both entries point to the same model.
  EXPECT_EQ(scene.apHumanDromers[0], scene.GetModel(0));
  EXPECT_EQ(scene.apHumanDromers[1], scene.GetModel(0));
  EXPECT_EQ(scene.nForcedNetChange, -1);
  EXPECT_EQ(scene.Timing.nPeriod, 1);
  ASSERT_NE(scene.pHomeTeam, nullptr);
  ASSERT_NE(scene.pAwayTeam, nullptr);
  EXPECT_EQ(scene.GetModel(0)->GetRatings()->Get(id_RAT_Damage), 100.0f);
  // Damage starts at 100 both on the live model and in the team's stored record for player 3.
  EXPECT_EQ(scene.pHomeTeam->StoredDamage(3), 100.0f);
  scene.StartMatch();
  EXPECT_EQ(scene.GetRunState(), 1);
  EXPECT_TRUE(platform::MessageBoxes().empty()) << LastBox();
  // A second set-up starts from an empty table again.
  const int registered = scene.nRegistered;
  ASSERT_TRUE(scene.LoadGameConfig("game.cfg"));
  // The same count as before shows that the models of the running match were dropped and not added
  // to.
  EXPECT_EQ(scene.nRegistered, registered);
  scene.Destroy();
  EXPECT_EQ(scene.nRegistered, 0);
  EXPECT_EQ(scene.nActive, 0);
  // Looking up a slot after Destroy gives null, not a pointer to the deleted model.
  EXPECT_EQ(scene.GetModel(0), nullptr);
}

TEST_F(world_Scene, AMatchWithoutTeamsCannotStart) {
  // Each test gets a new scene, and here no configuration has given it teams.
  EXPECT_THROW(scene.StartMatch(), FatalReport);
  EXPECT_EQ(LastBox(), "Home team or Away Team not Assigned!");
}
