// Raster.cpp: the software rasteriser: classification, flat lighting, clipping, edge walk and span fill.
#include "graphics/Raster.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/ViewTransform.h"
#include "graphics/Clip.h"
#include "graphics/Display.h"
#include "graphics/Lights.h"
#include "graphics/ModComp.h"
#include "graphics/ModelDatabase.h"
#include "graphics/Palette.h"
#include "graphics/Texture.h"

ViewportRecord RenderTarget = {};
CViewTransform* pRenderView = nullptr;
Camera* pRenderCamera = nullptr;
Vec3 ComponentLight = {0.0f, 0.0f, -1.0f};
EdgeScanState EdgeScan = {0, 0, false, false};

namespace {

// Screen coordinates are kept well inside the 16-bit edge tables, so no walk runs away on a wild point.
constexpr int kCoordLimit = 16383;

ClipBuffer PolygonBuffer;  // the rasteriser's polygon

int ClampCoord(long long v) {
  if (v < -kCoordLimit) return -kCoordLimit;
  if (v > kCoordLimit) return kCoordLimit;
  return static_cast<int>(v);
}

// Nearest integer, ties to even; false for a value that is not a number.
bool RoundCoord(float v, int* out) {
  if (std::isnan(v)) return false;
  if (v < -kCoordLimit) v = -kCoordLimit;
  if (v > kCoordLimit) v = kCoordLimit;
  *out = static_cast<int>(std::nearbyint(v));
  return true;
}

int EdgeRows() { return left_stack && right_stack ? nEdgeStackRows : 0; }

// The screen-space cross product of the first three vertices after the divide; > 0 faces the viewer.
float FaceSign(const float* v0, const float* v1, const float* v2) {
  const float x0 = v0[0] / v0[3], y0 = v0[1] / v0[3];
  const float x1 = v1[0] / v1[3], y1 = v1[1] / v1[3];
  const float x2 = v2[0] / v2[3], y2 = v2[1] / v2[3];
  return (y1 - y0) * (x2 - x0) - (y2 - y0) * (x1 - x0);
}

std::uint32_t Replicate(std::uint32_t colour) { return (colour & 0xFFu) * 0x01010101u; }

// The texture-drawing library draws textured polygons of the software path; without it they are not drawn.
int DrawTexturedPolygon(void* textureMap, ClipBuffer& buffer) {
  (void)textureMap;
  (void)buffer;
  return 0;
}

void FillRow(std::uint8_t* p, int n, std::uint32_t fill) {
  const std::uint8_t b = static_cast<std::uint8_t>(fill);
  if (n <= 8) {
    while (n-- > 0) *p++ = b;
    return;
  }
  while (reinterpret_cast<std::uintptr_t>(p) & 3) {
    *p++ = b;
    --n;
  }
  if (!bFlipPages) {
    // A system-memory back buffer: touch each half of the block before writing it whole.
    while (n >= 64) {
      const volatile std::uint8_t* touch = p;
      static_cast<void>(touch[0]);
      static_cast<void>(touch[32]);
      for (int k = 0; k < 64; k += 4) std::memcpy(p + k, &fill, 4);
      p += 64;
      n -= 64;
    }
  }
  while (n >= 4) {
    std::memcpy(p, &fill, 4);
    p += 4;
    n -= 4;
  }
  while (n-- > 0) *p++ = b;
}

}  // namespace

void BuildViewport(ViewportRecord* out, std::uint8_t* buffer, int bufferWidth, int bufferHeight, int pitch,
                   int viewWidth, int viewHeight, int offsetX, int offsetY) {
  if (!out) return;
  out->rcView = RECT{0, 0, viewWidth, viewHeight};
  out->pBuffer = buffer;
  out->pView = nullptr;
  out->nViewWidth = viewWidth;
  out->nViewHeight = viewHeight;
  out->nBufferWidth = bufferWidth;
  out->nBufferHeight = bufferHeight;
  out->nPitch = pitch;
  out->nBufferSize = pitch * bufferHeight;
  out->fRight = static_cast<float>(viewWidth - 1);
  out->fBottom = static_cast<float>(viewHeight - 1);
  out->nOffsetX = offsetX;
  out->nOffsetY = offsetY;
}

void SetRenderTarget(const ViewportRecord& record) {
  RenderTarget = record;
  pRenderView = record.pView;
  if (pRenderView) {
    std::memcpy(ClipValues, pRenderView->aClipBox, sizeof ClipValues);
  } else {
    const float box[6] = {0.0f, record.fRight, 0.0f, record.fBottom, 0.0f, 0.0f};
    std::memcpy(ClipValues, box, sizeof ClipValues);
  }
  if (bDirect3D) {
    ClipValues[1] += 1.0f;
    ClipValues[3] += 1.0f;
  }
  // On the DirectDraw paths the lock sets both again for every frame. ViewWidth and ViewHeight stay the
  // display's (they are the size the frame buffer was made for); drawing reads the view size from the target.
  if (record.pBuffer) FrameBuffer = record.pBuffer;
  if (record.nPitch > 0) FrameBufferPitch = record.nPitch;
}

int ClassifyPolygon(const CPolygon& polygon, const float* vertices, bool hasBackFace, std::uint8_t* outcode) {
  std::uint8_t code = kClipAllOut;
  int result = 0;
  if (polygon.nVertices >= 3 && polygon.nVertices <= kMaxPolygonVertices) {
    code = ClassifyPolygonOutcodes(polygon, vertices);
    if (code == kClipAllOut) {
      result = 0;
    } else if (code & kClipNear) {
      result = 1;  // faced after the near cut
    } else {
      const float s = FaceSign(vertices + 4 * polygon.aIndex[0], vertices + 4 * polygon.aIndex[1],
                               vertices + 4 * polygon.aIndex[2]);
      result = s > 0.0f ? 1 : (hasBackFace ? -1 : 0);
    }
  }
  if (outcode) *outcode = code;
  return result;
}

int LightPolygon(float* intensity, const CMaterial& material, const Vec3* normal) {
  if (!normal) return 1;
  const Vec3& n = *normal;
  const Vec3& l = ComponentLight;
  const float i = (l.x * n.x + l.y * n.y + l.z * n.z) * material.fDiffuse + material.fAmbient + material.fEmittance;
  if (intensity) *intensity = i;
  if (i <= 0.0f) return 0;
  if (i >= 1.0f) return 1;
  return 2;
}

std::uint32_t ShadeColour(const CMaterial& material, int kind, float intensity) {
  const std::uint32_t colour = static_cast<std::uint32_t>(material.nColour);
  if (!bDirect3D) {
    const int c = static_cast<int>(colour & 0xFF);
    if (pGPalette && c >= pGPalette->nShadedFirst && c <= pGPalette->nShadedLast)
      return Replicate(pGPalette->ShadeIndex(kind, intensity, c));
    return colour;
  }
  switch (kind) {
    case 1: return colour;
    case 2: {
      std::uint32_t out = 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8) {
        const float byte = static_cast<float>((colour >> shift) & 0xFF) * intensity;
        out |= (static_cast<std::uint32_t>(byte) & 0xFFu) << shift;
      }
      return out;
    }
    default: return 0xFF000000u;
  }
}

void DrawPolygonSoft(const CModComp* instance, int back, const CPolygon& polygon, const CMaterial* const materials[2],
                     const std::uint32_t* cachedColour, const float* vertices, const Vec3* normal,
                     std::uint8_t outcode) {
  const int n = polygon.nVertices;
  if (n < 3 || n > kMaxPolygonVertices || !materials || !materials[0] || !vertices) return;
  const CMaterial& material = *materials[0];

  // 1. The clip buffer, with texture coordinates when the polygon is drawn textured.
  ClipBuffer& clip = PolygonBuffer;
  clip.nCount = n;
  clip.nMask = kClipMaskXYZW;
  const CModelComponent* component = instance ? instance->pComponent : nullptr;
  const bool textured = bTextureMapping && material.pTexture && polygon.HasUv() && component;
  void* textureMap = textured ? material.pTexture->pTexture : nullptr;
  if (textured) clip.nMask |= kClipMaskUV;
  for (int i = 0; i < n; ++i) {
    ClipVertex& v = clip.aVertices[i];
    std::memcpy(v.f, vertices + 4 * polygon.aIndex[i], 4 * sizeof(float));
    v.f[4] = v.f[5] = v.f[6] = 0.0f;
    v.u() = v.v() = 0.0f;
    if (textured) {
      const int t = polygon.aUvIndex[i];
      if (t >= 0 && t < static_cast<int>(component->aUv.size())) {
        v.u() = component->aUv[t].x;
        v.v() = component->aUv[t].y;
      }
    }
  }

  // 2-3. Clip; a polygon that crossed the near plane is faced only now.
  if (outcode != 0 && ClipPolygon(outcode, clip)) return;
  if (clip.nCount < 3) return;
  if (outcode & kClipNear) {
    if (FaceSign(clip.aVertices[0].f, clip.aVertices[1].f, clip.aVertices[2].f) > 0.0f) {
      back = 0;
    } else {
      if (!materials[1]) return;
      back = 1;
    }
  }
  if (back && !materials[1]) return;

  // 4. Textured front faces belong to the texture-drawing library.
  if (!back && textureMap) {
    DrawTexturedPolygon(textureMap, clip);
    return;
  }

  // 5. Colour.
  std::uint32_t colour;
  if (back) {
    Vec3 reversed = normal ? Vec3{-normal->x, -normal->y, -normal->z} : Vec3{0.0f, 0.0f, 0.0f};
    float i = 0.0f;
    const int kind = LightPolygon(&i, *materials[1], normal ? &reversed : nullptr);
    colour = ShadeColour(*materials[1], kind, i);
  } else if (cachedColour) {
    colour = *cachedColour;
  } else {
    float i = 0.0f;
    const int kind = LightPolygon(&i, material, normal);
    colour = ShadeColour(material, kind, i);
  }

  // 6. Project, round and walk the edges; back faces in reverse so that both wind the same way.
  const int count = clip.nCount;
  int px[kClipVertices], py[kClipVertices];
  for (int k = 0; k < count; ++k) {
    const ClipVertex& v = clip.aVertices[k];
    int x, y;
    if (!RoundCoord(v.f[0] / v.f[3], &x) || !RoundCoord(v.f[1] / v.f[3], &y)) return;
    px[k] = x + RenderTarget.nOffsetX;
    py[k] = y + RenderTarget.nOffsetY;
  }
  EdgeScan = {RenderTarget.nOffsetY + RenderTarget.nViewHeight - 1, RenderTarget.nOffsetY, false, false};
  for (int e = 0; e < count; ++e) {
    const int a = back ? count - 1 - e : e;
    const int b = back ? (a == 0 ? count - 1 : a - 1) : (a + 1 == count ? 0 : a + 1);
    ScanEdge(px[a], py[a], px[b], py[b]);
  }
  // 7. Fill.
  if (EdgeScan.bLeft && EdgeScan.bRight) FillSpans8(colour);
}

void SortPolyDrawList(int n) {
  if (!pModelDatabase || n > pModelDatabase->nMaxPolygons) return;
  HeapSort1(pModelDatabase->SortIndex(), n, [](const PolyDrawItem* item) { return item->fDepth; });
}

bool ScanEdge(int x0, int y0, int x1, int y1) {
  x0 = ClampCoord(x0);
  y0 = ClampCoord(y0);
  x1 = ClampCoord(x1);
  y1 = ClampCoord(y1);
  if (y1 == y0) return false;
  std::uint16_t* table;
  int xs, ys, xe, ye;
  if (y1 > y0) {  // runs down the screen: a left edge
    table = left_stack;
    xs = x0, ys = y0, xe = x1, ye = y1;
    if (ye > EdgeScan.nBottom) EdgeScan.nBottom = ye;
    if (ys < EdgeScan.nTop) EdgeScan.nTop = ys;
    EdgeScan.bLeft = true;
  } else {  // runs up: a right edge, walked from its upper end
    table = right_stack;
    xs = x1, ys = y1, xe = x0, ye = y0;
    if (y1 > EdgeScan.nBottom) EdgeScan.nBottom = y1;
    if (y1 < EdgeScan.nTop) EdgeScan.nTop = y1;
    EdgeScan.bRight = true;
  }
  const int rows = EdgeRows();
  auto put = [&](int row, int x) {
    if (row >= 0 && row < rows) table[row] = static_cast<std::uint16_t>(static_cast<std::int16_t>(x));
  };
  const int dx = std::abs(xe - xs), dy = ye - ys;
  const int sx = xe >= xs ? 1 : -1;
  int x = xs, y = ys;
  put(y, x);
  if (dy >= dx) {
    int e = 2 * dx - dy;
    for (int i = 0; i < dy; ++i) {
      if (e > 0) {
        e += 2 * dx - 2 * dy;
        x += sx;
      } else {
        e += 2 * dx;
      }
      put(++y, x);
    }
  } else {
    int e = 2 * dy - dx;
    bool stayed = false;
    for (int i = 0; i < dx; ++i) {
      if (e > 0) {
        e += 2 * dy - 2 * dx;
        if (sx < 0) put(y, x);  // the row being left keeps the x before the step
        x += sx;
        put(++y, x);
        stayed = false;
      } else {
        e += 2 * dy;
        x += sx;
        stayed = true;
      }
    }
    if (stayed) put(y, x);
  }
  return true;
}

void FillSpans8(std::uint32_t fill) {
  if (!FrameBuffer) return;
  fill = Replicate(fill);
  int rows = EdgeRows();
  if (rows > FrameBufferHeight) rows = FrameBufferHeight;
  const int first = EdgeScan.nTop < 0 ? 0 : EdgeScan.nTop;
  const int last = EdgeScan.nBottom < rows ? EdgeScan.nBottom : rows - 1;
  const int right = FrameBufferWidth - 1;
  for (int row = first; row <= last; ++row) {
    int l = static_cast<std::int16_t>(left_stack[row]);
    int r = static_cast<std::int16_t>(right_stack[row]);
    if (r < l) continue;
    if (l < 0) l = 0;
    if (r > right) r = right;
    if (l > r) continue;
    FillRow(FrameBuffer + static_cast<std::ptrdiff_t>(row) * FrameBufferPitch + l, r - l + 1, fill);
  }
}

void FillPolygon2D(const std::int32_t* points, int count, std::uint32_t colour) {
  if (!points || count < 2) return;
  const int rows = EdgeRows();
  // Rows that no edge of this polygon reaches stay empty, whatever an earlier polygon left there.
  for (int row = 0; row < rows; ++row) {
    left_stack[row] = static_cast<std::uint16_t>(kCoordLimit);
    right_stack[row] = static_cast<std::uint16_t>(static_cast<std::int16_t>(-kCoordLimit));
  }
  // An empty range to start from, so that a polygon wholly above or below the buffer fills nothing.
  EdgeScan = {kCoordLimit, -kCoordLimit, false, false};
  auto at = [&](int k, int c) { return ClampCoord(points[2 * k + c]); };
  ScanEdge(at(count - 1, 0), at(count - 1, 1), at(0, 0), at(0, 1));
  for (int k = 0; k + 1 < count; ++k) ScanEdge(at(k, 0), at(k, 1), at(k + 1, 0), at(k + 1, 1));
  if (EdgeScan.bLeft && EdgeScan.bRight) FillSpans8(Replicate(colour));
  EdgeScan = {FrameBufferHeight - 1, 0, false, false};
}

void DrawLine8(int x0, int y0, int x1, int y1, std::uint32_t colour) {
  if (!FrameBuffer || FrameBufferWidth <= 0 || FrameBufferHeight <= 0) return;
  const std::uint8_t index = static_cast<std::uint8_t>(colour);
  const long long dx = static_cast<long long>(x1) - x0, dy = static_cast<long long>(y1) - y0;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const long long major = xMajor ? std::llabs(dx) : std::llabs(dy);
  const long long minor = xMajor ? std::llabs(dy) : std::llabs(dx);
  const long long m0 = xMajor ? x0 : y0, n0 = xMajor ? y0 : x0;
  const long long sm = (xMajor ? dx : dy) < 0 ? -1 : 1, sn = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const long long sizeM = xMajor ? FrameBufferWidth : FrameBufferHeight;
  const long long sizeN = xMajor ? FrameBufferHeight : FrameBufferWidth;

  // Only the steps whose major coordinate lies inside the buffer: k with 0 <= m0 + sm k < sizeM.
  long long kLo = 0, kHi = major;
  if (sm > 0) {
    if (m0 < 0) kLo = -m0;
    if (m0 + major > sizeM - 1) kHi = sizeM - 1 - m0;
  } else {
    if (m0 > sizeM - 1) kLo = m0 - (sizeM - 1);
    if (m0 - major < 0) kHi = m0;
  }
  if (kLo > kHi) return;
  // Where the walk stands after kLo steps: e = 2 minor (k + 1) - major - 2 major offset.
  long long offset = major == 0 ? 0 : (2 * minor * kLo + major - 1) / (2 * major);
  long long e = 2 * minor * (kLo + 1) - major - 2 * major * offset;
  for (long long k = kLo; k <= kHi; ++k) {
    const long long m = m0 + sm * k, nn = n0 + sn * offset;
    if (nn >= 0 && nn < sizeN) {
      const long long x = xMajor ? m : nn, y = xMajor ? nn : m;
      FrameBuffer[y * FrameBufferPitch + x] = index;
    }
    if (e > 0) {
      ++offset;
      e += 2 * minor - 2 * major;
    } else {
      e += 2 * minor;
    }
  }
}
