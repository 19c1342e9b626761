// Transform.h: the 4x4 transform of models, components and cameras, built from scale, angles and translation.
#pragma once

#include <cstdint>

#include "core/Vector.h"

// Row-major; points are column vectors, so A x B applies B first. Row 3 is (0, 0, 0, 1) unless projective.
// Counting operations clear the identity flag, advance the change counter (wrapping) and return its old value.
class CTransform {
 public:
  explicit CTransform(std::uint8_t projective = 0) { CTransform::Init(projective); }
  CTransform(const CTransform&) = default;
  CTransform& operator=(const CTransform&) = default;

  // The order of these is the order the lens (CViewTransform) builds on.
  virtual ~CTransform() = default;
  virtual int Destroy();  // only for a transform made with new: deletes it; returns 0
  virtual void Init(std::uint8_t projective);
  virtual void Reset();  // Init with the stored projective flag
  virtual float* GetMatrix() { return aMatrix; }
  // diag(s) x this matrix into the target (which may be this); the target's fourth column is not written.
  virtual std::uint32_t SetScale(float sx, float sy, float sz, CTransform& target);
  virtual std::uint32_t ApplyTranslation();  // this x translation(vTranslation)
  virtual Vec3* GetTranslation() { return &vTranslation; }
  virtual std::uint32_t SetTranslation(float x, float y, float z);  // replaces the fourth column
  virtual std::uint32_t Translate(const Vec3& v);  // adds to the fourth column only
  virtual std::uint32_t TranslateXYZ(float x, float y, float z);
  virtual void Transpose();  // flags and counter unchanged
  virtual void GetTransposed(CTransform& target) const;
  // Affine inverse by cofactors (row 3 is ignored); false and the target untouched when singular.
  virtual bool Invert(CTransform& target) const;
  virtual Vec3& GetScale(Vec3& out) const;

  std::uint32_t ApplyScale();  // this x diag(vScale); a fresh transform keeps its flag for (1, 1, 1)
  // this x the rotation about the axis, from the stored cosine and sine.
  std::uint32_t RotateY();
  std::uint32_t RotateX();
  std::uint32_t RotateZ();
  std::uint32_t Multiply(const CTransform& other);  // this = this x other
  std::uint32_t MultiplyInto(CTransform& out, const CTransform& other) const;  // out = this x other
  std::uint32_t Product4x4(CTransform& destination, const CTransform& other) const;  // all 16 elements
  CTransform operator*(const CTransform& other) const;  // a copy of this, times other

  // Kept as the game has them: with column vectors the matrix maps b onto a (the transpose of the usual
  // rotation of a onto b), and opposite vectors give -I.
  std::uint32_t SetRotationBetween(const Vec3& a, const Vec3& b);
  // The same with the given angle's sine and cosine; a x b is divided by sin(angle), not by its length.
  std::uint32_t SetRotationBetweenByAngle(const Vec3& a, const Vec3& b, float angle);

  float& At(int row, int column) { return aMatrix[row * 4 + column]; }
  float At(int row, int column) const { return aMatrix[row * 4 + column]; }

  float aMatrix[16];
  Vec3 vScale;
  Vec3 vTranslation;
  float aYAngle[2];  // cosine, sine
  float aXAngle[2];
  float aZAngle[2];
  std::uint8_t bIdentity;
  std::uint8_t bProjective;
  std::uint32_t nChangeCount;

 protected:
  std::uint32_t Count() {
    bIdentity = 0;
    return nChangeCount++;
  }
};
