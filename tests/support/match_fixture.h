// match_fixture.h: a match of the shipped data (build/Data) set up through the scene manager's own
// loading, run headless for N frames at a fixed clock step and seed, with what a test inspects:
// positions, agendas and touching collision bubbles, and the cameras' views drawn into a frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ai/ArenaRefPoints.h"
#include "ai/Behavior.h"
#include "ai/Plan.h"
#include "app/MatchRunner.h"
#include "app/Setup.h"
#include "core/GameApp.h"
#include "graphics/Display.h"
#include "graphics/Lights.h"
#include "graphics/ModelDatabase.h"
#include "match_view.h"
#include "graphics/Palette.h"
#include "graphics/Raster.h"
#include "graphics/ScenePass.h"
#include "platform/crt.h"
#include "platform/platform.h"
#include "processes/Process.h"
#include "world/Camera.h"
#include "world/Collision.h"
#include "world/Model.h"
#include "world/Sceneman.h"
#include "world/SurfaceMotion.h"

// The name of the model's current behaviour; "" without a model, a plan or a behaviour.
inline std::string BehaviorName(const CModel* model) {
  const CPlanInstance* plan = model ? model->GetCurrentPlan() : nullptr;
  return plan && plan->pCurrentBehavior && plan->pCurrentBehavior->pName ? plan->pCurrentBehavior->pName : "";
}
// The name of the model's current plan; "" without a model or a plan.
inline std::string PlanName(const CModel* model) {
  const CPlanInstance* plan = model ? model->GetCurrentPlan() : nullptr;
  return plan && plan->pName ? plan->pName : "";
}

class MatchFixture {
 public:
  struct Options {
    unsigned seed = 1;
    std::uint32_t stepMs = platform::kHeadlessFrameMs;
    const char* config = "game.cfg";
    // The palette manager made before the models load, as the game's set-up has it: the views' shades
    // and the away team's colours come from it.
    bool palette = false;
    // How the main camera watches the match from the start (none: it has no processes).
    std::optional<CameraWatching> watch = CameraWatching::Track;
  };

  MatchFixture() : MatchFixture(Options{}) {}
  explicit MatchFixture(const Options& options) : options_(options) {
    savedScene_ = pSceneman;
    savedDatabase_ = pModelDatabase;
    pSceneman = &scene;
    if (!pModelDatabase) {
      ownDatabase_ = new CModelDatabase;
      pModelDatabase = ownDatabase_;
    }
    if (options.palette && !pGPalette) pGPalette = ownPalette_ = new CGPalette();
    crt::srand(options.seed);  // the game's own generator, which the plans draw from
    platform::ClearMessageBoxes();
  }
  ~MatchFixture() {
    if (frameInUse_) {
      pRenderCamera = nullptr;
      FreeEdgeStacks();
      bGDIDisplay = saved_.gdi;
      FrameBuffer = saved_.buffer;
      FrameBufferPitch = saved_.pitch;
      FrameBufferWidth = saved_.width;
      FrameBufferHeight = saved_.height;
      ViewWidth = saved_.viewWidth;
      ViewHeight = saved_.viewHeight;
    }
    scene.Destroy();
    if (ownPalette_) {
      if (ownPalette_->hPalette) DeleteObject(ownPalette_->hPalette);
      delete ownPalette_;
      pGPalette = nullptr;
    }
    pSceneman = savedScene_;
    if (ownDatabase_) {
      ownDatabase_->FreeAll();
      delete ownDatabase_;
    }
    pModelDatabase = savedDatabase_;
  }
  MatchFixture(const MatchFixture&) = delete;
  MatchFixture& operator=(const MatchFixture&) = delete;

  // Reads the match configuration with the teams and the arena and starts the match: false when a
  // file could not be read or the match did not start running.
  // Until the camera behaviours exist, the main camera tracks the controlled dromer and views the
  // match through the processes a camera behaviour would give it.
  bool Load() {
    if (!runner.Load(options_.config)) return false;
    return !options_.watch || WatchWithMainCamera(scene, *options_.watch);
  }

  // Frames of the match runner: each moves the clock by the step, then the scene manager's frame runs.
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      runner.Frame();
      ++nFrames;
    }
  }

  // The cameras draw into `frame`, of that size (DrawIntoFrame); the display's state comes back after.
  void UseFrame(int width, int height) {
    if (!frameInUse_) saved_ = {bGDIDisplay, FrameBuffer, FrameBufferPitch, FrameBufferWidth, FrameBufferHeight,
                                ViewWidth, ViewHeight};
    frameInUse_ = true;
    DrawIntoFrame(frame, width, height);
  }
  Camera* GetCamera(int id) const { return dynamic_cast<Camera*>(Model(id)); }
  // The camera follows the model and draws its view into the frame, frames times (the level of detail
  // moves one step a view). False when there is no such camera or model.
  bool View(int cameraId, int trackedId, int frames = 1) {
    Camera* camera = GetCamera(cameraId);
    CModel* tracked = Model(trackedId);
    if (!camera || !tracked) return false;
    camera->SetModelToTrack(tracked);
    for (int i = 0; i < frames; ++i) camera->ViewIt();
    return true;
  }
  // The frame in the palette's colours (0x00RRGGBB), as the PNG writer takes it; empty without a palette.
  std::vector<std::uint32_t> FrameColours() const { return PaletteColours(frame); }

  CModel* Model(int id) const { return scene.GetModel(id); }
  CSurfaceMotion* Motion(int id) const {
    CModel* model = Model(id);
    return model ? model->GetMotion() : nullptr;
  }
  Vec3 Position(int id) const {
    const CSurfaceMotion* m = Motion(id);
    return m ? m->vPosition : Vec3{0.0f, 0.0f, 0.0f};
  }
  // The id of the model that holds object `id` (the owner its attach record names); -1 when it hangs
  // on nothing.
  int HolderOf(int id) const {
    const CSurfaceMotion* m = Motion(id);
    return m && m->pAttach ? m->pAttach->nOwnerId : -1;
  }
  // Play restarted as at a period's start, then run until the referee's faceoff starts the clock; false
  // when it has not within `seconds`.
  bool RestartToFaceOff(int seconds = 5) {
    for (int i = 0; i < scene.nActive; ++i) scene.apActive[i]->UpdateTransforms();
    scene.RestartPlay();
    const int frames = seconds * 1000 / static_cast<int>(options_.stepMs);
    for (int i = 0; i < frames && scene.Timing.nRunning != 1; ++i) Run(1);
    return scene.Timing.nRunning == 1;
  }
  // The process types of a model's agenda, in their order.
  std::vector<int> AgendaTypes(int id) const {
    std::vector<int> types;
    const CModel* model = Model(id);
    for (const CProcess* p = model ? model->GetAgenda() : nullptr; p && types.size() < 64; p = p->pNext)
      types.push_back(p->nType);
    return types;
  }
  // Every pair of filled collision slots whose objects touch now.
  std::vector<std::pair<int, int>> Touching() const {
    std::vector<std::pair<int, int>> pairs;
    for (int a = 0; a < Sceneman::kCollisionSlots; ++a)
      for (int b = a + 1; b < Sceneman::kCollisionSlots; ++b) {
        CColObj* x = scene.GetColObj(a);
        CColObj* y = scene.GetColObj(b);
        if (x && y && x->Intersects(*y)) pairs.emplace_back(a, b);
      }
    return pairs;
  }
  // The texts of the message boxes shown since the fixture was made (a clean run shows none).
  static std::string Boxes() {
    std::string all;
    for (const auto& box : platform::MessageBoxes()) all += box.caption + ": " + box.text + "\n";
    return all;
  }

 private:
  // The game's folders over the shipped data: set before the scene manager reads its catalogue, put
  // back once it is gone.
  class DataFolders {
   public:
    DataFolders() {
      for (int i = 0; i < kFolders; ++i) saved_[i] = *Folder(i);
      UseDataFolders(ZENTRIK_DATA_DIR);
    }
    ~DataFolders() {
      for (int i = 0; i < kFolders; ++i) *Folder(i) = saved_[i];
    }
    DataFolders(const DataFolders&) = delete;
    DataFolders& operator=(const DataFolders&) = delete;

   private:
    static constexpr int kFolders = 7;
    static CRefString* Folder(int i) {
      CRefString* const folders[kFolders] = {&GameApp.DataRoot,    &GameApp.PicturesFolder, &GameApp.AnimFolder,
                                             &GameApp.ModelsFolder, &GameApp.PlansFolder,    &GameApp.SoundsFolder,
                                             &GameApp.TexturesFolder};
      return folders[i];
    }
    CRefString saved_[kFolders];
  };
  Options options_;      // before the runner, which takes its step
  DataFolders folders_;  // before the scene manager, which reads the catalogue when it is made
  UseAnimLibrary animations_;  // the data folder's, as set-up makes it before the match

 public:
  Sceneman scene;
  MatchRunner runner{scene, options_.stepMs};  // counts what the plans did while the fixture lives
  int nFrames = 0;
  std::vector<std::uint8_t> frame;  // what UseFrame gives the cameras to draw into

 private:
  struct DisplayState {
    int gdi;
    std::uint8_t* buffer;
    int pitch, width, height, viewWidth, viewHeight;
  };
  DisplayState saved_{};
  bool frameInUse_ = false;
  CGPalette* ownPalette_ = nullptr;
  Sceneman* savedScene_ = nullptr;
  CModelDatabase* savedDatabase_ = nullptr;
  CModelDatabase* ownDatabase_ = nullptr;
};
