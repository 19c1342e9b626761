// splash.cpp: writes the three splash pictures (SPLASHQD, SPLASHMK, ZKLOGO) as 8-bit 640 x 480 BMPs.
// Usage: splash OUTPUT_FOLDER. Each picture is a shaded arena bowl with a ball and a label, drawn in a
// palette of its own so that the change of palette between pictures shows.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "assetlib/assetlib.h"
#include "assetlib/font5x7.h"

namespace {

using assetlib::Bytes;
using assetlib::Rgb;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Palette layout: 0 black, 1-64 the background ramp, 65-128 the bowl ramp, 129-192 the ball ramp,
// 193-254 the text ramp, 255 white.
constexpr int kBack = 1, kBowl = 65, kBall = 129, kText = 193, kRamp = 64, kTextRamp = 62;

struct Theme {
  const char* name;
  const char* title;
  const char* subtitle;
  Rgb backTop, backBottom;  // the background ramp's ends
  Rgb bowl, ball, text;     // the lit colour of each ramp; each ramp runs from black to it
  double lightX, lightY;    // the light's direction over the ball, screen axes
};

Rgb Mix(Rgb a, Rgb b, double t) {
  auto m = [t](int x, int y) { return static_cast<std::uint8_t>(std::lround(x + (y - x) * t)); };
  return Rgb{m(a.red, b.red), m(a.green, b.green), m(a.blue, b.blue)};
}

std::vector<Rgb> PaletteOf(const Theme& t) {
  std::vector<Rgb> p(256, Rgb{0, 0, 0});
  for (int i = 0; i < kRamp; ++i) {
    double f = i / double(kRamp - 1);
    p[kBack + i] = Mix(t.backTop, t.backBottom, f);
    p[kBowl + i] = Mix(Rgb{0, 0, 0}, t.bowl, f);
    p[kBall + i] = Mix(Rgb{0, 0, 0}, t.ball, f);
  }
  for (int i = 0; i < kTextRamp; ++i) p[kText + i] = Mix(Rgb{0, 0, 0}, t.text, (i + 1) / double(kTextRamp));
  p[255] = Rgb{255, 255, 255};
  return p;
}

class Canvas {
 public:
  Canvas() : pixels_(static_cast<std::size_t>(kWidth) * kHeight, 0) {}
  void Set(int x, int y, int index) {
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) pixels_[static_cast<std::size_t>(y) * kWidth + x] = static_cast<std::uint8_t>(index);
  }
  int Ramp(int base, int count, double level) {
    int i = static_cast<int>(std::lround(level * (count - 1)));
    return base + (i < 0 ? 0 : i >= count ? count - 1 : i);
  }
  // Text centred on cx, its top at y, each font pixel a scale x scale block, with a drop shadow.
  void Text(const std::string& text, int cx, int y, int scale) {
    int width = static_cast<int>(text.size()) * 6 * scale - scale;
    int x0 = cx - width / 2;
    for (int pass = 0; pass < 2; ++pass) {
      int off = pass == 0 ? scale / 2 + 1 : 0;
      assetlib::ForEachTextPixel(text, [&](int fx, int fy) {
        for (int dy = 0; dy < scale; ++dy)
          for (int dx = 0; dx < scale; ++dx) {
            // Shaded from top to bottom of each letter.
            Set(x0 + fx * scale + dx + off, y + fy * scale + dy + off,
                pass == 0 ? 0 : Ramp(kText, kTextRamp, 1.0 - 0.45 * (fy * scale + dy) / (7.0 * scale)));
          }
      });
    }
  }
  const Bytes& Pixels() const { return pixels_; }

 private:
  Bytes pixels_;
};

Bytes Draw(const Theme& t) {
  Canvas c;
  // Background: a vertical ramp.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) c.Set(x, y, c.Ramp(kBack, kRamp, y / double(kHeight - 1)));
  // The arena bowl seen from above and aside: an elliptical ring, darker at its back.
  const double bx = 320, by = 300, ra = 250, rb = 110;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      double u = (x - bx) / ra, v = (y - by) / rb;
      double d = std::sqrt(u * u + v * v);
      if (d <= 1.0 && d >= 0.82) c.Set(x, y, c.Ramp(kBowl, kRamp, 0.35 + 0.65 * (v + 1.0) / 2.0));
      else if (d < 0.82) c.Set(x, y, c.Ramp(kBowl, kRamp, 0.15 + 0.2 * (1.0 - d)));
    }
  // The centre line across the bowl's floor.
  for (int x = static_cast<int>(bx - ra * 0.8); x <= static_cast<int>(bx + ra * 0.8); ++x)
    for (int w = -1; w <= 1; ++w) c.Set(x, static_cast<int>(by) + w, c.Ramp(kBowl, kRamp, 0.9));
  // A lit ball resting on the floor, and its shadow.
  const double cx = 320, cy = 262, r = 46;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      double sx = (x - (cx + 18)) / (r * 1.2), sy = (y - (by + 4)) / (r * 0.35);
      if (sx * sx + sy * sy <= 1.0) c.Set(x, y, c.Ramp(kBowl, kRamp, 0.05));
    }
  double lx = t.lightX, ly = t.lightY, lz = std::sqrt(std::max(0.0, 1.0 - lx * lx - ly * ly));
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      double nx = (x - cx) / r, ny = (y - cy) / r, nn = nx * nx + ny * ny;
      if (nn > 1.0) continue;
      double nz = std::sqrt(1.0 - nn);
      double lit = std::max(0.0, nx * lx + ny * ly + nz * lz);
      c.Set(x, y, c.Ramp(kBall, kRamp, 0.12 + 0.88 * lit));
    }
  c.Text(t.title, 320, 48, 9);
  c.Text(t.subtitle, 320, 128, 3);
  c.Text(t.name, 320, 440, 2);
  return c.Pixels();
}

const Theme kThemes[] = {
    {"SPLASHQD", "ZENTRIK", "ARENA SPORTS", {8, 16, 60}, {40, 90, 170}, {120, 170, 230}, {255, 200, 60},
     {255, 255, 255}, -0.5, -0.6},
    {"SPLASHMK", "ZENTRIK", "LOADING THE DROME", {60, 12, 8}, {170, 70, 30}, {230, 150, 90}, {120, 220, 255},
     {255, 240, 200}, 0.5, -0.6},
    {"ZKLOGO", "ZENTRIK", "GET READY!", {6, 30, 14}, {30, 120, 60}, {130, 220, 140}, {250, 90, 200},
     {255, 230, 80}, 0.0, -0.75},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: splash OUTPUT_FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  for (const Theme& t : kThemes) {
    assetlib::Dib dib = assetlib::MakeDib8(kWidth, kHeight, PaletteOf(t), Draw(t));
    std::string path = folder + "/" + t.name + ".bmp";
    if (!assetlib::WriteFile(path, assetlib::BmpFile(dib, assetlib::BmpForm::File))) {
      std::fprintf(stderr, "splash: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
