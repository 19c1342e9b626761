// OrientToMotion.cpp: the orientation process.
#include "processes/OrientToMotion.h"

#include <cmath>

#include "core/GameApp.h"
#include "core/Transform.h"
#include "world/Model.h"
#include "world/Sceneman.h"
#include "world/Surface.h"
#include "world/SurfaceMotion.h"

namespace {

Vec3 Column(const CTransform& t, int c) { return {t.At(0, c), t.At(1, c), t.At(2, c)}; }

void SetColumn(CTransform& t, int c, const Vec3& v) {
  t.At(0, c) = v.x;
  t.At(1, c) = v.y;
  t.At(2, c) = v.z;
}

}  // namespace

void COrientToMotion::Init(CModel* owner, Behavior*) {
  InitCommon(owner, kType);
  CSurfaceMotion* m = owner ? owner->GetMotion() : nullptr;
  if (!m) return;
  pvFacing = &m->vFacing;
  pvNormal = &m->vNormal;
  pfAzimuth = &m->fAzimuth;
  ptOrient = owner->GetTransform();
}

void COrientToMotion::ClearFields() {
  pvFacing = pvNormal = nullptr;
  pfAzimuth = nullptr;
  ptOrient = nullptr;
  bInPlace = 0;
}

void COrientToMotion::Process(int pass) {
  Orient();
  RunNext(pass);
}

void COrientToMotion::ProcessRemote(int pass) {
  Orient();
  RunNextRemote(pass);
}

// Column 0 is the right, 1 the forward and 2 the up direction. Forward is kept exact and the other
// two are built around it, so the normal decides only the roll.
void COrientToMotion::Orient() {
  if (!pOwner || !pvFacing || !ptOrient) return;  // never initialised for a model with motion
  CTransform& M = *ptOrient;
  const int id = pOwner->GetID();
  Vec3 f;
  if (id >= kFirstBodyPart && id <= kLastBodyPart) {
    // A body part's forward is read back from its matrix, not from its motion facing.
    f = Column(M, 1);
  } else {
    f = *pvFacing;
    SetColumn(M, 1, f);
  }
  const float k = bInPlace ? kInPlaceNormalScale : 1.0f;
  // With z fixed at 1 this is a lean from the vertical, not a unit vector; the cross products
  // below need only its direction.
  const Vec3 n = {pvNormal->x, pvNormal->y * k, 1.0f};
  if (bInPlace && pvFacing->z < kInPlaceLowestFacing) {
    // Felt from the next frame on: this frame's forward is already taken.
    pvFacing->z = kInPlaceLowestFacing;
    // This changes the motion record itself, so whatever else reads the facing sees the limited
    // one.
    Vec3Normalize(*pvFacing);
  }
  // The order of the factors sets the handedness: forward (0, 1, 0) and normal (0, 0, 1) give
  // right (1, 0, 0), and right cross forward gives up (0, 0, 1).
  Vec3 r = Vec3Cross(f, n);
  Vec3Normalize(r);
  SetColumn(M, 0, r);
  Vec3 u = Vec3Cross(r, f);
  Vec3Normalize(u);
  SetColumn(M, 2, u);
  M.bIdentity = 0;  // the columns were written by hand; the rotation below must multiply them
  if (*pfAzimuth != 0.0f) {
    // The cosine and sine must be in place before RotateZ turns the finished axes.
    M.aZAngle[0] = std::cos(*pfAzimuth);
    M.aZAngle[1] = std::sin(*pfAzimuth);
    M.RotateZ();
  }
}

void COrientToMotion::SetTargetModel(std::int16_t objectId) {
  CSurfaceMotion* m = pOwner && pvFacing ? pOwner->GetMotion() : nullptr;
  CModel* target = pSceneman ? pSceneman->GetModel(objectId) : nullptr;
  const Vec3* at = target ? target->GetMotionPosition() : nullptr;
  if (!m || !at) return;  // nothing to face
  Vec3 facing = *at - m->vPosition;
  Vec3Normalize(facing);
  m->vFacing = facing;
  // The previous position is put one step behind along the new facing so that position, velocity
  // and speed agree: at (10, 0, 0) facing +x with speed 2 it becomes (8, 0, 0), and the velocity
  // (2, 0, 0).
  m->vPrevPosition = m->vPosition - m->vFacing * m->fSpeed;
  m->vVelocity = m->vPosition - m->vPrevPosition;
  m->fAzimuth = 0.0f;
  const Vec3* normal = m->pSurface ? m->pSurface->NormalAt(m->vPosition) : nullptr;
  // The turn stands even without a normal; only the old normal is kept.
  if (!normal) {
    ReportError(&GameApp, "BAD SURFACE NORMAL - InitOnSurface B.");
    return;
  }
  m->vNormal = *normal;
}
