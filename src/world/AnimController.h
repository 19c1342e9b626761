// AnimController.h: what plays a model's animation assemblies on its components.
#pragma once

#include <cstdint>

class CAnimAssembly;
class CModel;
struct CAnimSync;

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

// The controller itself is built with the animation player; models hold one (CModel::pAnimController).
class CAnimController;
