// pageart.cpp: draws the front-end pages' pictures (pagearttable.h) as 8-bit BMPs on the base palette
// (basepalette.h), the palette the HUD pictures use. Pictures are opaque: the pages draw them as they
// stand. What a picture shows follows its role in the table: a background its page's title and the
// frames where the widgets sit; a button its label, lit when highlighted and pressed in when selected;
// an animation frame a marker that moves from frame to frame; team pictures the team's colours.
//
// Usage: pageart OUTPUT_FOLDER [--preview PREVIEW_FOLDER NAME...]   (the named pictures side by side in
// PREVIEW_FOLDER/pageart-sheet.png)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assetlib/assetlib.h"
#include "assetlib/font5x7.h"
#include "basepalette.h"
#include "pagearttable.h"
#include "platform/platform.h"

namespace {

using assetlib::Bytes;
using assetlib::Rgb;
using namespace basepalette;
using pageart::Art;
using pageart::Role;

constexpr double kPi = 3.14159265358979323846;

class Canvas {
 public:
  Canvas(int width, int height, int fill) : w(width), h(height), px(static_cast<std::size_t>(width) * height, static_cast<std::uint8_t>(fill)) {}

  void Set(int x, int y, int c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(c);
  }
  void Rect(int x, int y, int width, int height, int c) {
    const int x0 = std::max(x, 0), x1 = std::min(x + width, w), y0 = std::max(y, 0), y1 = std::min(y + height, h);
    for (int j = y0; j < y1; ++j)
      std::memset(&px[static_cast<std::size_t>(j) * w + x0], c, static_cast<std::size_t>(std::max(x1 - x0, 0)));
  }
  void Outline(int x, int y, int width, int height, int c) {
    Rect(x, y, width, 1, c);
    Rect(x, y + height - 1, width, 1, c);
    Rect(x, y, 1, height, c);
    Rect(x + width - 1, y, 1, height, c);
  }
  // Light on the top and left edges, dark on the bottom and right: raised; swapped: pressed in.
  void Bevel(int x, int y, int width, int height, int light, int dark, int thickness = 1) {
    for (int k = 0; k < thickness; ++k) {
      Rect(x + k, y + k, width - 2 * k, 1, light);
      Rect(x + k, y + k, 1, height - 2 * k, light);
      Rect(x + k, y + height - 1 - k, width - 2 * k, 1, dark);
      Rect(x + width - 1 - k, y + k, 1, height - 2 * k, dark);
    }
  }
  void Dashed(int x, int y, int width, int height, int c) {
    for (int i = 0; i < width; ++i)
      if ((i / 4) % 2 == 0) {
        Set(x + i, y, c);
        Set(x + i, y + height - 1, c);
      }
    for (int j = 0; j < height; ++j)
      if ((j / 4) % 2 == 0) {
        Set(x, y + j, c);
        Set(x + width - 1, y + j, c);
      }
  }
  void Disc(double cx, double cy, double r, int c) {
    for (int y = static_cast<int>(cy - r) - 1; y <= static_cast<int>(cy + r) + 1; ++y)
      for (int x = static_cast<int>(cx - r) - 1; x <= static_cast<int>(cx + r) + 1; ++x)
        if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r) Set(x, y, c);
  }
  // Ellipse with half axes rx, ry.
  void Oval(double cx, double cy, double rx, double ry, int c) {
    if (rx < 0.5 || ry < 0.5) return;
    for (int y = static_cast<int>(cy - ry) - 1; y <= static_cast<int>(cy + ry) + 1; ++y)
      for (int x = static_cast<int>(cx - rx) - 1; x <= static_cast<int>(cx + rx) + 1; ++x) {
        const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        if (dx * dx + dy * dy <= 1.0) Set(x, y, c);
      }
  }
  void Text(int x, int y, const std::string& text, int c, int scale) {
    assetlib::ForEachTextPixel(text, [&](int fx, int fy) { Rect(x + fx * scale, y + fy * scale, scale, scale, c); });
  }
  // The text centred on (cx, cy) at the largest scale up to maxScale that fits width; at least 1.
  void CentredText(int cx, int cy, int width, const std::string& text, int c, int maxScale, int shadow = -1) {
    if (text.empty()) return;
    const int units = static_cast<int>(text.size()) * 6 - 1;
    int scale = std::max(1, std::min(maxScale, width / std::max(units, 1)));
    const int x = cx - units * scale / 2, y = cy - 7 * scale / 2;
    if (shadow >= 0) Text(x + std::max(1, scale / 2), y + std::max(1, scale / 2), text, shadow, scale);
    Text(x, y, text, c, scale);
  }
  // A vertical blend between two entries of a shading ramp, base + low at the top to base + high.
  void Gradient(int x, int y, int width, int height, int base, int low, int high) {
    for (int j = 0; j < height; ++j) Rect(x, y + j, width, 1, base + low + (high - low) * j / std::max(height - 1, 1));
  }

  int w, h;
  Bytes px;
};

// The palette entries a picture may take a team's colours from: the unshaded HUD entries and the ramps
// no team or arena fragment rewrites, so the page shows what was drawn.
bool Usable(int index) { return index != kTransparent && !(index >= 32 && index <= 79) && !(index >= 128 && index <= 191); }

class Matcher {
 public:
  explicit Matcher(const std::vector<Rgb>& pal) : pal_(pal) {}
  // The usable entry nearest to c scaled by f.
  int Nearest(Rgb c, double f = 1.0) const {
    auto s = [f](int v) { return std::clamp(static_cast<int>(std::lround(v * f)), 0, 255); };
    const int r = s(c.red), g = s(c.green), b = s(c.blue);
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i < 255; ++i) {
      if (!Usable(i)) continue;
      const int dr = pal_[i].red - r, dg = pal_[i].green - g, db = pal_[i].blue - b;
      const int d = 2 * dr * dr + 4 * dg * dg + 3 * db * db;
      if (d < bestDistance) {
        bestDistance = d;
        best = i;
      }
    }
    return best;
  }

 private:
  const std::vector<Rgb>& pal_;
};

struct TeamInk {
  int dark, main, light, stripe;
};

TeamInk InkOf(const Art& art, const Matcher& colours) {
  if (art.team < 0 || art.team >= static_cast<int>(teamtable::kTeams.size())) return {kNavy1, kSteel + 6, kSteel + 12, kIceGlow};
  const teamtable::Team& t = teamtable::kTeams[static_cast<std::size_t>(art.team)];
  return {colours.Nearest(t.main, 0.35), colours.Nearest(t.main), colours.Nearest(t.light), colours.Nearest(t.stripe)};
}

void DrawBackground(Canvas& c, const Art& art, const TeamInk& ink) {
  c.Gradient(0, 0, c.w, c.h, kSteel, 0, 3);
  // A floor band and a horizon in the team's colour or steel.
  if (art.team >= 0) {
    c.Rect(0, 300, c.w, 180, ink.dark);
    c.Rect(0, 296, c.w, 4, ink.stripe);
    c.Oval(420, 300, 190, 120, ink.main);
    c.Oval(420, 300, 170, 100, ink.dark);
    c.Rect(230, 300, 380, 181, ink.dark);
    c.Rect(250, 250, 340, 4, ink.light);
  }
  for (int y = 0; y < c.h; y += 32) c.Rect(0, y, c.w, 1, kSteel + 4);
  c.Outline(0, 0, c.w, c.h, kShadow);
  c.Bevel(1, 1, c.w - 2, c.h - 2, kSteel + 8, kSteel + 1, 2);
  for (const pageart::Box& box : art.areas) {
    c.Rect(box.x, box.y, box.w, box.h, kNavy0);
    c.Dashed(box.x, box.y, box.w, box.h, kNeon + 9);
  }
  // The title where no widget sits: in the widest free band of rows.
  int bestY = 200, bestRun = 0, run = 0;
  for (int y = 8; y < c.h - 8; ++y) {
    bool free = true;
    for (const pageart::Box& box : art.areas)
      if (y >= box.y - 4 && y < box.y + box.h + 4 && box.x < 620 && box.x + box.w > 20) free = false;
    run = free ? run + 1 : 0;
    if (run > bestRun) {
      bestRun = run;
      bestY = y - run / 2;
    }
  }
  // A page whose widgets leave no band for it (a data page) shows it in its first, largest area.
  if (bestRun < 40 && !art.areas.empty()) {
    const pageart::Box& box = art.areas.front();
    c.CentredText(box.x + box.w / 2, box.y + box.h / 2, box.w - 20, art.label, kSteel + 9, 5, kShadow);
    return;
  }
  c.CentredText(c.w / 2, bestY, 600, art.label, kIceHighlight, std::min(5, std::max(1, (bestRun - 4) / 8)), kShadow);
}

void DrawMainPicture(Canvas& c, const Art& art, const TeamInk& ink) {
  c.Gradient(0, 0, c.w, c.h, kSteel, 1, 5);
  if (art.team >= 0) {
    c.Rect(0, c.h - 60, c.w, 60, ink.dark);
    c.Rect(0, c.h - 64, c.w, 4, ink.stripe);
    c.Disc(c.w - 80, 80, 50, ink.main);
    c.Disc(c.w - 80, 80, 30, ink.light);
  }
  for (int x = 0; x < c.w; x += 40) c.Rect(x, 0, 1, c.h, kSteel + 3);
  c.Outline(0, 0, c.w, c.h, kShadow);
  c.Bevel(1, 1, c.w - 2, c.h - 2, kSteel + 10, kSteel + 1, 2);
  for (const pageart::Box& box : art.areas) {
    c.Rect(box.x, box.y, box.w, box.h - 1, kNavy1);
    c.Outline(box.x, box.y, box.w, box.h - 1, kSteel + 8);
  }
  c.CentredText(c.w / 2, art.areas.empty() && art.captions.empty() ? c.h / 2 : 30, c.w - 40, art.label, kIceHighlight, 4, kShadow);
}

// The rink from above: stands, boards in the team's colours, the ice with its lines and two goals.
void DrawArena(Canvas& c, const Art& art, const TeamInk& ink) {
  c.Gradient(0, 0, c.w, c.h, kSteel, 1, 4);
  const double cx = c.w / 2.0, cy = c.h / 2.0 + 10, rx = c.w * 0.42, ry = c.h * 0.36;
  c.Oval(cx, cy, rx + 14, ry + 14, ink.dark);
  c.Oval(cx, cy, rx + 5, ry + 5, ink.main);
  c.Oval(cx, cy, rx, ry, kSteel + 14);
  c.Rect(static_cast<int>(cx) - 1, static_cast<int>(cy - ry), 3, static_cast<int>(2 * ry), kRed);
  for (int side : {-1, 1}) {
    c.Rect(static_cast<int>(cx + side * rx * 0.45), static_cast<int>(cy - ry * 0.9), 2, static_cast<int>(1.8 * ry), kHudBlue);
    c.Rect(static_cast<int>(cx + side * rx * 0.85) - 5, static_cast<int>(cy) - 14, 10, 28, ink.stripe);
  }
  c.Oval(cx, cy, 30, 30, kHudBlue);
  c.Oval(cx, cy, 27, 27, kSteel + 14);
  c.Outline(0, 0, c.w, c.h, kShadow);
  c.CentredText(c.w / 2, 20, c.w - 40, art.label, kIceHighlight, 3, kShadow);
}

void DrawPanel(Canvas& c, const Art& art, const TeamInk& ink) {
  c.Rect(0, 0, c.w, c.h, art.team >= 0 ? ink.dark : kNavy1);
  const int stripe = art.team >= 0 ? std::max(c.w / 12, 3) : 0;
  if (art.team >= 0) c.Rect(2, 2, stripe, c.h - 4, ink.main);
  c.Outline(0, 0, c.w, c.h, kShadow);
  c.Bevel(1, 1, c.w - 2, c.h - 2, kSteel + 11, kSteel + 3);
  const int maxScale = std::max(1, std::min(4, (c.h - 6) / 8));
  c.CentredText((c.w + stripe + 2) / 2, c.h <= 60 ? c.h / 2 : 24, c.w - stripe - 10, art.label,
                art.team >= 0 ? ink.light : kIceGlow, maxScale, kShadow);
  if (c.h > 60)  // tall panels: lines of "text" under the title
    for (int y = 44; y + 6 < c.h - 8; y += 14) c.Rect(10, y, c.w - 20 - ((y * 7) % 40), 3, kSteel + 7);
}

void DrawButton(Canvas& c, const Art& art) {
  // Normal: raised steel. Highlighted: brighter, a yellow frame round it. Selected: pressed in, dark.
  const int fill = art.state == 0 ? kSteel + 6 : art.state == 1 ? kSteel + 9 : kNavy2;
  c.Rect(0, 0, c.w, c.h, fill);
  c.Outline(0, 0, c.w, c.h, kShadow);
  if (art.state == 2) {
    c.Bevel(1, 1, c.w - 2, c.h - 2, kShadow, kSteel + 10, 2);
  } else {
    c.Bevel(1, 1, c.w - 2, c.h - 2, kSteel + 13, kSteel + 2, 2);
    if (art.state == 1) {
      c.Outline(0, 0, c.w, c.h, kYellow);
      c.Outline(1, 1, c.w - 2, c.h - 2, kAmber);
    }
  }
  const int text = art.state == 0 ? kIceHighlight : art.state == 1 ? kYellow : kGreen + 7;
  const int offset = art.state == 2 ? 1 : 0;
  const int maxScale = std::max(1, std::min(4, (c.h - 6) / 8));
  if (c.w > 300 && c.h < 30) {  // a save slot: the digit at its left end
    c.CentredText(20 + offset, c.h / 2 + offset, 30, art.label, text, maxScale, kShadow);
    return;
  }
  c.CentredText(c.w / 2 + offset, c.h / 2 + offset, c.w - 6, art.label, text, maxScale, kShadow);
}

// A player standing, turned by angle (0 facing out of the picture).
void DrawPlayer(Canvas& c, double angle, const TeamInk& ink) {
  const double cx = c.w / 2.0, top = c.h * 0.12, scale = c.h / 280.0;
  const double turn = std::max(std::fabs(std::cos(angle)), 0.35);
  c.Oval(cx, c.h - 14 * scale, 60 * scale, 10 * scale, kSteel + 2);                     // shadow
  c.Oval(cx - 18 * scale * turn, c.h * 0.78, 10 * scale * turn + 2, 44 * scale, ink.dark);  // legs
  c.Oval(cx + 18 * scale * turn, c.h * 0.78, 10 * scale * turn + 2, 44 * scale, ink.dark);
  c.Oval(cx, c.h * 0.48, 42 * scale * turn + 6, 62 * scale, ink.main);                      // body
  c.Oval(cx - 52 * scale * turn, c.h * 0.47, 9 * scale + 1, 48 * scale, ink.main);          // arms
  c.Oval(cx + 52 * scale * turn, c.h * 0.47, 9 * scale + 1, 48 * scale, ink.main);
  c.Rect(static_cast<int>(cx - 40 * scale * turn), static_cast<int>(c.h * 0.42), static_cast<int>(80 * scale * turn) + 1,
         static_cast<int>(8 * scale) + 1, ink.stripe);
  c.Disc(cx, top + 26 * scale, 24 * scale + 1, ink.light);  // helmet
  // The visor shows which way the player faces.
  const double visor = std::sin(angle) * 16 * scale;
  if (std::cos(angle) > -0.2) c.Oval(cx + visor, top + 24 * scale, 12 * scale * turn + 1, 6 * scale + 1, kShadow);
}

void DrawFigure(Canvas& c, const Art& art, const TeamInk& ink) {
  c.Gradient(0, 0, c.w, c.h, kSteel, 2, 6);
  DrawPlayer(c, 0.0, ink);
  c.Outline(0, 0, c.w, c.h, kShadow);
  c.Bevel(1, 1, c.w - 2, c.h - 2, kSteel + 11, kSteel + 2);
  c.CentredText(c.w / 2, c.h - 14, c.w - 10, art.label, kIceHighlight, 3, kShadow);
}

void DrawFrame(Canvas& c, const Art& art, const TeamInk& ink) {
  const double t = art.frames > 1 ? static_cast<double>(art.frame) / art.frames : 0.0;
  if (art.team >= 0) {  // a turntable frame: the player turning once over the ten frames
    c.Gradient(0, 0, c.w, c.h, kSteel, 1, 5);
    DrawPlayer(c, 2 * kPi * t, ink);
    c.CentredText(c.w / 2, 14, c.w - 10, art.label + " " + std::to_string(art.frame + 1), kIceHighlight, 2, kShadow);
    return;
  }
  c.Rect(0, 0, c.w, c.h, kNavy0);
  c.Outline(0, 0, c.w, c.h, kShadow);
  c.Bevel(1, 1, c.w - 2, c.h - 2, kSteel + 9, kSteel + 2);
  // A disc going round the centre once per cycle, the label above, the frame number below.
  const double r = std::min(c.w, c.h) * 0.3, a = 2 * kPi * t;
  c.Oval(c.w / 2.0, c.h / 2.0, r, r, kNavy2);
  c.Disc(c.w / 2.0 + r * std::cos(a), c.h / 2.0 + r * std::sin(a), std::max(r * 0.25, 3.0), kOrange);
  c.Disc(c.w / 2.0, c.h / 2.0, std::max(r * 0.15, 2.0), kNeon + 12);
  c.CentredText(c.w / 2, 14, c.w - 8, art.label, kIceGlow, 2, kShadow);
  c.CentredText(c.w / 2, c.h - 14, c.w - 8, std::to_string(art.frame + 1), kSteel + 12, 2);
}

// A button group's panel: a strip of lights that fills from the left frame by frame under the label;
// the grey frames are a closed shutter.
void DrawReveal(Canvas& c, const Art& art) {
  c.Rect(0, 0, c.w, c.h, kNavy0);
  c.Outline(0, 0, c.w, c.h, kShadow);
  if (art.state == 1) {  // the slats of the shutter lit from the top, one more each frame
    c.Rect(1, 1, c.w - 2, c.h - 2, kSteel + 4);
    int slat = 0;
    for (int y = 3; y < c.h - 2; y += 6, ++slat) c.Rect(3, y, c.w - 6, 2, slat <= art.frame ? kSteel + 10 : kSteel + 7);
    return;
  }
  c.Rect(1, 1, c.w - 2, c.h - 2, kSteel + 3);
  c.Bevel(1, 1, c.w - 2, c.h - 2, kSteel + 9, kSteel + 1);
  for (const pageart::Box& cell : art.areas) {
    c.Rect(cell.x, cell.y, cell.w, cell.h, kNavy1);
    c.Bevel(cell.x, cell.y, cell.w, cell.h, kShadow, kSteel + 8);
  }
  // A strip of lights along the bottom edge, filling from the left frame by frame.
  const int n = std::max(art.frames, 1), cell = (c.w - 8) / n;
  for (int i = 0; i < n; ++i) c.Rect(4 + i * cell, c.h - 3, cell - 2, 2, i <= art.frame ? kNeon + 12 : kSteel + 5);
  c.CentredText(c.w / 2, (c.h - 3) / 2, c.w / 3, art.label, kIceGlow, 2, kShadow);
}

// A door in its frame, opened by frame / (frames - 1): the leaf slides aside over a lit doorway.
void DrawDoor(Canvas& c, const Art& art) {
  c.Rect(0, 0, c.w, c.h, kSteel + 2);
  c.Bevel(0, 0, c.w, c.h, kSteel + 10, kShadow, 2);
  const int ix = 4, iy = 4, iw = c.w - 8, ih = c.h - 4;
  c.Gradient(ix, iy, iw, ih, 96, 15, 6);  // the warm light beyond
  const double open = art.frames > 1 ? static_cast<double>(art.frame) / (art.frames - 1) : 0.0;
  const int leaf = static_cast<int>(std::lround(iw * (1.0 - 0.85 * open)));
  c.Rect(ix, iy, leaf, ih, kSteel + 7);
  c.Bevel(ix, iy, leaf, ih, kSteel + 12, kSteel + 3);
  if (leaf > 12) c.Rect(ix + leaf - 8, iy + ih / 2 - 6, 3, 12, kSteel + 14);  // the handle
  // The sign over the door.
  c.Rect(2, 2, c.w - 4, std::min(16, c.h / 6), kNavy1);
  c.CentredText(c.w / 2, 2 + std::min(16, c.h / 6) / 2, c.w - 6, art.label, open > 0.0 ? kYellow : kIceGlow, 2);
}

// A round lamp, brighter each frame.
void DrawLamp(Canvas& c, const Art& art) {
  c.Rect(0, 0, c.w, c.h, kShadow);
  const double level = art.frames > 1 ? static_cast<double>(art.frame) / (art.frames - 1) : 1.0;
  const double r = std::min(c.w, c.h) / 2.0 - 1;
  c.Disc(c.w / 2.0, c.h / 2.0, r, kSteel + 3);
  c.Disc(c.w / 2.0, c.h / 2.0, r - 2, 112 + 4 + static_cast<int>(std::lround(11 * level)));
  c.Disc(c.w / 2.0 - r / 3, c.h / 2.0 - r / 3, std::max(r / 4, 1.0), level > 0.5 ? kYellow : 112 + 8);
}

// A tall sign whose letters light one after another, all of them by the last frame.
void DrawSign(Canvas& c, const Art& art) {
  c.Rect(0, 0, c.w, c.h, kNavy0);
  c.Bevel(0, 0, c.w, c.h, kSteel + 10, kShadow, 2);
  const int letters = static_cast<int>(art.label.size());
  const int lit = (art.frame + 1) * letters / std::max(art.frames, 1);
  const int scale = std::max(1, std::min((c.w - 8) / 5, (c.h - 8) / std::max(letters * 8, 1)));
  const int step = (c.h - 8) / std::max(letters, 1);
  // The light rising along both edges.
  const int rise = (c.h - 8) * (art.frame + 1) / std::max(art.frames, 1);
  c.Rect(2, c.h - 4 - rise, 2, rise, kYellow);
  c.Rect(c.w - 4, c.h - 4 - rise, 2, rise, kYellow);
  for (int i = 0; i < letters; ++i)
    c.Text(c.w / 2 - 5 * scale / 2, 4 + i * step + (step - 7 * scale) / 2, std::string(1, art.label[static_cast<std::size_t>(i)]),
           i < lit ? kYellow : kSteel + 4, scale);
}

void DrawKey(Canvas& c, const Art& art) {
  c.Rect(0, 0, c.w, c.h, kNavy0);
  c.Rect(2, 2, c.w - 4, c.h - 4, kSteel + 11);
  c.Rect(4, 3, c.w - 8, c.h - 9, kSteel + 13);
  c.Outline(2, 2, c.w - 4, c.h - 4, kShadow);
  c.CentredText(c.w / 2, (c.h - 4) / 2, c.w - 10, art.label, kShadow, 2);
}

void DrawLogo(Canvas& c, const Art& art, const TeamInk& ink) {
  c.Rect(0, 0, c.w, c.h, ink.dark);
  const double cx = c.w / 2.0, cy = c.h / 2.0, r = std::min(c.w, c.h) / 2.0 - 2;
  c.Oval(cx, cy, std::max(c.w / 2.0 - 2, r), r, ink.stripe);
  c.Oval(cx, cy, std::max(c.w / 2.0 - 2, r) - std::max(2.0, r * 0.12), r * 0.88, ink.main);
  c.Outline(0, 0, c.w, c.h, kShadow);
  c.CentredText(c.w / 2, c.h / 2, c.w - 8 - c.w / 8, art.label, ink.light, std::max(1, (c.h - 8) / 8), kShadow);
}

void DrawBar(Canvas& c, const Art& art) {
  c.Rect(0, 0, c.w, c.h, kNavy0);
  c.Bevel(0, 0, c.w, c.h, kShadow, kSteel + 10);
  if (art.name == "opbar0") return;  // the empty field
  const int n = std::max(art.frames, 1), cell = (c.w - 8) / n;
  for (int i = 0; i < n; ++i) {
    const int height = 6 + (c.h - 12) * (i + 1) / n;
    c.Rect(4 + i * cell, c.h - 4 - height, cell - 3, height, i < art.frame ? kGreen + 7 - (i > 4 ? 0 : 1) : kSteel + 3);
  }
  if (art.frame >= 6) c.Rect(4 + 6 * cell, c.h - 4 - (c.h - 6), cell - 3, c.h - 6, kRed);
}

Canvas Draw(const Art& art, const Matcher& colours) {
  Canvas c(art.width, art.height, kNavy0);
  const TeamInk ink = InkOf(art, colours);
  switch (art.role) {
    case Role::Background: DrawBackground(c, art, ink); break;
    case Role::MainPicture: DrawMainPicture(c, art, ink); break;
    case Role::Panel: DrawPanel(c, art, ink); break;
    case Role::Button: DrawButton(c, art); break;
    case Role::Frame: DrawFrame(c, art, ink); break;
    case Role::Reveal: DrawReveal(c, art); break;
    case Role::Door: DrawDoor(c, art); break;
    case Role::Lamp: DrawLamp(c, art); break;
    case Role::Sign: DrawSign(c, art); break;
    case Role::Figure: DrawFigure(c, art, ink); break;
    case Role::Key: DrawKey(c, art); break;
    case Role::Logo: DrawLogo(c, art, ink); break;
    case Role::Bar: DrawBar(c, art); break;
    case Role::Arena: DrawArena(c, art, ink); break;
  }
  for (const pageart::Caption& caption : art.captions) {
    c.Text(caption.x + 1, caption.y + 1, caption.text, kShadow, 2);
    c.Text(caption.x, caption.y, caption.text, kIceGlow, 2);
  }
  // The kiosk's three pictures differ by colour as their names say.
  if (art.name == "kiosblu") c.Outline(3, 3, c.w - 6, c.h - 6, kHudBlue);
  if (art.name == "kiosgrn") c.Outline(3, 3, c.w - 6, c.h - 6, kGreen + 7);
  if (art.name.rfind("savgrn", 0) == 0) c.Rect(40, 4, c.w - 44, c.h - 8, kGreen + 3);
  return c;
}

// The named pictures side by side in rows, in the order they were named, on a grey sheet.
bool WriteSheet(const std::string& path, const std::vector<const Canvas*>& pictures, const std::vector<Rgb>& pal) {
  constexpr int kWidth = 1300, kGap = 6;
  struct Place {
    int x, y;
  };
  std::vector<Place> places;
  int x = kGap, y = kGap, rowHeight = 0;
  for (const Canvas* c : pictures) {
    if (x + c->w > kWidth - kGap && x > kGap) {
      x = kGap;
      y += rowHeight + kGap;
      rowHeight = 0;
    }
    places.push_back({x, y});
    x += c->w + kGap;
    rowHeight = std::max(rowHeight, c->h);
  }
  const int height = y + rowHeight + kGap;
  std::vector<std::uint32_t> px(static_cast<std::size_t>(kWidth) * height, 0x606060);
  for (std::size_t k = 0; k < pictures.size(); ++k)
    for (int j = 0; j < pictures[k]->h; ++j)
      for (int i = 0; i < pictures[k]->w && places[k].x + i < kWidth; ++i)
        px[static_cast<std::size_t>(places[k].y + j) * kWidth + places[k].x + i] =
            assetlib::Packed(pal[pictures[k]->px[static_cast<std::size_t>(j) * pictures[k]->w + i]]);
  return platform::WritePng(path, kWidth, height, px);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || (argc > 2 && (argc < 4 || std::strcmp(argv[2], "--preview") != 0))) {
    std::fprintf(stderr, "usage: pageart OUTPUT_FOLDER [--preview PREVIEW_FOLDER NAME...]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const std::vector<Rgb> palette = Colours();
  const Matcher colours(palette);
  const std::vector<std::string> previews(argv + std::min(argc, 4), argv + argc);
  std::vector<Canvas> shown(previews.size(), Canvas(0, 0, 0));
  for (const Art& art : pageart::AllPageArt()) {
    const Canvas canvas = Draw(art, colours);
    const assetlib::Dib dib = assetlib::MakeDib8(canvas.w, canvas.h, palette, canvas.px);
    const std::string path = folder + "/" + art.name + ".bmp";
    if (!assetlib::WriteFile(path, assetlib::BmpFile(dib, assetlib::BmpForm::File))) {
      std::fprintf(stderr, "pageart: cannot write %s\n", path.c_str());
      return 1;
    }
    for (std::size_t k = 0; k < previews.size(); ++k)
      if (previews[k] == art.name) shown[k] = canvas;
  }
  if (!previews.empty()) {
    std::vector<const Canvas*> sheet;
    for (const Canvas& c : shown)
      if (c.w > 0) sheet.push_back(&c);
    if (!WriteSheet(std::string(argv[3]) + "/pageart-sheet.png", sheet, palette)) {
      std::fprintf(stderr, "pageart: cannot write the preview into %s\n", argv[3]);
      return 1;
    }
  }
  return 0;
}
