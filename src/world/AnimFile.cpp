// AnimFile.cpp: reading an animation (.qma) file after its database header: the animation header, then
// one track per model component with its keys, rotations packed into 16-bit entries.
#include <cmath>
#include <cstring>
#include <memory>

#include "core/BufFile.h"
#include "core/GameApp.h"
#include "core/LittleEndian.h"
#include "core/Transform.h"
#include "world/Animation.h"

namespace {

constexpr int kAnimHeaderSize = 14;
constexpr int kTrackHeaderSize = 18;
constexpr float kDegreesToRadians = 0.017453292f;

// The key-data bytes a format needs for keys key frames; 0 for the formats that read nothing.
long NeededKeyBytes(std::int32_t format, int keys) {
  switch (format) {
    case 1:
    case 6:
      return 12L * keys;
    case 2:
    case 4:
      return 12L + 12L * keys;
    case 3:
      return 24L * keys;
    case 5:
      return 12L;
    default:
      return 0;
  }
}

float* CopyFloats(const std::uint8_t* data, int count) {
  auto* out = new float[static_cast<std::size_t>(count)];
  for (int i = 0; i < count; ++i) out[i] = ReadLeF32(data + 4 * i);
  return out;
}

// Euler triples (degrees, in the order of the axis letters) into packed 3x3 rotations: the third angle's
// rotation is applied first, then the second's, then the first's.
std::uint16_t* PackEulerKeys(const std::uint8_t* data, int keys, const char (&axes)[3]) {
  auto* out = new std::uint16_t[static_cast<std::size_t>(keys) * CAnimTrack::kRotationEntries];
  CTransform scratch;
  for (int k = 0; k < keys; ++k) {
    scratch.Reset();
    for (int a = 2; a >= 0; --a) {
      const float angle = ReadLeF32(data + 12 * k + 4 * a) * kDegreesToRadians;
      const float c = std::cos(angle), s = std::sin(angle);
      switch (axes[a]) {
        case 'x':
          scratch.aXAngle[0] = c, scratch.aXAngle[1] = s;
          scratch.RotateX();
          break;
        case 'y':
          scratch.aYAngle[0] = c, scratch.aYAngle[1] = s;
          scratch.RotateY();
          break;
        case 'z':
          scratch.aZAngle[0] = c, scratch.aZAngle[1] = s;
          scratch.RotateZ();
          break;
        default:
          break;
      }
    }
    std::uint16_t* entry = out + static_cast<std::size_t>(k) * CAnimTrack::kRotationEntries;
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 3; ++column) *entry++ = PackRotationEntry(scratch.At(row, column));
  }
  return out;
}

}  // namespace

std::uint16_t PackRotationEntry(float v) {
  if (std::fabs(v) < 0.00005f) v = 0.0f;
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  if ((bits & 0xFFFu) > 2048u) bits += 4096u;  // exactly half rounds down
  auto packed = static_cast<std::uint16_t>((bits >> 12) & 0x7FFFu);
  if (v < 0.0f) packed = static_cast<std::uint16_t>(packed | 0x8000u);
  return packed;
}

CAnimTrack::~CAnimTrack() {
  delete[] pRotations;
  delete[] pTranslations;
}

bool CAnimTrack::Read(CBufFile& file, int keys) {
  delete[] pRotations;
  delete[] pTranslations;
  pRotations = nullptr;
  pTranslations = nullptr;

  std::uint8_t header[kTrackHeaderSize];
  if (file.ReadFully(header, kTrackHeaderSize) != kTrackHeaderSize) return false;
  nPartWord = ReadLe16(header);
  nSecondWord = ReadLe16(header + 2);
  const std::int16_t size = ReadLe16(header + 4);
  const char axes[3] = {static_cast<char>(header[6]), static_cast<char>(header[7]), static_cast<char>(header[8])};
  nFormat = ReadLe32(header + 14);
  nKeys = static_cast<std::int16_t>(keys);
  // A key count the file does not back would read keys past the data.
  if (keys < 1 || size < 0 || size < NeededKeyBytes(nFormat, keys)) return false;

  std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[size > 0 ? size : 1]);
  if (file.ReadFully(data.get(), size) != size) return false;

  switch (nFormat) {
    case 1:
    case 6:  // the room 6 would reserve for 8-byte keys is never filled nor read: none is made
      pTranslations = CopyFloats(data.get(), 3 * keys);
      break;
    case 2:
    case 4:
      pTranslations = CopyFloats(data.get(), 3);
      pRotations = PackEulerKeys(data.get() + 12, keys, axes);
      break;
    case 3:
      pTranslations = CopyFloats(data.get(), 3 * keys);
      pRotations = PackEulerKeys(data.get() + 12L * keys, keys, axes);
      break;
    case 5:
      pTranslations = CopyFloats(data.get(), 3);
      break;
    case 7:
      ReportError(&GameApp, "ANIM SETUP ERROR: ONE_TRAN_3x3 format not yet support!");
      return false;
    case 8:
      ReportError(&GameApp, "ANIM SETUP ERROR: ALL_TRAN_3x3 format not yet support!");
      return false;
    default:
      break;  // nothing is kept
  }
  return true;
}

CAnimation::~CAnimation() { Clear(); }

void CAnimation::Clear() {
  delete[] pTracks;
  pTracks = nullptr;
  delete[] pName;
  pName = nullptr;
  nTracks = 0;
  nKeys = 0;
  nHeaderWord = 0;
  fHeaderValue = 0.0f;
  nHeaderWord2 = 0;
  nLastFrame = 0;
}

bool CAnimation::Read(CBufFile& file, const char* name) {
  Clear();
  if (!name) name = "";
  const std::size_t length = std::strlen(name);
  pName = new char[length + 1];
  std::memcpy(pName, name, length + 1);

  std::uint8_t header[kAnimHeaderSize];
  if (file.ReadFully(header, kAnimHeaderSize) != kAnimHeaderSize) {
    ReportError(&GameApp, "Error reading AnimHeader %s!", name);
    return false;
  }
  const std::int16_t tracks = ReadLe16(header);
  nKeys = ReadLe16(header + 2);
  nHeaderWord = ReadLe16(header + 4);
  fHeaderValue = ReadLeF32(header + 6);
  nHeaderWord2 = ReadLe16(header + 10);
  nLastFrame = ReadLe16(header + 12);
  // Segments play frames up to the last frame as key indices, and track i drives component i.
  if (tracks < 0 || tracks > kMaxTracks || nKeys < 1 || nLastFrame < 0 || nLastFrame > nKeys - 1) {
    ReportError(&GameApp, "Error loading animation %s!", name);
    return false;
  }

  pTracks = new CAnimTrack[static_cast<std::size_t>(tracks)];
  nTracks = tracks;
  for (int i = 0; i < tracks; ++i) {
    if (!pTracks[i].Read(file, nKeys)) {
      ReportError(&GameApp, "Error loading animation %s!", name);
      return false;
    }
  }
  return true;
}
