// Transform.cpp: the 4x4 transform of models, components and cameras, built from scale, angles and translation.
#include "core/Transform.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Builds and combines 4x4 matrices that place and turn points. While bIdentity is set, the scale,
// rotation and translation steps write just the elements they affect; afterwards they multiply
// onto what is there. ApplyScale, ApplyTranslation and the rotations about one axis read values
// stored beforehand in vScale, vTranslation and the angle pairs, so those must be filled first.
// bProjective tells the products whether row 3 carries anything worth computing. Later factors go
// on the right and therefore act on a point first.
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// result = a x b by the operands' projective flags. A non-projective operand's row 3 is read as (0, 0, 0, 1);
// when neither is projective row 3 is not computed and result keeps what the caller put there.
void ProductByFlags(const float* a, bool aProjective, const float* b, bool bProjective, float* result) {
  if (aProjective && bProjective) {
    Mat4MultiplyFull(result, a, b);
    return;
  }
  // The result is filled while a and b are still being read, so it must be a separate array.
  // Multiply and MultiplyInto pass a local and copy it afterwards.
  for (int r = 0; r < 3; ++r) {
    const float* row = a + r * 4;
    for (int c = 0; c < 4; ++c) {
      float sum = row[0] * b[c] + row[1] * b[4 + c] + row[2] * b[8 + c];
      // Without a projective b, its row 3 would add row[3] to the last column and nothing to the
      // others, which is all the other branch does.
      if (bProjective)
        sum += row[3] * b[12 + c];
      else if (c == 3)
        sum += row[3];
      result[r * 4 + c] = sum;
    }
  }
  if (bProjective) {  // this row 3 is (0, 0, 0, 1): the product's row 3 is other's
    std::memcpy(result + 12, b + 12, 4 * sizeof(float));
  } else if (aProjective) {
    const float* row = a + 12;
    for (int c = 0; c < 4; ++c) result[12 + c] = row[0] * b[c] + row[1] * b[4 + c] + row[2] * b[8 + c];
    result[15] += row[3];
  }
}

// The rotation-between matrix, 3x3 part from the table, the rest of the identity.
void WriteRotationBetween(float* m, float c, float s, const Vec3& n) {
  // The axis n must have unit length for a pure rotation. With c = 1 and n zero the result is the
  // identity.
  float u = 1.0f - c;
  float x = n.x, y = n.y, z = n.z;
  const float rows[12] = {
      u * x * x + c,     u * x * y + s * z, u * x * z - s * y, 0.0f,
      u * x * y - s * z, u * y * y + c,     u * y * z + s * x, 0.0f,
      u * x * z + s * y, u * y * z - s * x, u * z * z + c,     0.0f,
  };
  std::memcpy(m, rows, sizeof rows);
  m[12] = m[13] = m[14] = 0.0f;
  m[15] = 1.0f;
}

}  // namespace

int CTransform::Destroy() {
  delete this;
  return 0;
}

void CTransform::Init(std::uint8_t projective) {
  std::memcpy(aMatrix, kIdentity, sizeof aMatrix);
  bIdentity = 1;
  vScale = {1.0f, 1.0f, 1.0f};
  vTranslation = {0.0f, 0.0f, 0.0f};
  // Zero, not cos = 1: a rotation applied before its angle is set zeroes two columns, as the game expects.
  aYAngle[0] = aYAngle[1] = 0.0f;
  aXAngle[0] = aXAngle[1] = 0.0f;
  aZAngle[0] = aZAngle[1] = 0.0f;
  // The counter starts again too, so a count remembered from before a Reset can turn up again
  // later.
  nChangeCount = 0;
  bProjective = projective;
}

void CTransform::Reset() { Init(bProjective); }

std::uint32_t CTransform::ApplyScale() {
  const Vec3& s = vScale;
  if (bIdentity) {
    aMatrix[0] = s.x;
    aMatrix[5] = s.y;
    aMatrix[10] = s.z;
    if (s.x != 1.0f || s.y != 1.0f || s.z != 1.0f) return Count();
    return nChangeCount;
  }
  int rows = bProjective ? 4 : 3;
  // A factor on the right scales columns, and column 3 keeps the translation. Row 3 begins with
  // three zeros unless projective, so it can be left out.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < 3; ++c) aMatrix[r * 4 + c] *= s[c];
  return Count();
}

std::uint32_t CTransform::SetScale(float sx, float sy, float sz, CTransform& target) {
  target.vScale = {sx, sy, sz};
  if (target.bIdentity) {
    target.aMatrix[0] = sx;
    target.aMatrix[5] = sy;
    target.aMatrix[10] = sz;
    if (sx != 1.0f || sy != 1.0f || sz != 1.0f) return target.Count();
    return target.nChangeCount;
  }
  const float s[3] = {sx, sy, sz};
  // A factor on the left scales rows instead. With element (0, 1) at 2 and a scale of (3, 5, 1),
  // this gives 6 where ApplyScale gives 10.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) target.aMatrix[r * 4 + c] = aMatrix[r * 4 + c] * s[r];
  if (bProjective)  // row 3 by column, as the game does it
    for (int c = 0; c < 3; ++c) target.aMatrix[12 + c] = aMatrix[12 + c] * s[c];
  return target.Count();
}

// The offset passes through the matrix before it is added: under a scale of 2, an x of 3 moves
// column 3 by 6, where TranslateXYZ would move it by 3.
std::uint32_t CTransform::ApplyTranslation() {
  const Vec3& t = vTranslation;
  if (bIdentity) {
    aMatrix[3] = t.x;
    aMatrix[7] = t.y;
    aMatrix[11] = t.z;
  } else {
    int rows = bProjective ? 4 : 3;
    for (int r = 0; r < rows; ++r) {
      float* row = aMatrix + r * 4;
      row[3] += row[0] * t.x + row[1] * t.y + row[2] * t.z;
    }
  }
  return Count();
}

std::uint32_t CTransform::SetTranslation(float x, float y, float z) {
  vTranslation = {x, y, z};
  aMatrix[3] = x;
  aMatrix[7] = y;
  aMatrix[11] = z;
  return Count();
}

std::uint32_t CTransform::Translate(const Vec3& v) { return TranslateXYZ(v.x, v.y, v.z); }

// vTranslation is not updated, so a later ApplyTranslation still uses the older stored vector.
std::uint32_t CTransform::TranslateXYZ(float x, float y, float z) {
  aMatrix[3] += x;
  aMatrix[7] += y;
  aMatrix[11] += z;
  return Count();
}

// Mixes columns 0 and 2. With cosine 0 and sine 1, a fresh transform takes (0, 0, 1) to (1, 0, 0).
std::uint32_t CTransform::RotateY() {
  float c = aYAngle[0], s = aYAngle[1];
  if (bIdentity) {
    aMatrix[0] = c;
    aMatrix[2] = s;
    aMatrix[8] = -s;
    aMatrix[10] = c;
  } else {
    int rows = bProjective ? 4 : 3;
    for (int r = 0; r < rows; ++r) {
      float* row = aMatrix + r * 4;
      // Both old values are needed for both results, so they are saved before row[0] is
      // overwritten.
      float m0 = row[0], m2 = row[2];
      row[0] = c * m0 - s * m2;
      row[2] = s * m0 + c * m2;
    }
  }
  return Count();
}

// Mixes columns 1 and 2; a quarter turn takes y to z. Called after RotateY, it acts on points
// before that turn does.
std::uint32_t CTransform::RotateX() {
  float c = aXAngle[0], s = aXAngle[1];
  if (bIdentity) {
    aMatrix[5] = c;
    aMatrix[6] = -s;
    aMatrix[9] = s;
    aMatrix[10] = c;
  } else {
    int rows = bProjective ? 4 : 3;
    for (int r = 0; r < rows; ++r) {
      float* row = aMatrix + r * 4;
      float m1 = row[1], m2 = row[2];
      row[1] = c * m1 + s * m2;
      row[2] = c * m2 - s * m1;
    }
  }
  return Count();
}

// Mixes columns 0 and 1; a quarter turn takes x to y.
std::uint32_t CTransform::RotateZ() {
  float c = aZAngle[0], s = aZAngle[1];
  if (bIdentity) {
    aMatrix[0] = c;
    aMatrix[1] = -s;
    aMatrix[4] = s;
    aMatrix[5] = c;
  } else {
    int rows = bProjective ? 4 : 3;
    for (int r = 0; r < rows; ++r) {
      float* row = aMatrix + r * 4;
      float m0 = row[0], m1 = row[1];
      row[0] = c * m0 + s * m1;
      row[1] = c * m1 - s * m0;
    }
  }
  return Count();
}

std::uint32_t CTransform::Multiply(const CTransform& other) {
  if (bProjective && other.bProjective) {
    Mat4MultiplyFull(aMatrix, other.aMatrix);
  } else {
    float result[16];
    std::memcpy(result + 12, aMatrix + 12, 4 * sizeof(float));  // kept when neither is projective
    ProductByFlags(aMatrix, bProjective, other.aMatrix, other.bProjective, result);
    std::memcpy(aMatrix, result, sizeof result);
  }
  // One projective operand is enough to make row 3 of the product matter. The flag changes only
  // now because the product above had to read the old one.
  bProjective = bProjective | other.bProjective;
  return Count();
}

// The product is finished in a local array before out is written, so out may be this transform or
// other.
std::uint32_t CTransform::MultiplyInto(CTransform& out, const CTransform& other) const {
  float result[16];
  std::memcpy(result + 12, out.aMatrix + 12, 4 * sizeof(float));  // out's own row 3 stays when neither is projective
  ProductByFlags(aMatrix, bProjective, other.aMatrix, other.bProjective, result);
  std::memcpy(out.aMatrix, result, sizeof result);
  out.bProjective = bProjective | other.bProjective;
  return out.Count();
}

// Neither operand's flag is read and the destination keeps its own, so bProjective must be set
// separately if later steps are to process row 3.
std::uint32_t CTransform::Product4x4(CTransform& destination, const CTransform& other) const {
  Mat4MultiplyFull(destination.aMatrix, aMatrix, other.aMatrix);
  return destination.Count();
}

CTransform CTransform::operator*(const CTransform& other) const {
  // Starting from a copy hands the left operand's scale, angles and translation vector to the
  // result; only matrix, flags and counter change after that.
  CTransform product(*this);
  MultiplyInto(product, other);
  return product;
}

// Both vectors must have unit length, or the cross and dot products are not a sine and cosine. For
// a = (1, 0, 0) and b = (0, 1, 0), n is (0, 0, 1) and row 0 becomes (0, 1, 0), which takes b to a.
std::uint32_t CTransform::SetRotationBetween(const Vec3& a, const Vec3& b) {
  Vec3 n = Vec3Cross(a, b);
  float s = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  float c = a.x * b.x + a.y * b.y + a.z * b.z;
  // Parallel vectors give s = 0 and a zero n; skipping the division keeps NaN out of the matrix.
  if (s > 0.0f) n = {n.x / s, n.y / s, n.z / s};
  WriteRotationBetween(aMatrix, c, s, n);
  return Count();
}

std::uint32_t CTransform::SetRotationBetweenByAngle(const Vec3& a, const Vec3& b, float angle) {
  Vec3 n = Vec3Cross(a, b);
  float s = std::sin(angle);
  float c = std::cos(angle);
  if (s > 0.0f) n = {n.x / s, n.y / s, n.z / s};
  WriteRotationBetween(aMatrix, c, s, n);
  return Count();
}

void CTransform::Transpose() {
  // Starting right of the diagonal swaps each pair once; a full loop would swap everything back.
  for (int r = 0; r < 4; ++r)
    for (int c = r + 1; c < 4; ++c) std::swap(aMatrix[r * 4 + c], aMatrix[c * 4 + r]);
}

void CTransform::GetTransposed(CTransform& target) const {
  float result[16];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) result[c * 4 + r] = aMatrix[r * 4 + c];
  std::memcpy(target.aMatrix, result, sizeof result);
  target.bIdentity = 0;
}

bool CTransform::Invert(CTransform& target) const {
  const float* m = aMatrix;
  float c00 = m[5] * m[10] - m[6] * m[9];
  float c01 = m[6] * m[8] - m[4] * m[10];
  float c02 = m[4] * m[9] - m[5] * m[8];
  float det = m[0] * c00 + m[1] * c01 + m[2] * c02;
  // Only an exact zero is refused, such as from a scale of 0 on one axis.
  if (det == 0.0f) return false;

  // inverse(r, c) = cofactor(c, r) / det
  float inv[9] = {
      c00 / det, (m[2] * m[9] - m[1] * m[10]) / det, (m[1] * m[6] - m[2] * m[5]) / det,
      c01 / det, (m[0] * m[10] - m[2] * m[8]) / det, (m[2] * m[4] - m[0] * m[6]) / det,
      c02 / det, (m[1] * m[8] - m[0] * m[9]) / det,  (m[0] * m[5] - m[1] * m[4]) / det,
  };
  float t[3] = {m[3], m[7], m[11]};
  float result[16];
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) result[r * 4 + c] = inv[r * 3 + c];
    // The inverse offset is the old one sent through the inverted 3x3 part and negated: scale 2
    // with offset 6 gives scale 0.5 with offset -3, so 1 goes to 8 and back to 1.
    result[r * 4 + 3] = -(inv[r * 3] * t[0] + inv[r * 3 + 1] * t[1] + inv[r * 3 + 2] * t[2]);
  }
  result[12] = result[13] = result[14] = 0.0f;
  result[15] = 1.0f;
  std::memcpy(target.aMatrix, result, sizeof result);
  target.bIdentity = 0;
  return true;
}

Vec3& CTransform::GetScale(Vec3& out) const {
  out = vScale;
  return out;
}
