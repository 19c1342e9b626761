// AnimPlay.cpp: a track's key frames into a component's matrix, and the packed rotation entries
// unpacked.
#include <cstring>

#include "world/Animation.h"

// Turns one key frame of a track into matrix entries, with nFormat choosing which parts are
// written. Key n takes three floats at 3 * n and nine packed entries at 9 * n, each widened here
// by moving 15 bits into float position and restoring the exponent base: 0x7800 becomes
// 0x3F800000, or 1.0, and 0xF800 becomes -1.0. LoadTransform handles formats 1 and 5 itself and
// passes the rest to UpdateTransform. The matrix's last row is left as the caller set it.
float UnpackRotationEntry(std::uint16_t p) {
  std::uint32_t bits = (static_cast<std::uint32_t>(p & 0x7FFFu) << 12) + 0x38000000u;
  if (p & 0x8000u) bits |= 0x80000000u;
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

namespace {

void WriteTranslation(float* m, const float* t) {
  m[3] = t[0];
  m[7] = t[1];
  m[11] = t[2];
}

void WriteRotation(float* m, const std::uint16_t* r) {
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) m[row * 4 + column] = UnpackRotationEntry(r[row * 3 + column]);
}

void WriteIdentity3(float* m) {
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) m[row * 4 + column] = row == column ? 1.0f : 0.0f;
}

}  // namespace

// A frame comes from the assembly file: one outside the track's keys writes nothing.
bool CAnimTrack::UpdateTransform(float* matrix, int n) const {
  if (!matrix || n < 0 || n >= nKeys) return false;
  const std::size_t k = static_cast<std::size_t>(n);
  switch (nFormat) {
    case 1:
    case 6:
      if (!pTranslations) return false;
      WriteTranslation(matrix, pTranslations + 3 * k);
      return true;
    case 2:
    case 4:
      if (pRotations) WriteRotation(matrix, pRotations + kRotationEntries * k);
      // The rotation may have been written, but the result reports a translation only, so false
      // here is no failure.
      return false;
    case 3:
      if (!pTranslations || !pRotations) return false;
      WriteTranslation(matrix, pTranslations + 3 * k);
      WriteRotation(matrix, pRotations + kRotationEntries * k);
      return true;
    default:
      return false;  // 5 moves only when a clip starts
  }
}

bool CAnimTrack::LoadTransform(float* matrix, int n) const {
  if (!matrix || n < 0 || n >= nKeys) return false;
  const std::size_t k = static_cast<std::size_t>(n);
  switch (nFormat) {
    case 1:
      if (!pTranslations) return false;
      // Format 1 holds no rotations, so the 3x3 is reset here; UpdateTransform would leave the
      // previous one standing.
      WriteIdentity3(matrix);
      WriteTranslation(matrix, pTranslations + 3 * k);
      return true;
    case 5:
      if (!pTranslations) return false;
      WriteTranslation(matrix, pTranslations);
      return true;
    default:
      return UpdateTransform(matrix, n);
  }
}
