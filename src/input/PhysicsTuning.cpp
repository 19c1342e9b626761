// PhysicsTuning.cpp: the physics tuning values.
#include "input/PhysicsTuning.h"

PhysicsTuningValues PhysicsTuning;
Vec3 CameraPresets[kCameraPresetCount] = {};
