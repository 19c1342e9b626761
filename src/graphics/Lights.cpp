// Lights.cpp: the default lights and their debug text.
#include "graphics/Lights.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/DebugText.h"
#include "core/GameApp.h"

namespace {
// Turns three fixed pairs of angles into unit light directions and prints the first light's values
// as debug text. InitLightDirections has to run before DefaultLights is used, since the array is
// all zero until then; it also fills the GameApp angles that ShowLightText reads.
constexpr float kDegrees = 0.017453292f;
constexpr float kQuarterTurn = 1.5707964f;
// (azimuth, distance, elevation) of lights 1 to 3: from above, below and straight down.
constexpr float kLightAngles[3][3] = {
    {kQuarterTurn, 1.0f, 303.0f * kDegrees},
    {kQuarterTurn, 1.0f, 54.0f * kDegrees},
    {kQuarterTurn, 1.0f, 180.0f * kDegrees},
};
// Shown by the light text only; the lighting itself never attenuates.
constexpr float kLightDistance = 0.59f;
}  // namespace

Vec3 Light = {0.0f, 0.0f, -1.0f};
Vec3 DefaultLights[3] = {};

Vec3 SphericalToVector(float azimuth, float distance, float elevation) {
  Vec3 v = {distance * std::sin(elevation) * std::cos(azimuth), distance * std::sin(elevation) * std::sin(azimuth),
            distance * std::cos(elevation)};
  Vec3Normalize(v);
  return v;
}

Spherical VectorToSpherical(const Vec3& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return Spherical{std::atan2(v.y, v.x), length, length > 0.0f ? std::acos(v.z / length) : 0.0f};
}

void InitLightDirections() {
  for (int i = 0; i < 3; ++i)
    DefaultLights[i] = SphericalToVector(kLightAngles[i][0], kLightAngles[i][1], kLightAngles[i][2]);
  // Stored as azimuth, distance, elevation, the order ShowLightText indexes.
  for (int i = 0; i < 3; ++i) GameApp.LightAngles[i] = kLightAngles[0][i];
  Light = DefaultLights[0];
}

void ShowLightText() {
  const float d = kLightDistance;
  float attenuation = 1.0f / (0.25f + 0.25f * d + 0.5f * d * d);
  if (attenuation < 0.0f) attenuation = 0.0f;
  char line[kDebugLineChars + 1];
  // snprintf returns the untruncated length, or a negative value on error, so the count is held to
  // what the buffer really contains.
  auto add = [&](int n) { AddDebugText(line, n < 0 ? 0 : std::min(n, kDebugLineChars)); };
  add(std::snprintf(line, sizeof line, "Light: Distance  %0.2f Attenuation %0.2f", d, attenuation));
  // The text counts elevation a quarter turn further on: light 1's 303 degrees become 393, shown
  // as 033.
  const long elevation = std::lround((GameApp.LightAngles[2] + kQuarterTurn) / kDegrees) % 360;
  const long azimuth = std::lround(GameApp.LightAngles[0] / kDegrees) % 360;
  add(std::snprintf(line, sizeof line, "Light: Elevation Angle  %03ld Azimuth Angle  %03ld", elevation, azimuth));
}
