// AnimController.h: what plays a model's animation assemblies on its components.
#pragma once

#include <cstdint>

#include "core/Quaternion.h"

class CAnimAssembly;
class CAnimation;
class CModel;
struct CAnimSegment;
struct CAnimSync;
struct CAnimTrigger;

class CAnimControllerBase {
 public:
  virtual ~CAnimControllerBase() = default;
  virtual void Release() {}
  virtual bool Advance() = 0;  // the per-frame step; false when no assembly is set
  virtual bool Stop() = 0;
  virtual void PlayNow(CAnimAssembly* assembly, float blend) = 0;
  virtual void Play(CAnimAssembly* assembly, float blend, int mode) = 0;
  virtual bool SetAnimation(CAnimAssembly* assembly, float blend, int mode, const CAnimSync* sync) = 0;
  virtual void PlayNowDefault(CAnimAssembly* assembly) = 0;
  virtual bool SetTriggerMessage(int trigger, std::int32_t target, std::int32_t kind, std::int32_t value) = 0;
  virtual std::int32_t SetDirection(std::int32_t direction) = 0;
  virtual bool SetState(std::int32_t state) = 0;
  virtual float GetSpeedFactor() const = 0;
  virtual void SetRate(float factor) = 0;
  virtual std::int32_t GetState() const = 0;
  virtual void SetClipRate(int segment, float seconds) = 0;
  virtual void ApplyFrame(bool advance) = 0;
};

// Plays assemblies: walks the frames of each segment, writes track i's key into component i's local
// transform, blends from the old pose into a new clip, moves the model by each finished segment's root
// motion, fires the triggers and tells the link when the assembly ends. Frames count key indices;
// the step is key frames per game frame, from frames per second and the smoothed frame time S.
class CAnimController : public CAnimControllerBase {
 public:
  static constexpr int kMaxTriggers = 10;
  static constexpr int kMaxSegments = 6;
  static constexpr int kBlendTracks = 20;
  static constexpr std::int32_t kEndMessage = 40;
  static constexpr std::int32_t kNoMessage = 142;
  static constexpr std::int32_t kSyncAction = 97;
  static constexpr float kMaxBlend = 0.35f;  // seconds
  // Play states.
  static constexpr std::int32_t kIdle = 0;
  static constexpr std::int32_t kPlaying = 1;
  static constexpr std::int32_t kHeld = 2;
  static constexpr std::int32_t kSingleStep = 3;
  // Directions.
  static constexpr std::int32_t kForward = 1;
  static constexpr std::int32_t kBackward = 2;
  // Modes of SetAnimation.
  static constexpr int kQueue = 1;

  struct Message {
    std::int32_t nTarget = 0;  // object id
    std::int32_t nKind = 0;
    std::int32_t nValue = 0;
  };

  // The fields from the segment index to the segment durations, as a clip found them at its start.
  struct ClipState {
    std::int16_t nSegmentIndex = 0;
    Message aTriggerMessages[kMaxTriggers];
    std::int16_t nTriggerIndex = 0;
    std::int16_t nTriggerFrame = 0;
    const CAnimTrigger* pTrigger = nullptr;
    std::uint8_t bTriggerArmed = 0;
    std::int32_t nBlendMark = 0;
    std::int32_t nDirection = 0;
    std::int32_t nPlayState = 0;
    std::int16_t nRepeatsLeft = 0;
    Message Link;
    std::int32_t nFrame = 0;
    float fFramePosition = 0.0f;
    float fFrameStep = 0.0f;
    std::int32_t nStartFrame = 0;
    std::int32_t nEndFrame = 0;
    float fSpeedFactor = 0.0f;
    float afSegmentDurations[kMaxSegments] = {};
  };

  CAnimController() = default;
  ~CAnimController() override = default;
  CAnimController(const CAnimController&) = delete;
  CAnimController& operator=(const CAnimController&) = delete;

  void Release() override { delete this; }
  bool Advance() override;
  bool Stop() override;
  void PlayNow(CAnimAssembly* assembly, float blend) override { Play(assembly, blend, -1); }
  void Play(CAnimAssembly* assembly, float blend, int mode) override { SetAnimation(assembly, blend, mode, nullptr); }
  // Mode 1 queues the assembly behind the one playing (or starts it when none plays); any other mode
  // starts it now, unless it is the one playing already. False for no assembly.
  bool SetAnimation(CAnimAssembly* assembly, float blend, int mode, const CAnimSync* sync) override;
  void PlayNowDefault(CAnimAssembly* assembly) override { Play(assembly, -1.0f, -1); }
  // False, and nothing stored, without an assembly or for a trigger index outside 0..9.
  bool SetTriggerMessage(int trigger, std::int32_t target, std::int32_t kind, std::int32_t value) override;
  std::int32_t SetDirection(std::int32_t direction) override;
  bool SetState(std::int32_t state) override;
  float GetSpeedFactor() const override { return fSpeedFactor; }
  void SetRate(float factor) override;
  std::int32_t GetState() const override { return nPlayState; }
  void SetClipRate(int segment, float seconds) override;
  // Writes the current frame into the components, fires a trigger that is due, then advances.
  void ApplyFrame(bool advance) override;

  void SetModel(CModel* model);
  void SetLink(std::int32_t objectId, std::int32_t kind, std::int32_t value);
  bool StartClip(int segment, float blend, int startFrame);
  bool BlendToClip(float blend);  // false when no blend is started
  bool StepBlend(float seconds);  // false when the blend is done
  bool AtEnd();
  bool NextSegment();
  bool StartQueued(const CAnimSync* sync);

  std::int32_t nFrameCopy = 0;
  CModel* pOwner = nullptr;
  std::int16_t nPartCount = 0;
  CAnimAssembly* pAssembly = nullptr;
  CAnimAssembly* pPrevAssembly = nullptr;
  CAnimSegment* pSegment = nullptr;
  CAnimSegment* pClipSegment = nullptr;
  CAnimation* pAnimation = nullptr;
  CAnimation* pClipAnimation = nullptr;
  std::int16_t nSegmentIndex = 0;
  Message aTriggerMessages[kMaxTriggers];
  std::int16_t nTriggerIndex = 0;
  std::int16_t nTriggerFrame = 0;
  const CAnimTrigger* pTrigger = nullptr;
  std::uint8_t bTriggerArmed = 0;
  std::int32_t nBlendMark = 0;  // -1 while blending, else the segment's loop count as a 16-bit word
  std::int32_t nDirection = 0;
  std::int32_t nPlayState = kIdle;
  std::int16_t nRepeatsLeft = 0;
  Message Link;
  std::int32_t nFrame = 0;
  float fFramePosition = 0.0f;
  float fFrameStep = 0.0f;  // negative when playing backward
  std::int32_t nStartFrame = 0;
  std::int32_t nEndFrame = 0;
  float fSpeedFactor = 1.0f;
  float afSegmentDurations[kMaxSegments] = {};
  std::uint8_t bFirstFrame = 0;
  ClipState SavedClip;  // kept for inspection only
  float fBlendLength = 0.0f;
  float fBlendInverse = 0.0f;
  float fBlendProgress = 0.0f;
  float afRootStart[3] = {};
  float afRootChange[3] = {};
  CSlerpSeg aBlendSegments[kBlendTracks] = {};
  CAnimAssembly* pQueued = nullptr;
  float fQueuedBlend = 0.0f;
  std::int16_t nQueuePending = 0;

 private:
  int WritableTracks() const;  // the tracks that have a component of the owner to drive
  void ArmFirstTrigger();      // of the current segment, or none
  void SaveClipState();
  void SendLink();
  void Send(const Message& message);

  std::uint32_t nClipStarts = 0;  // lets a frame step see that a sync trigger started another clip
};
