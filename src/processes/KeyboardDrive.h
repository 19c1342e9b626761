// KeyboardDrive.h: the processes between the keyboard controller and the dromer a person plays: the
// keyboard drive (keys into the motion record, skating, steering, driving-state messages) and the
// held-key check.
#pragma once

#include <cstdint>

#include "processes/Process.h"

class CKeyboardController;

class CKeyboardDrive : public CProcess {
 public:
  static constexpr std::int16_t kType = 9;
  static constexpr int kForwardMessage = 67;     // to the dromer
  static constexpr int kForwardKeysMessage = 72;  // to the keyboard controller
  static constexpr int kTurnMessage = 64;        // value: 0 idle, 1/2 left/right, 3/4 the same with Stop
  static constexpr int kRepeatFrames = 8;
  static constexpr std::int32_t kIdleMs = 100;

  void Init(CModel* owner, Behavior* behavior) override;
  void Process(int pass) override;

  // The keyboard controller (object 86) of the scene, or none.
  static CKeyboardController* Keyboard();

  // Shared by every keyboard drive of the program: only the one keyboard controller feeds them, and
  // nothing resets them during a match.
  static inline std::int32_t nIdleStart = -1;  // world time the idle timer started; -1 not running
  static inline std::int16_t nTurnCount = 0;
  static inline std::int16_t nForwardCount = 0;

  std::uint16_t* pnKeys = nullptr;
  std::uint16_t* pnPrevKeys = nullptr;

 protected:
  void ClearFields() override {
    pnKeys = nullptr;
    pnPrevKeys = nullptr;
  }

 private:
  void Skate(CKeyboardController* keyboard);
};

class CHeldKeyCheck : public CProcess {
 public:
  static constexpr std::int16_t kType = 30;

  void Init(CModel* owner, Behavior* behavior) override;
  void Process(int pass) override;
};
