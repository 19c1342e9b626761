// anim_support.h: animations built in memory (tracks of any format, rotations about z packed by the
// rotation-entry rule), assemblies of segments and triggers, and a model with its own components that
// records the messages its animation controller sends.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "graphics/ModComp.h"
#include "world/AnimController.h"
#include "world/Animation.h"
#include "world/Model.h"
#include "world/config_support.h"

// The inverse of UnpackRotationEntry for values of magnitude 2^-15 to just below 2 (truncating; the
// values the tests use lose nothing that matters).
inline std::uint16_t TestPackEntry(float v) {
  if (std::fabs(v) < 0.00005f) return 0;
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  std::uint16_t p = static_cast<std::uint16_t>((((bits & 0x7FFFFFFFu) - 0x38000000u) >> 12) & 0x7FFFu);
  if (v < 0.0f) p = static_cast<std::uint16_t>(p | 0x8000u);
  return p;
}

struct AnimMessage {
  int target, kind, value, sender;
  bool operator==(const AnimMessage&) const = default;
};

// A model of `parts` components (only `count` of them its own as far as it tells) that logs the posts
// made to it instead of queueing them.
class AnimModel : public CModel {
 public:
  AnimModel(int id, int parts, std::vector<AnimMessage>* log, int count = -1)
      : CModel(id, nullptr), parts_(static_cast<std::size_t>(parts)), log_(log) {
    pComponents = parts_.data();
    nComponents = static_cast<std::int16_t>(count < 0 ? parts : count);
    pAnimController->SetModel(this);
  }
  ~AnimModel() override {
    pComponents = nullptr;
    nComponents = 0;
  }
  void PostMessage3(int kind, int value, int sender) override { log_->push_back({nObjectId, kind, value, sender}); }
  void PostMessage2(int kind, int value) override { log_->push_back({nObjectId, kind, value, kNoObject}); }
  CAnimController& C() { return *pAnimController; }
  CModComp& Part(int i) { return parts_[static_cast<std::size_t>(i)]; }

 private:
  std::vector<CModComp> parts_;
  std::vector<AnimMessage>* log_;
};

// One track: per key an optional translation and an optional rotation about z (radians).
struct TrackSpec {
  std::int32_t format = 3;
  std::function<Vec3(int)> translation;  // null: no translations
  std::function<float(int)> angle;       // null: no rotations
  bool oneTranslation = false;           // formats 2, 4 and 5 hold a single one
};

inline std::uint16_t* PackedZRotations(int keys, const std::function<float(int)>& angle) {
  auto* r = new std::uint16_t[static_cast<std::size_t>(keys) * CAnimTrack::kRotationEntries];
  for (int n = 0; n < keys; ++n) {
    const float c = std::cos(angle(n)), s = std::sin(angle(n));
    const float m[9] = {c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f};
    for (int e = 0; e < 9; ++e) r[n * 9 + e] = TestPackEntry(m[e]);
  }
  return r;
}

inline void FillTrack(CAnimTrack& t, const TrackSpec& spec, int keys) {
  t.nFormat = spec.format;
  t.nKeys = static_cast<std::int16_t>(keys);
  if (spec.translation) {
    const int held = spec.oneTranslation ? 1 : keys;
    t.pTranslations = new float[static_cast<std::size_t>(held) * 3];
    for (int n = 0; n < held; ++n) {
      const Vec3 v = spec.translation(n);
      t.pTranslations[n * 3] = v.x;
      t.pTranslations[n * 3 + 1] = v.y;
      t.pTranslations[n * 3 + 2] = v.z;
    }
  }
  if (spec.angle) t.pRotations = PackedZRotations(keys, spec.angle);
}

inline std::unique_ptr<CAnimation> MakeAnimation(const std::vector<TrackSpec>& tracks, int keys = 21) {
  auto a = std::make_unique<CAnimation>();
  a->nKeys = static_cast<std::int16_t>(keys);
  a->nLastFrame = static_cast<std::int16_t>(keys - 1);
  a->nTracks = static_cast<std::int16_t>(tracks.size());
  a->pTracks = new CAnimTrack[tracks.size()];
  for (std::size_t i = 0; i < tracks.size(); ++i) FillTrack(a->pTracks[i], tracks[i], keys);
  return a;
}

struct SegmentSpec {
  int start = 0, end = 20;
  float fps = 18.0f;  // one key frame per game frame at the nominal 18 frames a second
  int loops = -1;
  float fast = 0.0f;  // the default blend value
  float slow = 0.0f;  // the duration with loop count -2
};

inline std::unique_ptr<CAnimAssembly> MakeAssembly(const char* name, CAnimation* animation,
                                                   const std::vector<SegmentSpec>& segments) {
  auto a = std::make_unique<CAnimAssembly>(name, nullptr);
  for (const SegmentSpec& s : segments) {
    auto* seg = new CAnimSegment;
    seg->pAnimation = animation;
    seg->nStartFrame = static_cast<std::int16_t>(s.start);
    seg->nEndFrame = static_cast<std::int16_t>(s.end);
    seg->fStandardFps = s.fps;
    seg->fFastFps = s.fast;
    seg->fSlowFps = s.slow;
    seg->nLoopCount = static_cast<std::int16_t>(s.loops);
    a->apSegments[a->nSegments++] = seg;
  }
  return a;
}

// A trigger of kind `action`; for a sync trigger, the sync data resolved against `sync`.
inline void AddTestTrigger(CAnimAssembly& a, int segment, int frame, int action, CAnimAssembly* sync = nullptr,
                           int syncSegment = 0, int syncFrame = 0) {
  auto* t = new CAnimTrigger;
  t->nSegment = static_cast<std::int16_t>(segment);
  t->nFrame = static_cast<std::int16_t>(frame);
  t->nAction = action;
  if (action == CAnimTrigger::kSync) {
    t->pSync = new CAnimSync;
    t->pSync->pAssembly = sync;
    t->pSync->nSegment = static_cast<std::int16_t>(syncSegment);
    t->pSync->nFrame = static_cast<std::int16_t>(syncFrame);
  }
  a.apTriggers[a.nTriggers++] = t;
}

// The scene manager at the nominal frame time as the global one.
class AnimTest : public ConfigTest {
 protected:
  static constexpr float S = 1.0f / 18.0f;
  void SetUp() override {
    ConfigTest::SetUp();
    saved_ = pSceneman;
    pSceneman = &scene;
    scene.SetTimingDefaults();
  }
  void TearDown() override {
    pSceneman = saved_;
    ConfigTest::TearDown();
  }
  void SetFrameTimes(float previous, float now) {
    scene.Timing.fPrevFrameTime = previous;
    scene.Timing.fFrameTime = now;
  }
  int Count(int kind) const {
    int n = 0;
    for (const AnimMessage& m : log)
      if (m.kind == kind) ++n;
    return n;
  }

  std::vector<AnimMessage> log;

 private:
  Sceneman* saved_ = nullptr;
};
