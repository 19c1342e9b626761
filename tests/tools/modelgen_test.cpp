// The model generator: the same bytes on every run and in both model folders, every model and material
// list the object definitions name, and models with the parts, faces and colours the game relies on,
// all read back through the game's model database.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "graphics/model_support.h"
#include "tools/tool_support.h"

namespace {

namespace fs = std::filesystem;

bool RunModelgen(const fs::path& out) { return tooltest::RunTool("modelgen", tooltest::Quoted(out.string())) == 0; }

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file under root, by its path relative to root, with its bytes.
std::map<std::string, std::string> Files(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), root).generic_string()] = Slurp(entry.path());
  return files;
}

// The palette's ramp bases: outside the shaded range anything goes; 16-step ramps start at multiples
// of 16 (32..127), 8-step ones at multiples of 8 (128..239).
bool IsRampBase(int index) {
  if (index < 32 || index > 239) return true;
  return index >= 128 ? index % 8 == 0 : index % 16 == 0;
}

Vec3 Sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Centroid(const CModelComponent& c, const CPolygon& p) {
  Vec3 sum{0, 0, 0};
  for (int i = 0; i < p.nVertices; ++i) {
    const Vec3& v = c.aVertices[static_cast<std::size_t>(p.aIndex[i])];
    sum = {sum.x + v.x, sum.y + v.y, sum.z + v.z};
  }
  const float n = static_cast<float>(p.nVertices);
  return {sum.x / n, sum.y / n, sum.z / n};
}

class tools_Modelgen : public modeltest::ModelFolderTest {
 protected:
  void SetUp() override {
    ModelFolderTest::SetUp();
    ASSERT_TRUE(RunModelgen(folder.Root() / "Models"));
  }
  fs::path Dir(const char* sub) const { return folder.Root() / "Models" / sub; }
  CModelEntry* Load(const char* name) {
    CModelEntry* entry = db.LoadModel(name);
    EXPECT_NE(entry, nullptr) << name << ": " << LastBox();
    return entry;
  }
  CModelComponent* Component(CModelEntry* entry, int lod, int part) {
    CModelComponent* c = nullptr;
    return db.GetComponent(entry, lod, part, &c) == 1 ? c : nullptr;
  }
};

TEST_F(tools_Modelgen, SameBytesOnEveryRunAndInBothFolders) {
  TempFolder again;
  ASSERT_TRUE(RunModelgen(again.Root() / "Models"));
  const auto first = Files(folder.Root() / "Models"), second = Files(again.Root() / "Models");
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, second);
  // No model names a texture yet, so the textured folder holds the shaded one's files.
  EXPECT_EQ(Files(Dir("Mdlshd")), Files(Dir("Mdltxt")));
}

// What the shipped object definitions (written by hand under data/, by teamgen into the data folder)
// load: model files (modfile, "null" meaning none) and material lists (mat), and the models of the
// kinds no definition places yet.
TEST_F(tools_Modelgen, EveryModelAndListTheDefinitionsNameExists) {
  std::set<std::string> models = {"goal", "stgun", "hurdle"}, lists;
  const std::regex modfile(R"(modfile\s*=\s*(\w+))"), mat(R"(mat\s*=\s*(\w+))");
  for (const auto& entry : fs::directory_iterator(fs::path(ZENTRIK_DATA_DIR))) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".cfg" && ext != ".ENV" && ext != ".HTM") continue;
    const std::string text = Slurp(entry.path());
    for (std::sregex_iterator m(text.begin(), text.end(), modfile), end; m != end; ++m)
      if ((*m)[1] != "null") models.insert((*m)[1]);
    for (std::sregex_iterator m(text.begin(), text.end(), mat), end; m != end; ++m) lists.insert((*m)[1]);
  }
  ASSERT_TRUE(models.count("basdro") && models.count("gladro") && models.count("dromer") && models.count("goalie") &&
              models.count("laser") && lists.count("tarnwick") && lists.count("wexmoor"));
  for (const char* sub : {"Mdlshd", "Mdltxt"}) {
    for (const std::string& m : models) EXPECT_TRUE(fs::is_regular_file(Dir(sub) / (m + ".qmm"))) << sub << "/" << m;
    for (const std::string& l : lists) EXPECT_TRUE(fs::is_regular_file(Dir(sub) / (l + ".mat"))) << sub << "/" << l;
  }
  // Each model with the list its definitions give it: the list must cover every material it uses.
  const std::pair<const char*, const char*> pairs[] = {{"dromer", "tarnwick"}, {"dromer", "velmora"}, {"twhead", "tarnwick"},
                                                       {"vmlegs", "velmora"},  {"twrok", "tarnwick"},  {"vmrok", "velmora"},
                                                       {"basdro", "basdro"}};
  for (const auto& [model, list] : pairs) {
    CModelEntry* entry = Load(model);
    ASSERT_NE(entry, nullptr);
    CMaterialList* materials = db.GetMaterialList(entry, list);
    ASSERT_NE(materials, nullptr) << model << " with " << list;
    EXPECT_GE(materials->nCount, entry->nMaterialsUsed) << model << " with " << list;
  }
  EXPECT_EQ(modeltest::fatalReports, 0);
  EXPECT_TRUE(Boxes().empty()) << LastBox();
}

// The parts the game addresses by number, in a table: part count, levels of detail, shadow, and the
// slots that must hold a component at every level.
TEST_F(tools_Modelgen, ModelsHaveThePartsTheGameUses) {
  struct Case {
    const char* name;
    int minParts, maxParts, lods;
    bool shadow;
    std::vector<int> slots;
  };
  const Case cases[] = {
      {"dromer", 16, 20, 2, true, {0, 3, 9, 15}},  // body bubble on 0, scoop on 3, hand 9, the skate 15
      {"twtorso", 16, 16, 2, false, {0, 1, 7, 8, 15}},  // split into 1-7 and 8-15 round a shared 0
      {"vmarms", 16, 16, 2, false, {0, 1, 7, 8, 15}},
      {"rok", 9, 20, 2, false, {0, 2, 7, 8}},
      {"goalie", 16, 20, 2, false, {0, 3, 9, 15}},  // a skater that casts no shadow
      {"twrok", 9, 20, 1, false, {0, 2, 7, 8}},  // a team's Rok has the arena Rok's looks
      {"wsrok", 9, 20, 1, false, {0, 2, 7, 8}},
      {"basdro", 3, 20, 1, false, {0, 1, 2}},  // lit with lights 3, 1 and 2
      {"gladro", 3, 20, 1, false, {0, 1, 2}},
      {"dskdro", 3, 20, 1, false, {0, 1, 2}},
      {"blast", 1, 20, 1, false, {0}},
      {"turn", 2, 2, 1, false, {0, 1}},
      {"goal", 1, 20, 1, false, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CModelEntry* entry = Load(c.name);
    ASSERT_NE(entry, nullptr);
    EXPECT_GE(entry->pRecord->PartCount(), c.minParts);
    EXPECT_LE(entry->pRecord->PartCount(), c.maxParts);
    EXPECT_EQ(entry->nLodCount, c.lods);
    EXPECT_EQ(entry->pRecord->bHasShadow, c.shadow);
    for (int lod = 0; lod < entry->nLodCount; ++lod)
      for (int slot : c.slots) EXPECT_NE(Component(entry, lod, slot), nullptr) << "LOD " << lod << " slot " << slot;
    // The first part is the root: every other part is reached from it through the child links.
    std::vector<bool> reached(static_cast<std::size_t>(entry->pRecord->PartCount()), false);
    std::vector<int> todo{0};
    while (!todo.empty()) {
      const int part = todo.back();
      todo.pop_back();
      if (reached[static_cast<std::size_t>(part)]) continue;
      reached[static_cast<std::size_t>(part)] = true;
      for (std::int16_t child : entry->pRecord->aParts[static_cast<std::size_t>(part)].aChildLinks) todo.push_back(child);
    }
    EXPECT_EQ(std::count(reached.begin(), reached.end(), false), 0);
  }
  // The skater's shadow rides on its hips and skates, in the shadow material that draws as it stands.
  CModelEntry* dromer = Load("dromer");
  ASSERT_NE(dromer, nullptr);
  const CShadow& shadow = dromer->pRecord->Shadow;
  ASSERT_FALSE(shadow.aPolygons.empty());
  for (std::int16_t link : shadow.aLinks) EXPECT_TRUE(link == 0 || link == 12 || link == 15) << link;
  for (const CPolygon& p : shadow.aPolygons) {
    const CMaterial& m = dromer->pMaterialLists->aMaterials[p.nMaterial];
    EXPECT_FALSE(m.nColour >= 32 && m.nColour <= 239) << m.nColour;
    EXPECT_TRUE(m.HasBackFace());
  }
}

// The explosion's particles move the triangles of component 0 one by one: 5 shapes of 20 steps, each
// a triangle of its own three vertices, seen from both sides.
TEST_F(tools_Modelgen, ExplosionCloudIsAHundredSeparateTriangles) {
  CModelEntry* blast = Load("blast");
  ASSERT_NE(blast, nullptr);
  const CModelComponent* cloud = Component(blast, 0, 0);
  ASSERT_NE(cloud, nullptr);
  ASSERT_GE(cloud->PolygonCount(), 100);
  std::set<int> used;
  for (int k = 0; k < 100; ++k) {
    const CPolygon& p = cloud->aPolygons[static_cast<std::size_t>(k)];
    ASSERT_EQ(p.nVertices, 3) << k;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(used.insert(p.aIndex[i]).second) << "polygon " << k << " shares a vertex";
    EXPECT_GT(Dot(p.vNormal, p.vNormal), 0.5f) << "polygon " << k << " has no face";
    EXPECT_TRUE(blast->pMaterialLists->aMaterials[p.nMaterial].HasBackFace());
  }
}

// The game draws a face when its first three vertices wind one way on screen, and lights it by the
// normal they give: solids must face out, and the arena bowl, seen from inside, in.
TEST_F(tools_Modelgen, FacesLookOutOfSolidsAndIntoTheBowl) {
  struct Case {
    const char* name;
    int slot;
    Vec3 inside;  // a point every face looks away from (the centre of the component when inward is false)
    bool inward;
  };
  const Case cases[] = {
      {"rok", 0, {0, 0, 0}, false}, {"rok", 8, {0, 0, 0}, false}, {"ramp", 0, {0, 1, 0}, false},
      {"basdro", 0, {0, 0, 8}, true}, {"basdro", 1, {0, 0, 0}, true}, {"basdro", 2, {0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " slot " + std::to_string(c.slot));
    CModelEntry* entry = Load(c.name);
    ASSERT_NE(entry, nullptr);
    const CModelComponent* comp = Component(entry, 0, c.slot);
    ASSERT_NE(comp, nullptr);
    int wrong = 0;
    for (const CPolygon& p : comp->aPolygons) {
      const float side = Dot(p.vNormal, Sub(Centroid(*comp, p), c.inside));
      wrong += c.inward ? side >= 0 : side <= 0;
    }
    EXPECT_EQ(wrong, 0);
  }
  // The ramp's surfaces come from its first component's box: y up from the base, z across it.
  CModelEntry* ramp = Load("ramp");
  ASSERT_NE(ramp, nullptr);
  const CModelComponent* body = Component(ramp, 0, 0);
  ASSERT_NE(body, nullptr);
  float y0 = 1e9f, y1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
  for (const Vec3& v : body->aVertices) {
    y0 = std::min(y0, v.y), y1 = std::max(y1, v.y), z0 = std::min(z0, v.z), z1 = std::max(z1, v.z);
  }
  EXPECT_FLOAT_EQ(y0, 0.0f);
  EXPECT_GT(y1, 0.0f);
  EXPECT_LT(z0, 0.0f);
  EXPECT_GT(z1, 0.0f);
  EXPECT_FLOAT_EQ(ramp->pRecord->fRotX, 90.0f * 0.017453292f);
}

// Every material colour sits on a ramp base; team wear takes the home team's ramps (which the away
// side shifts), and the arena uses no team ramp but its goals'.
TEST_F(tools_Modelgen, MaterialColoursSitOnRampBases) {
  for (const auto& file : fs::directory_iterator(Dir("Mdlshd"))) {
    if (file.path().extension() != ".qmm") continue;
    const std::string name = file.path().stem().string();
    SCOPED_TRACE(name);
    CModelEntry* entry = Load(name.c_str());
    ASSERT_NE(entry, nullptr);
    for (const CMaterial& m : entry->pMaterialLists->aMaterials) EXPECT_TRUE(IsRampBase(m.nColour & 0xFF)) << m.nColour;
  }
  CModelEntry* dromer = Load("dromer");
  ASSERT_NE(dromer, nullptr);
  for (const char* team : {"tarnwick", "velmora"}) {
    SCOPED_TRACE(team);
    CMaterialList* list = db.GetMaterialList(dromer, team);
    ASSERT_NE(list, nullptr);
    int teamColours = 0;
    for (const CMaterial& m : list->aMaterials) {
      EXPECT_TRUE(IsRampBase(m.nColour & 0xFF)) << m.nColour;
      teamColours += m.nColour >= 128 && m.nColour <= 159;
    }
    EXPECT_GE(teamColours, 4);
  }
  EXPECT_EQ(modeltest::fatalReports, 0);
}

}  // namespace
