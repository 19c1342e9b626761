// Camera.cpp: the camera's lens, view and the draw list it draws from back to front.
#include "world/Camera.h"

#include <cmath>

#include "core/ViewTransform.h"
#include "graphics/Lights.h"
#include "graphics/Raster.h"

ModCompDrawList DrawList;

namespace {

void FreeDrawList() {
  delete[] DrawList.pEntries;
  DrawList = ModCompDrawList{};
}

Vec3 CrossOf(const Vec3& a, const Vec3& b) {
  return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

Camera::Camera(int id, CObjectDef* def) : CModel(id, def) { FreeDrawList(); }

Camera::~Camera() {
  if (pRenderCamera == this) pRenderCamera = nullptr;
  delete pProjection;
  delete pView;
  delete pViewRotation;
  delete pAxisRotation;
  FreeDrawList();
}

void Camera::ResizeDrawList(int components) {
  nDrawListSize = components;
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
  pAxisRotation->aXAngle[0] = std::cos(quarter);
  pAxisRotation->aXAngle[1] = std::sin(quarter);
  pAxisRotation->RotateX();
  pProjection->Multiply(*pAxisRotation);
  if (pRenderCamera == this) SetRenderTarget(Viewport);
}

void Camera::LookFrom(const Vec3& eye, const Vec3& facing, const Vec3& up) {
  if (!pProjection || !pView || !pViewRotation) return;
  Vec3 right = CrossOf(facing, up);
  Vec3Normalize(right);
  Vec3 top = CrossOf(right, facing);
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

void Camera::EndFrame(CSurface* surface) {
  (void)surface;  // the shadows, drawn onto the arena's surface, come with the models that cast them
  SortDrawList();
  for (int k = DrawList.nCount; k >= 1; --k) {
    const ModCompStackEntry& entry = DrawList.pEntries[k];
    ::Light = DefaultLights[entry.fWorldY > 0.0f ? 0 : 1];
    if (entry.pComp) entry.pComp->Draw();
  }
}
