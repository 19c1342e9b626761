// InputControllers.h: the gamepad, joystick and mouse controller models (the keyboard's has its own
// file); each drives its dromer from its device once the device bindings exist.
#pragma once

#include "world/Model.h"

class CObjectDef;

class CGamepadController : public CModel {
 public:
  CGamepadController(int id, CObjectDef* def) : CModel(id, def) {}
};

class CJoystickController : public CModel {
 public:
  CJoystickController(int id, CObjectDef* def) : CModel(id, def) {}
};

class CMouseController : public CModel {
 public:
  CMouseController(int id, CObjectDef* def) : CModel(id, def) {}
};
