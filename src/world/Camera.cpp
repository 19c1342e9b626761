// Camera.cpp: the camera's lens, view and the draw list it draws from back to front.
#include "world/Camera.h"

#include <algorithm>
#include <cmath>

#include "core/GameApp.h"
#include "core/ViewTransform.h"
#include "graphics/Clip.h"
#include "graphics/DDSurface.h"
#include "graphics/Hud.h"
#include "graphics/Lights.h"
#include "graphics/Raster.h"
#include "graphics/ScenePass.h"
#include "world/Sceneman.h"
#include "world/Surface.h"

// Turns a follow camera's smoothed position and facing into a view, and draws the scene through a
// draw list that all cameras share. UpdateBuffers feeds the rings; ViewIt reads their means,
// builds the view with LookFrom, culls the active models and lets the rest queue their components.
// EndFrame then sorts that list and paints it from back to front. BuildProjection has to run
// first, because ViewIt and LookFrom return early without its transforms. Constructing or
// destroying a camera frees the shared list, so ResizeDrawList must follow before components can
// be queued.
ModCompDrawList DrawList;

namespace {

void FreeDrawList() {
  delete[] DrawList.pEntries;
  DrawList = ModCompDrawList{};
}

}  // namespace

Camera::Camera(int id, CObjectDef* def) : CModel(id, def) {
  FreeDrawList();
  // Every sample starts where the camera starts, looking toward a point below the arena's middle.
  const Vec3 start = pMotion ? pMotion->vPosition : Vec3{0.0f, 0.0f, 0.0f};
  Vec3 facing = Vec3{0.0f, 0.0f, -100.0f} - start;
  Vec3Normalize(facing);
  if (pMotion) pMotion->vFacing = facing;
  // All 25 entries are filled, not just the ones in use, so the means set below equal the ring
  // averages; the incremental updates rely on that.
  for (int k = 0; k < kRingCapacity; ++k) {
    PositionRing[k] = start;
    FacingRing[k] = facing;
  }
  MeanPosition = start;
  MeanFacing = facing;
}

Camera::~Camera() {
  ModelToTrack = nWatchedModel = nWatchedModel2 = -1;
  // MakeCurrent compares against this pointer, so it must not outlive the camera.
  if (pRenderCamera == this) pRenderCamera = nullptr;
  delete pProjection;
  delete pView;
  delete pViewRotation;
  delete pAxisRotation;
  FreeDrawList();
}

CModel* Camera::Lookup(std::int32_t id) {
  return id >= 0 && pSceneman ? pSceneman->GetModel(id) : nullptr;
}

CModel* Camera::GetModelToTrack() const { return Lookup(ModelToTrack); }
void Camera::SetModelToTrack(CModel* model) { ModelToTrack = model ? model->GetID() : -1; }
CModel* Camera::GetWatchedModel() const { return Lookup(nWatchedModel); }
void Camera::SetWatchedModel(CModel* model) { nWatchedModel = model ? model->GetID() : -1; }
CModel* Camera::GetWatchedModel2() const { return Lookup(nWatchedModel2); }
void Camera::SetWatchedModel2(CModel* model) { nWatchedModel2 = model ? model->GetID() : -1; }

void Camera::UpdateBuffers() {
  if (!pMotion) return;
  const Vec3 p = pMotion->vPosition;
  // Swapping the oldest sample for the new one shifts the mean by their difference over n, with no
  // summing: at 6 samples, 12 replacing 0 adds 2. The old entry has to be read before the next
  // line overwrites it.
  MeanPosition = MeanPosition + (p - PositionRing[nPositionIndex]) * fPositionWeight;
  PositionRing[nPositionIndex] = p;
  nPositionIndex = static_cast<std::int16_t>((nPositionIndex + 1) % PositionRingLength);
  UpdateFacingBuffer();
}

void Camera::UpdateFacingBuffer() {
  if (!pMotion) return;
  const Vec3 f = pMotion->vFacing;
  MeanFacing = MeanFacing + (f - FacingRing[nFacingIndex]) * fFacingWeight;
  FacingRing[nFacingIndex] = f;
  nFacingIndex = static_cast<std::int16_t>((nFacingIndex + 1) % FacingRingLength);
}

namespace {

// A ring now averaging n samples: new entries take the mean, the mean is summed afresh.
void ResizeRing(Vec3* ring, Vec3& mean, std::int16_t& length, std::int16_t& index, float& weight, int n) {
  n = n < 1 ? 1 : (n > Camera::kRingCapacity ? Camera::kRingCapacity : n);  // a ring of 0 would divide by 0
  for (int k = length; k < n; ++k) ring[k] = mean;
  length = static_cast<std::int16_t>(n);
  weight = 1.0f / static_cast<float>(n);
  // After shrinking, an index past the end would write to an entry outside the average.
  if (index >= n) index = 0;
  // A fresh sum takes out the samples cut off by shrinking and the rounding error the running
  // updates have gathered.
  Vec3 sum = {0.0f, 0.0f, 0.0f};
  for (int k = 0; k < n; ++k) sum = sum + ring[k];
  mean = sum * weight;
}

}  // namespace

void Camera::ResizePositionBuffer(int n) {
  ResizeRing(PositionRing, MeanPosition, PositionRingLength, nPositionIndex, fPositionWeight, n);
}

void Camera::ResizeFacingBuffer(int n) {
  ResizeRing(FacingRing, MeanFacing, FacingRingLength, nFacingIndex, fFacingWeight, n);
}

void Camera::SetViewMode(int mode) {
  ViewMode = mode;
  if (mode == 1) ShotPower = 0;
  if (!pHud) return;
  pHud->SetReticleKind(mode);
  if (mode == 1) pHud->SetShotPower(0.0f);
}

void Camera::SetViewport(int viewportIndex, CDDSurface* surface) {
  nViewportIndex = viewportIndex;
  WindowSurface = surface;
  int width = 0, height = 0;
  if (surface) {
    const SIZE size = surface->GetSize();
    const POINT origin = surface->GetOrigin();
    // The origin is the frame's thickness, taken off both sides: a surface 200 wide with origin 4
    // leaves 192. A frame wider than the surface gives 0, not a negative size.
    width = std::max<int>(0, size.cx - 2 * origin.x);
    height = std::max<int>(0, size.cy - 2 * origin.y);
  }
  // The buffer is the window's own, found when it is locked for drawing.
  BuildViewport(&Viewport, nullptr, width, height, (width + 3) & ~3, width, height, 0, 0);
}

void Camera::ViewIt() {
  MakeCurrent();
  if (pHud && nObjectId == Sceneman::kHeadCamera) pHud->ShowShotCamera();
  CModel* tracked = GetModelToTrack();
  if (!tracked) {
    ReportError(&GameApp, "Camera::ViewIt(): Null pointer for ModelToTrack\n");
    return;
  }
  if (!pProjection || !pView || !pViewRotation) return;  // never fitted to a frame: there is nowhere to draw

  // The oldest position sample tilts the roll a little with the camera's place in the arena.
  const Vec3& oldest = PositionRing[nPositionIndex];
  // At x = 30 the sideways part is -0.3 against 3 upward, a lean of roughly 6 degrees. The vector
  // needs no unit length, since LookFrom normalises what it derives from it.
  const Vec3 up = {-0.01f * oldest.x, -0.001f * oldest.y, 3.0f};
  // The eye: the mean position moved by the offsets along the facing, beside it on the tracked model's
  // surface, and up by the normal's vertical part alone. Neither direction is normalised.
  const Vec3& F = MeanFacing;
  const CSurfaceMotion* motion = tracked->GetMotion();
  const Vec3 N = motion ? motion->vNormal : Vec3{0.0f, 0.0f, 0.0f};
  const Vec3& offset = *pEyeOffset;
  Vec3 eye = MeanPosition + F * offset.y + Vec3Cross(F, N) * offset.x;
  eye.z += offset.z * N.z;
  LookFrom(eye, F, up);

  DrawList.nCount = 0;
  const float* row = pView->aMatrix;
  for (int i = 0; pSceneman && i < pSceneman->nActive; ++i) {
    CModel* model = pSceneman->apActive[i];
    Vec3 c;
    model->GetWorldCentre(c);
    if (!(model->nFlags & (kHidden | kTransformsBuilt))) model->UpdateTransforms();
    // Tested again after UpdateTransforms, so a model hidden during that call is skipped too.
    if (model->nFlags & kHidden) {
      model->SetVisible(0);
      continue;
    }
    if (!(model->nFlags & kAlwaysDrawn)) {
      const float x = row[0] * c.x + row[1] * c.y + row[2] * c.z + row[3];
      const float y = row[4] * c.x + row[5] * c.y + row[6] * c.z + row[7];
      const float z = row[8] * c.x + row[9] * c.y + row[10] * c.z + row[11];
      const float w = pView->bProjective ? row[12] * c.x + row[13] * c.y + row[14] * c.z + row[15] : 1.0f;
      if (ClassifySphere(x, y, z, w, model->fBoundRadius) == 0) {
        model->SetVisible(0);
        continue;
      }
    }
    model->SetVisible(1);
    model->DrawLOD(this);
  }
  DrawScene();
}

void Camera::ResizeDrawList(int components) {
  // Entry 0 stays unused, so 40 components need 41 entries, the queued ones numbered 1 to 40. An
  // unchanged capacity keeps the list as it is.
  const int capacity = components < 0 ? 1 : components + 1;
  if (DrawList.nCapacity == capacity) return;
  FreeDrawList();
  DrawList.pEntries = new ModCompStackEntry[static_cast<std::size_t>(capacity)]();
  DrawList.nCapacity = capacity;
}

void Camera::BuildProjection() {
  if (pView)
    pView->Reinit(Viewport, FieldOfView);
  else
    (pView = new CViewTransform())->InitView(1, Viewport, FieldOfView);
  Viewport.pView = pView;
  if (pProjection)
    pProjection->Reinit(Viewport, FieldOfView);
  else
    (pProjection = new CViewTransform())->InitView(1, Viewport, FieldOfView);
  for (CTransform** t : {&pAxisRotation, &pViewRotation}) {
    if (*t)
      (*t)->Reset();
    else
      *t = new CTransform(1);
  }
  const float quarter = 1.5707964f;
  // LookFrom puts forward on y and up on z; this quarter turn about x, folded into the lens once,
  // exchanges those two axes, apart from sign.
  pAxisRotation->aXAngle[0] = std::cos(quarter);
  pAxisRotation->aXAngle[1] = std::sin(quarter);
  pAxisRotation->RotateX();
  pProjection->Multiply(*pAxisRotation);
  // MakeCurrent does nothing for the camera already current, so a rebuilt viewport is handed over
  // here.
  if (pRenderCamera == this) SetRenderTarget(Viewport);
}

// Up matters only by its direction, and only for the roll: with facing (0, 1, 0) and up (0, 0, 3)
// the first cross product gives (3, 0, 0), normalised to right (1, 0, 0), and the second gives top
// (0, 0, 1). Facing and up must not be parallel, or right has no direction.
void Camera::LookFrom(const Vec3& eye, const Vec3& facing, const Vec3& up) {
  if (!pProjection || !pView || !pViewRotation) return;
  Vec3 right = Vec3Cross(facing, up);
  Vec3Normalize(right);
  Vec3 top = Vec3Cross(right, facing);
  Vec3Normalize(top);
  float* m = pViewRotation->aMatrix;
  const float rows[16] = {right.x, right.y, right.z, 0.0f, facing.x, facing.y, facing.z, 0.0f,
                          top.x,   top.y,   top.z,   0.0f, 0.0f,     0.0f,     0.0f,     1.0f};
  for (int k = 0; k < 16; ++k) m[k] = rows[k];
  pViewRotation->bIdentity = 0;
  pProjection->MultiplyInto(*pView, *pViewRotation);
  pView->SetViewpoint(eye);
}

void Camera::MakeCurrent() {
  if (pRenderCamera == this) return;
  pRenderCamera = this;
  Viewport.pView = pView;
  SetRenderTarget(Viewport);
}

void Camera::SortDrawList() {
  if (!DrawList.pEntries) return;
  HeapSort1(DrawList.pEntries, DrawList.nCount, [](const ModCompStackEntry& e) { return e.fDepth; });
}

CSurface* Camera::ShadowSurface() { return &ArenaBowl(); }

void Camera::EndFrame(CSurface* surface) {
  SortDrawList();
  // Shadows first, under everything. The goalies cast none.
  for (int i = 0; pSceneman && i < pSceneman->nActive; ++i) {
    CModel* model = pSceneman->apActive[i];
    const int id = model->GetID();
    if (model->GetShadowVertexCount() != 0 && model->IsVisible() && id != 4 && id != 5) model->DrawShadow(surface);
  }
  // The sort leaves depths ascending, so walking down paints the far components first and the near
  // ones over them.
  for (int k = DrawList.nCount; k >= 1; --k) {
    const ModCompStackEntry& entry = DrawList.pEntries[k];
    ::Light = DefaultLights[entry.fWorldY > 0.0f ? 0 : 1];
    if (entry.pComp) entry.pComp->Draw();
  }
}
