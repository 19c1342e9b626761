// match_view.h: a match of a data folder loaded as the game loads it and shown through its main camera
// into an 8-bit frame buffer: the match picture of the scene tool and the camera benchmark.
// CameraWatching takes the main camera off its plan and puts one tracking process of the kind asked
// for and the view process on its agenda, so a picture shows one way of following throughout.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ai/ArenaRefPoints.h"
#include "app/MatchRunner.h"
#include "app/Setup.h"
#include "core/GameApp.h"
#include "graphics/Display.h"
#include "graphics/Lights.h"
#include "graphics/ModelDatabase.h"
#include "graphics/Palette.h"
#include "graphics/Raster.h"
#include "graphics/ScenePass.h"
#include "platform/platform.h"
#include "processes/CameraTracks.h"
#include "processes/ProcessPools.h"
#include "processes/AnimAdvance.h"
#include "world/AnimController.h"
#include "world/AnimLibrary.h"
#include "world/Camera.h"
#include "world/Sceneman.h"
#include "world/Surface.h"
#include "world/SurfaceMotion.h"

// How the main camera follows the play: CTrack behind the controlled dromer, CWatch behind it looking
// toward the Rok, or CTrackTraj sliding beside the arena while it watches the Rok.
enum class CameraWatching { Track, Watch, Trajectory };

// The model's plan stops moving it: its processes leave the agenda and its message interactors go, so
// no timer of the plan switches its behaviour again. A tool or a test then moves it as it likes.
inline void TakeOffPlan(CModel* model) {
  for (CProcess* p = model->GetAgenda(); p;) {
    CProcess* next = p->pNext;
    p->Leave();
    p = next;
  }
  model->ClearInteractors();
}

// The main camera tracks the controlled dromer with the tracking process of the kind asked for and
// draws the match each frame through its view process. False without a main camera or the models.
inline bool WatchWithMainCamera(Sceneman& scene, CameraWatching kind) {
  auto* camera = dynamic_cast<Camera*>(scene.GetModel(Sceneman::kMainCamera));
  CModel* dromer = scene.GetModel(scene.nControlledId);
  CModel* rok = scene.GetModel(6);
  if (!camera || !dromer) return false;
  TakeOffPlan(camera);
  // Its plan's start left it facing along its free-flight axis: it starts out looking at the dromer.
  if (CSurfaceMotion* m = camera->GetMotion()) {
    Vec3 at = dromer->GetMotion()->vPosition - m->vPosition;
    if (Vec3Normalize(at)) m->vFacing = at;
  }
  camera->SetModelToTrack(dromer);
  camera->SetWatchedModel(kind == CameraWatching::Track ? nullptr : rok);
  const std::int16_t type = kind == CameraWatching::Track   ? CTrack::kType
                            : kind == CameraWatching::Watch ? CWatch::kType
                                                            : CTrackTraj::kType;
  for (std::int16_t t : {type, CCameraView::kType}) {
    CProcessPool* pool = ProcessPoolTable[t];
    if (!pool) return false;
    CProcess* process = pool->Acquire();
    process->Init(camera, nullptr);
    if (t == CWatch::kType) camera->EyeOffset = Vec3{0.0f, 14.0f, 4.0f};  // behind and above the dromer
    if (auto* trajectory = dynamic_cast<CTrackTraj*>(process)) trajectory->SetEllipse();
    process->Attach();
  }
  return true;
}

// The game's animation library over the data folder, as set-up makes it before the match loads; given
// back at the end. Nothing is made when one exists already.
class UseAnimLibrary {
 public:
  UseAnimLibrary() {
    if (pAnimLibrary) return;
    own_ = pAnimLibrary = new CAnimLibrary();
    pAnimLibrary->LoadAssemblies("animdata\\AnimAssm.txt");
  }
  ~UseAnimLibrary() {
    if (!own_) return;
    own_->Release();
    delete own_;
    pAnimLibrary = nullptr;
  }
  UseAnimLibrary(const UseAnimLibrary&) = delete;
  UseAnimLibrary& operator=(const UseAnimLibrary&) = delete;

 private:
  CAnimLibrary* own_ = nullptr;
};

// Plays assembly number n on the model from the animation-advance process on its agenda, which an
// animated model's behaviour would give it; false when there is no such assembly or no process.
inline bool PlayAssembly(CModel* model, int n) {
  if (!model || !model->AnimSet(n, 0.0f, 0)) return false;
  for (CProcess* p = model->GetAgenda(); p; p = p->pNext)
    if (p->nType == 14) return true;
  CProcessPool* pool = ProcessPoolTable[14];
  CProcess* advance = pool ? pool->Acquire() : nullptr;
  if (!advance) return false;
  advance->Init(model, nullptr);
  advance->Attach();
  return true;
}

// An 8-bit frame in the palette manager's colours (0x00RRGGBB), as the PNG writer takes it; empty
// without a palette manager.
inline std::vector<std::uint32_t> PaletteColours(const std::vector<std::uint8_t>& frame) {
  if (!pGPalette) return {};
  std::vector<std::uint32_t> pixels(frame.size());
  for (std::size_t i = 0; i < frame.size(); ++i) {
    const PALETTEENTRY& e = pGPalette->aEntries[frame[i]];
    pixels[i] = (std::uint32_t{e.peRed} << 16) | (std::uint32_t{e.peGreen} << 8) | e.peBlue;
  }
  return pixels;
}

// The cameras draw into frame, made width x height: the GDI path's frame buffer, with the renderer's
// edge tables and the lights; the main camera is fitted to it, the head camera to the HUD's shot-camera
// window (when there is a HUD).
inline void DrawIntoFrame(std::vector<std::uint8_t>& frame, int width, int height) {
  frame.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  bGDIDisplay = 1;
  FrameBuffer = frame.data();
  FrameBufferPitch = FrameBufferWidth = ViewWidth = width;
  FrameBufferHeight = ViewHeight = height;
  InitLightDirections();
  SetupCameraViewports();
  ResetRenderEngine(1);
}

class MatchView {
 public:
  static constexpr int kWidth = 640, kHeight = 480;

  ~MatchView() {
    pRenderCamera = nullptr;
    FreeEdgeStacks();
    FrameBuffer = nullptr;
    FrameBufferPitch = FrameBufferWidth = FrameBufferHeight = ViewWidth = ViewHeight = 0;
    if (scene_ && pSceneman == scene_.get()) {
      scene_->Destroy();
      pSceneman = nullptr;
    }
    hDisplayPalette = nullptr;
    if (pModelDatabase) {
      pModelDatabase->FreeAll();
      delete pModelDatabase;
      pModelDatabase = nullptr;
    }
    if (pGPalette) {
      if (pGPalette->hPalette) DeleteObject(pGPalette->hPalette);
      delete pGPalette;
      pGPalette = nullptr;
    }
  }

  // The data folder's match: its palette, models, configuration, teams and arena, started; the main
  // camera fitted to the frame and watching as asked. The error says what failed.
  bool Load(const std::string& data, CameraWatching kind, std::string* error) {
    UseDataFolders(data);
    bTextureMapping = 0;
    bDirect3D = 0;
    bGDIDisplay = 1;
    pGPalette = new CGPalette();
    hDisplayPalette = pGPalette->CreatePalette(3);  // the frame is cleared to the colour nearest grey
    pModelDatabase = new CModelDatabase();
    animations_ = std::make_unique<UseAnimLibrary>();  // as set-up makes it, before the match
    scene_ = std::make_unique<Sceneman>();  // once the folders are set: it reads the team catalogue
    pSceneman = scene_.get();
    InitArenaRefPoints();  // before the plans that name the points are compiled
    if (!scene_->LoadGameConfig("game.cfg")) return Fail(error, "the match configuration did not load");
    scene_->StartMatch();
    if (scene_->GetRunState() != 1) return Fail(error, "the match did not start");
    StandOnTheFloor();

    DrawIntoFrame(frame_, kWidth, kHeight);
    if (!WatchWithMainCamera(*scene_, kind)) return Fail(error, "the main camera cannot watch the match");
    return true;
  }

  // One frame on the headless clock: the frame is cleared and the scene manager's frame runs, in which
  // the main camera's view process draws it.
  void Frame() {
    ClearFrameBuffer();
    platform::AdvanceClock(platform::kHeadlessFrameMs);
    scene_->Frame();
    ++frames_;
  }

  // The controlled dromer skates a loop round the middle of the arena, one step a frame, so that the
  // camera's following shows while no plan moves it.
  void SkateControlledDromer() {
    CModel* dromer = scene_->GetModel(scene_->nControlledId);
    CSurfaceMotion* m = dromer ? dromer->GetMotion() : nullptr;
    if (!m) return;
    const float angle = 0.03f * static_cast<float>(frames_);
    const Vec3 at = {40.0f * std::sin(angle), -60.0f + 50.0f * std::cos(angle), 0.0f};
    Vec3 facing = {std::cos(angle), -std::sin(angle), 0.0f};
    m->vPosition = Vec3{at.x, at.y, ArenaBowl().HeightAt(at.x, at.y)};
    m->vFacing = facing;
    m->vVelocity = facing * 1.5f;
  }

  // The frame in the palette's colours (0x00RRGGBB), as the PNG writer takes it.
  std::vector<std::uint32_t> Colours() const { return PaletteColours(frame_); }

  Sceneman& Scene() { return *scene_; }  // after Load
  const std::vector<std::uint8_t>& Pixels() const { return frame_; }

 private:
  // The skaters stand on the arena's floor, as their behaviours will put them there when they become
  // current, and the Rok lies on it.
  void StandOnTheFloor() {
    for (int id = 0; id <= 6; ++id) {
      CModel* model = scene_->GetModel(id);
      CSurfaceMotion* m = model ? model->GetMotion() : nullptr;
      if (!m) continue;
      if (id < 6 && m->pSurface) {
        m->InitOnSurfaceB();
      } else {
        m->vPosition.z = ArenaBowl().HeightAt(m->vPosition.x, m->vPosition.y) + model->fBoundRadius;
        m->vPrevPosition = m->vPosition;
      }
    }
  }

  static bool Fail(std::string* error, const char* what) {
    if (error) *error = what;
    return false;
  }

  std::unique_ptr<UseAnimLibrary> animations_;
  std::unique_ptr<Sceneman> scene_;
  std::vector<std::uint8_t> frame_;
  int frames_ = 0;
};
