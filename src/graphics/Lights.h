// Lights.h: the light directions the renderer shades with.
#pragma once

#include "core/Vector.h"

// normalise(d sin(elev) cos(azim), d sin(elev) sin(azim), d cos(elev)); a zero result stays zero.
Vec3 SphericalToVector(float azimuth, float distance, float elevation);

// Sets the three default lights, makes light 1 current and keeps its angles in GameApp's light angles.
void InitLightDirections();

extern Vec3 Light;             // the current light direction (a unit vector)
extern Vec3 DefaultLights[3];  // lights 1, 2 and 3
