// Lights.cpp: the default lights.
#include "graphics/Lights.h"

#include <cmath>

#include "core/GameApp.h"

namespace {
constexpr float kDegrees = 0.017453292f;
constexpr float kQuarterTurn = 1.5707964f;
// (azimuth, distance, elevation) of lights 1 to 3: from above, below and straight down.
constexpr float kLightAngles[3][3] = {
    {kQuarterTurn, 1.0f, 303.0f * kDegrees},
    {kQuarterTurn, 1.0f, 54.0f * kDegrees},
    {kQuarterTurn, 1.0f, 180.0f * kDegrees},
};
}  // namespace

Vec3 Light = {0.0f, 0.0f, -1.0f};
Vec3 DefaultLights[3] = {};

Vec3 SphericalToVector(float azimuth, float distance, float elevation) {
  Vec3 v = {distance * std::sin(elevation) * std::cos(azimuth), distance * std::sin(elevation) * std::sin(azimuth),
            distance * std::cos(elevation)};
  Vec3Normalize(v);
  return v;
}

void InitLightDirections() {
  for (int i = 0; i < 3; ++i)
    DefaultLights[i] = SphericalToVector(kLightAngles[i][0], kLightAngles[i][1], kLightAngles[i][2]);
  for (int i = 0; i < 3; ++i) GameApp.LightAngles[i] = kLightAngles[0][i];
  Light = DefaultLights[0];
}
