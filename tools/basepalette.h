// basepalette.h: the game's base palette, shared by palettegen (which writes it as Palette.gif with
// Custom.pal) and hudart (whose pictures are drawn on it).
//
// The layout table (which range holds what) is in palettegen.cpp.
#pragma once

#include <cmath>
#include <vector>

#include "assetlib/assetlib.h"

namespace basepalette {

using assetlib::Rgb;

// Names of the entries the HUD art uses.
constexpr int kBlack = 0;
constexpr int kDarkRed = 1;
constexpr int kSteel = 10;  // 16 greys: kSteel + 0 (darkest) .. kSteel + 15 (lightest)
constexpr int kHudBlue = 26;
constexpr int kHudLightBlue = 27;
constexpr int kHudRed = 28;
constexpr int kHudLightRed = 29;
constexpr int kIceGlow = 30;
constexpr int kAmber = 31;
constexpr int kIce = 32;
constexpr int kNeon = 80;
constexpr int kHomeBlue = 128;
constexpr int kHomeLight = 136;
constexpr int kHomeNavy = 144;
constexpr int kHomeSilver = 152;
constexpr int kAwayRed = 160;
constexpr int kAwayLight = 168;
constexpr int kAwayMaroon = 176;
constexpr int kAwayGold = 184;
constexpr int kRok = 192;
constexpr int kGreen = 224;
constexpr int kNavy0 = 240;  // darkest HUD navy
constexpr int kNavy1 = 241;
constexpr int kNavy2 = 242;
constexpr int kIceHighlight = 243;
constexpr int kShadow = 244;
constexpr int kOrange = 245;
constexpr int kGrey = 248;
constexpr int kRed = 249;
constexpr int kYellow = 251;
constexpr int kCyan = 254;
constexpr int kTransparent = 255;

// The length of the shading ramp that starts at a base index: 16 steps from 32 to 127, 8 from 128 to
// 239, 0 for the unshaded entries outside, which are drawn as they stand.
constexpr int RampLength(int base) { return base < 32 || base > 239 ? 0 : base < 128 ? 16 : 8; }

// A ramp from a dark shade of the colour (step 0) up to the colour itself (the last step).
inline void Ramp(std::vector<Rgb>& p, int first, int count, Rgb full, double darkest = 0.12) {
  for (int i = 0; i < count; ++i) {
    double t = darkest + (1.0 - darkest) * i / (count - 1);
    auto c = [t](int v) { return static_cast<std::uint8_t>(std::lround(v * t)); };
    p[first + i] = Rgb{c(full.red), c(full.green), c(full.blue)};
  }
}

inline std::vector<Rgb> Colours() {
  std::vector<Rgb> p(256, Rgb{0, 0, 0});
  const Rgb low[10] = {{0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
                       {128, 0, 128}, {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240}};
  const Rgb high[10] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
                        {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255}};
  for (int i = 0; i < 10; ++i) {
    p[i] = low[i];
    p[246 + i] = high[i];
  }
  // Steel: bluish greys, evenly spaced.
  for (int i = 0; i < 16; ++i) {
    auto v = [i](int lo, int hi) { return static_cast<std::uint8_t>(lo + (hi - lo) * i / 15); };
    p[kSteel + i] = Rgb{v(14, 222), v(17, 230), v(22, 240)};
  }
  p[kHudBlue] = {36, 96, 220};
  p[kHudLightBlue] = {110, 170, 255};
  p[kHudRed] = {210, 36, 36};
  p[kHudLightRed] = {255, 120, 110};
  p[kIceGlow] = {120, 230, 255};
  p[kAmber] = {255, 170, 30};

  Ramp(p, 32, 16, {226, 238, 250}, 0.16);  // ice
  Ramp(p, 48, 16, {172, 182, 198});        // boards and steel
  Ramp(p, 64, 16, {204, 182, 150});        // stands
  Ramp(p, 80, 16, {64, 214, 244});         // neon
  Ramp(p, 96, 16, {242, 194, 74});         // brass
  Ramp(p, 112, 16, {250, 112, 40});        // signal orange

  const Rgb home[4] = {{40, 100, 235}, {124, 182, 255}, {70, 82, 172}, {232, 238, 248}};
  const Rgb away[4] = {{230, 42, 42}, {255, 142, 120}, {172, 52, 74}, {255, 214, 90}};
  for (int k = 0; k < 4; ++k) {
    Ramp(p, 128 + 8 * k, 8, home[k]);
    Ramp(p, 160 + 8 * k, 8, away[k]);
  }
  Ramp(p, 192, 8, {172, 255, 44});   // the Rok
  Ramp(p, 200, 8, {196, 124, 255});  // open
  Ramp(p, 208, 8, {204, 204, 208});  // general grey
  Ramp(p, 216, 8, {238, 196, 158});  // general warm
  Ramp(p, 224, 8, {64, 232, 96});    // green
  Ramp(p, 232, 8, {255, 112, 182});  // pink

  p[kNavy0] = {10, 18, 36};
  p[kNavy1] = {20, 34, 62};
  p[kNavy2] = {34, 56, 96};
  p[kIceHighlight] = {200, 234, 255};
  p[kShadow] = {6, 8, 12};
  p[kOrange] = {255, 122, 0};
  return p;
}

}  // namespace basepalette
