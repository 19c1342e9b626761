// Clip.h: view-volume clipping in homogeneous view coordinates: outcodes of polygons and spheres, and
// the polygon clipper the rasteriser and the Direct3D drawer share.
#pragma once

#include <cstdint>

#include "graphics/ModelRecords.h"

// Outcode bits, one per plane of the view volume; 255 means wholly outside one plane.
enum : std::uint8_t {
  kClipLeft = 1,
  kClipRight = 2,
  kClipTop = 4,
  kClipBottom = 8,
  kClipNear = 16,
  kClipFar = 32,
  kClipAllOut = 255,
};

// Which floats of a clip vertex an edge cut interpolates: x, y, z, w; u and v as well when textured.
constexpr std::int32_t kClipMaskXYZW = 15;
constexpr std::int32_t kClipMaskUV = 384;

// Each of the five clipping planes adds at most one vertex to a convex polygon (the far plane never
// cuts), so the largest polygon a model may hold fits with every plane cut.
constexpr int kClipPlanesCut = 5;
constexpr int kClipVertices = kMaxPolygonVertices + kClipPlanesCut;

// x, y, z, w, three floats the software path does not use, u, v: 36 bytes.
struct ClipVertex {
  float f[9];

  float& x() { return f[0]; }
  float& y() { return f[1]; }
  float& z() { return f[2]; }
  float& w() { return f[3]; }
  float& u() { return f[7]; }
  float& v() { return f[8]; }
};
static_assert(sizeof(ClipVertex) == 36);

struct ClipBuffer {
  std::int32_t nCount = 0;
  std::int32_t nMask = kClipMaskXYZW;
  std::int32_t nUnused = 0;
  ClipVertex aVertices[kClipVertices];
};

// xmin, xmax, ymin, ymax, zmin and the far distance of the current render target (set with the target).
extern float ClipValues[6];

// Outcode bits of one homogeneous vertex (x, y, z, w). "< 0" tests the sign, so -0.0 is inside.
std::uint8_t ClassifyVertex(const float* v);
// Over the polygon's vertices in the transformed vertex buffer (four floats a vertex): 0 when none is
// outside, 255 when every vertex is outside one plane, else the OR of the planes some vertex is outside.
std::uint8_t ClassifyPolygonOutcodes(const CPolygon& polygon, const float* vertices);
// 2 when the sphere is outside none of the planes (half its radius, scaled to the view, on the sides), 0 otherwise.
int ClassifySphere(float x, float y, float z, float w, float radius);

// Clips in against the plane a v[axis] - b w <= 0 into out. False (out emptied) when the result would
// not fit in the buffer, which only a malformed polygon can cause.
bool ClipPolygonPlane(const ClipBuffer& in, ClipBuffer& out, int axis, double a, double b);
// Clips the buffer against the planes of the outcode, in bit order; 1 when nothing is left (count 0), else 0.
std::uint8_t ClipPolygon(std::uint8_t outcode, ClipBuffer& buffer);
// Finds the planes itself: 2 when no vertex is outside any (buffer untouched), 0 when nothing is left
// (count 0), 1 after clipping.
std::uint8_t ClipPolygonAll(ClipBuffer& buffer);
