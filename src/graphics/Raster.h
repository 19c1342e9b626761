// Raster.h: the software rasteriser and the render globals every drawer reads: the current render
// target, polygon classification and lighting, the edge walk and span fill into the 8-bit frame
// buffer, the draw-list sort, and the 2D fill and line the sprite HUD draws with.
#pragma once

#include <cstdint>

#include "core/Vector.h"
#include "core/ViewportRecord.h"
#include "graphics/ModelRecords.h"

class Camera;
class CModComp;
class CViewTransform;

// The current render target: a copy of the last record set, and its view (lens and clip values).
extern ViewportRecord RenderTarget;
extern CViewTransform* pRenderView;
// The camera whose viewport is the current target; null after the render engine is reset.
extern Camera* pRenderCamera;
// The current light brought into the space of the component being drawn (CModComp::Draw sets it).
extern Vec3 ComponentLight;

void BuildViewport(ViewportRecord* out, std::uint8_t* buffer, int bufferWidth, int bufferHeight, int pitch,
                   int viewWidth, int viewHeight, int offsetX, int offsetY);
// Makes the record the current target: its view's clip values (one larger on the Direct3D path), and
// the frame buffer and pitch when the record has them.
void SetRenderTarget(const ViewportRecord& record);

// 0 not drawn, 1 front (or waiting for the near clip), -1 a back face that has a back-face material.
int ClassifyPolygon(const CPolygon& polygon, const float* vertices, bool hasBackFace, std::uint8_t* outcode);
// 1 (full, i untouched) without a normal; else i = (light . normal) x diffuse + ambient + emittance
// and 0 for i <= 0, 1 for i >= 1, 2 between.
int LightPolygon(float* intensity, const CMaterial& material, const Vec3* normal);
// The colour of a lit face: the palette index in all four bytes in 8-bit mode, 0xAARRGGBB on Direct3D.
std::uint32_t ShadeColour(const CMaterial& material, int kind, float intensity);

// materials[0] the polygon's material, materials[1] its back-face material (or null).
void DrawPolygonSoft(const CModComp* instance, int back, const CPolygon& polygon, const CMaterial* const materials[2],
                     const std::uint32_t* cachedColour, const float* vertices, const Vec3* normal,
                     std::uint8_t outcode);

// Ascending heap sort of the database's sort index, slots 1..n, by depth key.
void SortPolyDrawList(int n);

// The edge walk's running state: rows from nTop to nBottom, and whether a left and a right edge were seen.
struct EdgeScanState {
  int nTop;
  int nBottom;
  bool bLeft;
  bool bRight;
};
extern EdgeScanState EdgeScan;
// Records one edge into left_stack (running down the screen) or right_stack (running up); rows beyond
// the edge tables are walked but not stored. False for a horizontal edge.
bool ScanEdge(int x0, int y0, int x1, int y1);
// Fills each row from nTop to nBottom between its left and right x (inclusive), clipped to the frame
// buffer; fill carries the palette index in all four bytes.
void FillSpans8(std::uint32_t fill);

// Points are (x, y) pairs in frame-buffer coordinates; both clip to the frame buffer.
void FillPolygon2D(const std::int32_t* points, int count, std::uint32_t colour);
void DrawLine8(int x0, int y0, int x1, int y1, std::uint32_t colour);

// An ascending heap sort of slots 1..n of a 1-based array (slot 0 unused): the renderer's one ordering,
// shared by the polygon draw list and the camera's component draw list. Ties move as the sift leaves them.
template <typename T, typename Key>
void HeapSort1(T* a, int n, Key key) {
  if (n < 2) return;
  int l = n / 2 + 1, ir = n;
  for (;;) {
    T item;
    if (l > 1) {
      item = a[--l];
    } else {
      item = a[ir];
      a[ir] = a[1];
      if (--ir == 1) {
        a[1] = item;
        return;
      }
    }
    int i = l, j = l + l;
    while (j <= ir) {
      if (j < ir && key(a[j]) < key(a[j + 1])) ++j;
      if (key(item) < key(a[j])) {
        a[i] = a[j];
        i = j;
        j += j;
      } else {
        break;
      }
    }
    a[i] = item;
  }
}
