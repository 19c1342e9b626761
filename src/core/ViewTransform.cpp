// ViewTransform.cpp: a camera's lens: viewport, field of view, far plane, eye point and the projection.
#include "core/ViewTransform.h"

#include <cmath>
#include <cstring>

#include "core/ViewportRecord.h"

namespace {

// Gives a transform a camera's lens and position. SetViewport derives half sizes and a focal
// length from the viewport and the angle, and BuildProjection puts the projection into the matrix;
// eye position and rotations are then multiplied on the right, so they act on points first. A
// projective lens gets a full perspective matrix in viewport units, the other kind only scales x
// and y. The eye is held twice, as vEye and negated in vTranslation, and both must change
// together.
constexpr float kPointsPerCm = 72.0f / 2.54f;
constexpr float kDefaultFar = 1000.0f;

}  // namespace

void CViewTransform::Init(std::uint8_t projective, const ViewportRecord& viewport, float fieldOfView) {
  // This must come first: it sets bIdentity, so BuildProjection writes the projection afresh
  // instead of multiplying it onto an old matrix.
  CTransform::Init(projective);
  InitView(projective, viewport, fieldOfView);
}

void CViewTransform::Reinit(const ViewportRecord& viewport, float fieldOfView) {
  Init(bProjective, viewport, fieldOfView);
}

void CViewTransform::InitView(std::uint8_t projective, const ViewportRecord& viewport, float fieldOfView) {
  fPointsPerCm = kPointsPerCm;
  fHalfWidth = fHalfHeight = fHalfWidth2 = fHalfHeight2 = fHalfWidth3 = fHalfHeight3 = 0.0f;
  fHalfHeightCm = fHalfWidthCm = 0.0f;
  fCentreX = fCentreY = 0.0f;
  fFieldOfView = 0.0f;
  dTan = dCos = dSin = 0.0;
  fTan = fFar = fFocal = 0.0f;
  vEye = {0.0f, 0.0f, 0.0f};
  // SetViewport chooses the kind of projection by this flag, so it is set before the call.
  bProjective = projective;
  SetViewport(viewport, fieldOfView, kDefaultFar);
}

// Does not reset the matrix: a second call multiplies a further projection onto the first, while
// Reinit starts over. Width and height must not be 0, as later steps divide by them.
void CViewTransform::SetViewport(const ViewportRecord& viewport, float fieldOfView, float farDistance) {
  fHalfWidth = fHalfWidth2 = fHalfWidth3 = static_cast<float>(viewport.nViewWidth) * 0.5f;
  fHalfHeight = fHalfHeight2 = fHalfHeight3 = static_cast<float>(viewport.nViewHeight) * 0.5f;
  fCmPerPoint = 1.0f / kPointsPerCm;
  fHalfHeightCm = fHalfHeight * fCmPerPoint;
  fHalfWidthCm = fHalfWidth * fCmPerPoint;
  fCentreX = static_cast<float>(viewport.nViewWidth) * 0.5f;
  fCentreY = static_cast<float>(viewport.nViewHeight) * 0.5f;
  fFieldOfView = fieldOfView;
  dTan = std::tan(static_cast<double>(fieldOfView));
  dCos = std::cos(static_cast<double>(fieldOfView));
  dSin = std::sin(static_cast<double>(fieldOfView));
  fFar = farDistance;
  if (bProjective) {
    fFocal = 1.0f;
    fTan = static_cast<float>(dTan);
    const float box[6] = {0.0f, viewport.fRight, 0.0f, viewport.fBottom, 0.0f, farDistance};
    std::memcpy(aClipBox, box, sizeof box);
  } else {
    // Half width over the tangent, so fieldOfView is half the horizontal angle, in radians. At
    // pi/4 the focal length equals the half width; an angle of 0 would divide by zero.
    fFocal = static_cast<float>(fHalfWidthCm * dCos / dSin);
  }
  BuildProjection();
}

void CViewTransform::BuildProjection() {
  if (!bProjective) {
    // These scales bring the view's edges to |x| = z and |y| = z. For 640 x 480 at pi/4 they are 1
    // and 1.333.
    fScreenScaleX = fFocal / fHalfWidthCm;
    fScreenScaleY = fFocal / fHalfHeightCm;
    fInvScaleX = 1.0f / fScreenScaleX;
    fInvScaleY = 1.0f / fScreenScaleY;
    fInvScaleXSq = fInvScaleX * fInvScaleX;
    fInvScaleYSq = fInvScaleY * fInvScaleY;
    if (bIdentity) {
      aMatrix[0] = fScreenScaleX;
      aMatrix[5] = fScreenScaleY;
    } else {
      // Whole rows are scaled, column 3 included, so the lens acts after everything already in the
      // matrix.
      for (int c = 0; c < 4; ++c) {
        aMatrix[c] *= fScreenScaleX;
        aMatrix[4 + c] *= fScreenScaleY;
      }
    }
  } else {
    const float f = fFocal, F = fFar, t = fTan;
    const float q = t / f;
    // After the division by q * z, depth runs from 0 at z = f to 1 at z = F. With f = 1, F = 1000
    // and t = 1, a is about 1.001 and b about -1.001. F must differ from f.
    const float a = t * F / (f * (F - f));
    const float b = -t * F / (F - f);
    const float projection[16] = {
        fHalfWidth3, 0.0f,         fCentreX * q, 0.0f,  //
        0.0f,        fHalfHeight3, fCentreY * q, 0.0f,  //
        0.0f,        0.0f,         a,            b,     //
        0.0f,        0.0f,         q,            0.0f,
    };
    if (bIdentity) {
      std::memcpy(aMatrix, projection, sizeof projection);
    } else {
      CTransform p(1);
      std::memcpy(p.aMatrix, projection, sizeof projection);
      p.bIdentity = 0;
      Multiply(p);
    }
    // Square pixels: y takes the x scale.
    CTransform aspect;
    // At 640 x 480 this is 4/3, which raises the y scale from 240 to 320, the same as x.
    aspect.vScale = {1.0f, fHalfWidthCm / fHalfHeightCm, 1.0f};
    aspect.ApplyScale();
    Multiply(aspect);
  }
  // Clears bIdentity even where the matrix was written directly, so the next rotation multiplies
  // instead of overwriting the lens.
  Count();
}

// The world moves by minus the eye, so a point at the eye lands on the origin. The shift is added
// to column 3, so a second call adds to the first.
void CViewTransform::SetViewpoint(const Vec3& eye) {
  vEye = eye;
  vTranslation = {-eye.x, -eye.y, -eye.z};
  ApplyTranslation();
}

Vec3& CViewTransform::GetViewpoint(Vec3& out) const {
  out = vEye;
  return out;
}

std::uint32_t CViewTransform::TranslateRotated() {
  const Vec3& t = vTranslation;
  for (int r = 0; r < 3; ++r) {
    float* row = aMatrix + r * 4;
    // Column 3 is replaced, not added to as in ApplyTranslation, so repeated turns do not pile up
    // offsets.
    row[3] = row[0] * t.x + row[1] * t.y + row[2] * t.z;
  }
  return Count();
}

// Turns further from the present rotation: two calls with 0.5 turn by 1.0, while aYAngle holds
// only the last angle.
void CViewTransform::SetRotationY(float angle) {
  float c = aYAngle[0] = std::cos(angle);
  float s = aYAngle[1] = std::sin(angle);
  if (bIdentity) {
    aMatrix[0] = c;
    aMatrix[2] = s;
    aMatrix[8] = -s;
    aMatrix[10] = c;
    Count();
    return;
  }
  for (int r = 0; r < 3; ++r) {
    float* row = aMatrix + r * 4;
    float m0 = row[0], m2 = row[2];
    row[0] = c * m0 - s * m2;
    row[2] = s * m0 + c * m2;
  }
  // The turn changed the 3x3 part, so column 3 is worked out again from vTranslation to keep the
  // eye in place.
  TranslateRotated();
}

void CViewTransform::SetRotationX(float angle) {
  float c = aXAngle[0] = std::cos(angle);
  float s = aXAngle[1] = std::sin(angle);
  if (bIdentity) {
    aMatrix[5] = c;
    aMatrix[6] = -s;
    aMatrix[9] = s;
    aMatrix[10] = c;
    Count();
    return;
  }
  for (int r = 0; r < 3; ++r) {
    float* row = aMatrix + r * 4;
    float m1 = row[1], m2 = row[2];
    row[1] = c * m1 + s * m2;
    row[2] = c * m2 - s * m1;
  }
  TranslateRotated();
}

void CViewTransform::SetRotationZ(float angle) {
  float c = aZAngle[0] = std::cos(angle);
  float s = aZAngle[1] = std::sin(angle);
  if (bIdentity) {
    aMatrix[0] = c;
    aMatrix[1] = -s;
    aMatrix[4] = s;
    aMatrix[5] = c;
    Count();
    return;
  }
  for (int r = 0; r < 3; ++r) {
    float* row = aMatrix + r * 4;
    float m0 = row[0], m1 = row[1];
    row[0] = c * m0 + s * m1;
    row[1] = c * m1 - s * m0;
  }
  TranslateRotated();
}

void CViewTransform::MoveViewpoint(float dx, float dy, float dz) {
  // The vector is minus the eye, so subtracting moves the eye forward: from x = 1 with dx = 2 it
  // goes from -1 to -3 and the eye to 3.
  vTranslation = {vTranslation.x - dx, vTranslation.y - dy, vTranslation.z - dz};
  vEye = {-vTranslation.x, -vTranslation.y, -vTranslation.z};
  aMatrix[3] = vTranslation.x;
  aMatrix[7] = vTranslation.y;
  aMatrix[11] = vTranslation.z;
  Count();
}

void CViewTransform::FlipZ(bool flip) {
  // False leaves the matrix alone and does not undo an earlier flip; a second true does.
  if (!flip) return;
  vScale = {1.0f, 1.0f, -1.0f};
  ApplyScale();
}

// Expects a point already in camera space with z not 0, and does not use the matrix. At 640 x 480,
// (1, 1, 2) lands on (480, 360).
void CViewTransform::ProjectPoint(const Vec3& point, float& x, float& y) const {
  float inverseDepth = 1.0f / point.z;
  x = inverseDepth * (fHalfWidth3 * point.x) + fCentreX;
  y = inverseDepth * (fHalfHeight3 * point.y) + fCentreY;
}

CViewTransform CViewTransform::operator*(const CViewTransform& other) const {
  // The copy keeps the left operand's lens and eye; other supplies only its matrix and projective
  // flag.
  CViewTransform product(*this);
  MultiplyInto(product, other);
  return product;
}
