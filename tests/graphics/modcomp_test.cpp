// Model component instances over models written by the asset writer and read through the database:
// polygon queues and their depth order, the draw stack, bounds, the link walk, the lit-colour cache and
// the arena pass.
#include <gtest/gtest.h>

#include <cmath>

#include "assetlib/ModelWriter.h"
#include "core/GameApp.h"
#include "core/Settings.h"
#include "core/temp_folder.h"
#include "graphics/ModComp.h"
#include "graphics/ModelDatabase.h"
#include "graphics/palette_support.h"
#include "graphics/raster_support.h"
#include "graphics/ScenePass.h"
#include "world/Camera.h"
#include "world/Sceneman.h"

namespace {

using assetlib::ModelPolygon;

// A triangle at the screen points given, each at depth d (w = d under the test view).
void AddTriangle(assetlib::ModelComponent& c, std::pair<float, float> a, std::pair<float, float> b,
                 std::pair<float, float> e, float d, int material) {
  // The component may already hold vertices, so the new indices start after them and the function
  // can be called repeatedly.
  const auto base = static_cast<std::int16_t>(c.vertices.size());
  // Multiplying by the depth undoes the perspective divide. The screen point (5, 5) at depth 2 is
  // stored as (10, 10, 2), and 10 / 2 gives 5 again.
  for (auto [x, y] : {a, b, e}) c.vertices.push_back({x * d, y * d, d});
  ModelPolygon p;
  p.indices = {base, static_cast<std::int16_t>(base + 1), static_cast<std::int16_t>(base + 2)};
  p.material = static_cast<std::uint8_t>(material);
  c.polygons.push_back(p);
}

// A back face of -1 means the material has none; another value is the index of the material drawn
// on the reverse side.
assetlib::ModelMaterial FlatMaterial(int colour, int backFace = -1) {
  assetlib::ModelMaterial m;
  m.name = "m" + std::to_string(colour);
  m.colour = colour;
  m.diffuse = 1.0f;
  m.backFace = static_cast<std::int16_t>(backFace);
  return m;
}

class graphics_ModComp : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    UseBuffer(16, 12);
    savedDatabase_ = pModelDatabase;
    // The global database and the models folder point at the fixture's own, so what Load writes is
    // what the code under test reads.
    pModelDatabase = &database_;
    savedModels_ = GameApp.ModelsFolder;
    GameApp.ModelsFolder = folder_.Root().string().c_str();
    // A lens whose w is the depth and whose x, y are already screen points times it.
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f, 0, 0, 0, 1, 0};
    // Row by row this gives x, y, 0.5 z and w = z. The halved third row keeps the view's depth
    // apart from w, which the draw list test relies on.
    std::copy(m, m + 16, view_.aMatrix);
    view_.bProjective = 1;
    view_.bIdentity = 0;
    const float box[6] = {0, 15, 0, 11, 0, 1000};
    std::copy(box, box + 6, view_.aClipBox);
    ViewportRecord record;
    // The viewport takes the frame buffer's address, so UseBuffer has to come first, and the view
    // is attached before the record becomes the render target.
    BuildViewport(&record, FrameBuffer, 16, 12, 16, 16, 12, 0, 0);
    record.pView = &view_;
    SetRenderTarget(record);
    InitLightDirections();
  }
  void TearDown() override {
    // The instances go while the fixture's database is still the current one; the saved globals
    // come back afterwards.
    for (CModComp* c : comps_) delete c;
    pModelDatabase = savedDatabase_;
    GameApp.ModelsFolder = savedModels_;
    RasterTest::TearDown();
  }

  // The loaded model as the arena (object 10) of a scene of its own, one instance per component. The
  // arena model owns nothing: the instances are the test's.
  struct SceneArena {
    // Needs a model that Load has already read, since the entry and the materials are taken from
    // the fixture's model.
    SceneArena(graphics_ModComp& test, int components)
        : saved(pSceneman), instances(static_cast<std::size_t>(components)), arena(new CModel(10, nullptr)) {
      pSceneman = &scene;
      arena->pModelEntry = test.model_.pModelEntry;
      arena->pMaterials = test.model_.pMaterials;
      for (int k = 0; k < components; ++k)
        instances[static_cast<std::size_t>(k)].Init(&test.database_, arena->pModelEntry, arena, k);
      // The arena points straight into the vector, which must not change size from here on.
      arena->pComponents = instances.data();
      arena->nComponents = static_cast<std::int16_t>(components);
      scene.RegisterModel(10, arena);
    }
    ~SceneArena() {
      // Members are destroyed in reverse order, so the vector goes before the scene. Without this
      // the arena would still point at freed instances while the scene is taken down.
      arena->pComponents = nullptr;
      pSceneman = saved;
    }
    // A copy would restore the global scene twice and leave the arena pointing into the other
    // object's vector.
    SceneArena(const SceneArena&) = delete;
    SceneArena& operator=(const SceneArena&) = delete;

    Sceneman* saved;
    Sceneman scene;
    std::vector<CModComp> instances;
    CModel* arena;
  };

  // Writes the model and loads it; its parts' instances hang off model_.
  CModComp* Load(assetlib::QmmModel model) {
    // A model without parts gets one for each component of the finest level, linked by its own
    // index, so simple tests need not describe any.
    if (model.parts.empty())
      for (std::size_t k = 0; k < model.lods[0].components.size(); ++k) {
        assetlib::ModelPart part;
        part.linkId = static_cast<std::int16_t>(k);
        model.parts.push_back(part);
      }
    for (auto& lod : model.lods)
      for (auto& c : lod.components) {
        // Normals and bounds are worked out from the finished vertices, so tests can append or
        // move points freely before they call Load.
        assetlib::FillNormals(c);
        assetlib::FillBounds(c);
      }
    if (model.materials.fileName.empty()) model.materials.fileName = model.name;
    EXPECT_EQ(assetlib::Validate(model), "");
    // The file is named after the model because LoadModel is given that bare name and looks in the
    // folder set up above.
    EXPECT_TRUE(assetlib::WriteFile(folder_.At(model.name + ".qmm"), assetlib::QmmFile(model)));
    CModelEntry* entry = database_.LoadModel(model.name.c_str());
    // A failed load returns null, so callers assert on the result before they use it.
    if (!entry) return nullptr;
    model_.pModelEntry = entry;
    model_.pMaterials = database_.GetMaterialList(entry, nullptr);
    const int parts = entry->pRecord->PartCount();
    CModComp* first = nullptr;
    for (int k = 0; k < parts; ++k) {
      auto* c = new CModComp;
      // All instances share one owning model, so setting its nLod changes the level for each of
      // them.
      EXPECT_TRUE(c->Init(&database_, entry, &model_, k));
      comps_.push_back(c);
      if (!first) first = c;
    }
    return first;
  }

  // The parts stay empty, so Load makes a single part and returns the instance that belongs to
  // this component.
  static assetlib::QmmModel OneComponent(const std::string& name, assetlib::ModelComponent c,
                                         std::vector<assetlib::ModelMaterial> materials) {
    assetlib::QmmModel m;
    m.name = name;
    m.lods.resize(1);
    m.lods[0].components.push_back(std::move(c));
    m.materials.materials = std::move(materials);
    return m;
  }

  CModelDatabase database_;
  CModel model_{11, nullptr};
  CViewTransform view_;
  TempFolder folder_;
  // Holds pointers, so an instance handed to a test keeps its address while more are added.
  // TearDown deletes them.
  std::vector<CModComp*> comps_;

 private:
  CModelDatabase* savedDatabase_ = nullptr;
  CRefString savedModels_;
};

}  // namespace

// The order of the points decides the side: (1,1), (1,5), (5,5) faces the viewer, and swapping the
// last two turns the triangle away. Draw returns the number of polygons queued, so two of four
// remain and the right half stays empty.
TEST_F(graphics_ModComp, BackFacesWithoutABackMaterialAreNotQueued) {
  assetlib::ModelComponent c;
  AddTriangle(c, {1, 1}, {1, 5}, {5, 5}, 2, 0);    // front
  AddTriangle(c, {8, 1}, {12, 5}, {8, 5}, 2, 0);   // back
  AddTriangle(c, {1, 7}, {1, 10}, {5, 10}, 2, 1);  // front
  AddTriangle(c, {8, 7}, {12, 10}, {8, 10}, 2, 1); // back
  CModComp* comp = Load(OneComponent("quad4", c, {FlatMaterial(1), FlatMaterial(2)}));
  ASSERT_TRUE(comp);
  EXPECT_EQ(comp->Draw(), 2);
  EXPECT_EQ(Picture({{1, 'a'}, {2, 'b'}, {3, 'c'}}), Rows({
                                                          "................",
                                                          ".a..............",
                                                          ".aa.............",
                                                          ".aaa............",
                                                          ".aaaa...........",
                                                          ".aaaaa..........",
                                                          "................",
                                                          ".b..............",
                                                          ".bb.............",
                                                          ".bbbb...........",
                                                          ".bbbbb..........",
                                                          "................",
                                                      }));
}

TEST_F(graphics_ModComp, ABackMaterialQueuesAndDrawsTheBackFaces) {
  assetlib::ModelComponent c;
  AddTriangle(c, {1, 1}, {1, 5}, {5, 5}, 2, 0);
  AddTriangle(c, {8, 1}, {12, 5}, {8, 5}, 2, 0);
  // Both polygons use material 1, whose back face is material 0. The front one is drawn in its own
  // colour 1 and the reversed one in colour 3.
  c.polygons[0].material = c.polygons[1].material = 1;
  CModComp* comp = Load(OneComponent("backs", c, {FlatMaterial(3), FlatMaterial(1, 0)}));
  ASSERT_TRUE(comp);
  EXPECT_EQ(comp->Draw(), 2);
  EXPECT_EQ(Pixel(2, 4), 1);
  EXPECT_EQ(Pixel(9, 4), 3);
}

// Three equal triangles lie on top of each other, so a pixel inside them shows which was drawn
// last.
TEST_F(graphics_ModComp, TheSortFlagDrawsTheDeepestPolygonFirst) {
  for (bool sorted : {true, false}) {
    SCOPED_TRACE(sorted);
    Clear();
    assetlib::ModelComponent c;
    const float depths[3] = {5, 2, 9};
    for (int k = 0; k < 3; ++k) AddTriangle(c, {1, 1}, {1, 10}, {10, 10}, depths[k], k);
    if (sorted) c.flags = assetlib::kComponentSort;
    CModComp* comp = Load(OneComponent(sorted ? "sorted" : "unsorted", c,
                                       {FlatMaterial(1), FlatMaterial(2), FlatMaterial(3)}));
    ASSERT_TRUE(comp);
    model_.nLod = 0;
    ASSERT_EQ(comp->Draw(), 3);
    PolyDrawItem** slots = database_.SortIndex();
    std::vector<float> drawn;
    // Drawing runs from the highest slot down to 1, so reading the slots in that order gives the
    // order on screen. Unsorted, the file's 5, 2, 9 comes out as 9, 2, 5 and colour 1 ends on top.
    for (int slot = 3; slot >= 1; --slot) drawn.push_back(slots[slot]->fDepth);
    // Sorted: 9, 5, 2, the nearest last on top; unsorted: the reverse of the file order.
    EXPECT_EQ(drawn, sorted ? std::vector<float>({9, 5, 2}) : std::vector<float>({9, 2, 5}));
    EXPECT_EQ(Pixel(2, 8), sorted ? 2 : 1);
  }
}

TEST_F(graphics_ModComp, BoundsStartFromTheFirstVertex) {
  assetlib::ModelComponent c;
  // All x and z values are above 0, so a box that started at the origin would wrongly report a
  // minimum of 0 instead of 5 and 2.
  c.vertices = {{5, 1, 2}, {10, 3, 4}, {7, -2, 3}};
  ModelPolygon p;
  p.indices = {0, 1, 2};
  c.polygons.push_back(p);
  CModComp* comp = Load(OneComponent("boxed", c, {FlatMaterial(1)}));
  ASSERT_TRUE(comp);
  const ModCompBounds b = comp->GetBounds();
  EXPECT_TRUE(b.bValid);
  EXPECT_FLOAT_EQ(b.fMinX, 5);
  EXPECT_FLOAT_EQ(b.fMaxX, 10);
  EXPECT_FLOAT_EQ(b.fMinY, -2);
  EXPECT_FLOAT_EQ(b.fMaxY, 3);
  EXPECT_FLOAT_EQ(b.fMinZ, 2);
  EXPECT_FLOAT_EQ(b.fMaxZ, 4);
  // Cached: a later change of the vertices does not move it.
  comp->pComponent->aVertices[0].x = -50;
  EXPECT_FLOAT_EQ(comp->GetBounds().fMinX, 5);
  // The centroid is the mean of the vertices, (5 + 10 + 7) / 3, and not the box's middle of 7.5.
  // It also keeps the value from before the change above.
  EXPECT_NEAR(comp->vCentroid.x, 22.0f / 3.0f, 1e-5f);
}

TEST_F(graphics_ModComp, TheLinkWalkSkipsTheParentAndStopsOnACycle) {
  CPartRecord records[3];
  CModComp parts[3];
  // Each part moves along an axis of its own, so the sum at the end of the chain shows which parts
  // were applied and how often.
  const Vec3 offsets[3] = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}};
  for (int k = 0; k < 3; ++k) {
    records[k].nLinkId = static_cast<std::int16_t>(k);
    parts[k].pPartRecord = &records[k];
    parts[k].tLocal.SetTranslation(offsets[k].x, offsets[k].y, offsets[k].z);
  }
  auto translation = [](const CModComp& c) { return Vec3{c.tWorld.At(0, 3), c.tWorld.At(1, 3), c.tWorld.At(2, 3)}; };
  // A chain whose link lists name the parent too.
  parts[0].apLinks = {&parts[1]};
  // Part 1 lists its own parent. Following that link would place part 0 below part 1 and never
  // come to an end.
  parts[1].apLinks = {&parts[0], &parts[2]};
  parts[2].apLinks = {&parts[1]};
  CTransform root;
  parts[0].UpdateTransforms(0, root);
  EXPECT_FLOAT_EQ(translation(parts[2]).x, 1);
  EXPECT_FLOAT_EQ(translation(parts[2]).y, 2);
  EXPECT_FLOAT_EQ(translation(parts[2]).z, 3);
  // A longer cycle in the file's lists: each part once, the first still the root's child.
  parts[1].apLinks = {&parts[2]};
  // The links now run 0, 1, 2 and back to 0. Part 0 must keep the root as its parent: 10 + 1 = 11
  // along x, which part 2 inherits.
  parts[2].apLinks = {&parts[0]};
  CTransform moved;
  moved.SetTranslation(10, 0, 0);
  parts[0].UpdateTransforms(0, moved);
  EXPECT_FLOAT_EQ(translation(parts[0]).x, 11);
  EXPECT_FLOAT_EQ(translation(parts[2]).x, 11);
  EXPECT_FLOAT_EQ(translation(parts[2]).z, 3);
  // A pending offset scale is applied once.
  records[1].vOffsetScale = {1, 3, 1};
  // The offset of 2 along y is scaled by 3 to give 6. The second walk would make it 18 if the flag
  // were not cleared by the first.
  parts[1].SetFlags(CModComp::kOffsetScalePending);
  parts[0].UpdateTransforms(0, root);
  parts[0].UpdateTransforms(0, root);
  EXPECT_FLOAT_EQ(translation(parts[1]).y, 6);
  EXPECT_EQ(parts[1].nFlags & CModComp::kOffsetScalePending, 0);
}

TEST_F(graphics_ModComp, TheLitCacheFollowsTheLevelOfDetailDrawn) {
  // LOD 0 has one polygon, LOD 1 four: a cache lit at LOD 0 is made again for LOD 1.
  assetlib::QmmModel m;
  m.name = "lodded";
  m.lodDistances = {0, 40, 0, 0, 0};
  m.lods.resize(2);
  AddTriangle(m.lods[0].components.emplace_back(), {1, 1}, {1, 5}, {5, 5}, 2, 0);
  auto& coarse = m.lods[1].components.emplace_back();
  // The four triangles start at columns 1, 4, 7 and 10, so they do not overlap, and pixel (11, 9)
  // belongs to the last one.
  for (int k = 0; k < 4; ++k) AddTriangle(coarse, {1.0f + 3 * k, 6}, {1.0f + 3 * k, 10}, {3.0f + 3 * k, 10}, 2, 0);
  assetlib::ModelMaterial lit = FlatMaterial(32);
  lit.diffuse = 0.0f;
  lit.emittance = 1.0f;  // the ramp's top whatever the light
  m.materials.materials = {lit};
  CModComp* comp = Load(m);
  ASSERT_TRUE(comp);
  comp->Light(0);
  ASSERT_EQ(comp->anLitColours.size(), 1u);
  // The ramp of colour 32 ends at 47. The cache holds the index in all four bytes of an entry: 47
  // is 0x2F, stored as 0x2F2F2F2F.
  EXPECT_EQ(comp->anLitColours[0], 47u * 0x01010101u);
  model_.nLod = 1;
  // No call to Light comes before this. Draw itself has to notice the change of level, as the old
  // cache has one entry for four polygons.
  EXPECT_EQ(comp->Draw(), 4);
  ASSERT_EQ(comp->anLitColours.size(), 4u);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(comp->anLitColours[static_cast<std::size_t>(k)], 47u * 0x01010101u) << k;
  EXPECT_EQ(Pixel(11, 9), 47);
  comp->ClearFlags(CModComp::kLitCache);
  // Once the flag is cleared no cached colour is given out, and callers have to allow for null.
  EXPECT_EQ(comp->CachedColour(0), nullptr);
}

TEST_F(graphics_ModComp, AComponentTheOwnerKeepsIsDrawnInPlaceOfTheDatabasesAtEveryLevel) {
  assetlib::QmmModel m;
  m.name = "kept";
  m.lodDistances = {0, 40, 0, 0, 0};
  m.lods.resize(2);
  AddTriangle(m.lods[0].components.emplace_back(), {1, 1}, {1, 5}, {5, 5}, 2, 0);
  AddTriangle(m.lods[1].components.emplace_back(), {1, 1}, {1, 5}, {5, 5}, 2, 0);
  m.materials.materials = {FlatMaterial(1)};
  CModComp* comp = Load(m);
  ASSERT_TRUE(comp);
  CModelComponent own = *comp->pComponent;
  // x is stored multiplied by the depth, so eight pixels at depth 2 are 16 units.
  for (Vec3& v : own.aVertices) v.x += 2.0f * 8.0f;  // eight pixels to the right at depth 2
  comp->pOwnGeometry = &own;
  for (int lod : {0, 1}) {
    SCOPED_TRACE(lod);
    Clear();
    model_.nLod = static_cast<std::int16_t>(lod);
    EXPECT_EQ(comp->Draw(), 1);
    // Choosing a level normally sets pComponent from the database; the owner's geometry has to win
    // at both levels.
    EXPECT_EQ(comp->pComponent, &own);
    EXPECT_EQ(Pixel(2, 4), 0) << "the database's triangle is not drawn";
    EXPECT_EQ(Pixel(10, 4), 1);
  }
}

TEST_F(graphics_ModComp, TheCameraDrawsItsListFromTheDeepestEntryWithLightsByWorldY) {
  assetlib::ModelComponent c;
  AddTriangle(c, {1, 1}, {1, 10}, {10, 10}, 1, 0);
  assetlib::QmmModel m = OneComponent("stacked", c, {FlatMaterial(1), FlatMaterial(2), FlatMaterial(3)});
  // The copies cover the same pixels, so the colour that stays visible depends on drawing order
  // alone.
  m.lods[0].components.push_back(m.lods[0].components[0]);
  m.lods[0].components.push_back(m.lods[0].components[0]);
  for (int k = 0; k < 3; ++k) {
    m.lods[0].components[static_cast<std::size_t>(k)].slot = static_cast<std::int16_t>(k);
    m.lods[0].components[static_cast<std::size_t>(k)].polygons[0].material = static_cast<std::uint8_t>(k);
  }
  ASSERT_TRUE(Load(m));
  ASSERT_EQ(comps_.size(), 3u);
  Camera camera(9, nullptr);
  camera.ResizeDrawList(3);  // the camera has no lens of its own: the depth comes from the target's view
  // Depth is the view's third row on the centre (0.5 z here) less the component's radius.
  const float depths[3] = {5, 2, 9};
  for (int k = 0; k < 3; ++k) {
    comps_[static_cast<std::size_t>(k)]->tWorld.SetTranslation(0, 0, 0);
    comps_[static_cast<std::size_t>(k)]->pushModComp(&camera);
    // The entries count from 1. Equal components would get equal depths, so the test writes its
    // own values over the computed ones.
    DrawList.pEntries[k + 1].fDepth = depths[k];
    DrawList.pEntries[k + 1].fWorldY = k == 1 ? -1.0f : 1.0f;
  }
  camera.EndFrame(nullptr);
  // After the sort the nearest entry comes first and drawing starts from the other end. The last
  // one drawn is component 1, with world y at -1, which is why the second default light remains
  // set.
  EXPECT_EQ(DrawList.pEntries[1].fDepth, 2);
  EXPECT_EQ(DrawList.pEntries[3].fDepth, 9);
  EXPECT_EQ(Pixel(2, 8), 2) << "the nearest (depth 2) is drawn last";
  EXPECT_EQ(Light.y, DefaultLights[1].y) << "the last entry drawn lies below the middle line";

  // The entry's depth: the centre through the view's third row, less the radius.
  DrawList.nCount = 0;
  // The count is back at 0, so this push lands in entry 1 again with the depth it computes itself.
  // The instance was placed at the origin, so its world centre is the component's own.
  comps_[0]->pushModComp(&camera);
  const CModelComponent* component = comps_[0]->pComponent;
  EXPECT_FLOAT_EQ(DrawList.pEntries[1].fDepth, 0.5f * component->vCentre.z - component->fRadius);
}

TEST_F(graphics_ModComp, AFullDrawListIsFatal) {
  assetlib::ModelComponent c;
  AddTriangle(c, {1, 1}, {1, 10}, {10, 10}, 1, 0);
  CModComp* comp = Load(OneComponent("single", c, {FlatMaterial(1)}));
  ASSERT_TRUE(comp);
  auto saved = GameApp.pExitCallback;
  // A fatal report now throws, so the test can catch it at the call that caused it and go on.
  GameApp.Start(GameApp.hMainWnd, nullptr, ThrowOnFatal);
  platform::ClearMessageBoxes();
  Camera camera(9, nullptr);
  camera.ResizeDrawList(1);
  // The list has room for one entry. This push fills it, and the next must be refused before it
  // writes past the end.
  comp->pushModComp(&camera);
  EXPECT_THROW(comp->pushModComp(&camera), FatalReport);
  ASSERT_FALSE(platform::MessageBoxes().empty());
  EXPECT_EQ(platform::MessageBoxes().back().text, "STACK OVERFLOW in pushModComp!");
  GameApp.pExitCallback = saved;
}

TEST_F(graphics_ModComp, TheArenaPassLightsItsComponentsWithTheirOwnLights) {
  // One polygon facing each default light: the lit one reaches the ramp's top, the others its base.
  auto facing = [](const Vec3& n) {
    assetlib::ModelComponent c;
    // The helper axis must not be parallel to n, or the cross product would vanish. x serves
    // unless n itself lies close to it.
    Vec3 a = std::fabs(n.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    // u is n cross a, and v is n cross u. The cross product of u and v then points along n, so the
    // triangle 0, u, v has the wanted normal.
    Vec3 u = {n.y * a.z - n.z * a.y, n.z * a.x - n.x * a.z, n.x * a.y - n.y * a.x};
    Vec3 v = {n.y * u.z - n.z * u.y, n.z * u.x - n.x * u.z, n.x * u.y - n.y * u.x};
    c.vertices = {{0, 0, 0}, {u.x, u.y, u.z}, {v.x, v.y, v.z}};
    ModelPolygon p;
    p.indices = {0, 1, 2};
    c.polygons.push_back(p);
    return c;
  };
  for (int components : {2, 3}) {
    SCOPED_TRACE(components);
    assetlib::QmmModel m;
    m.name = "arena" + std::to_string(components);
    m.lods.resize(1);
    for (int k = 0; k < components; ++k) {
      assetlib::ModelComponent c;
      for (int l = 0; l < 3; ++l) {
        assetlib::ModelComponent f = facing(DefaultLights[l]);
        // The indices are shifted by the vertices already present, so this has to come before the
        // new ones are appended. The second triangle's 0, 1, 2 become 3, 4, 5.
        for (auto& p : f.polygons)
          for (auto& i : p.indices) i = static_cast<std::int16_t>(i + c.vertices.size());
        c.vertices.insert(c.vertices.end(), f.vertices.begin(), f.vertices.end());
        c.polygons.insert(c.polygons.end(), f.polygons.begin(), f.polygons.end());
      }
      c.slot = static_cast<std::int16_t>(k);
      m.lods[0].components.push_back(c);
    }
    m.materials.materials = {FlatMaterial(32)};
    for (CModComp* c : comps_) delete c;
    // The instances of the previous round are gone, and without this TearDown would delete them a
    // second time.
    comps_.clear();
    ASSERT_TRUE(Load(m));
    SceneArena arena(*this, components);
    std::vector<CModComp>& instances = arena.instances;
    // Asks for new colours, since the arena pass keeps lit ones. DrawDrome takes the request back
    // once it is served.
    ForceDromeRelight();
    const Vec3 before = Light;
    DrawDrome();
    EXPECT_EQ(Light.z, before.z) << "the light is given back";
    EXPECT_FALSE(bDromeRelight);
    // The light used by each component depends on how many there are: lights 0 and 1 for two
    // components, lights 2, 0 and 1 for three. The -1 only fills the unused place.
    const int expected[2][3] = {{0, 1, -1}, {2, 0, 1}};
    for (int k = 0; k < components; ++k) {
      const int light = expected[components - 2][k];
      ASSERT_EQ(instances[static_cast<std::size_t>(k)].anLitColours.size(), 3u) << k;
      for (int l = 0; l < 3; ++l)
        EXPECT_EQ(instances[static_cast<std::size_t>(k)].anLitColours[static_cast<std::size_t>(l)] & 0xFF,
                  l == light ? 47u : 32u)
            << "component " << k << " polygon " << l;
    }
  }
}

// Components past the third (the goals) are drawn, as the camera's entries are, with light 1 when their
// centre lies above the arena's middle line (world y > 0) and light 2 otherwise, whatever light the
// last model drawn left behind.
TEST_F(graphics_ModComp, TheArenaPassLightsTheGoalsByTheirSideWhateverWasDrawnLast) {
  // A triangle on the plane y = 10 facing -y, at the screen points a, c, b: light 1 gives i = 0.8387
  // (index 44 of the ramp at 32), light 2 a negative i (its base, 32).
  auto onPlane = [](assetlib::ModelComponent& comp, std::pair<float, float> a, std::pair<float, float> c,
                    std::pair<float, float> b) {
    const auto base = static_cast<std::int16_t>(comp.vertices.size());
    // Puts a screen point on the plane y = 10 by choosing the depth 10 / y. The point (1, 2)
    // becomes (5, 10, 5), and dividing by 5 gives (1, 2) again. The screen y must not be 0.
    for (auto [x, y] : {a, c, b}) comp.vertices.push_back({x * 10 / y, 10, 10 / y});
    ModelPolygon p;
    p.indices = {base, static_cast<std::int16_t>(base + 1), static_cast<std::int16_t>(base + 2)};
    comp.polygons.push_back(p);
  };
  assetlib::QmmModel m;
  m.name = "goals";
  m.lods.resize(1);
  for (int k = 0; k < 5; ++k) {
    assetlib::ModelComponent& comp = m.lods[0].components.emplace_back();
    comp.slot = static_cast<std::int16_t>(k);
    // The first three components take their places with small triangles in the bottom rows, clear
    // of the pixels checked below.
    if (k < 3) AddTriangle(comp, {1.0f + 5 * k, 10}, {1.0f + 5 * k, 11}, {3.0f + 5 * k, 11}, 1, 0);
  }
  onPlane(m.lods[0].components[3], {1, 2}, {4, 8}, {7, 2});    // the north goal: its centre at y = 10
  onPlane(m.lods[0].components[4], {9, 2}, {12, 8}, {14, 2});  // the south goal
  // No polygon uses this vertex, so nothing more is drawn. It only stretches the box to run from y
  // = -40 to 10, whose middle is -15.
  m.lods[0].components[4].vertices.push_back({0, -40, 5});     // moves its centre to y = -15
  m.materials.materials = {FlatMaterial(32)};
  ASSERT_TRUE(Load(m));
  SceneArena arena(*this, 5);
  std::vector<CModComp>& instances = arena.instances;
  // The light is chosen by the side of the centre, so the test first makes sure that the two goals
  // really lie on opposite sides.
  ASSERT_GT(instances[3].WorldCentre().y, 0.0f);
  ASSERT_LT(instances[4].WorldCentre().y, 0.0f);

  ForceDromeRelight();
  const Vec3 leftOver[] = {DefaultLights[0], DefaultLights[1], DefaultLights[2], {0, 1, 0}, {0, -1, 0}};
  for (const Vec3& light : leftOver) {
    SCOPED_TRACE(testing::Message() << "left over (" << light.x << ", " << light.y << ", " << light.z << ")");
    Clear();
    // Each round starts from another light. Two of them point straight along y, so a goal that
    // used what was left over would change colour between rounds.
    Light = light;
    DrawDrome();
    EXPECT_EQ(Pixel(4, 4), 44) << "the north goal, by light 1";
    EXPECT_EQ(Pixel(12, 4), 32) << "the south goal, by light 2";
    EXPECT_EQ(Light.y, light.y) << "the light is given back";
  }
}

TEST_F(graphics_ModComp, TheTexturedArenaSwitchIsKeptInTheOptionsFile) {
  CRefString savedRoot = GameApp.DataRoot;
  // The slash at the end is needed because file names are appended to this folder as they are.
  GameApp.DataRoot = (folder_.Root().string() + "/").c_str();
  CSettings* savedSettings = pSettings;
  CSettings settings;
  pSettings = &settings;
  const std::uint8_t savedTextures = bTextureMapping;

  bTextureMapping = 0;
  DromeTextured = 1;
  // Without texture mapping the switch is refused: the call returns 0, the stored value stays at 1
  // and no options file is written.
  EXPECT_EQ(SetDromeTextured(1), 0);
  EXPECT_FALSE(folder_.Exists("fenwy.ini"));
  EXPECT_EQ(DromeTextured, 1) << "nothing changes";

  bTextureMapping = 1;
  // Cleared beforehand, so that the relight request seen after the toggle must come from it.
  bDromeRelight = false;
  EXPECT_EQ(ToggleDromeTextured(), 0);
  EXPECT_TRUE(bDromeRelight);
  // The fallback of 7 is neither setting, so a missing key could not pass for a stored value.
  EXPECT_EQ(ReadSettingInt("Misc", "DromeTextured", 7), 0);
  EXPECT_EQ(ToggleDromeTextured(), 1);
  EXPECT_EQ(ReadSettingInt("Misc", "DromeTextured", 7), 1);

  bTextureMapping = savedTextures;
  // The settings object is local to the test, so the global pointer is put back before it goes out
  // of scope.
  pSettings = savedSettings;
  GameApp.DataRoot = savedRoot;
}
