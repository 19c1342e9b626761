// InputControllers.h: the input controller models. Only the keyboard's (KeyboardController.h) acts;
// the gamepad, joystick and mouse controllers are built from the match configuration and do nothing.
#pragma once

#include <cstdint>

#include "world/Model.h"

class CObjectDef;
struct KeyEventLists;

class CInputController : public CModel {
 public:
  CInputController(int id, CObjectDef* def) : CModel(id, def), ControlledObject(this), CommandTarget(this) {}
  ~CInputController() override = default;

  KeyEventLists* pEventSets = nullptr;  // the event-list sets; the keyboard builds exactly one
  std::int16_t nEventSets = 0;
  std::int16_t nCurrentSet = 0;
  KeyEventLists* pCurrentSet = nullptr;
  CModel* ControlledObject;  // the model this controller drives; a plan sets it
  CModel* const CommandTarget;  // receives the commands: the controller itself
};

class CGamepadController : public CInputController {
 public:
  CGamepadController(int id, CObjectDef* def) : CInputController(id, def) {}
  ~CGamepadController() override = default;
};

class CJoystickController : public CInputController {
 public:
  CJoystickController(int id, CObjectDef* def) : CInputController(id, def) {}
  ~CJoystickController() override = default;
};

class CMouseController : public CInputController {
 public:
  CMouseController(int id, CObjectDef* def) : CInputController(id, def) {}
  ~CMouseController() override = default;
};
