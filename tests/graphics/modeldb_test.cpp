// Tests of the model database: loading a model with its levels of detail, materials and shadow, the
// level-of-detail switching, sharing by reference counts, the scratch buffers, damaged files, and every
// model of the generated data set.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "core/BufFile.h"
#include "core/RefString.h"
#include "graphics/ModelFile.h"
#include "graphics/Texture.h"
#include "graphics/model_support.h"

namespace {

using assetlib::Bytes;
using modeltest::fatalReports;
using modeltest::SampleModel;

// Adds read-only walks over the database's linked lists to the shared fixture, so the tests check
// what is really chained and not only the counters the database keeps. Every test starts with an
// empty db, and the base class frees whatever is still loaded at the end.
class graphics_ModelDatabase : public modeltest::ModelFolderTest {
 protected:
  // Gives the count of the first item whose name matches without regard to case. The result is 0
  // when no item matches, so a texture that was freed and one that was never activated look alike
  // here.
  int TextureRefs(const char* name) const {
    for (CTextureItem* t = db.Textures(); t; t = t->pNext)
      if (SameTextIgnoringCase(t->Name, name)) return t->nRefCount;
    return 0;
  }
  int TextureCount() const {
    int n = 0;
    for (CTextureItem* t = db.Textures(); t; t = t->pNext) ++n;
    return n;
  }
  int ModelCount() const {
    int n = 0;
    for (CModelEntry* e = db.Models(); e; e = e->pNext) ++n;
    return n;
  }
};

// Writes the sample to disk, loads it back and compares field by field. The load asks for SAMPLE
// while the file and its record say sample, so the lookup must not depend on case. Presetting
// nNextId to 5 makes the assigned id differ from the 77 in the file.
TEST_F(graphics_ModelDatabase, LoadsEveryFieldOfTheWrittenModel) {
  db.nNextId = 5;
  PutModel(SampleModel());
  CModelEntry* entry = db.LoadModel("SAMPLE");
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(entry->nRefCount, 0);  // the caller adds its own
  EXPECT_EQ(entry->nLodCount, 2);
  EXPECT_EQ(db.nNextId, 6);
  EXPECT_EQ(db.nModelCount, 1);

  const CModelRecord& record = *entry->pRecord;
  EXPECT_STREQ(record.szName, "sample");
  EXPECT_EQ(record.nId, 5);  // the database's id, not the file's 77
  // The file holds degrees and the record radians: 90 becomes pi/2, 180 becomes pi and -45 becomes
  // -pi/4.
  EXPECT_FLOAT_EQ(record.fRotX, 1.5707963f);
  EXPECT_FLOAT_EQ(record.fRotY, 3.1415927f);
  EXPECT_FLOAT_EQ(record.fRotZ, -0.7853982f);
  ASSERT_EQ(record.PartCount(), 2);
  EXPECT_EQ(record.aParts[0].aChildLinks, std::vector<std::int16_t>{1});
  EXPECT_EQ(record.aParts[1].nLinkId, 1);
  EXPECT_EQ(record.aParts[1].vOffset.z, 3.0f);
  EXPECT_EQ(record.aParts[1].vOffsetScale.x, 0.5f);
  ASSERT_TRUE(record.bHasShadow);
  ASSERT_EQ(record.Shadow.aPolygons.size(), 1u);
  EXPECT_EQ(record.Shadow.aPolygons[0].nVertices, 4);
  EXPECT_EQ(record.Shadow.aPolygons[0].aIndex[3], 3);
  EXPECT_EQ(record.Shadow.aLinks, (std::vector<std::int16_t>{0, 0, 1, 1}));
  EXPECT_EQ(record.Shadow.aVertices[2].y, 1.0f);

  // The own list: named by the file's material-file name, textures activated once per material.
  CMaterialList* own = entry->pMaterialLists;
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->pNext, nullptr);
  EXPECT_STREQ(own->Name, "sample");
  ASSERT_EQ(own->nCount, 3);
  EXPECT_EQ(own->aMaterials[0].nColour, 48);
  EXPECT_EQ(own->aMaterials[0].fAmbient, 0.25f);
  EXPECT_EQ(own->aMaterials[0].fEmittance, 0.125f);
  EXPECT_EQ(own->aMaterials[1].nBackFace, 0);
  ASSERT_NE(own->aMaterials[0].pTexture, nullptr);
  // Texture numbers in the file count from 1. Materials 0 and 1 both say 1 and share the rock
  // item, which therefore has two references; material 2 says 2 and holds ice once.
  EXPECT_EQ(own->aMaterials[0].pTexture, own->aMaterials[1].pTexture);
  EXPECT_STREQ(own->aMaterials[2].pTexture->Name, "ice");
  EXPECT_EQ(TextureRefs("rock"), 2);
  EXPECT_EQ(TextureRefs("ice"), 1);
  // The polygons name materials 0, 1 and 2 (body 0 and 2, arm 1, shadow 1), so any list used with
  // this model needs at least three entries.
  EXPECT_EQ(entry->nMaterialsUsed, 3);

  // LOD 0 has both parts, LOD 1 only the body.
  CModelComponent* body = entry->Component(0, 0);
  ASSERT_NE(body, nullptr);
  ASSERT_NE(entry->Component(0, 1), nullptr);
  ASSERT_NE(entry->Component(1, 0), nullptr);
  EXPECT_EQ(entry->Component(1, 1), nullptr);
  // Level 2 is one past the last level and must give null, just as an empty slot does.
  EXPECT_EQ(entry->Component(2, 0), nullptr);
  EXPECT_EQ(body->VertexCount(), 6);
  // The fan over n vertices has n - 2 polygons, so six vertices give four.
  EXPECT_EQ(body->PolygonCount(), 4);
  EXPECT_EQ(body->nFlags, kComponentSortPolygons);
  ASSERT_EQ(body->aUv.size(), 3u);
  EXPECT_EQ(body->aUv[1].x, 31.0f);
  const CPolygon& first = body->aPolygons[0];
  EXPECT_TRUE(first.HasUv());
  EXPECT_EQ(first.aUvIndex[2], 2);
  EXPECT_EQ(first.nTexExtent, 31);
  // Normals are computed, not taken from the file: (1,0,0) x (0,1,0).
  EXPECT_EQ(first.vNormal.x, 0.0f);
  EXPECT_EQ(first.vNormal.y, 0.0f);
  EXPECT_EQ(first.vNormal.z, 1.0f);
  const CPolygon& second = body->aPolygons[1];
  // An exact comparison: the second list is the only flag set, as this polygon was given no
  // texture coordinates. Its material is 2 because the sample overwrites the 0 passed to
  // Component.
  EXPECT_EQ(second.nFlags, kPolySecondList);
  EXPECT_EQ(second.aSecond[0], 5);
  EXPECT_EQ(second.nMaterial, 2);

  CModelComponent* out = nullptr;
  // GetComponent tells three outcomes apart: 1 for a component found, 0 for an empty slot or a
  // level or part out of range, and -1 for a null entry. On the empty slot it also clears the out
  // pointer, so the component from the call before does not linger there.
  EXPECT_EQ(db.GetComponent(entry, 0, 1, &out), 1);
  EXPECT_EQ(out, entry->Component(0, 1));
  EXPECT_EQ(db.GetComponent(entry, 1, 1, &out), 0);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(db.GetComponent(entry, 0, 2, &out), 0);  // no such part
  EXPECT_EQ(db.GetComponent(entry, 5, 0, &out), 0);
  EXPECT_EQ(db.GetComponent(nullptr, 0, 0, &out), -1);
  EXPECT_EQ(db.FindModelById(5), entry);
}

// Checks the switching thresholds that loading derives from the distances, then drives StepLod
// across them. The third level is added because one boundary could not show that a long jump still
// takes one step per call.
TEST_F(graphics_ModelDatabase, LodDistancesAndTheWalkAcrossThem) {
  assetlib::QmmModel m = SampleModel("lods");
  m.lodDistances = {0, 40, 80, 0, 0};
  m.lods.resize(3);
  m.lods[2].components = {modeltest::Component(0, 4)};
  PutModel(m);
  CModelEntry* entry = db.LoadModel("lods");
  ASSERT_NE(entry, nullptr);
  // Thresholds are squared distances with a margin of 5 on either side. For the boundary at 40, 45
  // * 45 = 2025 leads out and 35 * 35 = 1225 leads back; for 80 they are 85 * 85 = 7225 and 75 *
  // 75 = 5625. afSwitchOut is indexed by the level being entered going out, afSwitchBack by the
  // level being returned to.
  EXPECT_EQ(entry->afSwitchOut[1], 2025.0f);
  EXPECT_EQ(entry->afSwitchBack[0], 1225.0f);
  EXPECT_EQ(entry->afSwitchOut[2], 7225.0f);
  EXPECT_EQ(entry->afSwitchBack[1], 5625.0f);

  // One frame per distance: out at d + 5, back in at d - 5, one step at a time.
  struct Step {
    float distance;
    int lod;
  };
  // Between the two thresholds the level depends on where the walk came from: 44 squared is 1936,
  // below 2025, so level 0 stays, yet 36 squared is 1296, above 1225, so level 1 stays. Distance
  // 200 is past both boundaries but moves only from 0 to 1, and the next call reaches 2. Likewise
  // 80 keeps level 2 on the way in, while 84 on the way out is still level 1.
  const Step walk[] = {
      {10, 0}, {44, 0}, {46, 1}, {40, 1}, {36, 1}, {34, 0}, {200, 1}, {201, 2}, {300, 2},
      {80, 2}, {74, 1}, {10, 0}, {84, 1}, {86, 2}, {90, 2},
  };
  int lod = 0;
  float last = 0.0f;
  for (const Step& s : walk) {
    SCOPED_TRACE(s.distance);
    // The result is fed back as the current level, so each row depends on all the rows before it;
    // reordering or inserting a row changes the levels expected after it. StepLod takes the
    // distance squared, to match the thresholds.
    lod = entry->StepLod(lod, s.distance * s.distance, last);
    EXPECT_EQ(lod, s.lod);
  }

  assetlib::QmmModel one = SampleModel("single");
  // The distance of 40 for a second level is still in the file, but with one level left there is
  // nothing to switch to, so even a distance of a million must stay at level 0.
  one.lods.resize(1);
  PutModel(one);
  CModelEntry* single = db.LoadModel("single");
  ASSERT_NE(single, nullptr);
  last = 0.0f;
  for (float d : {0.0f, 1000.0f, 1e6f, 1.0f}) EXPECT_EQ(single->StepLod(0, d * d, last), 0);
}

// LoadModel first looks for a loaded record of the given name, ignoring case, and reads a file
// only when there is none. A file whose name differs from its record name is therefore never
// matched by its file name.
TEST_F(graphics_ModelDatabase, ModelsAreSharedByRecordName) {
  PutModel(SampleModel("dromer"));
  PutModel(SampleModel("zebra"), "alias");  // a file whose record is named otherwise
  CModelEntry* a = db.LoadModel("dromer");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(db.LoadModel("Dromer"), a);
  EXPECT_EQ(db.nModelCount, 1);

  CModelEntry* z = db.LoadModel("alias");
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(db.FindModel("zebra"), z);
  CModelEntry* again = db.LoadModel("alias");  // looked up by record name: the file is read again
  EXPECT_NE(again, z);
  // There is no zebra.qmm on disk, so this can succeed only through the entry already loaded. Two
  // entries now carry that record name, and the search returns the earlier one.
  EXPECT_EQ(db.LoadModel("ZEBRA"), z);
  EXPECT_EQ(db.nModelCount, 3);
  EXPECT_EQ(ModelCount(), 3);
  // Three entries were read from files, dromer once and alias twice, and each holds rock for two
  // materials: 3 * 2 = 6. The two loads answered from memory add nothing.
  EXPECT_EQ(TextureRefs("rock"), 6);
}

// Follows the counts of one entry and its two lists from loading to the final release. An instance
// holds two references: the caller raises the entry's count itself, GetMaterialList raises the
// list's, and ReleaseModel drops one of each. Taking a list without raising the entry's count
// would let ReleaseModel free the model while another instance still uses it.
TEST_F(graphics_ModelDatabase, ReferenceCountsFreeModelsListsAndTextures) {
  PutModel(SampleModel("dromer"));
  PutText("red.mat", "newmtl a\nCp 1\ntx rock\nnewmtl b\ntx lava\nnewmtl c\ntx LAVA\nbf a\n");
  CModelEntry* entry = db.LoadModel("dromer");
  ASSERT_NE(entry, nullptr);
  CMaterialList* own = entry->pMaterialLists;

  // Two instances: one on the model's own list, one on red.
  ++entry->nRefCount;
  // A null name asks for the model's own list, which needs no material file.
  EXPECT_EQ(db.GetMaterialList(entry, nullptr), own);
  ++entry->nRefCount;
  CMaterialList* red = db.GetMaterialList(entry, "red");
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(own->pNext, red);
  EXPECT_STREQ(red->Name, "red");
  EXPECT_EQ(red->nRefCount, 1);
  EXPECT_EQ(db.GetMaterialList(entry, "RED"), red);  // the chain, not the file again
  EXPECT_EQ(red->nRefCount, 2);
  // The line "bf a" names a material, and the parser turns that name into its index, 0 for the
  // first one.
  EXPECT_EQ(red->aMaterials[2].nBackFace, 0);
  EXPECT_EQ(TextureRefs("rock"), 3);  // two own materials and one of red's
  // lava and LAVA are one texture item, so the two materials count as two references to it.
  EXPECT_EQ(TextureRefs("lava"), 2);

  // Lists that were never handed out by this entry change nothing.
  CMaterialList stranger;
  // Refusals must leave both counts alone, show no message box and accept null for either
  // argument. An entry that is not in the database is refused even with a list that is.
  EXPECT_FALSE(db.ReleaseModel(entry, &stranger));
  EXPECT_FALSE(db.ReleaseModel(entry, nullptr));
  CModelEntry unloaded;
  EXPECT_FALSE(db.ReleaseModel(&unloaded, own));
  EXPECT_FALSE(db.ReleaseModel(nullptr, own));
  EXPECT_EQ(entry->nRefCount, 2);
  EXPECT_EQ(own->nRefCount, 1);
  EXPECT_TRUE(Boxes().empty());

  // red's second reference, then its last: the list goes with its texture references.
  EXPECT_TRUE(db.ReleaseMaterialList(entry, red));
  // ReleaseMaterialList touches only the list: red goes from 2 to 1 and stays chained, and the
  // entry keeps its count of 2.
  EXPECT_EQ(entry->pMaterialLists->pNext, red);
  // Supplies the model reference that the next ReleaseModel takes. The entry goes from 2 to 3 and
  // back to 2, while red goes from 1 to 0 and is unlinked.
  ++entry->nRefCount;
  EXPECT_TRUE(db.ReleaseModel(entry, red));
  EXPECT_EQ(own->pNext, nullptr);
  EXPECT_EQ(TextureRefs("lava"), 0);
  EXPECT_EQ(TextureRefs("rock"), 2);
  EXPECT_EQ(entry->nRefCount, 2);

  // The own list outlives its count: a later instance still gets the model's materials.
  EXPECT_TRUE(db.ReleaseModel(entry, own));
  EXPECT_EQ(db.FindModel("dromer"), entry);
  EXPECT_EQ(entry->pMaterialLists, own);
  // The entry's count is not raised here, because the release before left one model reference that
  // this list is paired with.
  EXPECT_EQ(db.GetMaterialList(entry, nullptr), own);
  // The last model reference goes, and the entry, its own list and its textures go with it. From
  // here entry and own dangle, so the checks below use only names and list heads.
  EXPECT_TRUE(db.ReleaseModel(entry, own));
  EXPECT_EQ(db.FindModel("dromer"), nullptr);
  EXPECT_EQ(db.Models(), nullptr);
  EXPECT_EQ(TextureCount(), 0);

  // The tail is mended: a model loaded afterwards is found.
  PutModel(SampleModel("next"));
  ASSERT_NE(db.LoadModel("next"), nullptr);
  EXPECT_EQ(ModelCount(), 1);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(fatalReports, 0);
}

// Activating appends an item or adds a reference to one with the same name, ignoring case.
// Releasing takes a reference away and removes the item at zero, whereas DeactivateTexture
// refuses, with a message box, an item that still has references or is not in the list.
TEST_F(graphics_ModelDatabase, TextureItemsAreCountedPerName) {
  CTextureItem* rock = db.ActivateTexture("rock");
  EXPECT_EQ(db.ActivateTexture("ROCK"), rock);
  CTextureItem* ice = db.ActivateTexture("ice");
  EXPECT_EQ(rock->pNext, ice);  // appended
  EXPECT_EQ(rock->nRefCount, 2);
  EXPECT_FALSE(db.DeactivateTexture(rock));
  EXPECT_EQ(LastBox(), "Can't deactivate active texture item!");
  EXPECT_TRUE(db.ReleaseTexture(rock));
  // The second release takes rock from 1 to 0 and deletes it, so the pointer must not be used
  // after this; the list now starts at ice.
  EXPECT_TRUE(db.ReleaseTexture(rock));
  EXPECT_EQ(db.Textures(), ice);
  CTextureItem loose("loose", nullptr);
  EXPECT_FALSE(db.DeactivateTexture(&loose));
  EXPECT_EQ(LastBox(), "DeActivating inactive texture!");
  EXPECT_FALSE(db.ReleaseTexture(nullptr));
}

TEST_F(graphics_ModelDatabase, MaterialFileProblemsAreFatal) {
  PutModel(SampleModel("dromer"));
  PutText("bad.mat", "newmtl a\nCp x\nnewmtl b\nnewmtl c\n");
  PutText("short.mat", "newmtl a\nnewmtl b\n");  // the model's polygons use three
  CModelEntry* entry = db.LoadModel("dromer");
  ASSERT_NE(entry, nullptr);
  const std::string models = folder.Root().string() + "/Models\\Mdlshd\\";
  struct Case {
    const char* name;
    std::string message;
  };
  const Case cases[] = {
      {"absent", "MaterialList File " + models + "absent.mat in model directory could not be opened!"},
      {"bad", "materialList File  " + models + "bad.mat in model directory could not be initialized!"},
      {"short", "GetMaterialList: material file " + models +
                    "short.mat has fewer materials than model dromer uses (2 of 3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fatalReports = 0;
    EXPECT_EQ(db.GetMaterialList(entry, c.name), nullptr);
    EXPECT_EQ(fatalReports, 1);
    EXPECT_EQ(LastBox(), c.message);
    // A refused list is never chained to the entry, so a later request for the same name cannot
    // find a half-built one.
    EXPECT_EQ(entry->pMaterialLists->pNext, nullptr);
  }
}

// The database keeps one set of drawing buffers for all its models, sized by the largest component
// of any level or by a larger shadow. A smaller model must leave the size and the address alone.
TEST_F(graphics_ModelDatabase, ScratchBuffersGrowAndNeverShrink) {
  assetlib::QmmModel big = SampleModel("big");
  big.lods[1].components = {modeltest::Component(0, 300)};  // the coarser level is the larger here
  PutModel(big);
  ASSERT_NE(db.LoadModel("big"), nullptr);
  EXPECT_EQ(db.nMaxVertices, 300);
  // The fan over 300 vertices has 300 - 2 = 298 polygons.
  EXPECT_EQ(db.nMaxPolygons, 298);
  const float* vertices = db.VertexBuffer();
  const PolyDrawItem* items = db.DrawList();
  PolyDrawItem** index = db.SortIndex();
  ASSERT_NE(vertices, nullptr);
  // The buffer holds four floats per vertex, 1200 here. The sort index below has one entry more
  // than there are polygons, hence the loop up to and including 298.
  for (int i = 0; i < 4 * 300; ++i) ASSERT_EQ(vertices[i], 0.0f);  // zero-filled
  for (int i = 0; i <= 298; ++i) ASSERT_EQ(index[i], nullptr);
  EXPECT_EQ(items[297].nPolygon, 0);

  PutModel(SampleModel("small"));
  ASSERT_NE(db.LoadModel("small"), nullptr);
  EXPECT_EQ(db.nMaxVertices, 300);
  EXPECT_EQ(db.nMaxPolygons, 298);
  EXPECT_EQ(db.VertexBuffer(), vertices);

  // The shadow's points go through the vertex buffer too.
  assetlib::QmmModel shadowy = SampleModel("shadowy");
  shadowy.shadow.vertices.resize(400);
  // Shadow links run parallel to the shadow vertices, so both arrays must grow together.
  shadowy.shadow.links.resize(400);
  PutModel(shadowy);
  ASSERT_NE(db.LoadModel("shadowy"), nullptr);
  EXPECT_EQ(db.nMaxVertices, 400);
  EXPECT_EQ(db.nMaxPolygons, 298);
}

// A damaged copy of the sample: the byte offset comes from the layout, the value is written there.
struct Damage {
  const char* label;
  // A plain function pointer, so the lambdas in the table cannot capture; they work out the offset
  // from the layout passed to them.
  std::size_t (*at)(const assetlib::QmmLayout&);
  int bytes;
  std::int32_t value;
  std::string message;  // after "Model file <path>: "
};

// Patches one field at a time in a valid file and expects exactly one fatal report that names the
// path and the bad value. A failed load must leave the database as it was.
TEST_F(graphics_ModelDatabase, DamagedFilesAreRefusedCleanly) {
  const assetlib::QmmModel model = SampleModel("broken");
  assetlib::QmmLayout layout;
  // The writer also reports where each block landed, which the offsets below build on. For the
  // shadow polygon index, 8 reaches the polygon, 16 skips its header and 6 skips three 2-byte
  // indices; the fourth index becomes 4, one past the shadow's last vertex.
  const Bytes good = assetlib::QmmFile(model, &layout);
  // Makes sure the undamaged model is valid, so each refusal comes from the patch alone.
  ASSERT_EQ(assetlib::Validate(model), "");
  // The body component (block 0 of LOD 0): 4 polygons, 6 vertices, 3 uv pairs; the arm is block 1.
  const Damage cases[] = {
      {"six LODs", [](const auto& l) { return l.lodHeader; }, 2, 6, "the level-of-detail count is not 1 to 5 (6)!"},
      {"no LODs", [](const auto& l) { return l.lodHeader; }, 2, 0, "the level-of-detail count is not 1 to 5 (0)!"},
      {"slot = part count", [](const auto& l) { return l.blocks[0][1] + 4; }, 2, 2,
       "a component's slot is not below the part count (2)!"},
      {"negative slot", [](const auto& l) { return l.blocks[0][0] + 4; }, 2, -1,
       "a component's slot is not below the part count (-1)!"},
      {"two in one slot", [](const auto& l) { return l.blocks[0][1] + 4; }, 2, 0,
       "two components of one level of detail share a slot (0)!"},
      {"part offset past the record", [](const auto& l) { return l.record + 98; }, 2, 30000,
       "a part record lies outside the model record (0)!"},
      {"part count past the record", [](const auto& l) { return l.record + 38; }, 2, 20000,
       "the part count does not fit the model record (20000)!"},
      {"child count", [](const auto& l) { return l.partRecords[1] + 2; }, 2, 1000,
       "a part's child list runs past the model record (1)!"},
      {"shadow offset", [](const auto& l) { return l.record + 96; }, 2, -4,
       "the shadow block lies outside the model record (-4)!"},
      {"shadow vertex offset", [](const auto& l) { return l.shadow + 4; }, 2, 5000,
       "the shadow vertices lie outside the model record (5000)!"},
      {"shadow polygon index", [](const auto& l) { return l.shadow + 8 + 16 + 6; }, 2, 4,
       "a polygon's vertex index is out of range (4)!"},
      {"shadow polygon of 5", [](const auto& l) { return l.shadow + 8; }, 2, 5,
       "a polygon runs past its block (" + std::to_string(layout.shadow - layout.record + 8) + ")!"},
      {"polygon count", [](const auto& l) { return l.blocks[0][0] + 6; }, 2, 5000,
       "a component's polygon table does not fit its block (5000)!"},
      {"vertex count", [](const auto& l) { return l.blocks[0][0] + 8; }, 2, 2000,
       "a component's vertices run past its block (42)!"},
      {"vertex offset", [](const auto& l) { return l.blocks[0][0] + 32; }, 2, 0,
       "a component has vertices but no vertex offset (6)!"},
      {"uv size", [](const auto& l) { return l.blocks[0][0] + 12; }, 2, 20,
       "a component's texture-coordinate size is not a multiple of 8 (20)!"},
      {"polygon offset past the block", [](const auto& l) { return l.blocks[0][0] + 34 + 2; }, 2, 30000,
       "a polygon lies outside its block (30000)!"},
      {"polygon offset zero", [](const auto& l) { return l.blocks[0][0] + 34; }, 2, 0,
       "a polygon offset lies outside its block (0)!"},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.label);
    Bytes bytes = good;
    // Writes the value low byte first, as the file stores it: 5000 is 0x1388 and becomes 88 13.
    for (int i = 0; i < d.bytes; ++i)
      bytes[d.at(layout) + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(d.value >> (8 * i));
    platform::ClearMessageBoxes();
    fatalReports = 0;
    const std::string path = Put("broken.qmm", bytes);
    EXPECT_EQ(db.LoadModel("broken"), nullptr);
    EXPECT_EQ(fatalReports, 1);
    EXPECT_EQ(LastBox(), "Model file " + path + ": " + d.message);
    EXPECT_EQ(db.Models(), nullptr);
    EXPECT_EQ(TextureCount(), 0);  // what the materials took is given back
    EXPECT_EQ(db.nModelCount, 0);
  }
}

// Damages the model before it is written, so offsets and sizes agree and only a value is out of
// range. Most values sit just past the limit: vertex index 6 of six vertices, material 3 of three.
// Texture numbers count from 1, so with two names 2 is still valid and 3 is not.
TEST_F(graphics_ModelDatabase, DamagedPolygonsAndMaterialsAreRefused) {
  // Built with the writer as given: it writes what Validate would refuse.
  struct Case {
    const char* label;
    void (*damage)(assetlib::QmmModel&);
    std::string message;
  };
  const Case cases[] = {
      {"vertex index = V", [](auto& m) { m.lods[0].components[0].polygons[2].indices[1] = 6; },
       "a polygon's vertex index is out of range (6)!"},
      {"uv index = count", [](auto& m) { m.lods[0].components[0].polygons[0].uvIndices[2] = 3; },
       "a polygon's texture-coordinate index is out of range (3)!"},
      {"24 vertices", [](auto& m) { m.lods[0].components[0].polygons[3].indices.assign(24, 1); },
       "a polygon's vertex count is not 3 to 23 (24)!"},
      {"two vertices", [](auto& m) { m.lods[0].components[0].polygons[3].indices = {0, 1}; },
       "a polygon's vertex count is not 3 to 23 (2)!"},
      {"material = M", [](auto& m) { m.lods[1].components[0].polygons[0].material = 3; },
       "a polygon's material is beyond the materials (3)!"},
      {"shadow material", [](auto& m) { m.shadow.polygons[0].material = 9; },
       "a shadow polygon's material is beyond the materials (9)!"},
      {"texture index = T + 1", [](auto& m) { m.materials.materials[2].texture = 3; },
       "a material's texture index is beyond the texture names (3)!"},
      {"back face = M", [](auto& m) { m.materials.materials[0].backFace = 3; },
       "a material's back-face material is beyond the materials (3)!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh sample for each case keeps one case's damage out of the next.
    assetlib::QmmModel model = SampleModel("broken");
    c.damage(model);
    platform::ClearMessageBoxes();
    fatalReports = 0;
    const std::string path = PutModel(model);
    EXPECT_EQ(db.LoadModel("broken"), nullptr);
    EXPECT_EQ(fatalReports, 1);
    EXPECT_EQ(LastBox(), "Model file " + path + ": " + c.message);
    EXPECT_EQ(db.Models(), nullptr);
    EXPECT_EQ(TextureCount(), 0);
  }
}

// Cuts a valid file inside one block after another and checks which reading step reports it. Every
// cut gives a null entry and leaves nothing activated, including those that fall after the
// textures have been taken.
TEST_F(graphics_ModelDatabase, ShortFilesAreReportedAtTheirStep) {
  const assetlib::QmmModel model = SampleModel("cut");
  assetlib::QmmLayout layout;
  const Bytes good = assetlib::QmmFile(model, &layout);
  struct Case {
    std::size_t keep;
    // A cut in the level-of-detail header or the model record shows a message box only; from the
    // material block on, the report is fatal.
    bool fatal;
    std::string message;
  };
  // The material block starts with a 1-byte count and a 16-byte file name, 17 in all, then 3 * 16
  // = 48 bytes of material names, so 17 + 40 ends inside the third name. Before the first section
  // come a 1-byte texture count and two 16-byte names: 33 bytes back drops the count as well, 1
  // byte back only the end of the last name.
  const Case cases[] = {
      {layout.lodHeader + 21, false, "Error reading Model Lod header!"},
      {layout.record + 50, false, "Error initializing Model file cut!"},
      {layout.materialBlock, true, "Error reading Material List count for model cut!"},
      {layout.materialBlock + 10, true, "Error reading material file name for model cut!"},
      {layout.materialBlock + 17 + 40, true, "Error reading Material names for model cut!"},
      {layout.materialBlock + 17 + 48 + 60, true, "Error reading Materials for model cut!"},
      {layout.sections[0] - 33, true, "Error reading texture count for model cut!"},
      {layout.sections[0] - 1, true, "Error reading texture names for model cut!"},
      {layout.sections[0] + 7, true, "Read error loading component file record count!"},
      {layout.blocks[0][1] + 10, true, "Read error loading ModelComponents\n Last component read 0!"},
      {layout.sections[1] + 8, true, "Read error loading ModelComponents\n Last component read 0!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    platform::ClearMessageBoxes();
    fatalReports = 0;
    Put("cut.qmm", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(c.keep)));
    EXPECT_EQ(db.LoadModel("cut"), nullptr);
    EXPECT_EQ(fatalReports, c.fatal ? 1 : 0);
    EXPECT_EQ(LastBox(), c.message);
    EXPECT_EQ(db.Models(), nullptr);
    EXPECT_EQ(TextureCount(), 0);
  }
}

// A material record whose lighting terms are not all finite numbers is a material block that cannot be
// read: its step's fatal report, and nothing loaded or activated.
TEST_F(graphics_ModelDatabase, NonFiniteMaterialValuesAreAReadError) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* label;
    // A pointer to member lets one table cover all three lighting terms.
    float assetlib::ModelMaterial::*field;
    int material;
    float value;
  };
  const Case cases[] = {
      {"ambient nan", &assetlib::ModelMaterial::ambient, 0, nan},
      {"ambient inf", &assetlib::ModelMaterial::ambient, 2, inf},
      {"diffuse -inf", &assetlib::ModelMaterial::diffuse, 1, -inf},
      {"diffuse nan", &assetlib::ModelMaterial::diffuse, 2, -nan},
      {"emittance inf", &assetlib::ModelMaterial::emittance, 0, inf},
      {"emittance nan", &assetlib::ModelMaterial::emittance, 1, nan},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    assetlib::QmmModel model = SampleModel("odd");
    // The member access c.field binds tighter than the .* operator, so this picks the field named
    // by the case in the chosen material.
    model.materials.materials[static_cast<std::size_t>(c.material)].*c.field = c.value;
    platform::ClearMessageBoxes();
    fatalReports = 0;
    PutModel(model);
    EXPECT_EQ(db.LoadModel("odd"), nullptr);
    EXPECT_EQ(fatalReports, 1);
    EXPECT_EQ(LastBox(), "Error reading Materials for model odd!");
    EXPECT_EQ(db.Models(), nullptr);
    EXPECT_EQ(TextureCount(), 0);
  }
  // The largest finite values still load.
  assetlib::QmmModel model = SampleModel("odd");
  model.materials.materials[0].diffuse = std::numeric_limits<float>::max();
  model.materials.materials[1].ambient = -std::numeric_limits<float>::max();
  PutModel(model);
  fatalReports = 0;
  // The name odd is free again because the refused loads left no entry behind, so this reads the
  // new file.
  EXPECT_NE(db.LoadModel("odd"), nullptr);
  EXPECT_EQ(fatalReports, 0);
}

// Every model of the generated data set loads with its levels of detail and materials; every material
// file beside them parses, and builds a list for each model it has enough materials for (the team lists
// for the dromer among them); everything is given back on release.
TEST_F(graphics_ModelDatabase, EveryGeneratedModelLoads) {
  const std::filesystem::path data = ZENTRIK_DATA_DIR;
  int models = 0;
  for (const char* sub : {"Mdlshd", "Mdltxt"}) {
    const std::filesystem::path dir = data / "Models" / sub;
    if (!std::filesystem::is_directory(dir)) continue;
    SCOPED_TRACE(sub);
    // Points the loader at the real data in place of the temporary folder; TearDown restores the
    // saved value.
    GameApp.ModelsFolder = (data.string() + "/Models\\" + sub).c_str();
    // A database for each folder, since models are shared by record name and a model from the
    // first folder would otherwise answer for one of the same name in the second.
    CModelDatabase generated;

    std::vector<std::pair<std::string, int>> lists;  // name, material count
    for (const auto& file : std::filesystem::directory_iterator(dir)) {
      if (file.path().extension() != ".mat") continue;
      const std::string mat = file.path().stem().string();
      SCOPED_TRACE(mat);
      CBufFile reader;
      ASSERT_TRUE(reader.Open(file.path().string().c_str(), 1));
      std::vector<CMaterial> materials;
      std::vector<NameField> names, textures;
      int count = 0, lines = 0;
      EXPECT_TRUE(ParseMaterialFile(reader, mat.c_str(), materials, names, textures, &count, &lines));
      EXPECT_GT(count, 0);
      // The count is kept so that the model loop can tell in advance which lists are long enough.
      lists.emplace_back(mat, count);
    }

    std::vector<std::pair<CModelEntry*, CMaterialList*>> held;
    for (const auto& file : std::filesystem::directory_iterator(dir)) {
      if (file.path().extension() != ".qmm") continue;
      const std::string name = file.path().stem().string();
      SCOPED_TRACE(name);
      CModelEntry* entry = generated.LoadModel(name.c_str());
      ASSERT_NE(entry, nullptr) << LastBox();
      ++models;
      EXPECT_GE(entry->nLodCount, 1);
      ASSERT_NE(entry->pMaterialLists, nullptr);
      EXPECT_GE(entry->pMaterialLists->nCount, entry->nMaterialsUsed);
      for (int lod = 0; lod < entry->nLodCount; ++lod) {
        int present = 0;
        for (int part = 0; part < entry->pRecord->PartCount(); ++part) {
          CModelComponent* c = nullptr;
          // Adds 1 for each part present at this level. Single parts may be missing, but a level
          // with none would draw nothing.
          present += generated.GetComponent(entry, lod, part, &c) == 1;
        }
        EXPECT_GT(present, 0) << "LOD " << lod;
      }
      // Each pair in held stands for one model reference and one list reference, which is what
      // ReleaseModel gives back.
      ++entry->nRefCount;
      held.emplace_back(entry, generated.GetMaterialList(entry, nullptr));
      for (const auto& [mat, count] : lists) {
        // A list with too few materials is a fatal error in GetMaterialList, so it is skipped
        // before any count is raised.
        if (count < entry->nMaterialsUsed) continue;
        ++entry->nRefCount;
        CMaterialList* list = generated.GetMaterialList(entry, mat.c_str());
        ASSERT_NE(list, nullptr) << mat << ": " << LastBox();
        held.emplace_back(entry, list);
      }
    }
    EXPECT_NE(generated.FindModel("dromer"), nullptr);
    // Releases in reverse order, so each model's own list, taken first, goes last and the model is
    // freed with it. Both lists must then be empty, which shows that every count was balanced.
    for (auto it = held.rbegin(); it != held.rend(); ++it) EXPECT_TRUE(generated.ReleaseModel(it->first, it->second));
    EXPECT_EQ(generated.Models(), nullptr);
    EXPECT_EQ(generated.Textures(), nullptr);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(fatalReports, 0);
  }
  // Without generated data the test is skipped, so that an empty run does not look like a pass.
  if (models == 0) GTEST_SKIP() << "no generated models in " << data.string();
}

}  // namespace
