// animtable.h: the dromer's animations, shared by animgen (the .qma files) and animpose (pictures of
// their poses). Each animation is a function from a key frame to a pose: per part an Euler triple in
// degrees about x, y and z (applied z, then y, then x onto the identity, as the game's reader builds
// the rotation), and a lift of the body off the ice.
//
// The skeleton is the model generator's dromer, described as modelgen describes it: y forward, z up,
// x right, each part's origin at its joint. Track i drives part i. The files hold it in the model
// files' frame (dromerframe.h: y up, facing -z): every joint offset, rotation and translation is
// written through that axis change. The pelvis (track 0) only ever turns about the vertical and
// carries the pelvis height as its local y with x and z at 0: the dromer moves by its physics, never
// by its animation, so root motion, which takes the root's local x and z as motion across the ice and
// keeps its y, leaves the dromer where it is at the key's pelvis height.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "assetlib/AnimWriter.h"
#include "dromerframe.h"

namespace animtable {

using assetlib::Vec3;

enum Part {
  kPelvis = 0, kTorso = 1, kRUpperArm = 2, kRForearm = 3, kHead = 4, kLUpperArm = 5, kLForearm = 6, kLHand = 7,
  kNeck = 8, kRHand = 9, kLThigh = 10, kLShin = 11, kLSkate = 12, kRThigh = 13, kRShin = 14, kRSkate = 15,
  kParts = 16
};

struct Joint {
  int parent;
  Vec3 offset;
};
// As modelgen describes the dromer (a test compares them, through the axis change, with the generated model).
inline constexpr float kHipHeight = 2.45f;
inline constexpr std::array<Joint, kParts> kSkeleton = {{
    {-1, {0, 0, kHipHeight}},     {kPelvis, {0, 0, 0.2f}},      {kTorso, {0.85f, 0, 1.15f}},  {kRUpperArm, {0, 0, -0.75f}},
    {kNeck, {0, 0, 0.25f}},       {kTorso, {-0.85f, 0, 1.15f}}, {kLUpperArm, {0, 0, -0.75f}}, {kLForearm, {0, 0, -0.7f}},
    {kTorso, {0, 0, 1.3f}},       {kRForearm, {0, 0.7f, 0}},    {kPelvis, {-0.3f, 0, -0.15f}}, {kLThigh, {0, 0, -0.95f}},
    {kLShin, {0, 0, -0.85f}},     {kPelvis, {0.3f, 0, -0.15f}}, {kRThigh, {0, 0, -0.95f}},    {kRShin, {0, 0, -0.85f}},
}};

// Angles in degrees about x, y, z per part. Positive x swings a hanging limb forward and tips an
// upright part back; positive y swings a hanging limb to the left; positive z turns to the left.
struct Pose {
  std::array<Vec3, kParts> angle{};
  float lift = 0.0f;  // of the lowest point above the ice

  Pose& Set(int part, float x, float y = 0, float z = 0) {
    angle[static_cast<std::size_t>(part)] = {x, y, z};
    return *this;
  }
  Pose& Turn(float z) { return Set(kPelvis, 0, 0, z); }
  Pose& Torso(float x, float y = 0, float z = 0) { return Set(kTorso, x, y, z); }
  Pose& Head(float x, float y = 0, float z = 0) { return Set(kHead, x, y, z); }
  // side 0 left, 1 right; out swings the leg away from the body.
  Pose& Leg(int side, float hip, float out, float knee, float ankle = 0, float twist = 0) {
    const float s = side ? -1.0f : 1.0f;
    Set(side ? kRThigh : kLThigh, hip, s * out, s * twist);
    Set(side ? kRShin : kLShin, -knee);
    return Set(side ? kRSkate : kLSkate, ankle);
  }
  // The right forearm is held forward at rest; its elbow angle lifts it from there.
  Pose& Arm(int side, float forward, float out, float elbow = 0, float twist = 0) {
    const float s = side ? -1.0f : 1.0f;
    Set(side ? kRUpperArm : kLUpperArm, forward, s * out, s * twist);
    return Set(side ? kRForearm : kLForearm, elbow);
  }
  Pose& Lift(float h) {
    lift = h;
    return *this;
  }
};

inline Pose Blend(const Pose& a, const Pose& b, float t) {
  Pose p;
  for (std::size_t i = 0; i < p.angle.size(); ++i)
    p.angle[i] = {a.angle[i].x + (b.angle[i].x - a.angle[i].x) * t, a.angle[i].y + (b.angle[i].y - a.angle[i].y) * t,
                  a.angle[i].z + (b.angle[i].z - a.angle[i].z) * t};
  p.lift = a.lift + (b.lift - a.lift) * t;
  return p;
}

// Poses at key frames, eased in between; a cycle's last key is its first again one period later.
struct Key {
  int frame;
  Pose pose;
};
inline Pose Sample(const std::vector<Key>& keys, int frame) {
  if (frame <= keys.front().frame) return keys.front().pose;
  for (std::size_t i = 1; i < keys.size(); ++i)
    if (frame <= keys[i].frame) {
      const float t = static_cast<float>(frame - keys[i - 1].frame) / static_cast<float>(keys[i].frame - keys[i - 1].frame);
      return Blend(keys[i - 1].pose, keys[i].pose, 0.5f - 0.5f * std::cos(t * 3.14159265f));
    }
  return keys.back().pose;
}

struct AnimDef {
  std::string file;  // the animation's name: its file is the name with .qma
  int keys;
  std::function<Pose(int)> pose;
};

// ---- the poses ----

inline Pose Stand() { return Pose{}; }

// A skating crouch: knees bent, body forward, the scoop arm carried in front.
inline Pose Crouch(float depth) {
  Pose p;
  p.Leg(0, 25 * depth, 6, 45 * depth, 20 * depth).Leg(1, 25 * depth, 6, 45 * depth, 20 * depth);
  p.Torso(-25 * depth).Head(18 * depth);
  p.Arm(0, 10, 12, 20).Arm(1, 20 * depth, 8, -10);
  return p;
}

// One stride at phase u (0 to 1): the left leg pushes out in the first half, the right in the second;
// the arms swing against the legs and the pelvis turns with the pushing leg.
inline Pose Stride(float u, float depth, float reach, float lame = 0.0f) {
  const float w = std::sin(u * 6.2831853f);  // +1 left push, -1 right push
  Pose p = Crouch(depth);
  const float left = w > 0 ? w : 0, right = w < 0 ? -w : 0;
  const float stiff = 1.0f - lame;  // a lame right leg bends and pushes less
  p.Leg(0, 25 * depth - 15 * left * reach + 8 * right, 6 + 30 * left * reach, 45 * depth * (1 - 0.7f * left),
        20 * depth - 10 * left, -10 * left);
  p.Leg(1, (25 * depth - 15 * right * reach + 8 * left) * stiff, 6 + 30 * right * reach * stiff,
        45 * depth * (1 - 0.7f * right) * stiff, (20 * depth - 10 * right) * stiff, -10 * right * stiff);
  p.Turn(6 * w * reach);
  p.Torso(-25 * depth, 3 * w * reach + 6 * lame, -4 * w * reach);
  p.Arm(0, 10 - 35 * w * reach, 12, 30);
  p.Arm(1, 20 * depth + 25 * w * reach, 8, -10);
  return p;
}

inline std::function<Pose(int)> Cycle(int period, float depth, float reach, float lame = 0.0f) {
  return [=](int f) { return Stride(static_cast<float>(f % period) / static_cast<float>(period), depth, reach, lame); };
}
inline std::function<Pose(int)> Keys(std::vector<Key> keys) {
  return [k = std::move(keys)](int f) { return Sample(k, f); };
}

// The right side of a pose as the left: angles about y and z change sign, the sides swap.
inline Pose Mirror(const Pose& p) {
  Pose m = p;
  const int pairs[][2] = {{kRUpperArm, kLUpperArm}, {kRForearm, kLForearm}, {kRHand, kLHand},
                          {kRThigh, kLThigh},       {kRShin, kLShin},       {kRSkate, kLSkate}};
  for (auto& pair : pairs) std::swap(m.angle[static_cast<std::size_t>(pair[0])], m.angle[static_cast<std::size_t>(pair[1])]);
  for (Vec3& a : m.angle) {
    a.y = -a.y;
    a.z = -a.z;
  }
  return m;
}
inline std::function<Pose(int)> Mirrored(std::function<Pose(int)> f) {
  return [f = std::move(f)](int frame) { return Mirror(f(frame)); };
}

inline Pose ShoulderLeft(float t) {  // t 0 wind-up, 1 contact
  Pose p = Crouch(0.8f);
  p.Torso(-20, 25 * t, 30 * t - 15 * (1 - t)).Head(10, -10 * t);
  p.Arm(0, 5, 10 + 5 * t, 60, 0).Arm(1, 30, 30 * t, -20);
  p.Leg(0, 10, 20 * t, 30).Leg(1, 40, 5, 55, 20);
  return p;
}
inline Pose TripLeft(float t) {
  Pose p = Crouch(0.9f);
  p.Torso(-30, -10 * t, 20 * t).Leg(0, 20 + 30 * t, 45 * t, 20 * (1 - t), -10 * t, 40 * t).Leg(1, 45, 0, 70, 25);
  p.Arm(0, -20, 40 * t, 10).Arm(1, 40, 10, 0);
  return p;
}
inline Pose HipLeft(float t) {
  Pose p = Crouch(0.7f);
  p.Turn(-35 * t).Torso(-15, -20 * t, 20 * t).Leg(0, 10, 25 * t, 30).Leg(1, 35, 0, 50, 15);
  p.Arm(0, 0, 35 * t, 40).Arm(1, 20, 20 * t, 0);
  return p;
}
inline Pose ClotheslineLeft(float t) {
  Pose p = Crouch(0.6f);
  p.Torso(-10, 0, 35 * t - 20 * (1 - t)).Arm(0, 10 + 10 * t, 85, 0).Arm(1, 20, 20, -20);
  return p;
}
inline Pose ElbowLeft(float t) {
  Pose p = Crouch(0.7f);
  p.Torso(-15, 10 * t, 35 * t).Arm(0, 40 - 30 * t, 70 * t, 130).Arm(1, 20, 10, -10);
  return p;
}
inline Pose Shove(float t) {
  Pose p = Crouch(0.8f);
  p.Torso(-30 - 10 * t).Arm(0, 40 + 50 * t, 5, 90 * (1 - t)).Arm(1, 40 + 50 * t, 5, 60 * (1 - t)).Leg(1, 45, 0, 60, 20);
  return p;
}
inline Pose Duck() {
  Pose p = Crouch(1.0f);
  p.Leg(0, 70, 15, 110, 40).Leg(1, 70, 15, 110, 40).Torso(-55).Head(30).Arm(0, 60, 20, 40).Arm(1, 50, 20, 0);
  return p;
}
// A blow from the front (dir 0), the left (1), the right (2) or behind (3), of strength s (0 to 1).
inline Pose Recoil(int dir, float s) {
  Pose p = Crouch(0.5f);
  const float back = dir == 0 ? 1.0f : dir == 3 ? -1.0f : 0.0f, side = dir == 1 ? 1.0f : dir == 2 ? -1.0f : 0.0f;
  p.Torso(-10 + 40 * s * back, -35 * s * side, 15 * s * side).Head(30 * s * back, -20 * s * side);
  p.Arm(0, -50 * s * back + 20, 20 + 50 * s, 30).Arm(1, -50 * s * back + 20, 20 + 50 * s, 10);
  p.Leg(0, 25 - 20 * s * back, 10 + 20 * s * (side < 0 ? 1 : 0), 40).Leg(1, 25 - 20 * s * back, 10 + 20 * s * (side > 0 ? 1 : 0), 40);
  return p;
}
inline Pose Kneel() {
  Pose p;
  p.Leg(0, 0, 8, 90, 30).Leg(1, 0, 8, 90, 30).Torso(-70).Head(55).Arm(0, 75, 15, 10).Arm(1, 75, 15, -60);
  return p;
}
inline Pose Sit(float lean = 0) {
  Pose p;
  p.Leg(0, 85, 12, 30, -20).Leg(1, 85, 12, 30, -20).Torso(45, -lean, 0).Head(-30).Arm(0, -35, 25, 20).Arm(1, -35, 25, -40);
  return p;
}
inline Pose Jump(float tuck, float split) {
  Pose p;
  p.Leg(0, 60 * tuck + 55 * split, 8, 110 * tuck, 30 * tuck).Leg(1, 60 * tuck - 40 * split, 8, 110 * tuck + 20 * split, 30 * tuck);
  p.Torso(-25 * tuck - 30 * split).Head(20 * tuck).Arm(0, 70, 40, 30).Arm(1, 70, 40, 20);
  return p;
}
// The right arm's throw: 0 reaching back, 1 released over the top; high lifts it, side brings it round.
inline Pose Throw(float t, float high, float side) {
  Pose p = Crouch(0.6f);
  const float sweep = -60 + 200 * t;  // the upper arm swings from behind to in front, over the top
  p.Arm(1, sweep * (1 - side) + 40 * side, 10 + 80 * side + 20 * high, 30 * high - 20 * side, 60 * side * (t - 0.5f));
  p.Arm(0, 40 - 30 * t, 30, 40);
  p.Torso(-10 - 25 * t, 0, 30 - 60 * t).Head(10, 0, -20 + 30 * t);
  p.Leg(0, 40 * t, 5, 50 * t, 15 * t).Leg(1, 30 - 20 * t, 5, 40 - 30 * t, 0);
  return p;
}
inline Pose ArmsUp(float t) {
  Pose p = Stand();
  p.Arm(0, 170 * t, 20, 10).Arm(1, 170 * t, 20, -60 + 60 * t).Head(-20 * t).Torso(10 * t);
  return p;
}

inline std::function<Pose(int)> Spin(int frames, Pose with, float turns) {
  return [=](int f) {
    Pose p = with;
    const float u = static_cast<float>(f) / static_cast<float>(frames - 1);
    p.Turn(360.0f * turns * (0.5f - 0.5f * std::cos(u * 3.14159265f)));
    return p;
  };
}

inline std::vector<AnimDef> Animations() {
  std::vector<AnimDef> a;
  const Pose stand = Stand(), ready = Crouch(1.0f);
  // Skating cycles.
  a.push_back({"skate_std", 24, Cycle(24, 0.8f, 0.8f)});
  a.push_back({"skate_fast", 20, Cycle(20, 1.1f, 1.2f)});
  a.push_back({"limp_skate", 28, Cycle(28, 0.7f, 0.5f, 0.75f)});
  a.push_back({"limp_speed", 24, Cycle(24, 0.9f, 0.8f, 0.6f)});
  a.push_back({"speed_tuck", 30, [](int f) {
                 Pose p = Stride(static_cast<float>(f) / 30.0f, 1.4f, 1.4f);
                 return p.Torso(-60).Head(45).Arm(0, -60, 15, 30).Arm(1, -60, 15, -40);
               }});
  a.push_back({"skate_glide", 30, [](int f) {
                 Pose p = Crouch(0.9f);
                 return p.Turn(4 * std::sin(static_cast<float>(f) * 6.2831853f / 30.0f));
               }});
  a.push_back({"skate_start", 30, [](int f) {
                 // Three short pushes from standing, into the stride's first frame.
                 if (f >= 24) return Blend(Stride(0.85f, 1.0f, 1.0f), Stride(0.0f, 0.8f, 0.8f), (f - 24) / 5.0f);
                 const Pose push = Stride(static_cast<float>(f % 8) / 8.0f * 0.5f + (f / 8 % 2) * 0.5f, 1.0f, 1.0f);
                 return f < 4 ? Blend(Stand(), push, f / 4.0f) : push;
               }});
  a.push_back({"skate_stop", 20, Keys({{0, Crouch(0.8f)},
                                       {6, Pose(Crouch(1.1f)).Turn(70).Torso(-20, 25, -50).Leg(0, 30, 35, 60, 25)},
                                       {19, Pose(Crouch(0.9f)).Turn(75).Torso(-15, 15, -55).Leg(0, 30, 25, 50, 20)}})});
  a.push_back({"skate_back", 24, [](int f) {
                 Pose p = Stride(static_cast<float>(f) / 24.0f, 0.9f, 0.7f);
                 return p.Torso(-10).Head(5, 0, 25 * std::sin(f * 6.2831853f / 24.0f));
               }});
  a.push_back({"skate_turn", 20, [](int f) {
                 Pose p = Stride(static_cast<float>(f) / 20.0f, 1.0f, 0.6f);
                 return p.Torso(-25, 25, 15).Head(18, -10, 20).Leg(0, 35, 0, 60, 20).Leg(1, 20, 25, 35, 15);
               }});
  a.push_back({"skate_turn_r", 20, Mirrored(a.back().pose)});
  // Standing.
  a.push_back({"idle", 40, [](int f) {
                 const float b = std::sin(static_cast<float>(f) * 6.2831853f / 40.0f);
                 return Pose(Crouch(0.2f)).Torso(-4 + 2 * b).Head(3 - 2 * b).Arm(0, 5 + 3 * b, 12, 15);
               }});
  a.push_back({"idle_look", 60, Keys({{0, Crouch(0.2f)},
                                      {15, Pose(Crouch(0.2f)).Head(0, 0, 50).Torso(-4, 0, 10)},
                                      {35, Pose(Crouch(0.2f)).Head(0, 0, -50).Torso(-4, 0, -10)},
                                      {59, Crouch(0.2f)}})});
  a.push_back({"ready", 30, Keys({{0, Crouch(0.9f)}, {15, Pose(Crouch(1.0f)).Arm(1, 35, 10, -20)}, {29, Crouch(0.9f)}})});
  // Checks: wind-up, contact at frame 10, recovery to the crouch.
  const auto check = [&](Pose (*pose)(float)) {
    return Keys({{0, ready}, {6, pose(0.0f)}, {10, pose(1.0f)}, {16, pose(0.8f)}, {23, ready}});
  };
  a.push_back({"check_shoulder", 24, check(ShoulderLeft)});
  a.push_back({"check_trip", 24, check(TripLeft)});
  a.push_back({"check_hip", 24, check(HipLeft)});
  a.push_back({"check_clothes", 24, check(ClotheslineLeft)});
  a.push_back({"check_elbow", 24, check(ElbowLeft)});
  a.push_back({"check_shove", 24, check(Shove)});
  a.push_back({"check_shoulder_r", 24, Mirrored(check(ShoulderLeft))});
  a.push_back({"check_trip_r", 24, Mirrored(check(TripLeft))});
  a.push_back({"check_clothes_r", 24, Mirrored(check(ClotheslineLeft))});
  a.push_back({"check_elbow_r", 24, Mirrored(check(ElbowLeft))});
  a.push_back({"duck", 20, Keys({{0, ready}, {5, Duck()}, {14, Duck()}, {19, ready}})});
  // Hits: a flinch, a stagger and a knock per direction, each back to the crouch.
  const char* const dirs[] = {"f", "l", "r", "b"};
  for (int d = 0; d < 4; ++d) {
    a.push_back({std::string("hit_flinch_") + dirs[d], 12, Keys({{0, ready}, {3, Recoil(d, 0.4f)}, {11, ready}})});
    a.push_back({std::string("hit_stagger_") + dirs[d], 20,
                 Keys({{0, ready}, {4, Recoil(d, 0.8f)}, {10, Recoil(d, 0.5f)}, {19, ready}})});
    a.push_back({std::string("hit_knock_") + dirs[d], 24,
                 Keys({{0, ready}, {4, Recoil(d, 1.0f)}, {12, Pose(Recoil(d, 1.0f)).Lift(0.3f)}, {23, ready}})});
  }
  a.push_back({"hit_spin", 24, Spin(24, Recoil(1, 0.6f), 1.0f)});
  // Falls: down in the first 12 frames, lying to the end; the get-up rises from sitting.
  a.push_back({"fall_fwd", 30, Keys({{0, ready}, {6, Recoil(3, 1.0f)}, {12, Kneel()}, {29, Kneel()}})});
  a.push_back({"fall_back", 30, Keys({{0, ready}, {6, Recoil(0, 1.0f)}, {12, Sit()}, {29, Sit()}})});
  a.push_back({"fall_side", 30, Keys({{0, ready}, {6, Recoil(2, 1.0f)}, {12, Sit(30)}, {29, Sit(30)}})});
  a.push_back({"fall_side_r", 30, Mirrored(a.back().pose)});
  a.push_back({"get_up", 30, Keys({{0, Sit()}, {10, Kneel()}, {20, Duck()}, {29, ready}})});
  // Jumps: crouch, spring, a flight to frame 22, landing.
  const auto jump = [&](Pose air, float height, float turns) {
    return [=](int f) {
      Pose p = Sample({{0, ready}, {7, Duck()}, {10, stand}, {14, air}, {19, air}, {23, Duck()}, {29, ready}}, f);
      if (f > 9 && f < 23) p.lift = height * std::sin(static_cast<float>(f - 9) / 13.0f * 3.14159265f);
      if (turns != 0 && f > 9 && f < 23) p.Turn(360.0f * turns * static_cast<float>(f - 9) / 13.0f);
      return p;
    };
  };
  a.push_back({"jump", 30, jump(Jump(0.5f, 0), 1.6f, 0)});
  a.push_back({"jump_high", 30, jump(Jump(0.3f, 0).Arm(0, 170, 20).Arm(1, 170, 20), 2.6f, 0)});
  a.push_back({"jump_tuck", 30, jump(Jump(1.0f, 0), 2.2f, 0)});
  a.push_back({"jump_spin", 30, jump(Jump(0.6f, 0), 2.2f, 1.0f)});
  a.push_back({"jump_split", 30, jump(Jump(0.2f, 1.0f), 2.0f, 0)});
  a.push_back({"jump_land", 12, Keys({{0, Jump(0.4f, 0)}, {4, Duck()}, {11, ready}})});
  // Throws: the release at frame 14.
  const auto throwing = [&](float high, float side) {
    return Keys({{0, ready}, {8, Throw(0, high, side)}, {14, Throw(0.8f, high, side)}, {18, Throw(1, high, side)}, {29, ready}});
  };
  a.push_back({"throw", 30, throwing(0, 0)});
  a.push_back({"throw_lob", 30, throwing(1, 0)});
  a.push_back({"throw_side", 30, throwing(0, 1)});
  a.push_back({"throw_back", 30, Keys({{0, ready},
                                       {8, Pose(ready).Torso(-20, 0, -40).Arm(1, 20, -40, 20)},
                                       {14, Pose(ready).Torso(-20, 0, 35).Arm(1, -50, 30, -30)},
                                       {29, ready}})});
  a.push_back({"scoop", 20, Keys({{0, ready}, {8, Pose(Duck()).Arm(1, 50, 5, -30)}, {12, Pose(Duck()).Arm(1, 40, 5, 0)}, {19, ready}})});
  a.push_back({"catch", 16, Keys({{0, ready}, {6, Pose(ready).Arm(1, 120, 10, -20)}, {15, ready}})});
  // Celebrations.
  a.push_back({"celeb_arms", 40, Keys({{0, stand}, {10, ArmsUp(1)}, {20, Pose(ArmsUp(1)).Lift(0.4f)}, {30, ArmsUp(1)}, {39, stand}})});
  a.push_back({"celeb_pump", 24, Keys({{0, stand}, {6, Pose(stand).Arm(1, 140, 10, 40)}, {12, Pose(stand).Arm(1, 80, 10, 90)},
                                       {18, Pose(stand).Arm(1, 140, 10, 40)}, {23, stand}})});
  a.push_back({"celeb_spin", 40, Spin(40, Pose(ArmsUp(0.5f)).Arm(0, 80, 80).Arm(1, 80, 80), 2.0f)});
  return a;
}

// ---- the skeleton's motion ----

struct Mat3 {
  float m[3][3];
};
inline Mat3 Identity() { return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}; }
inline Mat3 Mul(const Mat3& a, const Mat3& b) {
  Mat3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
  return r;
}
inline Vec3 Apply(const Mat3& a, Vec3 v) {
  return {a.m[0][0] * v.x + a.m[0][1] * v.y + a.m[0][2] * v.z, a.m[1][0] * v.x + a.m[1][1] * v.y + a.m[1][2] * v.z,
          a.m[2][0] * v.x + a.m[2][1] * v.y + a.m[2][2] * v.z};
}
inline Mat3 Axis(char axis, float degrees) {
  const float r = degrees * 0.017453292f, c = std::cos(r), s = std::sin(r);
  Mat3 m = Identity();
  const int a = axis == 'x' ? 1 : 0, b = axis == 'z' ? 1 : 2;  // the plane turned: yz, zx or xy
  if (axis == 'y') {
    m.m[0][0] = c;
    m.m[0][2] = s;
    m.m[2][0] = -s;
    m.m[2][2] = c;
  } else {
    m.m[a][a] = c;
    m.m[a][b] = -s;
    m.m[b][a] = s;
    m.m[b][b] = c;
  }
  return m;
}
// The rotation of a triple about the given axes (first to third angle) as the reader makes it: the
// third angle first onto the identity; a letter other than x, y or z turns nothing.
inline Mat3 EulerMatrix(const std::array<char, 3>& axes, Vec3 deg) {
  const float angle[3] = {deg.x, deg.y, deg.z};
  Mat3 m = Identity();
  for (int i = 2; i >= 0; --i) {
    const char a = axes[static_cast<std::size_t>(i)];
    if (a == 'x' || a == 'y' || a == 'z') m = Mul(m, Axis(a, angle[i]));
  }
  return m;
}
// The rotation of a described triple: about x, y and z.
inline Mat3 EulerMatrix(Vec3 deg) { return EulerMatrix({'x', 'y', 'z'}, deg); }

// Each part's rotation and joint position in the described frame for a pose, the pelvis at (0, 0, h).
struct Skeleton {
  std::array<Mat3, kParts> rotation;
  std::array<Vec3, kParts> origin;
};
inline Skeleton Solve(const Pose& p, float pelvisHeight) {
  Skeleton s;
  // Parents do not always come before their children (the head hangs from the neck, part 8), so
  // each part is placed once its parent is.
  std::array<bool, kParts> done{};
  for (int placed = 0; placed < kParts;)
    for (int i = 0; i < kParts; ++i) {
      const auto at = static_cast<std::size_t>(i);
      const Joint& j = kSkeleton[at];
      if (done[at] || (j.parent >= 0 && !done[static_cast<std::size_t>(j.parent)])) continue;
      const Mat3 local = EulerMatrix(p.angle[at]);
      if (j.parent < 0) {
        s.rotation[at] = local;
        s.origin[at] = {0, 0, pelvisHeight};
      } else {
        const auto up = static_cast<std::size_t>(j.parent);
        s.rotation[at] = Mul(s.rotation[up], local);
        const Vec3 o = Apply(s.rotation[up], j.offset);
        s.origin[at] = {s.origin[up].x + o.x, s.origin[up].y + o.y, s.origin[up].z + o.z};
      }
      done[at] = true;
      ++placed;
    }
  return s;
}
// The points that can touch the ice, in their part's frame: blade ends, knees, the pelvis's
// underside, hands and head.
struct ContactPoint {
  int part;
  Vec3 at;
};
inline constexpr ContactPoint kContactPoints[] = {
    {kLSkate, {0, -0.32f, -0.5f}},      {kLSkate, {0, 0.58f, -0.5f}},      {kRSkate, {0, -0.32f, -0.5f}},
    {kRSkate, {0, 0.58f, -0.5f}},       {kLShin, {0, 0.19f, 0}},           {kRShin, {0, 0.19f, 0}},
    {kPelvis, {-0.55f, -0.35f, -0.3f}}, {kPelvis, {0.55f, -0.35f, -0.3f}}, {kPelvis, {-0.55f, 0.35f, -0.3f}},
    {kPelvis, {0.55f, 0.35f, -0.3f}},   {kLHand, {0, 0, -0.3f}},           {kRHand, {0, 0.6f, 0}},
    {kHead, {0, 0, 0.8f}}};
inline float LowestPoint(const Skeleton& s) {
  float lowest = 1e9f;
  for (const ContactPoint& q : kContactPoints) {
    const auto i = static_cast<std::size_t>(q.part);
    const Vec3 v = Apply(s.rotation[i], q.at);
    lowest = std::min(lowest, s.origin[i].z + v.z);
  }
  return lowest;
}
// The pelvis height that puts the pose's lowest point on the ice, plus its lift.
inline float PelvisHeight(const Pose& p) { return -LowestPoint(Solve(p, 0.0f)) + p.lift; }

// The pose of key frame f as the file holds it.
inline Pose KeyPose(const AnimDef& def, int f) {
  Pose p = def.pose(f);
  p.angle[kPelvis].x = p.angle[kPelvis].y = 0;  // the pelvis stays upright: see the head of this file
  // Rounded to a thousandth of a degree so that the files do not hang on the last bit of a sine.
  for (Vec3& a : p.angle) a = {std::round(a.x * 1000) / 1000, std::round(a.y * 1000) / 1000, std::round(a.z * 1000) / 1000};
  return p;
}
// Its pelvis height, to a ten-thousandth.
inline float KeyHeight(const Pose& p) { return std::round(PelvisHeight(p) * 10000) / 10000; }

// The animation file of a definition, in the files' frame: track 0 keyed translations (the pelvis
// height as local y) and rotations, the others the joint offset and a rotation per key.
inline assetlib::QmaAnimation Build(const AnimDef& def) {
  assetlib::QmaAnimation out;
  out.name = def.file;
  out.keys = static_cast<std::int16_t>(def.keys);
  out.lastFrame = static_cast<std::int16_t>(def.keys - 1);
  out.tracks.resize(kParts);
  for (int i = 0; i < kParts; ++i) {
    assetlib::QmaTrack& t = out.tracks[static_cast<std::size_t>(i)];
    t.partWord = static_cast<std::int16_t>(i);
    t.secondWord = static_cast<std::int16_t>(kSkeleton[static_cast<std::size_t>(i)].parent);
    t.axes = dromerframe::kEulerAxes;
    t.format = i == kPelvis ? assetlib::kQmaKeyed : assetlib::kQmaOneTranslation;
    if (i != kPelvis) t.translations.push_back(dromerframe::ToFile(kSkeleton[static_cast<std::size_t>(i)].offset));
  }
  for (int f = 0; f < def.keys; ++f) {
    const Pose p = KeyPose(def, f);
    out.tracks[kPelvis].translations.push_back(dromerframe::ToFile({0, 0, KeyHeight(p)}));
    for (int i = 0; i < kParts; ++i)
      out.tracks[static_cast<std::size_t>(i)].eulers.push_back(dromerframe::EulerToFile(p.angle[static_cast<std::size_t>(i)]));
  }
  return out;
}

}  // namespace animtable
