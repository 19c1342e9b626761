// arena_scene.h: the arena scene drawn by the software renderer from the generated models: the drome,
// six dromers, the Rok and the two goals, seen by a main camera from the south end. Shared by the
// scene picture tool and the renderer benchmark.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/GameApp.h"
#include "core/Transform.h"
#include "graphics/Display.h"
#include "graphics/Lights.h"
#include "graphics/ModComp.h"
#include "graphics/ModelDatabase.h"
#include "graphics/Palette.h"
#include "graphics/Raster.h"
#include "graphics/ScenePass.h"
#include "world/Camera.h"
#include "world/Sceneman.h"
#include "world/Surface.h"

// A placed model's world transform: translation x azimuth x the record's rotations (z, x, y), as the
// game's model builds it from its orientation and tBase.
inline CTransform RecordWorld(const CModelRecord& record, Vec3 at, float azimuthDegrees) {
  const float az = azimuthDegrees * 0.017453292f + record.fRotZ;
  CTransform world;
  world.aZAngle[0] = std::cos(az);
  world.aZAngle[1] = std::sin(az);
  world.RotateZ();
  world.aXAngle[0] = std::cos(record.fRotX);
  world.aXAngle[1] = std::sin(record.fRotX);
  world.RotateX();
  world.aYAngle[0] = std::cos(record.fRotY);
  world.aYAngle[1] = std::sin(record.fRotY);
  world.RotateY();
  world.SetTranslation(at.x, at.y, at.z);
  return world;
}

class ArenaScene {
 public:
  ~ArenaScene() {
    for (Placed& p : placed_) p.model->pComponents = nullptr;
    if (arena_) arena_->pComponents = nullptr;
    scene_.reset();  // deletes the arena model it holds
    camera_.reset();
    if (pSceneman == sceneSlot_) pSceneman = nullptr;
    delete pModelDatabase;
    pModelDatabase = nullptr;
    delete pGPalette;
    pGPalette = nullptr;
  }

  // Loads the palette and the shaded models from the data folder; the error names what is missing.
  bool Load(const std::string& data, std::string* error) {
    GameApp.DataRoot = (data + "/").c_str();
    GameApp.ModelsFolder = (data + "/Models/Mdlshd").c_str();
    bTextureMapping = 0;
    bDirect3D = 0;
    pGPalette = new CGPalette();
    pModelDatabase = new CModelDatabase();
    InitLightDirections();
    scene_ = std::make_unique<Sceneman>();
    sceneSlot_ = scene_.get();
    pSceneman = scene_.get();

    arena_ = new CModel(10, nullptr);
    if (!Attach(arena_, "basdro", error)) return false;
    pGPalette->LoadPaletteEntries("basdro", 0);  // the arena's own colours, as its definition asks
    arenaComps_ = std::move(lastComps_);
    scene_->RegisterModel(10, arena_);
    Place(arena_, arenaComps_.get(), {0, 0, 0}, 0);
    ForceDromeRelight();  // as the game's arena loading does: the first pass lights it

    auto onBowl = [](float x, float y) { return Vec3{x, y, ArenaBowl().HeightAt(x, y)}; };
    const float spots[6][2] = {{-9, -88}, {7, -80}, {-16, -66}, {15, -60}, {-4, -48}, {9, -36}};
    for (int i = 0; i < 6; ++i) {
      const char* list = i % 2 ? "velmora" : "tarnwick";
      if (!Add("dromer", list, onBowl(spots[i][0], spots[i][1]), i % 2 ? 180.0f : 0.0f, error)) return false;
      // Each team's colours, as the game's model loading takes them: the team's palette fragment, the
      // away side's shifted into the away range together with its materials.
      CMaterialList* materials = placed_.back().model->pMaterials;
      if (materials && materials->nRefCount < 2) {
        pGPalette->LoadPaletteEntries(list, i % 2);
        CModel::PrepareMaterials(materials, i % 2 != 0, "dromer", list);
      }
    }
    Vec3 rok = onBowl(1, -72);
    rok.z += 1.0f;
    if (!Add("rok", nullptr, rok, 0, error)) return false;
    if (!Add("goal", nullptr, onBowl(0, -160), 0, error)) return false;
    if (!Add("goal", nullptr, onBowl(0, 160), 180, error)) return false;
    return true;
  }

  // The camera over a buffer of the given size; the buffer itself is given to Draw.
  void SetView(int width, int height) {
    width_ = width;
    height_ = height;
    camera_ = std::make_unique<Camera>(9, nullptr);
    int total = arena_->nComponents;
    for (const Placed& p : placed_) total += p.model->nComponents;
    camera_->ResizeDrawList(total);
    BuildViewport(&camera_->Viewport, nullptr, width, height, width, width, height, 0, 0);
    camera_->BuildProjection();
    const Vec3 eye = {0, -122, -66}, target = {0, -20, -104};
    Vec3 facing = {target.x - eye.x, target.y - eye.y, target.z - eye.z};
    Vec3Normalize(facing);
    camera_->LookFrom(eye, facing, Vec3{-0.01f * eye.x, -0.001f * eye.y, 3.0f});
  }

  // One frame: the arena pass, then the queued components from back to front.
  void Draw(std::uint8_t* buffer, int pitch) {
    FrameBuffer = buffer;
    FrameBufferPitch = pitch;
    FrameBufferWidth = width_;
    FrameBufferHeight = height_;
    if (static_cast<int>(left_.size()) != height_) {
      left_.assign(static_cast<std::size_t>(height_), 0);
      right_.assign(static_cast<std::size_t>(height_), 0);
    }
    left_stack = left_.data();
    right_stack = right_.data();
    nEdgeStackRows = height_;
    camera_->Viewport.pBuffer = buffer;
    camera_->Viewport.nPitch = pitch;
    pRenderCamera = nullptr;
    camera_->MakeCurrent();
    DrawDrome();
    DrawList.nCount = 0;
    for (const Placed& p : placed_)
      for (int k = 0; k < p.model->nComponents; ++k) {
        CModComp& c = p.model->pComponents[k];
        if (!(c.nFlags & (CModComp::kHidden | CModComp::kExcluded))) c.pushModComp(camera_.get());
      }
    camera_->EndFrame(nullptr);
    left_stack = right_stack = nullptr;
    nEdgeStackRows = 0;
  }

  // The palette colour of an index as 0x00RRGGBB.
  static std::uint32_t Rgb(std::uint8_t index) {
    const PALETTEENTRY& e = pGPalette->aEntries[index];
    return (std::uint32_t{e.peRed} << 16) | (std::uint32_t{e.peGreen} << 8) | e.peBlue;
  }

 private:
  struct Placed {
    CModel* model;
    std::unique_ptr<CModComp[]> comps;
    std::unique_ptr<CModel> owned;
  };

  bool Attach(CModel* model, const char* name, std::string* error, const char* list = nullptr) {
    CModelEntry* entry = pModelDatabase->LoadModel(name);
    if (!entry) {
      *error = std::string("cannot load model ") + name;
      return false;
    }
    ++entry->nRefCount;
    model->pModelEntry = entry;
    model->pMaterials = pModelDatabase->GetMaterialList(entry, list);
    const int parts = entry->pRecord->PartCount();
    lastComps_ = std::make_unique<CModComp[]>(static_cast<std::size_t>(parts));
    for (int k = 0; k < parts; ++k) lastComps_[k].Init(pModelDatabase, entry, model, k);
    // Each part's links: the instances whose link ids its record lists.
    for (int k = 0; k < parts; ++k)
      for (std::int16_t child : entry->pRecord->aParts[static_cast<std::size_t>(k)].aChildLinks)
        for (int j = 0; j < parts; ++j)
          if (lastComps_[j].LinkId() == child) lastComps_[k].apLinks.push_back(&lastComps_[j]);
    model->pComponents = lastComps_.get();
    model->nComponents = static_cast<std::int16_t>(parts);
    return true;
  }

  bool Add(const char* name, const char* list, Vec3 at, float azimuthDegrees, std::string* error) {
    Placed p;
    p.owned = std::make_unique<CModel>(20 + static_cast<int>(placed_.size()), nullptr);
    p.model = p.owned.get();
    if (!Attach(p.model, name, error, list)) return false;
    p.comps = std::move(lastComps_);
    Place(p.model, p.comps.get(), at, azimuthDegrees);
    placed_.push_back(std::move(p));
    return true;
  }

  // The record's world transform, then down the part tree.
  static void Place(CModel* model, CModComp* comps, Vec3 at, float azimuthDegrees) {
    const CModelRecord& record = *model->pModelEntry->pRecord;
    CTransform world = RecordWorld(record, at, azimuthDegrees);
    // Component 0 is the root; parts no record lists as a child hang from the model itself too.
    const int parts = model->nComponents;
    for (int k = 0; k < parts; ++k) {
      bool child = false;
      for (const CPartRecord& part : record.aParts)
        for (std::int16_t link : part.aChildLinks) child = child || link == comps[k].LinkId();
      if (k == 0 || !child) comps[k].UpdateTransforms(k == 0 ? 0 : comps[k].LinkId(), world);
    }
  }

  std::unique_ptr<Sceneman> scene_;
  Sceneman* sceneSlot_ = nullptr;
  std::unique_ptr<Camera> camera_;
  CModel* arena_ = nullptr;
  std::unique_ptr<CModComp[]> arenaComps_;
  std::unique_ptr<CModComp[]> lastComps_;
  std::vector<Placed> placed_;
  std::vector<std::uint16_t> left_, right_;
  int width_ = 0, height_ = 0;
};
