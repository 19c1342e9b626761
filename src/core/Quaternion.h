// Quaternion.h: rotation quaternions and the spherical interpolation segment that animation blends with.
#pragma once

class CTransform;

class CQuaternion {
 public:
  float w, x, y, z;  // w is the scalar part

  // The rotation of the transform's 3x3 part (w >= 0; a half-turn is found without a square root).
  void FromMatrix(const CTransform& transform);
  // Writes the nine elements of the 3x3 part only; the flags and the change counter are not touched.
  void ToMatrix(CTransform& transform) const;
  void Multiply(const CQuaternion& other);  // this = this x other (Hamilton)
};

// The table-driven stepper of CSlerpSeg::EvalEased: each call moves the time back by the step and slerps at
// the table's parameter for the new whole time.
struct CSlerpStepper {
  float fTime;
  float fStep;
  const float* pParams;
  int nParams;
  CQuaternion qOut;
};

class CSlerpSeg {
 public:
  float fAngle;           // 0: no interpolation, qCurrent holds the rotation
  CQuaternion qCurrent;   // the last Eval, and the start rotation after set-up
  CQuaternion qEnd;
  CQuaternion qStartDiv;  // start / sin(fAngle)
  CQuaternion qEndDiv;    // end / sin(fAngle)

  // Start and end placed in qStartDiv and qEndDiv by the caller.
  void InitInPlace();
  void InitFromTransforms(const CTransform& a, const CTransform& b);
  // false (nothing changes) for a segment that does not interpolate.
  bool Eval(float t);
  bool EvalEased(CSlerpStepper& stepper);
};

// The end is negated in place (the caller's q1 changes) when that is the shorter way. Two equal or nearly
// equal rotations give a segment that holds q0.
void InitSlerpSeg(CSlerpSeg& segment, const CQuaternion& q0, CQuaternion& q1);
