// dromerframe.h: the frame the skater's model and animation files are written in. The generators
// describe the skater with z up and y forward, x to its right, as its poses read best; the files
// hold it with y up, facing -z, which is the frame root motion expects: the root's local y is the
// pelvis height, its local x and z the motion across the ice. The model record's default rotation
// turns the files' frame back into the described one, which the model's orientation (right, forward,
// up in its columns) then turns into the world.
#pragma once

#include <array>

#include "assetlib/ModelWriter.h"

namespace dromerframe {

using assetlib::Vec3;

// The model record's rotation, degrees about x, y and z: the files' y (up) onto z, their -z onto y.
inline const Vec3 kRecordRotation{90, 0, 0};

// A point or direction of the described frame in the files' frame: (x, y, z) -> (x, z, -y). Exact,
// so the files hold the described numbers; 0 - y keeps a zero from turning into -0.
inline Vec3 ToFile(Vec3 p) { return {p.x, p.z, 0.0f - p.y}; }

// The same rotation in the files' frame as a described Euler triple (angles about x, y and z,
// applied z, then y, then x onto the identity): about x stays, about y becomes about -z, about z
// becomes about y. Written with these axis letters, first to third angle.
inline constexpr std::array<char, 3> kEulerAxes{'x', 'z', 'y'};
inline Vec3 EulerToFile(Vec3 degrees) { return {degrees.x, 0.0f - degrees.y, degrees.z}; }

}  // namespace dromerframe
