// ScenePass.cpp: the scene pass: the main and head cameras fitted to the frame, the arena and the
// viewing camera's draw list drawn into it on every output path, and the draw list's queue.
#include "graphics/ScenePass.h"

#include "core/GameApp.h"
#include "core/Settings.h"
#include "core/ViewTransform.h"
#include "graphics/DDSurface.h"
#include "graphics/DDraw.h"
#include "graphics/Display.h"
#include "graphics/Hud.h"
#include "graphics/Lights.h"
#include "graphics/ModComp.h"
#include "graphics/Palette.h"
#include "graphics/Raster.h"
#include "world/Camera.h"
#include "world/Model.h"
#include "world/Sceneman.h"

namespace {

constexpr int kArenaObject = 10;

Camera* SceneCamera(int id) { return pSceneman ? dynamic_cast<Camera*>(pSceneman->GetModel(id)) : nullptr; }
Camera* MainCamera() { return SceneCamera(Sceneman::kMainCamera); }

// The main view, centred in the frame (a view of 0 means the whole frame), on the main camera's lens.
void FitMainCamera() {
  if (ViewWidth == 0 || ViewHeight == 0) {
    ViewWidth = FrameBufferWidth;
    ViewHeight = FrameBufferHeight;
  }
  Camera* main = MainCamera();
  if (!main) return;
  POINT offset = CentredViewOffset(ViewWidth, ViewHeight);
  BuildViewport(&main->Viewport, FrameBuffer, FrameBufferWidth, FrameBufferHeight, FrameBufferWidth, ViewWidth,
                ViewHeight, offset.x, offset.y);
  main->BuildProjection();
}

}  // namespace

int FitSceneView() {
  if (!pSceneman) return 0;
  FitMainCamera();
  if (pSettings) pSceneman->SetScreenSize(pSettings->GetScreenSize());
  // A size equal to the one set already is not applied again, yet the refit above undid it.
  if (pSceneman->GetScreenSize() >= 0) pSceneman->FitMainView();
  return pSceneman->GetScreenSize();
}

void SetupCameraViewports() {
  FitMainCamera();
  Camera* main = MainCamera();
  Camera* head = SceneCamera(Sceneman::kHeadCamera);
  if (!head || !pHud) return;
  // On the DirectDraw paths a HUD with a window surface of its own takes the head camera's picture;
  // otherwise the head camera draws into the frame buffer, inside the HUD's shot-camera window.
  CDDSurface* window = bGDIDisplay ? nullptr : pHud->GetShotCameraSurface();
  if (window) {
    head->SetViewport(1, window);
  } else {
    int width = 0, height = 0, x = 0, y = 0;
    pHud->GetShotCameraSize(&width, &height);
    pHud->GetShotCameraPos(&x, &y);
    head->SetViewport(0, nullptr);
    BuildViewport(&head->Viewport, FrameBuffer, FrameBufferWidth, FrameBufferHeight, FrameBufferWidth, width, height,
                  x, y);
  }
  if (main) head->FieldOfView = main->FieldOfView / 6.0f;
  head->BuildProjection();
}

bool DrawViewWindow() {
  CDDSurface* window = pRenderCamera ? pRenderCamera->WindowSurface : nullptr;
  if (!window) return false;
  window->Draw();
  return true;
}

void DrawScene() {
  if (bGDIDisplay)
    RenderScene();
  else
    DDPaintScene();
}

void RenderScene() {
  if (qvxInitDrawPoly) {
    // The offsets of the view being drawn: the head camera's window as much as the main view.
    POINT offset = pRenderCamera ? POINT{pRenderCamera->Viewport.nOffsetX, pRenderCamera->Viewport.nOffsetY}
                                 : CentredViewOffset(ViewWidth, ViewHeight);
    DrawPolyFrameDesc frame{FrameBufferWidth, FrameBufferHeight, FrameBufferPitch, 8, FrameBuffer};
    qvxInitDrawPoly(&frame, offset.x, offset.y);
  }
  if (bShowLightText && bShowLightAngles) ShowLightText();
  DrawDrome();
  if (pRenderCamera) pRenderCamera->EndFrame(Camera::ShadowSurface());
}

namespace {

// A camera with a window surface of its own draws into the window's inner area, which stands in for
// the frame buffer until the pass is over.
void PaintCameraWindow(Camera& camera) {
  CDDSurface* window = camera.WindowSurface;
  LONG pitch = 0;
  auto* pixels = static_cast<std::uint8_t*>(window->Lock(&pitch));  // at the inner area's corner
  if (!pixels) return;  // reported by the lock
  std::uint8_t* const savedBuffer = FrameBuffer;
  const int savedPitch = FrameBufferPitch, savedWidth = FrameBufferWidth, savedHeight = FrameBufferHeight;
  FrameBuffer = pixels;
  FrameBufferPitch = pitch;
  FrameBufferWidth = camera.Viewport.nViewWidth;
  FrameBufferHeight = camera.Viewport.nViewHeight;
  RenderTarget.nPitch = pitch;
  RenderScene();
  window->Unlock();
  FrameBuffer = savedBuffer;
  FrameBufferPitch = savedPitch;
  FrameBufferWidth = savedWidth;
  FrameBufferHeight = savedHeight;
}

}  // namespace

void DDPaintScene() {
  if (pRenderCamera && pRenderCamera->WindowSurface) {
    PaintCameraWindow(*pRenderCamera);
    return;
  }
  // The main view starts from the clear colour; the head camera draws its window over that picture.
  if (!pRenderCamera || pRenderCamera->GetID() == Sceneman::kMainCamera) DDClearBackBuffer(RGB(80, 80, 80));
  DDSURFACEDESC desc;
  if (!DDLockSceneSurface(&desc)) return;
  RenderScene();
  DDUnlockSceneSurface(desc);
}

void CModComp::pushModComp(Camera* camera) {
  if (!pComponent) return;
  const Vec3 centre = WorldCentre();
  const CTransform* view = camera && camera->pView ? camera->pView : pRenderView;
  float depth = 0.0f;
  if (view) {
    const float* r = view->aMatrix + 8;
    depth = r[0] * centre.x + r[1] * centre.y + r[2] * centre.z + r[3];
  }
  depth -= pComponent->fRadius;
  if (DrawList.nCount + 1 >= DrawList.nCapacity) {
    ReportError(&GameApp, "STACK OVERFLOW in pushModComp!");
    return;
  }
  DrawList.pEntries[++DrawList.nCount] = ModCompStackEntry{this, depth, centre.y};
}

void DrawDrome() {
  CModel* arena = pSceneman ? pSceneman->GetModel(kArenaObject) : nullptr;
  if (!arena) return;
  if (!bDromeOptionRead && pSettings) {
    DromeTextured = ReadSettingInt("Misc", "DromeTextured", 1);
    bDromeOptionRead = true;
    bDromeRelight = true;
  }
  const int savedTextured = bTexturedDrawing;
  bTexturedDrawing = DromeTextured;
  CModComp* comps = arena->pComponents;
  const int count = comps ? arena->nComponents : 0;
  const int lit = count > 2 ? 3 : count;  // the components the relight fills the cache of
  const Vec3 savedLight = ::Light;
  if (bDromeRelight) {
    arena->UpdateTransforms();
    const int savedPower = bPowerShading;
    bPowerShading = 1;
    // The floor takes the light from straight above when the arena has one of its own.
    const int lights3[3] = {2, 0, 1};
    const int lights2[2] = {0, 1};
    const int* order = count > 2 ? lights3 : lights2;
    for (int k = 0; k < lit; ++k) {
      if (comps[k].nFlags & CModComp::kHidden) continue;
      ::Light = DefaultLights[order[k]];
      comps[k].Light(DromeTextured);
    }
    ::Light = savedLight;
    bPowerShading = savedPower;
    bDromeRelight = false;
  }
  // Past the lit components (the goals among them), the light is picked as for the camera's entries,
  // never left over from whatever was drawn last.
  for (int k = 0; k < count; ++k) {
    if (comps[k].nFlags & CModComp::kHidden) continue;
    if (k >= lit) ::Light = DefaultLights[comps[k].WorldCentre().y > 0.0f ? 0 : 1];
    comps[k].Draw();
  }
  ::Light = savedLight;
  bTexturedDrawing = savedTextured;
}
