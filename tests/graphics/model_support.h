// model_support.h: a temporary data root with both model folders, fatal reports counted (the report
// returns, so the reader's own way out after one is what runs), and a small two-part model built with
// the asset writer, for the model database tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/Setup.h"
#include "assetlib/ModelWriter.h"
#include "core/GameApp.h"
#include "core/temp_folder.h"
#include "graphics/Display.h"
#include "graphics/ModelDatabase.h"
#include "platform/platform.h"

namespace modeltest {

inline int fatalReports = 0;
inline void CountFatal() { ++fatalReports; }

inline assetlib::ModelPolygon Poly(std::vector<std::int16_t> indices, std::uint8_t material) {
  assetlib::ModelPolygon p;
  p.indices = std::move(indices);
  p.material = material;
  p.normal = {9, 9, 9};  // wrong on purpose: the loader computes its own
  return p;
}

// A box-ish component of n vertices (n >= 4) at slot, with a fan of polygons over them.
inline assetlib::ModelComponent Component(std::int16_t slot, int vertices, std::uint8_t material = 0) {
  assetlib::ModelComponent c;
  c.slot = slot;
  for (int i = 0; i < vertices; ++i)
    c.vertices.push_back({static_cast<float>(i % 7), static_cast<float>(i / 7), static_cast<float>(i % 3)});
  c.vertices[0] = {0, 0, 0};
  c.vertices[1] = {1, 0, 0};
  c.vertices[2] = {0, 1, 0};
  for (int i = 1; i + 1 < vertices; ++i)
    c.polygons.push_back(Poly({0, static_cast<std::int16_t>(i), static_cast<std::int16_t>(i + 1)}, material));
  assetlib::FillBounds(c);
  return c;
}

// Two parts (a body with one child), two levels of detail, three materials over two texture names, a shadow.
inline assetlib::QmmModel SampleModel(const std::string& name = "sample") {
  assetlib::QmmModel m;
  m.name = name;
  m.id = 77;
  m.rotation = {90, 180, -45};
  m.lodDistances = {0, 40, 0, 0, 0};
  m.parts.resize(2);
  m.parts[0].linkId = 0;
  m.parts[0].children = {1};
  m.parts[1].linkId = 1;
  m.parts[1].offset = {1, 2, 3};
  m.parts[1].offsetScale = {0.5f, 2, 1};
  m.parts[1].children = {0};  // link lists may name the parent too

  m.materials.fileName = name;
  m.materials.textureNames = {"rock", "ice"};
  assetlib::ModelMaterial a, b, c;
  a.name = "hull";
  a.colour = 48;
  a.ambient = 0.25f;
  a.diffuse = 0.5f;
  a.emittance = 0.125f;
  a.texture = 1;
  b.name = "trim";
  b.colour = 130;
  b.texture = 1;
  b.backFace = 0;
  c.name = "glass";
  c.colour = 210;
  c.texture = 2;
  c.backFace = 2;
  m.materials.materials = {a, b, c};

  assetlib::ModelComponent body = Component(0, 6, 0);
  body.flags = assetlib::kComponentSort;
  body.uvs = {{0, 0}, {31, 0}, {0, 31}};
  body.polygons[0].uvIndices = {0, 1, 2};
  body.polygons[0].textureExtent = 31;
  body.polygons[1].second = {5, 4, 3};
  body.polygons[1].material = 2;
  assetlib::ModelComponent arm = Component(1, 4, 1);
  m.lods.resize(2);
  m.lods[0].components = {body, arm};
  m.lods[1].components = {Component(0, 4, 0)};  // the arm vanishes at the coarser level

  m.hasShadow = true;
  m.shadow.vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
  m.shadow.links = {0, 0, 1, 1};
  m.shadow.polygons = {Poly({0, 1, 2, 3}, 1)};
  return m;
}

class ModelFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ClearMessageBoxes();
    fatalReports = 0;
    savedExit_ = GameApp.pExitCallback;
    savedRoot_ = GameApp.DataRoot;
    savedModels_ = GameApp.ModelsFolder;
    savedShaded_ = bShadedDrome;
    savedTextures_ = bTextureMapping;
    GameApp.Start(GameApp.hMainWnd, nullptr, CountFatal);
    GameApp.DataRoot = (folder.Root().string() + "/").c_str();
    GameApp.ModelsFolder = (folder.Root().string() + "/Models\\Mdlshd").c_str();
    bShadedDrome = 0;
    bTextureMapping = 0;
  }
  void TearDown() override {
    db.FreeAll();
    GameApp.pExitCallback = savedExit_;
    GameApp.DataRoot = savedRoot_;
    GameApp.ModelsFolder = savedModels_;
    bShadedDrome = savedShaded_;
    bTextureMapping = savedTextures_;
  }

  // Writes bytes as Models/<sub>/<file> and returns the path the game names it by.
  std::string Put(const std::string& file, const assetlib::Bytes& bytes, const std::string& sub = "Mdlshd") {
    folder.Write("Models/" + sub + "/" + file, std::string(bytes.begin(), bytes.end()));
    return folder.Root().string() + "/Models\\" + sub + "\\" + file;
  }
  std::string PutText(const std::string& file, const std::string& text) {
    folder.Write("Models/Mdlshd/" + file, text);
    return folder.Root().string() + "/Models\\Mdlshd\\" + file;
  }
  std::string PutModel(const assetlib::QmmModel& model, const std::string& file = "") {
    return Put((file.empty() ? model.name : file) + ".qmm", assetlib::QmmFile(model));
  }

  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const auto& box : platform::MessageBoxes()) texts.push_back(box.text);
    return texts;
  }
  static std::string LastBox() {
    const auto& boxes = platform::MessageBoxes();
    return boxes.empty() ? std::string() : boxes.back().text;
  }

  TempFolder folder;
  CModelDatabase db;

 private:
  void (*savedExit_)() = nullptr;
  CRefString savedRoot_, savedModels_;
  int savedShaded_ = 0;
  std::uint8_t savedTextures_ = 0;
};

}  // namespace modeltest
