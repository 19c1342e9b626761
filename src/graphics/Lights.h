// Lights.h: the light directions the renderer shades with, and their debug text.
#pragma once

#include "core/Vector.h"

// normalise(d sin(elev) cos(azim), d sin(elev) sin(azim), d cos(elev)); a zero result stays zero.
Vec3 SphericalToVector(float azimuth, float distance, float elevation);
// The inverse: azimuth atan2(y, x), the length, elevation acos(z / length) (0 for a zero vector).
struct Spherical {
  float fAzimuth;
  float fDistance;
  float fElevation;
};
Spherical VectorToSpherical(const Vec3& v);

// Sets the three default lights, makes light 1 current and keeps its angles in GameApp's light angles.
void InitLightDirections();

// The two lines of light-1 text into the debug text ring: the fixed distance and attenuation, then the
// elevation and azimuth in whole degrees.
void ShowLightText();

extern Vec3 Light;             // the current light direction (a unit vector)
extern Vec3 DefaultLights[3];  // lights 1, 2 and 3
