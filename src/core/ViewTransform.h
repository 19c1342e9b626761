// ViewTransform.h: a camera's lens: viewport, field of view, far plane, eye point and the projection.
#pragma once

#include <cstdint>

#include "core/Transform.h"
#include "core/Vector.h"

struct ViewportRecord;

class CViewTransform : public CTransform {
 public:
  CViewTransform() = default;  // an identity transform with every lens value 0
  // As the camera makes a lens: projective, fitted to the viewport, far plane 1000.
  CViewTransform(const ViewportRecord& viewport, float fieldOfView) { InitView(1, viewport, fieldOfView); }
  CViewTransform(const CViewTransform&) = default;
  CViewTransform& operator=(const CViewTransform&) = default;

  // Lens operations, after the fifteen of CTransform.
  using CTransform::Init;
  virtual void Init(std::uint8_t projective, const ViewportRecord& viewport, float fieldOfView);
  virtual void Reinit(const ViewportRecord& viewport, float fieldOfView);  // Init, keeping the projective flag
  // Sets the lens up over the present matrix (which Init resets first; this does not).
  virtual void InitView(std::uint8_t projective, const ViewportRecord& viewport, float fieldOfView);
  virtual void SetViewport(const ViewportRecord& viewport, float fieldOfView, float farDistance);
  // matrix x projection: the screen scales, or the perspective P followed by the aspect correction.
  virtual void BuildProjection();
  virtual void SetViewpoint(const Vec3& eye);  // matrix x translation(-eye)
  virtual Vec3& GetViewpoint(Vec3& out) const;
  virtual float GetFieldOfView() const { return fFieldOfView; }
  // Sets the angle and rotates the 3x3 part; the fourth column becomes the new 3x3 times the stored
  // translation. Row 3 is not touched.
  virtual void SetRotationY(float angle);
  virtual void SetRotationX(float angle);
  virtual void SetRotationZ(float angle);
  // Kept as the game has it: the new translation replaces the fourth column unrotated.
  virtual void MoveViewpoint(float dx, float dy, float dz);

  void FlipZ(bool flip);  // scale (1, 1, -1) applied when set
  // The divide without the field of view's tangent or the aspect: it agrees with P only for a tangent of 1.
  void ProjectPoint(const Vec3& point, float& x, float& y) const;
  void CopyFrom(const CViewTransform& other) { *this = other; }
  CViewTransform operator*(const CViewTransform& other) const;  // this one's lens, this x other

  float fCmPerPoint = 0.0f;
  float fPointsPerCm = 0.0f;
  float fHalfWidth = 0.0f, fHalfHeight = 0.0f;
  float fHalfWidth2 = 0.0f, fHalfHeight2 = 0.0f;
  float fHalfWidth3 = 0.0f, fHalfHeight3 = 0.0f;  // the copy the projection and ProjectPoint use
  float fHalfHeightCm = 0.0f;
  float fHalfWidthCm = 0.0f;
  float fCentreX = 0.0f, fCentreY = 0.0f;
  float fFieldOfView = 0.0f;
  double dTan = 0.0;
  double dCos = 0.0;
  double dSin = 0.0;
  float fTan = 0.0f;  // projective lenses only
  float fFar = 0.0f;
  float fFocal = 0.0f;
  Vec3 vEye{0.0f, 0.0f, 0.0f};
  float fScreenScaleX = 0.0f, fScreenScaleY = 0.0f;  // non-projective lenses
  float fInvScaleX = 0.0f, fInvScaleY = 0.0f;
  float fInvScaleXSq = 0.0f, fInvScaleYSq = 0.0f;
  float aClipBox[6] = {0, 0, 0, 0, 0, 0};  // projective: 0, right limit, 0, bottom limit, 0, far

 private:
  std::uint32_t TranslateRotated();  // fourth column = 3x3 part x vTranslation; counts
};
