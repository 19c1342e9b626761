// Tests of a model's loading: material preparation, component links, the bounding sphere, the default
// orientation, the shadow, the reload, and every object of the shipped match loading with its geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "assetlib/ModelWriter.h"
#include "core/GameApp.h"
#include "core/ViewTransform.h"
#include "graphics/Display.h"
#include "graphics/FrameRate.h"
#include "graphics/ModComp.h"
#include "graphics/ModelDatabase.h"
#include "graphics/Palette.h"
#include "graphics/Raster.h"
#include "world/AnimController.h"
#include "world/BoundBubble.h"
#include "world/Model.h"
#include "world/ObjectDef.h"
#include "world/Surface.h"
#include "world/model_scene_support.h"

namespace {

// Loads models from small files written into the fixture's temporary folder and compares the
// result with values worked out by hand. WritePair and WriteParts produce the .qmm files, and
// Build turns one into a model registered with the scene, which destroys it at teardown. Loading
// depends on globals such as the palette, the models folder and the Direct3D switch; the base
// fixture restores these, while a test that changes the render view or the plans folder puts it
// back itself. The last test points the same loading at the shipped data.
class world_ModelLoad : public ModelSceneTest {
 protected:
  // Two parts: part 0 (link 0) with part 1 (link 1) below it, 4 up; a triangle each; a square shadow
  // carried by part 0; colours 150, 159, 200 and 136.
  void WritePair(const std::string& name, assetlib::Vec3 degrees = {0, 0, 0}) {
    assetlib::QmmModel m;
    m.name = name;
    m.rotation = degrees;
    m.lods.resize(1);
    for (std::int16_t slot : {std::int16_t{0}, std::int16_t{1}}) {
      assetlib::ModelComponent c;
      c.slot = slot;
      // Both components use the same triangle, so the child's offset alone sets them apart: in the
      // model its vertices lie at height 4, the root's at 0.
      c.vertices = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
      c.polygons = {Triangle(0, 1, 2)};
      // Normals and bounds are computed from the vertices and polygons, so they are filled in
      // after those and before the component is copied into the list.
      assetlib::FillNormals(c);
      assetlib::FillBounds(c);
      m.lods[0].components.push_back(c);
    }
    assetlib::ModelPart root, child;
    root.linkId = 0;
    root.children = {1};
    child.linkId = 1;
    child.offset = {0, 0, 4};
    m.parts = {root, child};
    m.hasShadow = true;
    m.shadow.vertices = {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
    // A link for each shadow vertex: all four corners follow part 0, and the child's offset does
    // not move them.
    m.shadow.links = {0, 0, 0, 0};
    assetlib::ModelPolygon quad;
    quad.indices = {0, 1, 2, 3};
    m.shadow.polygons = {quad};
    // The first two are moved by the away side's shift and 200 is not. 136 is the colour of a
    // ramp's base, while 150 is not one.
    for (int colour : {150, 159, 200, 136}) {
      assetlib::ModelMaterial material;
      material.name = "c" + std::to_string(colour);
      material.colour = colour;
      m.materials.materials.push_back(material);
    }
    m.materials.fileName = name;
    // Validate returns its complaint as text, so an empty string means a sound model. The ASSERT
    // macros return from the enclosing function, which is why these helpers return void.
    ASSERT_EQ(assetlib::Validate(m), "");
    ASSERT_TRUE(assetlib::WriteFile(models_.At(name + ".qmm"), assetlib::QmmFile(m)));
  }

  // n parts with link ids 0 .. n - 1, the others below part 0, a triangle each; no shadow.
  void WriteParts(const std::string& name, int n) {
    std::vector<assetlib::ModelComponent> components(static_cast<std::size_t>(n));
    std::vector<assetlib::Vec3> offsets;
    for (int slot = 0; slot < n; ++slot) {
      components[static_cast<std::size_t>(slot)].vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
      components[static_cast<std::size_t>(slot)].polygons = {Triangle(0, 1, 2)};
      // Part n sits n units up, so part 3 stands at height 3. The entry for part 0 just keeps the
      // indices aligned, since WriteComponents applies offsets from part 1 on.
      offsets.push_back({0, 0, static_cast<float>(slot)});
    }
    WriteComponents(name, std::move(components), offsets);
  }

  // The definition lives for this call alone, while the model is handed to the scene under its id
  // and must not be deleted by a test.
  CModel* Build(int id, const char* file, bool away = false) {
    CObjectDef def(file);
    def.SetName("Test_Model");
    def.nType = 24;
    def.nAway = away ? 1 : 0;
    auto* model = new CModel(id, &def);
    scene.RegisterModel(id, model);
    return model;
  }
};

TEST_F(world_ModelLoad, MaterialsAreShiftedForTheAwaySideAndConvertedForDirect3D) {
  // The away side's shift adds 32: 150 becomes 182 and 159 becomes 191. 127 and 200 lie outside
  // the shifted range and stay. In 0x1234A0 just the low byte counts; 0xA0 is 160, one past the
  // last shifted value tested, so it comes out unshifted.
  struct Case {
    int colour;
    bool away, direct3D;
    std::uint32_t expected;
  } cases[] = {
      {150, true, false, 182},  {159, true, false, 191}, {200, true, false, 200},
      {150, false, false, 150}, {127, true, false, 127}, {0x1234A0, true, false, 0xA0},
  };
  for (const Case& c : cases) {
    CMaterialList list;
    list.aMaterials.resize(1);
    list.aMaterials[0].nColour = c.colour;
    bDirect3D = c.direct3D;
    CModel::PrepareMaterials(&list, c.away, "m", "l");
    EXPECT_EQ(static_cast<std::uint32_t>(list.aMaterials[0].nColour), c.expected) << c.colour;
  }
  // Direct3D: the brightest step of the ramp, full alpha.
  CMaterialList list;
  list.aMaterials.resize(1);
  list.aMaterials[0].nColour = 136;
  bDirect3D = 1;
  CModel::PrepareMaterials(&list, true, "m", "l");
  // The away shift comes before the conversion: 136 + 32 = 168 is the ramp whose top colour is
  // taken.
  const PALETTEENTRY top = palette_.GetRampTop(168);
  // Alpha 255 fills the highest byte, followed by red, green and blue. The bytes are widened
  // before the shift so that it happens in unsigned 32-bit arithmetic.
  EXPECT_EQ(static_cast<std::uint32_t>(list.aMaterials[0].nColour),
            0xFF000000u | std::uint32_t{top.peRed} << 16 | std::uint32_t{top.peGreen} << 8 | top.peBlue);
  // 150 is no ramp base: said once, the loading goes on.
  platform::ClearMessageBoxes();
  // The box count below must belong to this call, since the table above has already prepared
  // colour 150 for the home side too. The Direct3D switch goes back to 0 because the block before
  // it set 1.
  bDirect3D = 0;
  list.aMaterials[0].nColour = 150;
  CModel::PrepareMaterials(&list, false, "pair", "pair");
  ASSERT_EQ(platform::MessageBoxes().size(), 1u);
  EXPECT_NE(LastBox().find("Material index 150 does not reference a valid starting ramp value"), std::string::npos);
}

TEST_F(world_ModelLoad, ASharedListKeepsTheColoursOfItsFirstLoader) {
  WritePair("pair");
  // Build's away flag keeps its default here, so the odd id alone makes this the away side.
  CModel* away = Build(1, "pair");  // an odd id is the away side
  CModel* home = Build(2, "pair");
  ASSERT_EQ(away->pMaterials, home->pMaterials);
  // The away model came first and left 150 + 32 = 182 in the shared list. The home model gets the
  // list as it stands, with the colours neither restored nor shifted again, so the order of the
  // two builds decides the outcome.
  EXPECT_EQ(home->pMaterials->aMaterials[0].nColour, 182);
  EXPECT_EQ(home->pMaterials->aMaterials[2].nColour, 200);
}

// A definition that asks for its own palette merges the fragment named after its material list, so
// that one model worn by many teams takes each team's colours; without a list, the model's own.
TEST_F(world_ModelLoad, TheOwnPaletteFragmentIsNamedAfterTheMaterialListElseTheModel) {
  WritePair("pair");
  assetlib::ModelMaterials teamList;
  teamList.fileName = "teama";
  // As many materials as the model file has, so this list can replace the model's own one for one.
  for (int colour : {152, 152, 200, 136}) {
    assetlib::ModelMaterial material;
    material.name = "t" + std::to_string(colour);
    material.colour = colour;
    teamList.materials.push_back(material);
  }
  const std::string mat = assetlib::MatFile(teamList);
  ASSERT_TRUE(assetlib::WriteFile(models_.At("teama.mat"), assetlib::Bytes(mat.begin(), mat.end())));
  auto fragment = [&](const char* name, int red) {
    // The second line names palette entry 130 and its red, green and blue. The two fragments
    // differ in red, 11 against 44, which tells which of them was merged.
    const std::string text = "771 001\n130 " + std::to_string(red) + " 022 033\n";
    ASSERT_TRUE(assetlib::WriteFile(models_.At(std::string(name) + ".qmp"), assetlib::Bytes(text.begin(), text.end())));
  };
  fragment("teama", 11);
  fragment("pair", 44);
  struct Case {
    // The away side's fragment lands 32 entries higher, as its material colours do: 130 becomes
    // 162.
    const char* list;
    bool away;
    int entry, red;  // the palette entry the fragment lands on, and its red
  } const cases[] = {{"teama", false, 130, 11}, {"teama", true, 162, 11}, {nullptr, false, 130, 44}, {nullptr, true, 162, 44}};
  int id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list ? c.list : "no list") + (c.away ? ", away" : ", home"));
    // The palette is shared by the four cases, so both entries are wiped first; otherwise a colour
    // left by an earlier case could pass for the one expected now.
    palette_.aEntries[130] = palette_.aEntries[162] = PALETTEENTRY{0, 0, 0, 0};
    CObjectDef def("pair");
    def.SetName("Worn");
    def.nType = 24;
    if (c.list) def.SetMaterialList(c.list);
    def.bOwnPalette = 1;
    def.nAway = c.away ? 1 : 0;
    // Ids stay even, because an odd one would make the model an away model by itself; here nAway
    // alone is to choose the side.
    id += 2;
    auto* model = new CModel(id, &def);
    scene.RegisterModel(id, model);
    EXPECT_EQ(palette_.aEntries[c.entry].peRed, c.red);
    EXPECT_EQ(palette_.aEntries[c.entry].peGreen, 22);
    EXPECT_EQ(palette_.aEntries[c.entry == 130 ? 162 : 130].peRed, 0) << "the other side's range is left alone";
  }
  // Other boxes are tolerated, for colour 150 of the pair's own list is reported as no ramp base.
  // What must not appear is a complaint from reading the fragments.
  for (const auto& box : platform::MessageBoxes()) EXPECT_EQ(box.text.find("LoadPaletteEntries"), std::string::npos) << box.text;
}

TEST_F(world_ModelLoad, TwoComponentsAreLinkedAndBoundedAtTheOrigin) {
  WritePair("pair");
  CModel* model = Build(2, "pair");
  ASSERT_EQ(model->nComponents, 2);
  ASSERT_EQ(model->pComponents[0].apLinks.size(), 1u);
  // Links are pointers into the model's own component array, so they hold as long as that array
  // does and have to be rebuilt when it is replaced.
  EXPECT_EQ(model->pComponents[0].apLinks[0], &model->pComponents[1]);
  EXPECT_TRUE(model->pComponents[1].apLinks.empty());
  // One triangle from each component; the shadow's quad is counted apart, in nShadowPolys.
  EXPECT_EQ(model->nPolygons, 2);
  EXPECT_EQ(model->bVisible, 1);
  EXPECT_EQ(model->nFlags & CModel::kNoGeometry, 0u);
  // Six vertices: the centroid (2/3, 2/3, 2), the farthest (2, 0, 0) or (0, 2, 4) at sqrt(56/9).
  EXPECT_NEAR(model->vBoundCentre.x, 2.0f / 3.0f, 1e-5f);
  EXPECT_NEAR(model->vBoundCentre.y, 2.0f / 3.0f, 1e-5f);
  EXPECT_NEAR(model->vBoundCentre.z, 2.0f, 1e-5f);
  // The radius carries a margin of a fifth: the farthest vertex is about 2.494 away, which gives
  // about 2.993.
  EXPECT_NEAR(model->fBoundRadius, 1.2f * std::sqrt(56.0f / 9.0f), 1e-4f);
  EXPECT_EQ(model->nShadowVerts, 4);
  EXPECT_EQ(model->nShadowPolys, 1);
  // Each shadow point keeps a pointer to the world transform of the component it is linked to, so
  // it moves with that part without being updated itself.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(model->ppShadowMatrices[i], &model->pComponents[0].tWorld);
}

TEST_F(world_ModelLoad, AnUnmatchedLinkIsFatal) {
  WritePair("pair");
  CModel* model = Build(2, "pair");
  CPartRecord part;
  // Link 1 matches the child and 9 matches nothing, so the search gets past a good link before it
  // fails.
  part.aChildLinks = {1, 9};
  CModComp& root = model->pComponents[0];
  // The replacement record is a local of this test. The original pointer goes back at the end, so
  // the model does not reach teardown pointing at a record that is gone.
  const CPartRecord* saved = root.pPartRecord;
  root.pPartRecord = &part;
  EXPECT_THROW(model->LinkComponents(&root), FatalReport);
  EXPECT_EQ(LastBox(), "No match for linkID in while setting up model component links!");
  // Relinking has a message of its own, ending in a line break where the first linking has an
  // exclamation mark, so the text shows which path failed.
  EXPECT_THROW(model->RelinkComponents(&root), FatalReport);
  EXPECT_EQ(LastBox(), "No match for linkID in while setting up model component links\n");
  root.pPartRecord = saved;
}

TEST_F(world_ModelLoad, TheDefaultAnglesApplyZThenXThenY) {
  // Three different angles, given as x, y and z; with equal or zero angles a wrong order could go
  // unnoticed.
  WritePair("turned", {30, 45, 60});
  CModel* model = Build(2, "turned");
  const float r = 0.017453292f;
  // The transform takes an angle as its cosine and sine, in that order, and the call that follows
  // builds the matrix from them.
  auto rotation = [](int axis, float a) {
    CTransform t;
    float* angles = axis == 0 ? t.aXAngle : axis == 1 ? t.aYAngle : t.aZAngle;
    angles[0] = std::cos(a);
    angles[1] = std::sin(a);
    axis == 0 ? t.RotateX() : axis == 1 ? t.RotateY() : t.RotateZ();
    return t;
  };
  const CTransform expected = rotation(2, 60 * r) * rotation(0, 30 * r) * rotation(1, 45 * r);
  // The same rotations multiplied as X, Y, Z. Their largest difference from the expected matrix
  // must exceed 0.1, or the comparison would pass whatever order the loader used.
  const CTransform other = rotation(0, 30 * r) * rotation(1, 45 * r) * rotation(2, 60 * r);
  float differs = 0.0f;
  for (int k = 0; k < 16; ++k) {
    EXPECT_NEAR(model->tBase.aMatrix[k], expected.aMatrix[k], 1e-5f) << k;
    differs = std::fmax(differs, std::fabs(expected.aMatrix[k] - other.aMatrix[k]));
  }
  EXPECT_GT(differs, 0.1f) << "the order shows";
  WritePair("upright");
  // With no rotation in the file the base keeps its identity mark instead of becoming a computed
  // matrix that merely equals the identity.
  EXPECT_TRUE(Build(4, "upright")->tBase.bIdentity) << "zero angles leave the base alone";
}

TEST_F(world_ModelLoad, TheShadowLiesOnTheSurfaceBelowItsPoints) {
  WritePair("pair");
  CModel* model = Build(2, "pair");
  model->pMotion->vPosition = {5.0f, 6.0f, 10.0f};
  // The shadow points go through the components' world matrices, so these must be brought up to
  // date after the position changes and before DrawShadow.
  model->UpdateTransforms();
  CPlaneSurface floor(Vec3{0, 0, 1}, Vec3{0, 0, -3}, 0.0f, 0.0f);
  CViewTransform view;  // identity: the buffer holds the world points
  // The render view is a global and the replacement is a local, so the old pointer is kept and put
  // back before the test ends.
  CViewTransform* savedView = pRenderView;
  pRenderView = &view;
  CMaterialList* materials = model->pMaterials;
  model->pMaterials = nullptr;  // the points only: nothing is drawn without a material list
  model->DrawShadow(&floor);
  const float* buffer = database_.VertexBuffer();
  // The corners at -1 and 1 are moved by the model's place (5, 6), giving x from 4 to 6 and y from
  // 5 to 7. Their own height is dropped for the plane's -3.
  const float expected[4][2] = {{4, 5}, {6, 5}, {6, 7}, {4, 7}};
  for (int i = 0; i < 4; ++i) {
    // The buffer holds four floats a vertex: x, y, z and a fourth that stays 1 under the identity
    // view.
    EXPECT_FLOAT_EQ(buffer[4 * i], expected[i][0]) << i;
    EXPECT_FLOAT_EQ(buffer[4 * i + 1], expected[i][1]) << i;
    EXPECT_FLOAT_EQ(buffer[4 * i + 2], -3.0f) << i;
    EXPECT_FLOAT_EQ(buffer[4 * i + 3], 1.0f) << i;
  }
  // A shadow the shared buffer cannot hold is not drawn at all.
  buffer = database_.VertexBuffer();
  const float before = buffer[0];
  // The model is moved so that drawing would be noticed: the first float would turn from 4 into
  // 49. One vertex more than the buffer can take must leave it at 4.
  model->pMotion->vPosition = {50.0f, 60.0f, 10.0f};
  model->UpdateTransforms();
  const std::int16_t verts = model->nShadowVerts;
  model->nShadowVerts = static_cast<std::int16_t>(database_.nMaxVertices + 1);
  model->DrawShadow(&floor);
  EXPECT_EQ(database_.VertexBuffer()[0], before);
  model->nShadowVerts = verts;
  model->pMaterials = materials;
  pRenderView = savedView;
}

TEST_F(world_ModelLoad, AReloadToANullModelKeepsNothingOfTheOld) {
  WritePair("pair");
  CModel* model = Build(2, "pair");
  CModelEntry* entry = model->pModelEntry;
  // The model is the sole holder of the entry, so giving it up in the reload must remove the model
  // from the database.
  ASSERT_EQ(entry->nRefCount, 1);
  ASSERT_NE(model->pAnimController, nullptr);
  EXPECT_EQ(model->pAnimController->nPartCount, 2);  // the animation's part count follows the instances
  // The file name NULL asks for an object without geometry; the load succeeds and leaves the model
  // empty.
  CObjectDef null("NULL");
  null.SetName("Gone");
  ASSERT_TRUE(model->ReInitModel(2, &null));
  EXPECT_EQ(model->pComponents, nullptr);
  EXPECT_EQ(model->nComponents, 0);
  EXPECT_EQ(model->pAnimController->nPartCount, 0);
  EXPECT_EQ(model->pModelEntry, nullptr);
  EXPECT_EQ(model->pMaterials, nullptr);
  EXPECT_EQ(model->nShadowVerts, 0);
  // Comparing the masked value with both bits demands that both flags are set; a plain test for
  // non-zero would accept either one.
  EXPECT_EQ(model->nFlags & (CModel::kNoGeometry | CModel::kHidden), CModel::kNoGeometry | CModel::kHidden);
  EXPECT_STREQ(model->pName, "Gone");
  EXPECT_EQ(database_.FindModel("pair"), nullptr) << "its only reference was given back";
  // And back to geometry: the instances are built anew.
  CObjectDef pair("pair");
  ASSERT_TRUE(model->ReInitModel(2, &pair));
  EXPECT_EQ(model->nComponents, 2);
  EXPECT_EQ(model->pAnimController->nPartCount, 2);
  // A model emptied by a reload can be filled again: the flag is cleared and the link from the
  // root to its child is rebuilt.
  EXPECT_EQ(model->nFlags & CModel::kNoGeometry, 0u);
  EXPECT_EQ(model->pComponents[0].apLinks.size(), 1u);
}

TEST_F(world_ModelLoad, AReloadThatReplacesTheInstancesReseatsEveryNestedBubble) {
  // The counts differ so that the reload has to replace the component array, while parts 0 and 3,
  // which carry bubbles, exist in both models.
  WriteParts("four", 4);
  WriteParts("six", 6);
  // A dromer's chain as the team files give it, four deep: on the model, the scoop on part 3, the
  // body on part 0, the awareness on the model again.
  CObjectDef def("four");
  def.SetName("Dromer");
  def.nType = 1;
  for (const char* line : {"type = DromerModelBubble component = -1 radius = 4.0 centroid = 0.0 0.0 2.0",
                           "type = DromerScoopBubble component = 3 radius = 1.0 centroid = 0.0 0.0 0.0 "
                           "attachPoint = 0.0 1.2 0.5",
                           "type = DromerBodyBubble component = 0 radius = 2.0 centroid = 0.0 0.0 1.0",
                           "type = DromerAwarenessBubble component = -1 radius = 14.0 centroid = 0.0 0.0 0.0"})
    ASSERT_TRUE(scene.ParseCollisionObject(line, &def, 0));
  auto* model = new CModel(0, &def);
  scene.RegisterModel(0, model);
  ASSERT_NE(model->pColObj, nullptr);
  // These pointers are taken before the reload and used after it: the bubbles stay where they are,
  // and just the transforms they point at change.
  std::vector<CBoundBubble*> chain{model->pColObj};
  while (chain.back()->nSubCount == 1) chain.push_back(&chain.back()->pSubBubbles[0]);
  ASSERT_EQ(chain.size(), 4u);
  const int riding[4] = {-1, 3, 0, -1};  // the component each rides on, -1 the model itself

  CObjectDef six("six");
  six.SetName("Bigger");
  six.nType = 1;
  // Kept for comparing addresses, not for reading, as the array it points to is given up in the
  // reload.
  const CModComp* old = model->pComponents;
  ASSERT_TRUE(model->ReInitModel(0, &six));
  ASSERT_EQ(model->nComponents, 6);
  ASSERT_NE(model->pComponents, old) << "the instances were replaced";
  model->UpdateTransforms();
  for (int level = 0; level < 4; ++level) {
    SCOPED_TRACE(level);
    CBoundBubble& bubble = *chain[static_cast<std::size_t>(level)];
    const int part = riding[level];
    // A bubble rides on a component's transform or, for -1, on the model's. A pointer into the
    // replaced array would read freed memory in GetWorldCentre.
    EXPECT_EQ(bubble.pCentreTransform, part < 0 ? &model->tWorld : &model->pComponents[part].tWorld);
    if (part >= 0) {
      // The tie runs both ways: the new component must name the bubble that rides on it.
      EXPECT_EQ(model->pComponents[part].pReserved, &bubble);
    }
    Vec3 centre;
    bubble.GetWorldCentre(centre);  // reads the transform it rides on
    // One NaN or infinity makes the sum non-finite, so a single check covers the three
    // coordinates.
    EXPECT_TRUE(std::isfinite(centre.x + centre.y + centre.z));
  }
  ASSERT_NE(chain[1]->pAttach, nullptr);
  // The scoop's attach point has a transform pointer of its own beside the centre's, and it must
  // move to the new part 3 as well.
  EXPECT_EQ(chain[1]->pAttach->pTransform, &model->pComponents[3].tWorld);
}

// The shipped match: every object of the arena and both teams, through the scene manager's loading.
TEST_F(world_ModelLoad, EveryObjectOfTheShippedMatchLoadsWithItsGeometry) {
  GameApp.DataRoot = ZENTRIK_DATA_DIR "/";
  GameApp.ModelsFolder = ZENTRIK_DATA_DIR "/Models/Mdlshd";
  const CRefString savedPlans = GameApp.PlansFolder;
  GameApp.PlansFolder = ZENTRIK_DATA_DIR "/Plans";
  // Built after DataRoot is set, since its constructor reads from there.
  CGPalette shipped;  // Custom.pal of the data root
  pGPalette = &shipped;
  ASSERT_TRUE(scene.LoadGameConfig("game.cfg"));
  int built = 0, shadows = 0, bubbles = 0;
  for (int id = 0; id < Sceneman::kObjectSlots; ++id) {
    CModel* model = scene.GetModel(id);
    if (!model) continue;
    SCOPED_TRACE(::testing::Message() << "object " << id << " " << (model->pName ? model->pName : ""));
    // An object without geometry is legitimate, but it must have no components at all; it is left
    // out of the counts below.
    if (model->nFlags & CModel::kNoGeometry) {
      EXPECT_EQ(model->pComponents, nullptr);
      continue;
    }
    ++built;
    ASSERT_NE(model->pModelEntry, nullptr);
    ASSERT_GT(model->nComponents, 0);
    EXPECT_GT(model->fBoundRadius, 0.0f);
    for (int i = 0; i < model->nShadowVerts; ++i) EXPECT_NE(model->ppShadowMatrices[i], nullptr);
    if (model->nShadowVerts > 0) ++shadows;
    if (model->pColObj) ++bubbles;
  }
  // Lower bounds that keep the loop from passing because it found nothing to check.
  EXPECT_GT(built, 10);
  EXPECT_GT(shadows, 0);
  EXPECT_GT(bubbles, 0);
  // The statistics overlay's total: the polygons of the active models, counted afresh by a second set-up.
  std::uint32_t active = 0;
  for (int i = 0; i < scene.nActive; ++i) active += static_cast<std::uint32_t>(scene.apActive[i]->nPolygons);
  EXPECT_GT(active, 0u);
  EXPECT_EQ(RenderPolyCounters.nTotal, active);
  // A second load must set the total afresh: had it been added to the first, it would come out too
  // high.
  ASSERT_TRUE(scene.LoadGameConfig("game.cfg"));
  EXPECT_EQ(RenderPolyCounters.nTotal, active);
  for (CColObj* object : scene.apCollisionObjects) {
    if (object) {
      EXPECT_NE(object->pOwner, nullptr);
    }
  }
  // And every model file of the folder loads by itself.
  for (const auto& file : std::filesystem::directory_iterator(ZENTRIK_DATA_DIR "/Models/Mdlshd")) {
    if (file.path().extension() != ".qmm") continue;
    const std::string name = file.path().stem().string();
    SCOPED_TRACE(name);
    CObjectDef def(name.c_str());
    // This model is not registered with the scene and ends with its turn of the loop, so the files
    // are loaded one by one.
    CModel model(60, &def);
    EXPECT_GT(model.nComponents, 0);
  }
  // The models go here, while the local palette that pGPalette points to still exists, rather than
  // at teardown.
  scene.Destroy();
  GameApp.PlansFolder = savedPlans;
}

}  // namespace
