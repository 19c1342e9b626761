// PhysicsTuning.h: the physics tuning values of the controls file, edited by the Configure Physics
// dialog and read by the skating and following steps of the motion record.
#pragma once

#include <cstdint>

#include "core/Vector.h"

struct PhysicsTuningValues {
  float ForceIncrement = 1.0f;
  float MaxAcceleration = 1.0f;
  float MaxSpeed = 1.0f;  // multiplies the glide's top speed; a plan action sets it too
  float ForceRelaxation = 1.0f;
  std::int32_t ImpactView = 0;
  float Bandwidth = 1.0f;
  float NetStiffness = 1.0f;
  float StopForceFactor = 1.0f;
  float SpeedBurstFactor = 1.0f;
  float ViewSteepness = 2.0f;
  std::uint8_t EnergyOn = 1;  // not in the file
};

// Program-wide; the defaults until a controls file is read.
extern PhysicsTuningValues PhysicsTuning;

// The camera offset presets of the camera primitives: 0-3 come from the controls file, 4 only from
// the primitives themselves. All zero until set.
constexpr int kCameraPresetCount = 5;
constexpr int kCameraPresetsInFile = 4;
extern Vec3 CameraPresets[kCameraPresetCount];
