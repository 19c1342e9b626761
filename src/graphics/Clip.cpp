// Clip.cpp: view-volume clipping in homogeneous view coordinates.
#include "graphics/Clip.h"

#include <array>
#include <cstring>
#include <utility>

// Tests vertices, polygons and spheres against a six-plane view volume in homogeneous coordinates
// and cuts convex polygons down to the part inside. The limits are read from ClipValues at each
// call, so that array must be set first. ClipPolygon takes a ready outcode as its plane mask,
// while ClipPolygonAll builds the mask from the vertices. Both then run ClipThrough, which passes
// the polygon plane by plane between the caller's buffer and a file-wide spare, so two calls of
// the same entry must not overlap.
float ClipValues[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};

namespace {

// A vertex is kept when a * v[axis] - b * w <= 0. Lower limits fit this form by negation: x >=
// xmin * w becomes -x + xmin * w <= 0.
struct Plane {
  std::uint8_t bit;
  int axis;
  double a;
  double b;
};

// In bit order; the far plane keeps everything (a polygon crossing it is drawn whole).
std::array<Plane, 6> Planes() {
  return {{
      {kClipLeft, 0, -1.0, -ClipValues[0]},
      {kClipRight, 0, 1.0, ClipValues[1]},
      {kClipTop, 1, -1.0, -ClipValues[2]},
      {kClipBottom, 1, 1.0, ClipValues[3]},
      {kClipNear, 2, -1.0, -ClipValues[4]},
      {kClipFar, 2, 0.0, 0.0},
  }};
}

void CopyBuffer(const ClipBuffer& from, ClipBuffer& to) {
  to.nCount = from.nCount;
  to.nMask = from.nMask;
  std::memcpy(to.aVertices, from.aVertices, sizeof(ClipVertex) * static_cast<std::size_t>(from.nCount));
}

// Clips the buffer against the planes whose bits are in mask, in bit order, with work as the other
// buffer; false (count 0) when nothing is left.
bool ClipThrough(std::uint8_t mask, ClipBuffer& buffer, ClipBuffer& work) {
  ClipBuffer* from = &buffer;
  ClipBuffer* to = &work;
  for (const Plane& plane : Planes()) {
    if (!(mask & plane.bit)) continue;
    // The result can be ignored, because an overflow also leaves a count of 0.
    ClipPolygonPlane(*from, *to, plane.axis, plane.a, plane.b);
    if (to->nCount == 0) {
      buffer.nCount = 0;
      return false;
    }
    std::swap(from, to);
  }
  // An odd number of passes ends in work: mask 1 needs the copy, mask 5 (left and top) is already
  // back in buffer.
  if (from != &buffer) CopyBuffer(*from, buffer);
  return true;
}

ClipBuffer ClipWork;     // ClipPolygon's other buffer
ClipBuffer ClipAllWork;  // ClipPolygonAll's

}  // namespace

// Limits are scaled by w instead of dividing x and y: with an x limit of 2 and w = 3, x = 7 is
// beyond 6 and sets kClipRight. A z equal to w already counts as far.
std::uint8_t ClassifyVertex(const float* v) {
  const float x = v[0], y = v[1], z = v[2], w = v[3];
  std::uint8_t code = 0;
  if (x < 0.0f) code |= kClipLeft;
  if (x > ClipValues[1] * w) code |= kClipRight;
  if (y < 0.0f) code |= kClipTop;
  if (y > ClipValues[3] * w) code |= kClipBottom;
  if (z < 0.0f) code |= kClipNear;
  if (z >= w) code |= kClipFar;
  return code;
}

std::uint8_t ClassifyPolygonOutcodes(const CPolygon& polygon, const float* vertices) {
  std::uint8_t any = 0, all = 0xFF;
  for (int i = 0; i < polygon.nVertices; ++i) {
    const std::uint8_t code = ClassifyVertex(vertices + 4 * polygon.aIndex[i]);
    any |= code;
    all &= code;
  }
  // all holds the planes that every vertex is outside of: codes 1, 5, 1 leave 1 and give 255,
  // while 1, 2, 0 leave 0 and give 3. Without the count test an empty polygon would keep 0xFF and
  // be rejected.
  if (polygon.nVertices > 0 && all != 0) return kClipAllOut;
  return any;
}

int ClassifySphere(float x, float y, float z, float w, float radius) {
  const float xmax = ClipValues[1], ymax = ClipValues[3];
  const float hx = xmax * radius * 0.5f, hy = ymax * radius * 0.5f;
  if (x + hx < 0.0f || x - hx > xmax * w) return 0;
  if (y + hy < 0.0f || y - hy > ymax * w) return 0;
  if (z + radius < 0.0f || z - radius >= w) return 0;
  return 2;
}

bool ClipPolygonPlane(const ClipBuffer& in, ClipBuffer& out, int axis, double a, double b) {
  out.nCount = 0;
  out.nMask = in.nMask;
  const int n = in.nCount;
  if (n <= 0) return true;
  auto distance = [&](const ClipVertex& v) { return a * v.f[axis] - b * v.f[3]; };
  // A full buffer empties the result rather than writing past it.
  auto append = [&]() -> ClipVertex* {
    if (out.nCount >= kClipVertices) return nullptr;
    return &out.aVertices[out.nCount++];
  };
  // Starting from the last vertex makes the closing edge the first one cut.
  const ClipVertex* p = &in.aVertices[n - 1];
  double dp = distance(*p);
  for (int i = 0; i < n; ++i) {
    const ClipVertex* c = &in.aVertices[i];
    const double dc = distance(*c);
    const bool pIn = dp <= 0.0, cIn = dc <= 0.0;
    if (pIn != cIn) {
      ClipVertex* v = append();
      if (!v) {
        out.nCount = 0;
        return false;
      }
      // The ends lie on different sides, so the divisor is not 0; dp = -1 and dc = 3 give t =
      // 0.25.
      const double t = dp / (dp - dc);
      for (int k = 0; k < 9; ++k)
        if (in.nMask & (1 << k))
          v->f[k] = static_cast<float>(p->f[k] + (static_cast<double>(c->f[k]) - p->f[k]) * t);
    }
    if (cIn) {
      ClipVertex* v = append();
      if (!v) {
        out.nCount = 0;
        return false;
      }
      *v = *c;
    }
    p = c;
    dp = dc;
  }
  return true;
}

std::uint8_t ClipPolygon(std::uint8_t outcode, ClipBuffer& buffer) {
  return ClipThrough(outcode, buffer, ClipWork) ? 0 : 1;
}

std::uint8_t ClipPolygonAll(ClipBuffer& buffer) {
  const std::array<Plane, 6> planes = Planes();
  int outside[6] = {};
  for (int i = 0; i < buffer.nCount; ++i) {
    const std::uint8_t code = ClassifyVertex(buffer.aVertices[i].f);
    for (int p = 0; p < 6; ++p)
      if (code & planes[p].bit) ++outside[p];
  }
  std::uint8_t mask = 0;
  for (int p = 0; p < 6; ++p) {
    if (outside[p] == buffer.nCount && buffer.nCount > 0) {
      buffer.nCount = 0;
      return 0;
    }
    if (outside[p] != 0) mask |= planes[p].bit;
  }
  // A polygon crossing just the far plane has mask 32: its vertices come back unchanged, with
  // result 1.
  if (!mask) return 2;
  return ClipThrough(mask, buffer, ClipAllWork) ? 1 : 0;
}
