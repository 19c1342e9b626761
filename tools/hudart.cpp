// hudart.cpp: draws the head-up display's pictures as 8-bit BMPs on the base palette (basepalette.h).
// Index 255 is transparent; every picture meant to be keyed has 255 in its top-left pixel, since the
// surface elements take their colour key from there. Sizes suit a 640 x 480 screen:
//
//   picture   size      what it is
//   frdamgA   224 x 50  home panel, bottom left: logo window (2,22) 72x24, bar window (77,22)-(188,45),
//                       score plate (189,6)-(220,29)
//   frdamgB   224 x 50  away panel below it: logo window (2,4) 72x24, bar window (77,3)-(188,27),
//                       score plate (189,22)-(220,45)
//   hudlos    72 x 24   default home logo (opaque)
//   hudsea    72 x 24   default away logo (opaque)
//   frmsg     256 x 26  message plate; the text sits at (6,5)..(8,6)
//   frper     88 x 54   period plate: clock plate (20,4)-(75,32), lamp sockets at (19|38|57, 40) 9x9
//   period    9 x 9     the lit period lamp (opaque)
//   network   24 x 16   network icon
//   frshot    174 x 134 shot-camera frame: window (25,25) 124x84 and power slot (35,16) 104x8, transparent
//   frshotp   104 x 8   shot-power gauge, 2-pixel inset, the bar filled by the HUD
//   nhshotp   104 x 8   shot-power bar, fully lit, uncovered from the left
//   Reticl2   21 x 21   reticle: cross
//   Reticl3   21 x 21   reticle: ring
//   Reticl4   21 x 21   reticle: brackets
//   speed     104 x 12  speed gauge, 2-pixel inset, the bar filled by the HUD
//   frspeed   140 x 16  speed frame, top left: bar window (2,2) 104x12 and the label
//   speed01   108 x 16  speed fill under frspeed, uncovered from the left
//   frradar   100 x 100 radar frame: 2-pixel rim around a transparent 96 x 96 inside
//   320radr   96 x 96   radar background: range rings (opaque)
//   BDamgBar  104 x 12  home damage bar, 2-pixel inset
//   RDamgBar  104 x 12  away damage bar, 2-pixel inset
//
// Usage: hudart OUTPUT_FOLDER [--preview PREVIEW_FOLDER]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assetlib/assetlib.h"
#include "assetlib/font5x7.h"
#include "basepalette.h"
#include "platform/platform.h"

namespace {

using assetlib::Bytes;
using assetlib::Rgb;
using namespace basepalette;

class Canvas {
 public:
  Canvas(int width, int height, int fill = kTransparent)
      : w(width), h(height), px(static_cast<std::size_t>(width) * height, static_cast<std::uint8_t>(fill)) {}

  int At(int x, int y) const { return Inside(x, y) ? px[Index(x, y)] : kTransparent; }
  void Set(int x, int y, int c) {
    if (Inside(x, y)) px[Index(x, y)] = static_cast<std::uint8_t>(c);
  }
  void Rect(int x, int y, int width, int height, int c) {
    for (int j = y; j < y + height; ++j)
      for (int i = x; i < x + width; ++i) Set(i, j, c);
  }
  void Outline(int x, int y, int width, int height, int c) {
    Rect(x, y, width, 1, c);
    Rect(x, y + height - 1, width, 1, c);
    Rect(x, y, 1, height, c);
    Rect(x + width - 1, y, 1, height, c);
  }
  // A one-pixel bevel: light on the top and left edges, dark on the bottom and right.
  void Bevel(int x, int y, int width, int height, int light, int dark) {
    Rect(x, y, width, 1, light);
    Rect(x, y, 1, height, light);
    Rect(x, y + height - 1, width, 1, dark);
    Rect(x + width - 1, y, 1, height, dark);
  }
  // The corner pixels cut away, so that the top-left pixel is the transparent key.
  void Chamfer() {
    for (int k = 0; k < 3; ++k) {
      int dx = k == 1 ? 1 : 0, dy = k == 2 ? 1 : 0;
      Set(dx, dy, kTransparent);
      Set(w - 1 - dx, dy, kTransparent);
      Set(dx, h - 1 - dy, kTransparent);
      Set(w - 1 - dx, h - 1 - dy, kTransparent);
    }
  }
  // A steel plate: dark rim, bevelled edge, flat fill.
  void Plate(int x, int y, int width, int height) {
    Rect(x, y, width, height, kSteel + 5);
    Outline(x, y, width, height, kShadow);
    Bevel(x + 1, y + 1, width - 2, height - 2, kSteel + 12, kSteel + 2);
  }
  // A transparent window with a dark rim just outside it and a light lip under it.
  void Window(int x, int y, int width, int height) {
    Outline(x - 1, y - 1, width + 2, height + 2, kShadow);
    Rect(x - 1, y + height, width + 2, 1, kSteel + 11);
    Rect(x, y, width, height, kTransparent);
  }
  // A recessed dark plate for text.
  void Recess(int x, int y, int width, int height, int fill) {
    Rect(x, y, width, height, fill);
    Bevel(x, y, width, height, kShadow, kSteel + 11);
  }
  void Text(int x, int y, const std::string& text, int c, int scale = 1) {
    assetlib::ForEachTextPixel(text, [&](int fx, int fy) { Rect(x + fx * scale, y + fy * scale, scale, scale, c); });
  }
  // Every transparent pixel next to a pixel of colour c gets the outline colour.
  void Halo(int c, int outline) {
    Canvas copy = *this;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (copy.At(x, y) == kTransparent &&
            (copy.At(x - 1, y) == c || copy.At(x + 1, y) == c || copy.At(x, y - 1) == c || copy.At(x, y + 1) == c))
          Set(x, y, outline);
  }

  int w, h;
  Bytes px;

 private:
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * w + x; }
};

// A row of ticks along a stripe, as on a scoreboard's trim.
void Tape(Canvas& c, int x, int y, int width, int fill, int tick) {
  c.Rect(x, y, width, 3, fill);
  for (int i = x + 2; i < x + width - 2; i += 8) c.Rect(i, y, 3, 3, tick);
}

Canvas DamageFrame(bool home) {
  Canvas c(224, 50);
  c.Plate(0, 0, 224, 50);
  const int stripe = home ? kHudBlue : kHudRed, label = home ? kHudLightBlue : kHudLightRed;
  if (home) {
    c.Rect(3, 3, 218, 2, stripe);
    c.Text(6, 7, "HOME", label, 2);
    Tape(c, 60, 12, 124, kNavy2, stripe);
    c.Recess(189, 6, 32, 24, kNavy0);
    c.Window(2, 22, 72, 24);
    c.Window(77, 22, 112, 24);
  } else {
    c.Rect(3, 45, 218, 2, stripe);
    c.Text(6, 31, "AWAY", label, 2);
    Tape(c, 60, 36, 124, kNavy2, stripe);
    c.Recess(189, 22, 32, 24, kNavy0);
    c.Window(2, 4, 72, 24);
    c.Window(77, 3, 112, 25);
  }
  c.Chamfer();
  return c;
}

// A default team logo: a banded plate with a crest disc.
Canvas Logo(bool home) {
  Canvas c(72, 24);
  const int ramp = home ? kHomeBlue : kAwayRed, trim = home ? kHomeNavy : kAwayMaroon,
            stripe = home ? kHomeSilver : kAwayGold;
  for (int y = 0; y < 24; ++y) c.Rect(0, y, 72, 1, ramp + 7 - (y * 5) / 23);
  for (int x = 0; x < 72; ++x)
    for (int y = 0; y < 24; ++y)
      if (((x + y) / 4) % 4 == 0 && x > 26) c.Set(x, y, stripe + 5);
  c.Rect(0, 0, 72, 2, trim + 3);
  c.Rect(0, 22, 72, 2, trim + 3);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 26; ++x) {
      double d = std::hypot(x - 12.5, y - 11.5);
      if (d <= 10.5) c.Set(x, y, d > 8.5 ? stripe + 7 : trim + 2);
      if (d <= 4.0) c.Set(x, y, d > 2.5 ? stripe + 6 : kRok + 7);
    }
  c.Bevel(0, 0, 72, 24, trim + 7, kShadow);
  return c;
}

Canvas MessageFrame() {
  Canvas c(256, 26);
  c.Rect(0, 0, 256, 26, kNavy0);
  c.Outline(0, 0, 256, 26, kShadow);
  c.Bevel(1, 1, 254, 24, kSteel + 11, kSteel + 3);
  c.Rect(2, 4, 2, 18, kIceGlow);
  c.Rect(2, 2, 252, 1, kNavy2);
  c.Chamfer();
  return c;
}

Canvas PeriodFrame() {
  Canvas c(88, 54);
  c.Plate(0, 0, 88, 54);
  c.Recess(20, 4, 56, 29, kNavy0);
  c.Rect(22, 30, 52, 1, kNavy2);
  for (int k = 0; k < 3; ++k) {
    int x = 19 + 19 * k;
    c.Outline(x - 1, 39, 11, 11, kShadow);
    c.Rect(x, 40, 9, 9, kAwayRed + 1);
    c.Set(x + 2, 42, kAwayRed + 3);
  }
  c.Chamfer();
  return c;
}

Canvas PeriodLight() {
  Canvas c(9, 9);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      double d = std::hypot(x - 4.0, y - 4.0);
      c.Set(x, y, d > 4.6 ? kAwayRed + 2 : kAwayRed + 7 - static_cast<int>(d));
    }
  c.Set(3, 3, kAwayLight + 7);
  c.Set(4, 3, kAwayLight + 6);
  c.Set(3, 4, kAwayLight + 6);
  return c;
}

void Line(Canvas& c, int x0, int y0, int x1, int y1, int colour) {
  int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= steps; ++i) {
    double t = steps ? static_cast<double>(i) / steps : 0.0;
    c.Set(static_cast<int>(std::lround(x0 + (x1 - x0) * t)), static_cast<int>(std::lround(y0 + (y1 - y0) * t)), colour);
  }
}

Canvas NetworkIcon() {
  Canvas c(24, 16);
  c.Rect(0, 0, 24, 16, kNavy0);
  c.Outline(0, 0, 24, 16, kShadow);
  c.Bevel(1, 1, 22, 14, kSteel + 11, kSteel + 3);
  Line(c, 6, 10, 12, 5, kNeon + 9);
  Line(c, 12, 5, 18, 10, kNeon + 9);
  Line(c, 6, 10, 18, 10, kNeon + 6);
  const int nodes[3][2] = {{5, 9}, {11, 4}, {17, 9}};
  for (const auto& n : nodes) {
    c.Rect(n[0], n[1], 3, 3, kIceGlow);
    c.Set(n[0], n[1], kIceHighlight);
  }
  c.Chamfer();
  return c;
}

Canvas ShotFrame() {
  Canvas c(174, 134);
  c.Plate(0, 0, 174, 134);
  c.Text(35, 5, "SHOT CAM", kIceGlow);
  for (int y = 6; y <= 10; ++y)
    for (int x = 25; x <= 29; ++x)
      if (std::hypot(x - 27.0, y - 8.0) <= 2.4) c.Set(x, y, kRed);
  for (int y = 116; y <= 128; y += 4) c.Rect(30, y, 114, 1, kSteel + 2);
  const int rivets[4][2] = {{5, 5}, {167, 5}, {5, 127}, {167, 127}};
  for (const auto& r : rivets) {
    c.Rect(r[0], r[1], 2, 2, kSteel + 14);
    c.Set(r[0] + 1, r[1] + 1, kSteel + 1);
  }
  c.Window(35, 16, 104, 8);
  c.Window(25, 25, 124, 84);
  c.Chamfer();
  return c;
}

// A gauge picture: a bevelled rim, a dark ring and the dark bar area inside the 2-pixel inset.
Canvas GaugeFrame(int width, int height, int light, int dark) {
  Canvas c(width, height);
  c.Rect(0, 0, width, height, kNavy0);
  c.Bevel(0, 0, width, height, light, dark);
  c.Outline(1, 1, width - 2, height - 2, kShadow);
  c.Rect(2, 2, width - 4, 1, kNavy1);
  c.Chamfer();
  return c;
}

Canvas ShotPowerBar() {
  Canvas c = GaugeFrame(104, 8, kSteel + 12, kSteel + 3);
  const int bands[] = {kGreen + 7, kGreen + 6, kRok + 7, kYellow, kAmber, kOrange, kRed, kRed};
  for (int x = 2; x < 102; ++x) {
    int band = bands[(x - 2) * 8 / 100];
    c.Rect(x, 2, 1, 4, band);
  }
  c.Rect(2, 2, 100, 1, kIceHighlight);
  return c;
}

Canvas Reticle(int kind) {
  Canvas c(21, 21);
  const int colour = kind == 2 ? kYellow : kind == 3 ? kOrange : kRed;
  if (kind == 2) {
    c.Rect(10, 3, 1, 5, colour);
    c.Rect(10, 13, 1, 5, colour);
    c.Rect(3, 10, 5, 1, colour);
    c.Rect(13, 10, 5, 1, colour);
    c.Set(10, 10, colour);
  } else if (kind == 3) {
    for (int y = 0; y < 21; ++y)
      for (int x = 0; x < 21; ++x)
        if (std::fabs(std::hypot(x - 10.0, y - 10.0) - 7.5) < 0.6) c.Set(x, y, colour);
    c.Rect(9, 9, 3, 3, colour);
  } else {
    for (int sx : {0, 1})
      for (int sy : {0, 1}) {
        int x = sx ? 17 : 3, y = sy ? 17 : 3, dx = sx ? -1 : 1, dy = sy ? -1 : 1;
        for (int i = 0; i < 5; ++i) {
          c.Set(x + dx * i, y, colour);
          c.Set(x, y + dy * i, colour);
        }
      }
    c.Rect(9, 10, 3, 1, colour);
    c.Rect(10, 9, 1, 3, colour);
  }
  c.Halo(colour, kShadow);
  return c;
}

Canvas SpeedFrame() {
  Canvas c(140, 16);
  c.Plate(0, 0, 140, 16);
  c.Rect(2, 2, 104, 12, kTransparent);
  c.Rect(106, 2, 1, 12, kShadow);
  c.Text(109, 5, "SPEED", kIceGlow);
  c.Chamfer();
  return c;
}

Canvas SpeedFill() {
  Canvas c(108, 16);
  for (int x = 2; x < 106; ++x) {
    int step = 4 + (x - 2) * 12 / 104;
    c.Rect(x, 2, 1, 12, kNeon + std::min(step, 15));
    c.Set(x, 2, kIceGlow);
    c.Set(x, 3, kNeon + 15);
    c.Set(x, 13, kNeon + 3);
  }
  return c;
}

Canvas RadarFrame() {
  Canvas c(100, 100);
  c.Bevel(0, 0, 100, 100, kSteel + 13, kSteel + 2);
  c.Outline(1, 1, 98, 98, kSteel + 6);
  for (int sx : {0, 1})
    for (int sy : {0, 1}) {
      int x = sx ? 96 : 3, y = sy ? 96 : 3, dx = sx ? -1 : 1, dy = sy ? -1 : 1;
      for (int i = 0; i < 6; ++i) {
        c.Set(x + dx * i, y, kNeon + 11);
        c.Set(x, y + dy * i, kNeon + 11);
      }
    }
  c.Rect(49, 2, 2, 4, kIceGlow);
  c.Rect(49, 94, 2, 4, kIceGlow);
  c.Rect(2, 49, 4, 2, kIceGlow);
  c.Rect(94, 49, 4, 2, kIceGlow);
  c.Chamfer();
  return c;
}

Canvas RadarBackground() {
  Canvas c(96, 96);
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 96; ++x) {
      double d = std::hypot(x - 47.5, y - 47.5);
      int fill = d < 20 ? kNavy2 : d < 38 ? kNavy1 : kNavy0;
      for (double r : {16.0, 32.0, 46.0})
        if (std::fabs(d - r) < 0.55) fill = kNeon + 4;
      if ((x == 47 || x == 48 || y == 47 || y == 48) && d < 46) fill = (x + y) % 2 ? kNeon + 3 : fill;
      c.Set(x, y, fill);
    }
  return c;
}

struct Picture {
  const char* name;
  Canvas canvas;
};

std::vector<Picture> AllPictures() {
  return {
      {"frdamgA", DamageFrame(true)},
      {"hudlos", Logo(true)},
      {"frmsg", MessageFrame()},
      {"frper", PeriodFrame()},
      {"period", PeriodLight()},
      {"frdamgB", DamageFrame(false)},
      {"hudsea", Logo(false)},
      {"network", NetworkIcon()},
      {"frshot", ShotFrame()},
      {"Reticl2", Reticle(2)},
      {"Reticl3", Reticle(3)},
      {"Reticl4", Reticle(4)},
      {"frshotp", GaugeFrame(104, 8, kSteel + 12, kSteel + 3)},
      {"nhshotp", ShotPowerBar()},
      {"speed", GaugeFrame(104, 12, kSteel + 12, kSteel + 3)},
      {"frspeed", SpeedFrame()},
      {"speed01", SpeedFill()},
      {"frradar", RadarFrame()},
      {"320radr", RadarBackground()},
      {"BDamgBar", GaugeFrame(104, 12, kHomeBlue + 7, kHomeBlue + 2)},
      {"RDamgBar", GaugeFrame(104, 12, kAwayRed + 7, kAwayRed + 2)},
  };
}

// ---- Preview: a contact sheet and a mock screen, as PNGs ----

class Sheet {
 public:
  Sheet(int width, int height, std::uint32_t fill) : w(width), h(height), px(static_cast<std::size_t>(width) * height, fill) {}
  void Set(int x, int y, std::uint32_t c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<std::size_t>(y) * w + x] = c;
  }
  // The picture scaled up, its transparent pixels left as they are (or as a checkerboard).
  void Put(const Canvas& c, int x0, int y0, int scale, const std::vector<Rgb>& pal, bool checker) {
    for (int y = 0; y < c.h * scale; ++y)
      for (int x = 0; x < c.w * scale; ++x) {
        int index = c.At(x / scale, y / scale);
        if (index == kTransparent) {
          if (checker) Set(x0 + x, y0 + y, ((x / 4 + y / 4) % 2) ? 0x9C4F9C : 0x6E2F6E);
          continue;
        }
        Set(x0 + x, y0 + y, assetlib::Packed(pal[index]));
      }
  }
  void Label(int x, int y, const std::string& text, std::uint32_t colour) {
    assetlib::ForEachTextPixel(text, [&](int fx, int fy) { Set(x + fx, y + fy, colour); });
  }
  int w, h;
  std::vector<std::uint32_t> px;
};

bool WritePreviews(const std::string& folder, const std::vector<Picture>& pictures, const std::vector<Rgb>& pal) {
  // Contact sheet: every picture at twice its size on a checkerboard (magenta: transparent).
  constexpr int kWidth = 1100, kScale = 2;
  int x = 10, y = 10, rowHeight = 0;
  struct Place {
    int x, y;
  };
  std::vector<Place> places;
  for (const Picture& p : pictures) {
    int pw = p.canvas.w * kScale, ph = p.canvas.h * kScale + 12;
    if (x + pw > kWidth - 10) {
      x = 10;
      y += rowHeight + 10;
      rowHeight = 0;
    }
    places.push_back({x, y});
    x += std::max(pw, 60) + 14;
    rowHeight = std::max(rowHeight, ph);
  }
  Sheet sheet(kWidth, y + rowHeight + 10, 0x303030);
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    sheet.Label(places[i].x, places[i].y, pictures[i].name, 0xE0E0E0);
    sheet.Put(pictures[i].canvas, places[i].x, places[i].y + 10, kScale, pal, true);
  }
  if (!platform::WritePng(folder + "/hud-sheet.png", sheet.w, sheet.h, sheet.px)) return false;

  // A mock 640 x 480 screen with the pictures where the sprite HUD places them.
  auto find = [&](const char* name) -> const Canvas& {
    for (const Picture& p : pictures)
      if (std::strcmp(p.name, name) == 0) return p.canvas;
    return pictures.front().canvas;
  };
  Sheet screen(640, 480, 0);
  for (int j = 0; j < 480; ++j) {
    const std::uint32_t ice = assetlib::Packed(pal[kIce + 6 + j * 9 / 479]);
    for (int i = 0; i < 640; ++i) screen.Set(i, j, ice);
  }
  Canvas fill = find("speed01");
  Canvas part(70, fill.h);
  for (int j = 0; j < fill.h; ++j)
    for (int i = 0; i < 70; ++i) part.Set(i, j, fill.At(i, j));
  screen.Put(part, 0, 0, 1, pal, false);
  screen.Put(find("frspeed"), 0, 0, 1, pal, false);
  const Canvas& per = find("frper");
  screen.Put(per, (640 - per.w) / 2, 2, 1, pal, false);
  screen.Put(find("period"), (640 - per.w) / 2 + 38, 42, 1, pal, false);
  const int hA = find("frdamgA").h, yA = 480 - 2 * hA - 3, yB = 480 - hA - 5;
  screen.Put(find("BDamgBar"), 80, yA + 22, 1, pal, false);
  screen.Put(find("hudlos"), 2, yA + 22, 1, pal, false);
  screen.Put(find("frdamgA"), 0, yA, 1, pal, false);
  screen.Put(find("RDamgBar"), 80, yB + 4, 1, pal, false);
  screen.Put(find("hudsea"), 2, yB + 4, 1, pal, false);
  screen.Put(find("frdamgB"), 0, yB, 1, pal, false);
  screen.Put(find("frmsg"), find("frdamgA").w - 20, yB - 12, 1, pal, false);
  const Canvas& radar = find("frradar");
  const int rx = 640 - radar.w - 20, ry = 480 - radar.h - 20;
  screen.Put(find("320radr"), rx + 2, ry + 2, 1, pal, false);
  screen.Put(radar, rx, ry, 1, pal, false);
  const Canvas& shot = find("frshot");
  const int sx = 640 - shot.w;
  Canvas power = find("nhshotp");
  for (int j = 0; j < power.h; ++j)
    for (int i = 60; i < power.w; ++i) power.Set(i, j, kTransparent);
  screen.Put(power, sx + 35, 16, 1, pal, false);
  screen.Put(find("Reticl2"), sx + 25 + 52, 25 + 32, 1, pal, false);
  screen.Put(shot, sx, 0, 1, pal, false);
  screen.Put(find("network"), 640 - 24 - 6, 140, 1, pal, false);
  return platform::WritePng(folder + "/hud-screen.png", screen.w, screen.h, screen.px);
}

}  // namespace

int main(int argc, char** argv) {
  std::string preview;
  if (argc == 4 && std::strcmp(argv[2], "--preview") == 0) preview = argv[3];
  if (argc != 2 && preview.empty()) {
    std::fprintf(stderr, "usage: hudart OUTPUT_FOLDER [--preview PREVIEW_FOLDER]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const std::vector<Rgb> palette = Colours();
  const std::vector<Picture> pictures = AllPictures();
  for (const Picture& p : pictures) {
    assetlib::Dib dib = assetlib::MakeDib8(p.canvas.w, p.canvas.h, palette, p.canvas.px);
    std::string path = folder + "/" + p.name + ".bmp";
    if (!assetlib::WriteFile(path, assetlib::BmpFile(dib, assetlib::BmpForm::File))) {
      std::fprintf(stderr, "hudart: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  if (!preview.empty() && !WritePreviews(preview, pictures, palette)) {
    std::fprintf(stderr, "hudart: cannot write the previews into %s\n", preview.c_str());
    return 1;
  }
  return 0;
}
