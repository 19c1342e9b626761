// Tests of the camera: the follow rings, the draw list's order, the view (eye, roll, culling, level of
// detail), the end of the frame with its shadows and lights, the view modes, and the shipped match seen
// through the main camera and through the head camera's shot-camera window on both kinds of path.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/ViewTransform.h"
#include "graphics/DDSurface.h"
#include "graphics/DDraw.h"
#include "graphics/Display.h"
#include "graphics/Lights.h"
#include "graphics/ModelDatabase.h"
#include "graphics/Raster.h"
#include "graphics/ScenePass.h"
#include "graphics/ddsurface_support.h"
#include "support/match_fixture.h"
#include "support/recording_hud.h"
#include "ui/HudSurfaces.h"
#include "world/Camera.h"
#include "world/Sceneman.h"
#include "world/Surface.h"
#include "world/scene_support.h"

namespace {

// A model of the scene's active list with a bounding sphere, display flags and shadow vertices of the
// test's choosing; it counts its transform updates and the shadows it is asked for.
class FakeModel : public CModel {
 public:
  FakeModel(int id, const Vec3& at, float radius, std::uint32_t flags = 0) : CModel(id, nullptr) {
    pMotion->vPosition = at;
    fBoundRadius = radius;
    nFlags = flags;
  }
  int UpdateTransforms() override {
    ++nUpdates;
    return CModel::UpdateTransforms();
  }
  void DrawShadow(CSurface* surface) override { shadows.push_back(surface); }
  std::int16_t GetShadowVertexCount() const override { return nFakeShadowVerts; }

  int nUpdates = 0;
  std::int16_t nFakeShadowVerts = 0;
  std::vector<CSurface*> shadows;
};

class world_Camera : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    savedGdi_ = bGDIDisplay;
    bGDIDisplay = 1;  // the scene pass draws into a frame buffer (none here: the fakes have no geometry)
    DrawList.nCount = 0;
    InitLightDirections();
  }
  void TearDown() override {
    pRenderCamera = nullptr;
    DrawList.nCount = 0;
    bGDIDisplay = savedGdi_;
    SceneTest::TearDown();
  }

  // A camera of the scene over a 640 x 480 view, at the point, looking along the facing, with rings of
  // one sample, following a model that stands on a level floor.
  Camera* MakeCamera(int id = Sceneman::kMainCamera, const Vec3& at = {0, 0, 0}, const Vec3& facing = {0, 1, 0}) {
    auto* camera = new Camera(id, nullptr);
    scene.RegisterModel(id, camera);
    BuildViewport(&camera->Viewport, nullptr, 640, 480, 640, 640, 480, 0, 0);
    camera->BuildProjection();
    camera->ResizeDrawList(8);
    camera->ResizePositionBuffer(1);
    camera->ResizeFacingBuffer(1);
    Place(*camera, at, facing);
    if (!tracked) tracked = Add(40, 1);
    tracked->GetMotion()->vNormal = {0, 0, 1};
    camera->SetModelToTrack(tracked);
    return camera;
  }
  // The camera's motion record moved by hand, as a tracking process would, and handed to the rings.
  static void Place(Camera& camera, const Vec3& at, const Vec3& facing) {
    camera.GetMotion()->vPosition = at;
    camera.GetMotion()->vFacing = facing;
    camera.UpdateBuffers();
  }
  FakeModel* AddFake(int id, const Vec3& at, float radius, std::uint32_t flags = 0) {
    auto* model = new FakeModel(id, at, radius, flags);
    scene.RegisterModel(id, model);
    scene.Activate(id);
    return model;
  }

  RecordingModel* tracked = nullptr;

 private:
  int savedGdi_ = 0;
};

float Brute(const Vec3* ring, int n, int axis) {
  double sum = 0.0;
  for (int k = 0; k < n; ++k) sum += ring[k][static_cast<std::size_t>(axis)];
  return static_cast<float>(sum / n);
}

// Rings

TEST_F(world_Camera, AGrownRingTakesTheMeanAndAShrunkOneIsSummedAgain) {
  Camera camera(Sceneman::kMainCamera, nullptr);
  EXPECT_EQ(camera.PositionRingLength, 6);
  EXPECT_EQ(camera.FacingRingLength, 4);
  for (int k = 0; k < 7; ++k) Place(camera, Vec3{float(k), float(2 * k), float(k * k)}, Vec3{1, 0, 0});
  ASSERT_EQ(camera.nPositionIndex, 1);
  const Vec3 before = camera.MeanPosition;

  camera.ResizePositionBuffer(10);
  EXPECT_EQ(camera.PositionRingLength, 10);
  EXPECT_FLOAT_EQ(camera.fPositionWeight, 0.1f);
  for (int k = 6; k < 10; ++k) {
    EXPECT_FLOAT_EQ(camera.PositionRing[k].x, before.x) << k;
    EXPECT_FLOAT_EQ(camera.PositionRing[k].z, before.z) << k;
  }
  EXPECT_NEAR(camera.MeanPosition.x, before.x, 1e-5f) << "the mean does not jump";
  EXPECT_NEAR(camera.MeanPosition.z, before.z, 1e-4f);
  EXPECT_EQ(camera.nPositionIndex, 1);

  for (int k = 0; k < 6; ++k) Place(camera, Vec3{float(10 + k), 0, 0}, Vec3{1, 0, 0});
  ASSERT_EQ(camera.nPositionIndex, 7);
  camera.ResizePositionBuffer(3);
  EXPECT_EQ(camera.nPositionIndex, 0) << "an index beyond the new length starts again";
  EXPECT_FLOAT_EQ(camera.fPositionWeight, 1.0f / 3.0f);
  for (int axis = 0; axis < 3; ++axis)
    EXPECT_NEAR(camera.MeanPosition[static_cast<std::size_t>(axis)], Brute(camera.PositionRing, 3, axis), 1e-5f);
  EXPECT_NEAR(camera.MeanPosition.x, (6 + 10 + 11) / 3.0f, 1e-5f);
}

TEST_F(world_Camera, TheRunningMeansKeepToTheSamplesOverAThousandFrames) {
  Camera camera(Sceneman::kMainCamera, nullptr);
  std::mt19937 generator(7);
  std::uniform_real_distribution<float> spread(-100.0f, 100.0f);
  auto random = [&] { return spread(generator); };
  for (int frame = 0; frame < 1000; ++frame) {
    Place(camera, Vec3{random(), random(), random()}, Vec3{random(), random(), random()});
    if (frame == 500) {
      camera.ResizePositionBuffer(9);
      camera.ResizeFacingBuffer(2);
    }
  }
  for (int axis = 0; axis < 3; ++axis) {
    const std::size_t a = static_cast<std::size_t>(axis);
    EXPECT_NEAR(camera.MeanPosition[a], Brute(camera.PositionRing, camera.PositionRingLength, axis), 1e-3f) << axis;
    EXPECT_NEAR(camera.MeanFacing[a], Brute(camera.FacingRing, camera.FacingRingLength, axis), 1e-3f) << axis;
  }
}

TEST_F(world_Camera, RingsOfOneSampleGiveExactlyTheLastPlace) {
  Camera camera(Sceneman::kMainCamera, nullptr);
  camera.ResizePositionBuffer(1);
  camera.ResizeFacingBuffer(1);
  for (const Vec3& p : {Vec3{3.25f, -7.5f, 11.0f}, Vec3{-40.0f, 0.125f, 2.0f}}) {
    Place(camera, p, Vec3{p.z, p.x, p.y});
    EXPECT_EQ(camera.MeanPosition.x, p.x);
    EXPECT_EQ(camera.MeanPosition.y, p.y);
    EXPECT_EQ(camera.MeanPosition.z, p.z);
    EXPECT_EQ(camera.MeanFacing.x, p.z);
    EXPECT_EQ(camera.MeanFacing.y, p.x);
  }
  // The facing alone: the position ring keeps its sample.
  camera.GetMotion()->vPosition = {1, 1, 1};
  camera.GetMotion()->vFacing = {0, 0, -1};
  camera.UpdateFacingBuffer();
  EXPECT_EQ(camera.MeanFacing.z, -1.0f);
  EXPECT_EQ(camera.MeanPosition.x, -40.0f);
}

// The draw list's order

TEST_F(world_Camera, TheDrawListSortsAscendingAndTiesFallAsTheHeapLeavesThem) {
  Camera camera(Sceneman::kMainCamera, nullptr);
  camera.ResizeDrawList(64);
  // Each entry's world y tags it (a = 1, b = 2 ...), so that the order of equal depths shows.
  auto sorted = [&](const std::vector<float>& depths) {
    DrawList.nCount = static_cast<int>(depths.size());
    for (std::size_t k = 0; k < depths.size(); ++k)
      DrawList.pEntries[k + 1] = ModCompStackEntry{nullptr, depths[k], static_cast<float>(k + 1)};
    Camera::SortDrawList();
    std::string tags;
    for (int k = 1; k <= DrawList.nCount; ++k) tags += static_cast<char>('a' - 1 + int(DrawList.pEntries[k].fWorldY));
    return tags;
  };
  struct Case {
    std::vector<float> depths;
    const char* order;
  } const cases[] = {
      {{}, ""},
      {{5}, "a"},
      {{5, 1}, "ba"},
      {{1, 5}, "ab"},
      {{3, 3}, "ba"},  // the last two trade places, equal or not
      {{2, 1, 2, 1, 2}, "bdcea"},
      {{4, 4, 4, 4}, "bcda"},
      {{9, -1, 0.5f, 9, 7, -1}, "fbceda"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    EXPECT_EQ(sorted(c.depths), c.order);
  }
  // Random lists end ascending, every entry kept.
  std::mt19937 generator(3);
  std::uniform_int_distribution<int> depth(0, 39);  // many ties among them
  for (int n : {3, 17, 64}) {
    std::vector<float> depths;
    for (int k = 0; k < n; ++k) depths.push_back(static_cast<float>(depth(generator)));
    const std::string tags = sorted(depths);
    std::vector<float> got;
    for (int k = 1; k <= n; ++k) got.push_back(DrawList.pEntries[k].fDepth);
    std::vector<float> want = depths;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << n;
    std::string unique = tags;
    std::sort(unique.begin(), unique.end());
    EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end()) << n;
  }
}

// The view

TEST_F(world_Camera, TheEyeLiesOnTheMeansMovedByTheOffsetsAlongTheTrackedSurface) {
  struct Case {
    const char* name;
    Vec3 mean, facing, offset, normal, eye;
  } const cases[] = {
      {"no offsets", {10, -50, 20}, {0, 1, 0}, {0, 0, 0}, {0, 0.6f, 0.8f}, {10, -50, 20}},
      {"all three", {10, -50, 20}, {0, 1, 0}, {2, 3, 4}, {0, 0.6f, 0.8f}, {11.6f, -47, 23.2f}},
      // Neither the facing nor the side is normalised; only the normal's z lifts the eye.
      {"a long facing", {10, -50, 20}, {0, 2, 0}, {2, 3, 4}, {0, 0.6f, 0.8f}, {13.2f, -44, 23.2f}},
      {"a tilted floor", {0, 0, 0}, {1, 0, 0}, {1, 0, 5}, {0.6f, 0, 0.8f}, {0, -0.8f, 4.0f}},
  };
  Camera* camera = MakeCamera();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Place(*camera, c.mean, c.facing);
    camera->EyeOffset = c.offset;
    tracked->GetMotion()->vNormal = c.normal;
    camera->ViewIt();
    Vec3 eye;
    camera->pView->GetViewpoint(eye);
    EXPECT_NEAR(eye.x, c.eye.x, 1e-5f);
    EXPECT_NEAR(eye.y, c.eye.y, 1e-5f);
    EXPECT_NEAR(eye.z, c.eye.z, 1e-5f);
  }
}

TEST_F(world_Camera, TheRollFollowsTheOldestPositionSample) {
  Camera* camera = MakeCamera();
  camera->ResizePositionBuffer(2);
  Place(*camera, {10, -50, 20}, {0, 1, 0});  // the oldest of the two once the next one comes
  Place(*camera, {30, 70, 0}, {0, 1, 0});
  camera->ViewIt();
  // Up (-0.1, 0.05, 3): right = normalise (F x up) = (3, 0, 0.1) / 3.0016662, up = right x F.
  const float rows[3][3] = {{0.99944491f, 0, 0.03331483f}, {0, 1, 0}, {-0.03331483f, 0, 0.99944491f}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(camera->pViewRotation->At(r, c), rows[r][c], 1e-6f) << r << "," << c;
  Vec3 eye;
  camera->pView->GetViewpoint(eye);
  EXPECT_FLOAT_EQ(eye.x, 20.0f) << "the eye takes the mean, the roll the oldest sample";
}

TEST_F(world_Camera, TheViewCullsEachModelByItsSphereAndFlags) {
  // The camera at the origin looks along +y; at 50 ahead the view reaches 45.8 to each side and 34.4
  // up and down. The tested centre lies one radius above the position.
  struct Case {
    const char* name;
    Vec3 centre;
    float radius;
    std::uint32_t flags;
    bool visible;
    int updates;
  } const cases[] = {
      {"ahead", {0, 50, 0}, 1, 0, true, 1},
      {"behind", {0, -50, 0}, 1, 0, false, 1},
      {"behind but always drawn", {0, -50, 0}, 1, CModel::kAlwaysDrawn, true, 1},
      {"hidden ahead", {0, 50, 0}, 1, CModel::kHidden, false, 0},
      {"hidden and always drawn", {0, 50, 0}, 1, CModel::kHidden | CModel::kAlwaysDrawn, false, 0},
      {"built already", {0, 50, 0}, 1, CModel::kTransformsBuilt, true, 0},
      {"across the right edge", {47, 50, 0}, 3, 0, true, 1},
      {"beyond the right edge", {60, 50, 0}, 3, 0, false, 1},
      {"across the left edge", {-47, 50, 0}, 3, 0, true, 1},
      {"beyond the left edge", {-60, 50, 0}, 3, 0, false, 1},
      {"across the top edge", {0, 50, 36}, 3, 0, true, 1},
      {"above the top edge", {0, 50, 50}, 3, 0, false, 1},
      {"far beyond the far plane", {0, 5000, 0}, 3, 0, false, 1},
  };
  Camera* camera = MakeCamera();
  int id = 50;
  std::vector<FakeModel*> models;
  for (const Case& c : cases) {
    FakeModel* m = AddFake(id++, Vec3{c.centre.x, c.centre.y, c.centre.z - c.radius}, c.radius, c.flags);
    m->SetVisible(c.visible ? 0 : 1);  // the view sets it either way
    models.push_back(m);
  }
  camera->ViewIt();
  for (std::size_t k = 0; k < models.size(); ++k) {
    SCOPED_TRACE(cases[k].name);
    EXPECT_EQ(models[k]->IsVisible(), cases[k].visible ? 1 : 0);
    EXPECT_EQ(models[k]->nUpdates, cases[k].updates);
  }
  EXPECT_EQ(pRenderCamera, camera);
}

TEST_F(world_Camera, TheLevelOfDetailFollowsTheDistanceFromTheEyeAStepAView) {
  // Three levels: out to level 1 beyond 10, to level 2 beyond 20; back to 1 below 18, to 0 below 9.
  CModelEntry entry;
  entry.nLodCount = 3;
  entry.afSwitchOut[1] = 100.0f;
  entry.afSwitchOut[2] = 400.0f;
  entry.afSwitchBack[0] = 81.0f;
  entry.afSwitchBack[1] = 324.0f;
  Camera* camera = MakeCamera(Sceneman::kMainCamera, {5, -30, 2});
  FakeModel* model = AddFake(3, {5, -25, 2}, 1);
  model->pModelEntry = &entry;
  struct Step {
    float ahead;
    int lod;
  } const steps[] = {{5, 0}, {15, 1}, {15, 1}, {30, 2}, {19, 2}, {17, 1}, {5, 0}, {40, 1}, {40, 1}, {45, 2}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.ahead);
    model->GetMotion()->vPosition = {5, -30 + s.ahead, 2};
    camera->ViewIt();
    EXPECT_EQ(model->nLod, s.lod);
  }
  model->pModelEntry = nullptr;
}

TEST_F(world_Camera, ACameraWithoutAModelToTrackIsFatal) {
  Camera* camera = MakeCamera();
  camera->SetModelToTrack(nullptr);
  EXPECT_THROW(camera->ViewIt(), FatalReport);
  EXPECT_EQ(LastBox(), "Camera::ViewIt(): Null pointer for ModelToTrack\n");
  camera->ModelToTrack = 77;  // an id the table does not hold
  EXPECT_THROW(camera->ViewIt(), FatalReport);
}

TEST_F(world_Camera, ACameraNeverFittedToAFrameDrawsNothing) {
  auto* camera = new Camera(Sceneman::kMainCamera, nullptr);  // no viewport, so no lens
  scene.RegisterModel(Sceneman::kMainCamera, camera);
  FakeModel* model = AddFake(3, {0, 50, 0}, 1, CModel::kAlwaysDrawn);
  camera->SetModelToTrack(model);
  camera->ViewIt();
  EXPECT_EQ(model->IsVisible(), 0);
  EXPECT_EQ(LastBox(), "");
}

TEST_F(world_Camera, OnlyTheHeadCameraShowsTheShotCameraWindowEachView) {
  RecordingHud hud;
  Camera* main = MakeCamera(Sceneman::kMainCamera);
  Camera* head = MakeCamera(Sceneman::kHeadCamera);
  main->ViewIt();
  EXPECT_EQ(hud.Count("ShowShotCamera"), 0);
  head->ViewIt();
  head->ViewIt();
  main->ViewIt();
  EXPECT_EQ(hud.Count("ShowShotCamera"), 2);
}

// The end of the frame

TEST_F(world_Camera, ShadowsComeFromVisibleModelsWithShadowsAndNeverFromTheGoalies) {
  struct Case {
    int id;
    std::int16_t verts;
    bool visible, shadow;
  } const cases[] = {
      {0, 12, true, true},  {1, 12, true, true},  {2, 12, true, true},   {3, 12, true, true},
      {4, 12, true, false}, {5, 12, true, false}, {6, 12, false, false}, {7, 0, true, false},
      {12, 4, true, true},
  };
  Camera* camera = MakeCamera();
  std::vector<FakeModel*> models;
  for (const Case& c : cases) {
    FakeModel* m = AddFake(c.id, {0, 50, 0}, 1);
    m->nFakeShadowVerts = c.verts;
    m->SetVisible(c.visible ? 1 : 0);
    models.push_back(m);
  }
  CPlaneSurface floor(Vec3{0, 0, 1}, Vec3{0, 0, 0}, 0.0f, 1.0f);
  CSurface* surface = &floor;
  camera->EndFrame(surface);
  for (std::size_t k = 0; k < models.size(); ++k) {
    SCOPED_TRACE(cases[k].id);
    ASSERT_EQ(models[k]->shadows.size(), cases[k].shadow ? 1u : 0u);
    if (cases[k].shadow) {
      EXPECT_EQ(models[k]->shadows[0], surface);
    }
  }
  // The scene pass of the view lays them on the arena bowl.
  models[0]->shadows.clear();
  camera->ViewIt();
  ASSERT_EQ(models[0]->shadows.size(), 1u);
  EXPECT_EQ(models[0]->shadows[0], Camera::ShadowSurface());
  EXPECT_EQ(Camera::ShadowSurface(), &ArenaBowl());
}

TEST_F(world_Camera, EachEntryTakesTheLightOfItsSideOfTheArena) {
  Camera* camera = MakeCamera();
  struct Case {
    float worldY;
    int light;
  } const cases[] = {{2.0f, 0}, {0.001f, 0}, {0.0f, 1}, {-3.0f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.worldY);
    ::Light = {9, 9, 9};
    DrawList.nCount = 1;
    DrawList.pEntries[1] = ModCompStackEntry{nullptr, 1.0f, c.worldY};
    camera->EndFrame(nullptr);
    EXPECT_EQ(::Light.y, DefaultLights[c.light].y);
    EXPECT_EQ(::Light.z, DefaultLights[c.light].z);
  }
}

// View modes

TEST_F(world_Camera, AViewModeSetsTheReticleAndTheFirstEmptiesTheShotPower) {
  struct Case {
    int mode;
    std::int32_t power;
    std::vector<std::string> calls;
  } const cases[] = {
      {0, 100, {"SetReticleKind 0"}},
      {2, 100, {"SetReticleKind 2"}},
      {1, 0, {"SetReticleKind 1", "SetShotPower 0"}},
      {3, 100, {"SetReticleKind 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    RecordingHud hud;
    Camera camera(Sceneman::kHeadCamera, nullptr);
    camera.SetViewMode(c.mode);
    EXPECT_EQ(camera.ViewMode, c.mode);
    EXPECT_EQ(camera.ShotPower, c.power);
    EXPECT_EQ(hud.calls, c.calls);
  }
  Camera camera(Sceneman::kHeadCamera, nullptr);
  camera.SetViewMode(1);  // without a HUD the camera's own fields still change
  EXPECT_EQ(camera.ShotPower, 0);
}

// The shipped match through its cameras

MatchFixture::Options Drawn() {
  MatchFixture::Options options;
  options.palette = true;
  return options;
}

std::set<int> EntryOwners() {
  std::set<int> owners;
  for (int k = 1; k <= DrawList.nCount; ++k) owners.insert(DrawList.pEntries[k].pComp->pOwner->GetID());
  return owners;
}

bool EntriesAscend() {
  for (int k = 2; k <= DrawList.nCount; ++k)
    if (DrawList.pEntries[k - 1].fDepth > DrawList.pEntries[k].fDepth) return false;
  return true;
}

TEST(world_CameraMatch, TheMainCameraShowsTheArenaAndItsModelsInDepthOrderFarOnesCoarser) {
  MatchFixture match(Drawn());
  ASSERT_TRUE(match.Load()) << match.Boxes();
  match.Run(1);  // every model placed and its transforms built, as when the view process runs
  match.UseFrame(640, 480);
  ASSERT_TRUE(match.View(Sceneman::kMainCamera, 6, 1));
  {
    // The skaters stand on the ice far below the camera: the goalie of the camera's end comes half way
    // up to it along its line of sight to the Rok (from its goal in the end wall below the camera it
    // would be out of the view).
    Vec3 eye;
    match.GetCamera(Sceneman::kMainCamera)->pView->GetViewpoint(eye);
    const int goalie = eye.y > 0.0f ? 4 : 5;  // the home goal is at +y
    match.Motion(goalie)->vPosition = (match.Position(6) + eye) * 0.5f;
    match.Model(goalie)->UpdateTransforms();
  }
  ASSERT_TRUE(match.View(Sceneman::kMainCamera, 6, 3));  // the level of detail moves a step a view

  std::set<std::uint8_t> colours(match.frame.begin(), match.frame.end());
  EXPECT_GT(colours.size(), 20u);
  const std::vector<std::uint32_t> rgb = match.FrameColours();
  EXPECT_LT(std::count(rgb.begin(), rgb.end(), 0u), static_cast<long>(rgb.size() / 100)) << "the arena fills the frame";

  const Camera* camera = match.GetCamera(Sceneman::kMainCamera);
  Vec3 eye;
  camera->pView->GetViewpoint(eye);
  // The camera looks at the Rok from over one end of the bowl, where that end's goalie stands behind it:
  // every dromer before the camera is queued.
  const std::set<int> owners = EntryOwners();
  const Vec3 ahead = match.Position(6) - eye;
  int before = 0;
  for (int id : {0, 1, 2, 3, 4, 5, 6}) {
    if (Vec3Dot(match.Position(id) - eye, ahead) <= 0.0f) continue;
    EXPECT_EQ(owners.count(id), 1u) << "dromers and the Rok are queued: " << id;
    ++before;
  }
  EXPECT_GE(before, 6);
  EXPECT_TRUE(EntriesAscend()) << "sorted nearest first, drawn from the last";

  int coarse = 0, fine = 0;
  for (int id = 0; id < 6; ++id) {
    CModel* dromer = match.Model(id);
    const Vec3 d = dromer->GetMotion()->vPosition - eye;
    const bool far = Vec3Dot(d, d) > dromer->pModelEntry->afSwitchOut[1];
    EXPECT_EQ(dromer->nLod, far ? 1 : 0) << id;
    (far ? coarse : fine) += 1;
  }
  EXPECT_GT(coarse, 0);
  EXPECT_GT(fine, 0);
  EXPECT_EQ(match.Boxes(), "");
}

TEST(world_CameraMatch, TheShippedRokShowsOneComponentAndNeitherGoalsNorStoppedExplosionsAreQueued) {
  MatchFixture match(Drawn());
  ASSERT_TRUE(match.Load()) << match.Boxes();
  match.Run(1);
  match.UseFrame(640, 480);
  ASSERT_TRUE(match.View(Sceneman::kMainCamera, 1, 1));
  const CModel* rok = match.Model(6);
  ASSERT_TRUE(rok && rok->nComponents > 1);
  std::vector<const CModComp*> rokEntries;
  for (int k = 1; k <= DrawList.nCount; ++k) {
    const CModComp* comp = DrawList.pEntries[k].pComp;
    const int id = comp->pOwner->GetID();
    EXPECT_NE(id, 7) << "the goals are never drawn";
    EXPECT_NE(id, 8);
    EXPECT_FALSE(id >= 60 && id <= 65) << "an explosion not set off is not drawn: " << id;
    if (id == 6) rokEntries.push_back(comp);
  }
  EXPECT_EQ(rokEntries, std::vector<const CModComp*>{&rok->pComponents[0]});
  for (int id : {7, 8}) EXPECT_FALSE(match.Model(id)->IsVisible()) << "so it casts no shadow: " << id;
}

TEST(world_CameraMatch, OnTheGdiPathTheHeadCameraDrawsOnlyIntoTheShotCameraRectangle) {
  RecordingHud hud;
  hud.nWidth = 124;
  hud.nHeight = 84;
  hud.nX = 491;
  hud.nY = 25;
  MatchFixture match(Drawn());
  ASSERT_TRUE(match.Load()) << match.Boxes();
  match.Run(1);
  match.UseFrame(640, 480);
  const Camera* main = match.GetCamera(Sceneman::kMainCamera);
  const Camera* head = match.GetCamera(Sceneman::kHeadCamera);
  EXPECT_EQ(head->WindowSurface, nullptr);
  EXPECT_EQ(head->nViewportIndex, 0);
  EXPECT_EQ(head->Viewport.nOffsetX, 491);
  EXPECT_EQ(head->Viewport.nOffsetY, 25);
  EXPECT_EQ(head->Viewport.nViewWidth, 124);
  EXPECT_EQ(head->Viewport.nViewHeight, 84);
  EXPECT_EQ(head->Viewport.pBuffer, match.frame.data());
  EXPECT_FLOAT_EQ(head->FieldOfView, main->FieldOfView / 6.0f);

  ASSERT_TRUE(match.View(Sceneman::kMainCamera, 6));
  const std::vector<std::uint8_t> before = match.frame;
  ASSERT_TRUE(match.View(Sceneman::kHeadCamera, 6));
  int inside = 0, outside = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x);
      if (match.frame[at] == before[at]) continue;
      const bool in = x >= 491 && x < 491 + 124 && y >= 25 && y < 25 + 84;
      (in ? inside : outside) += 1;
    }
  EXPECT_GT(inside, 124 * 84 / 4);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(hud.Count("ShowShotCamera"), 1);
  EXPECT_EQ(match.Boxes(), "");
}

class world_CameraWindow : public ddtest::DDScreenTest {
 protected:
  void TearDown() override {
    HudSurfaceTable[kHudReticle] = nullptr;
    lpDD = nullptr;
    lpFrontSurface = lpBackSurface = nullptr;
    ddtest::DDScreenTest::TearDown();
  }
};

TEST_F(world_CameraWindow, OnTheDirectDrawPathTheHeadCameraDrawsIntoItsWindowShownAtTheFrameEnd) {
  using ddtest::kGrey;
  using ddtest::kYellow;
  // The window: a 174 x 134 frame whose picture area lies 25 inside, at the frame's top right corner.
  CDDSurface window;
  window.Create(174, 134, 0, 1);
  ASSERT_NE(window.GetSurface(), nullptr);
  window.Fill(kGrey);
  window.SetOrigin(1, 25, 25);
  window.SetPosition(466, 0);
  CDDSurface reticle;
  reticle.Create(8, 8, 0, 1);
  ASSERT_NE(reticle.GetSurface(), nullptr);
  reticle.Fill(kYellow);
  reticle.SetPosition(491, 25);
  HudSurfaceTable[kHudReticle] = &reticle;
  RecordingHud hud;
  hud.pWindow = &window;

  MatchFixture match(Drawn());
  ASSERT_TRUE(match.Load()) << match.Boxes();
  match.Run(1);
  match.UseFrame(640, 480);
  bGDIDisplay = 0;
  lpDD = dd;
  lpFrontSurface = primary;
  lpBackSurface = back;
  SetupCameraViewports();
  const Camera* head = match.GetCamera(Sceneman::kHeadCamera);
  EXPECT_EQ(head->WindowSurface, &window);
  EXPECT_EQ(head->nViewportIndex, 1);
  EXPECT_EQ(head->Viewport.nViewWidth, 124);
  EXPECT_EQ(head->Viewport.nViewHeight, 84);
  EXPECT_EQ(head->Viewport.nOffsetX, 0);
  EXPECT_EQ(head->Viewport.pBuffer, nullptr);

  FillSurface(back, 0);
  ASSERT_TRUE(match.View(Sceneman::kHeadCamera, 6));
  LPDIRECTDRAWSURFACE pixels = window.GetSurface();
  EXPECT_EQ(Row(pixels, 10, 0, 174), std::vector<int>(174, kGrey)) << "the frame above the picture stays";
  const std::vector<int> middle = Row(pixels, 67, 0, 174);
  EXPECT_EQ(std::vector<int>(middle.begin(), middle.begin() + 25), std::vector<int>(25, kGrey));
  EXPECT_EQ(std::vector<int>(middle.end() - 25, middle.end()), std::vector<int>(25, kGrey));
  EXPECT_LT(std::count(middle.begin() + 25, middle.end() - 25, kGrey), 124) << "the picture is drawn inside";
  EXPECT_EQ(Row(back, 67, 0, 640), std::vector<int>(640, 0)) << "nothing reaches the frame before its end";

  ASSERT_TRUE(EndScene());
  EXPECT_EQ(Row(back, 67, 466, 174), middle) << "the window is drawn over the frame";
  EXPECT_EQ(Pixel(back, 491, 25), kYellow) << "and the reticle over the window";
  EXPECT_EQ(Pixel(back, 465, 67), 0);
  EXPECT_EQ(hud.Count("ShowShotCamera"), 1);

  pRenderCamera = match.GetCamera(Sceneman::kMainCamera);
  EXPECT_FALSE(DrawViewWindow()) << "a full-screen view has no window to show";
  EXPECT_EQ(match.Boxes(), "");
}

}  // namespace
