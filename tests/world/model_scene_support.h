// model_scene_support.h: a scene test with a model database, a palette and a model folder of its own,
// for tests that build models from model files written on the spot.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assetlib/ModelWriter.h"
#include "core/GameApp.h"
#include "core/temp_folder.h"
#include "graphics/Display.h"
#include "graphics/ModelDatabase.h"
#include "graphics/Palette.h"
#include "world/ObjectDef.h"
#include "world/ObjectIds.h"
#include "world/scene_support.h"

class ModelSceneTest : public SceneTest {
 public:
  static assetlib::ModelPolygon Triangle(std::int16_t a, std::int16_t b, std::int16_t c) {
    assetlib::ModelPolygon p;
    p.indices = {a, b, c};
    return p;
  }

 protected:
  void SetUp() override {
    SceneTest::SetUp();
    savedDatabase_ = pModelDatabase;
    savedPalette_ = pGPalette;
    savedModels_ = GameApp.ModelsFolder;
    savedD3D_ = bDirect3D;
    pModelDatabase = &database_;
    pGPalette = &palette_;
    bDirect3D = 0;
    GameApp.ModelsFolder = models_.Root().string().c_str();
  }
  void TearDown() override {
    scene.Destroy();  // the models go before the database they hold
    database_.FreeAll();
    pModelDatabase = savedDatabase_;
    pGPalette = savedPalette_;
    GameApp.ModelsFolder = savedModels_;
    bDirect3D = savedD3D_;
    SceneTest::TearDown();
  }

  // A model of these components at LOD 0, component i on part i (link id i), every part after the first
  // below part 0 at its offset (none when not given); one material of colour 136. The file is <name>.qmm.
  void WriteComponents(const std::string& name, std::vector<assetlib::ModelComponent> components,
                       const std::vector<assetlib::Vec3>& offsets = {}) {
    assetlib::QmmModel m;
    m.name = name;
    m.lods.resize(1);
    assetlib::ModelPart root;
    root.linkId = 0;
    for (std::size_t i = 0; i < components.size(); ++i) {
      assetlib::ModelComponent& c = components[i];
      c.slot = static_cast<std::int16_t>(i);
      assetlib::FillNormals(c);
      assetlib::FillBounds(c);
      m.lods[0].components.push_back(c);
      if (i > 0) root.children.push_back(static_cast<std::int16_t>(i));
    }
    m.parts = {root};
    for (std::size_t i = 1; i < components.size(); ++i) {
      assetlib::ModelPart part;
      part.linkId = static_cast<std::int16_t>(i);
      if (i < offsets.size()) part.offset = offsets[i];
      m.parts.push_back(part);
    }
    assetlib::ModelMaterial material;
    material.name = "c136";
    material.colour = 136;
    m.materials.materials.push_back(material);
    m.materials.fileName = name;
    ASSERT_EQ(assetlib::Validate(m), "");
    ASSERT_TRUE(assetlib::WriteFile(models_.At(name + ".qmm"), assetlib::QmmFile(m)));
  }

  // Builds the object through the scene's factory from a definition of that keyword and model file.
  template <typename Kind>
  Kind* Create(int keyword, int id, const char* file) {
    CObjectDef def(file);
    def.SetName("Test_Object");
    def.nKeywordIndex = keyword;
    def.nType = ObjectTypes[keyword];
    return dynamic_cast<Kind*>(scene.CreateModel(&def, id));
  }

  CModelDatabase database_;
  CGPalette palette_{CGPalette::NoDefinition{}};
  TempFolder models_;

 private:
  CModelDatabase* savedDatabase_ = nullptr;
  CGPalette* savedPalette_ = nullptr;
  CRefString savedModels_;
  int savedD3D_ = 0;
};
