// animpose.cpp: a picture of the dromer in poses of the generated animations, drawn by the software
// renderer on the ice of the arena. Each pose is "animation:frame"; the dromers stand in a row, seen
// from the front and a little to the side.
//   animpose DATA_FOLDER OUT.png POSE...      e.g. animpose build/Data poses.png skate_std:0 throw:14
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "arena_scene.h"
#include "assetlib/AnimWriter.h"
#include "core/GameApp.h"
#include "core/Transform.h"
#include "graphics/Display.h"
#include "graphics/Lights.h"
#include "graphics/ModComp.h"
#include "graphics/ModelDatabase.h"
#include "graphics/Palette.h"
#include "graphics/Raster.h"
#include "graphics/ScenePass.h"
#include "platform/platform.h"
#include "world/Camera.h"
#include "world/Sceneman.h"
#include "world/Surface.h"

namespace {

constexpr int kWidth = 960, kHeight = 400;

// The model's pComponents points into comps, which this struct owns. Moving a Posed moves only the
// pointers, not the heap array, so that raw pointer stays valid while the poses collect in a
// vector.
struct Posed {
  std::unique_ptr<CModel> model;
  std::unique_ptr<CModComp[]> comps;
};

// Fills model from the database and builds one component per part in *comps, which the caller must
// keep alive as long as the model points to it. Returns false before touching the model when the
// entry cannot be loaded.
bool Attach(CModel* model, const char* name, std::unique_ptr<CModComp[]>* comps, const char* list = nullptr) {
  CModelEntry* entry = pModelDatabase->LoadModel(name);
  if (!entry) return false;
  ++entry->nRefCount;
  model->pModelEntry = entry;
  model->pMaterials = pModelDatabase->GetMaterialList(entry, list);
  const int parts = entry->pRecord->PartCount();
  *comps = std::make_unique<CModComp[]>(static_cast<std::size_t>(parts));
  CModComp* c = comps->get();
  for (int k = 0; k < parts; ++k) c[k].Init(pModelDatabase, entry, model, k);
  // The links wait for a second pass because a child may have a higher index than its parent, and
  // its LinkId is compared only after every Init has run. A child link is matched against LinkId,
  // not used as an array index.
  for (int k = 0; k < parts; ++k)
    for (std::int16_t child : entry->pRecord->aParts[static_cast<std::size_t>(k)].aChildLinks)
      for (int j = 0; j < parts; ++j)
        if (c[j].LinkId() == child) c[k].apLinks.push_back(&c[j]);
  model->pComponents = c;
  model->nComponents = static_cast<std::int16_t>(parts);
  return true;
}

// Key n of a track into a local transform, as the game's reader and controller build it: the
// rotation from the third angle to the first onto the identity; the translation when keyed.
void LoadKey(const assetlib::QmaTrack& t, int n, CTransform& local) {
  // A track without keyed translations leaves the part at the translation it had on entry; the one
  // the track itself holds is not read here.
  const Vec3 keep = local.vTranslation;
  CTransform r;
  const assetlib::Vec3 e = t.eulers[static_cast<std::size_t>(n)];
  const float angles[3] = {e.x, e.y, e.z};
  // Runs from the third angle down to the first, so axes x, y, z turn about z, then y, then x. The
  // factor turns degrees into radians: 90 becomes about 1.5708.
  for (int i = 2; i >= 0; --i) {
    const float a = angles[i] * 0.017453292f;
    switch (t.axes[static_cast<std::size_t>(i)]) {
      case 'x': r.aXAngle[0] = std::cos(a), r.aXAngle[1] = std::sin(a), r.RotateX(); break;
      case 'y': r.aYAngle[0] = std::cos(a), r.aYAngle[1] = std::sin(a), r.RotateY(); break;
      case 'z': r.aZAngle[0] = std::cos(a), r.aZAngle[1] = std::sin(a), r.RotateZ(); break;
      default: break;
    }
  }
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) local.At(row, col) = r.At(row, col);
  local.bIdentity = 0;
  // Only a keyed track is indexed by n. Build gives the other tracks a single translation, so
  // index n would run past its end for any frame after 0.
  if (t.format == assetlib::kQmaKeyed) {
    const assetlib::Vec3 v = t.translations[static_cast<std::size_t>(n)];
    local.SetTranslation(v.x, v.y, v.z);
  } else {
    local.SetTranslation(keep.x, keep.y, keep.z);
  }
}

// World = translation x azimuth x the record's rotations (z, x, y), as the game's model builds it from
// its orientation and tBase; then down the part tree.
void Place(CModel* model, CModComp* comps, Vec3 at, float azimuthDegrees) {
  CTransform world = RecordWorld(*model->pModelEntry->pRecord, at, azimuthDegrees);
  comps[0].UpdateTransforms(0, world);
}

// Loads the arena, poses one dromer per argument, renders into an 8-bit buffer and writes it out
// through the palette. Returns 0 on success, or 1 after printing what failed.
int Draw(const std::string& data, const char* out, const std::vector<std::string>& poses) {
  GameApp.DataRoot = (data + "/").c_str();
  GameApp.ModelsFolder = (data + "/Models/Mdlshd").c_str();
  bTextureMapping = 0;
  bDirect3D = 0;
  pGPalette = new CGPalette();
  pModelDatabase = new CModelDatabase();
  InitLightDirections();
  auto scene = std::make_unique<Sceneman>();
  pSceneman = scene.get();
  CModel* arena = new CModel(10, nullptr);
  std::unique_ptr<CModComp[]> arenaComps;
  if (!Attach(arena, "basdro", &arenaComps)) {
    std::fprintf(stderr, "animpose: cannot load the arena from %s\n", data.c_str());
    return 1;
  }
  pGPalette->LoadPaletteEntries("basdro", 0);
  scene->RegisterModel(10, arena);
  CTransform identity;
  arenaComps[0].UpdateTransforms(0, identity);
  ForceDromeRelight();

  std::vector<Posed> placed;
  const float spacing = 4.0f, y0 = -60.0f;
  // Centres the row on x = 0: three poses start at -4 and stand at -4, 0 and 4. It needs at least
  // one pose, as the unsigned size less one would wrap; main sees to that.
  const float x0 = -spacing * static_cast<float>(poses.size() - 1) / 2;
  for (std::size_t i = 0; i < poses.size(); ++i) {
    // "throw:14" gives the name "throw" and frame 14. Without a colon the whole argument is the
    // name and the frame is 0.
    const std::size_t colon = poses[i].find(':');
    const std::string name = poses[i].substr(0, colon);
    const int frame = colon == std::string::npos ? 0 : std::atoi(poses[i].c_str() + colon + 1);
    const std::string path = data + "/AnimData/" + name + ".qma";
    std::FILE* f = std::fopen(path.c_str(), "rb");
    assetlib::Bytes bytes;
    if (f) {
      int ch;
      while ((ch = std::fgetc(f)) != EOF) bytes.push_back(static_cast<std::uint8_t>(ch));
      std::fclose(f);
    }
    assetlib::QmaAnimation anim;
    std::string error;
    // The order matters: ReadQma is skipped when the file did not open, and the frame is checked
    // only once anim.keys has been read. With 30 keys, frames 0 to 29 pass. An empty error text
    // after a successful open means the frame was out of range.
    if (!f || !assetlib::ReadQma(bytes, &anim, &error) || frame < 0 || frame >= anim.keys) {
      std::fprintf(stderr, "animpose: %s: %s\n", poses[i].c_str(), f ? (error.empty() ? "no such frame" : error.c_str()) : "cannot open");
      return 1;
    }
    Posed p;
    p.model = std::make_unique<CModel>(20 + static_cast<int>(i), nullptr);
    if (!Attach(p.model.get(), "dromer", &p.comps, "tarnwick")) {
      std::fprintf(stderr, "animpose: cannot load the dromer\n");
      return 1;
    }
    // The count decides whether palette and materials are prepared: a list that has already
    // reached 2 is left as it is.
    if (p.model->pMaterials && p.model->pMaterials->nRefCount < 2) {
      pGPalette->LoadPaletteEntries("tarnwick", 0);
      CModel::PrepareMaterials(p.model->pMaterials, false, "dromer", "tarnwick");
    }
    // Track t drives component t. The double bound ignores surplus tracks and leaves surplus parts
    // in the local transform they already had.
    for (std::size_t t = 0; t < anim.tracks.size() && t < static_cast<std::size_t>(p.model->nComponents); ++t)
      LoadKey(anim.tracks[t], frame, p.comps[t].tLocal);
    const float x = x0 + spacing * static_cast<float>(i);
    // Comes after the LoadKey loop, since the world transforms are worked out from the locals. The
    // height is sampled at each dromer's own x.
    Place(p.model.get(), p.comps.get(), Vec3{x, y0, ArenaBowl().HeightAt(x, y0)}, 200.0f);
    placed.push_back(std::move(p));
  }

  Camera camera(9, nullptr);
  int total = arena->nComponents;
  for (const Posed& p : placed) total += p.model->nComponents;
  camera.ResizeDrawList(total);
  BuildViewport(&camera.Viewport, nullptr, kWidth, kHeight, kWidth, kWidth, kHeight, 0, 0);
  camera.BuildProjection();
  const float ice = ArenaBowl().HeightAt(0, y0);
  // The camera backs off as the row grows: 8.2 units for one pose, 12.6 for three.
  const float back = 6.0f + 2.2f * static_cast<float>(poses.size());
  const Vec3 eye = {3.0f, y0 - back, ArenaBowl().HeightAt(3.0f, y0 - back) + 3.5f}, target = {0, y0, ice + 1.8f};
  Vec3 facing = {target.x - eye.x, target.y - eye.y, target.z - eye.z};
  Vec3Normalize(facing);
  camera.LookFrom(eye, facing, Vec3{0, 0, 1});

  // One palette index per pixel, with index 0 wherever nothing is drawn.
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(kWidth) * kHeight, 0);
  std::vector<std::uint16_t> left(kHeight), right(kHeight);
  // The renderer's globals and the camera's viewport must describe the same buffer; BuildViewport
  // was given a null one because this did not exist yet.
  FrameBuffer = frame.data();
  FrameBufferPitch = kWidth;
  FrameBufferWidth = kWidth;
  FrameBufferHeight = kHeight;
  left_stack = left.data();
  right_stack = right.data();
  nEdgeStackRows = kHeight;
  camera.Viewport.pBuffer = frame.data();
  camera.Viewport.nPitch = kWidth;
  pRenderCamera = nullptr;
  camera.MakeCurrent();
  DrawDrome();
  // The list is emptied after the arena is drawn, so that it holds just the dromers' parts when
  // EndFrame runs.
  DrawList.nCount = 0;
  for (const Posed& p : placed)
    for (int k = 0; k < p.model->nComponents; ++k) p.model->pComponents[k].pushModComp(&camera);
  camera.EndFrame(nullptr);
  // These point into local vectors, so they are cleared once drawing is over.
  left_stack = right_stack = nullptr;
  nEdgeStackRows = 0;

  std::vector<std::uint32_t> pixels(frame.size());
  for (std::size_t i = 0; i < frame.size(); ++i) {
    const PALETTEENTRY& e = pGPalette->aEntries[frame[i]];
    // Packs a palette entry as 0x00RRGGBB: red 255, green 128, blue 0 gives 0xFF8000.
    pixels[i] = (std::uint32_t{e.peRed} << 16) | (std::uint32_t{e.peGreen} << 8) | e.peBlue;
  }
  const bool written = platform::WritePng(out, kWidth, kHeight, pixels);
  // The component arrays belong to the unique_ptrs here, so the models let go of them before the
  // teardown starts.
  for (Posed& p : placed) p.model->pComponents = nullptr;
  arena->pComponents = nullptr;
  scene.reset();
  pSceneman = nullptr;
  delete pModelDatabase;
  pModelDatabase = nullptr;
  delete pGPalette;
  pGPalette = nullptr;
  // Checked only now so that a failed write still goes through the teardown above.
  if (!written) {
    std::fprintf(stderr, "animpose: cannot write %s\n", out);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: animpose DATA_FOLDER OUT.png ANIMATION:FRAME...\n");
    return 2;
  }
  platform::StartHeadless();
  // The status is held so that the platform is stopped after a failure too.
  const int status = Draw(argv[1], argv[2], std::vector<std::string>(argv + 3, argv + argc));
  platform::Stop();
  return status;
}
