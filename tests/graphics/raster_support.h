// raster_support.h: a small 8-bit frame buffer with its own edge tables as the render target, the
// palette's default ramps, and pictures of the buffer as rows of characters for golden images.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/ViewTransform.h"
#include "graphics/Clip.h"
#include "graphics/Display.h"
#include "graphics/Lights.h"
#include "graphics/Palette.h"
#include "graphics/Raster.h"

class RasterTest : public ::testing::Test {
 protected:
  // A w x h buffer inside guard bytes (a full guard row above and below, and pitch - w bytes to the
  // right of each row), so that a write outside the picture shows.
  void UseBuffer(int w, int h, int pitch = 0) {
    width_ = w;
    height_ = h;
    pitch_ = pitch ? pitch : w;
    store_.assign(static_cast<std::size_t>(pitch_ * (h + 2)), kGuard);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) store_[static_cast<std::size_t>((y + 1) * pitch_ + x)] = 0;
    left_.assign(static_cast<std::size_t>(h), 0);
    right_.assign(static_cast<std::size_t>(h), 0);
    FrameBuffer = store_.data() + pitch_;
    FrameBufferPitch = pitch_;
    FrameBufferWidth = w;
    FrameBufferHeight = h;
    left_stack = left_.data();
    right_stack = right_.data();
    nEdgeStackRows = h;
    ViewportRecord record;
    BuildViewport(&record, FrameBuffer, w, h, pitch_, w, h, 0, 0);
    SetRenderTarget(record);
  }

  void SetUp() override {
    saved_ = {FrameBuffer, FrameBufferPitch, FrameBufferWidth, FrameBufferHeight, left_stack, right_stack,
              nEdgeStackRows, bFlipPages, bDirect3D, bTextureMapping, pGPalette, Light, ComponentLight,
              RenderTarget, pRenderView, bPowerShading};
    std::copy(ClipValues, ClipValues + 6, savedClip_);
    pGPalette = &palette_;
    bDirect3D = 0;
    bTextureMapping = 0;
    bPowerShading = 0;
    UseBuffer(16, 12);
  }
  void TearDown() override {
    FrameBuffer = saved_.buffer;
    FrameBufferPitch = saved_.pitch;
    FrameBufferWidth = saved_.width;
    FrameBufferHeight = saved_.height;
    left_stack = saved_.left;
    right_stack = saved_.right;
    nEdgeStackRows = saved_.rows;
    bFlipPages = saved_.flip;
    bDirect3D = saved_.d3d;
    bTextureMapping = saved_.textures;
    pGPalette = saved_.palette;
    Light = saved_.light;
    ComponentLight = saved_.componentLight;
    RenderTarget = saved_.target;
    pRenderView = saved_.view;
    bPowerShading = saved_.power;
    std::copy(savedClip_, savedClip_ + 6, ClipValues);
  }

  std::uint8_t Pixel(int x, int y) const { return FrameBuffer[y * pitch_ + x]; }
  void Clear() {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) FrameBuffer[y * pitch_ + x] = 0;
  }
  // True when every byte outside the picture still holds the guard value.
  bool GuardsIntact() const {
    for (int y = -1; y <= height_; ++y)
      for (int x = 0; x < pitch_; ++x) {
        const bool inside = y >= 0 && y < height_ && x < width_;
        if (!inside && store_[static_cast<std::size_t>((y + 1) * pitch_ + x)] != kGuard) return false;
      }
    return true;
  }
  // The picture, one line per row: 0 is '.', other indices by the legend ('?' when it has none).
  std::string Picture(const std::map<int, char>& legend) const {
    std::string out;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const int v = Pixel(x, y);
        auto it = legend.find(v);
        out += v == 0 ? '.' : (it == legend.end() ? '?' : it->second);
      }
      out += '\n';
    }
    return out;
  }
  static std::string Rows(std::initializer_list<const char*> rows) {
    std::string out;
    for (const char* row : rows) (out += row) += '\n';
    return out;
  }

  static constexpr std::uint8_t kGuard = 0xEE;
  CGPalette palette_{CGPalette::NoDefinition{}};
  int width_ = 0, height_ = 0, pitch_ = 0;

 private:
  std::vector<std::uint8_t> store_;
  std::vector<std::uint16_t> left_, right_;
  struct Saved {
    std::uint8_t* buffer;
    int pitch, width, height;
    std::uint16_t *left, *right;
    int rows, flip, d3d;
    std::uint8_t textures;
    CGPalette* palette;
    Vec3 light, componentLight;
    ViewportRecord target;
    CViewTransform* view;
    int power;
  } saved_{};
  float savedClip_[6] = {};
};

// A polygon over the given vertex indices.
inline CPolygon MakePolygon(std::initializer_list<int> indices, int material = 0) {
  CPolygon p;
  p.nVertices = static_cast<std::int16_t>(indices.size());
  p.nMaterial = static_cast<std::uint8_t>(material);
  int k = 0;
  for (int i : indices) p.aIndex[k++] = static_cast<std::int16_t>(i);
  return p;
}

// Homogeneous vertices (x, y, z, w) that land on the screen points given, at w = 1 and mid-depth.
inline std::vector<float> ScreenVertices(std::initializer_list<std::pair<float, float>> points) {
  std::vector<float> v;
  for (auto [x, y] : points) v.insert(v.end(), {x, y, 0.5f, 1.0f});
  return v;
}
