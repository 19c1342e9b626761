// ObjectIds.h: the type keywords of object definitions, their type numbers and their ranges of object ids.
#pragma once

#include <cstdint>

// Keyword indexes. The definition parser matches Null .. BodyPart; Generic is never matched.
enum ObjectKeyword : int {
  kwNull, kwDromer, kwRok, kwDrome, kwRamp, kwNGoal, kwSGoal, kwMainCamera, kwHeadCam, kwStartGun,
  kwTurnstile, kwMultiplier, kwLaserHurdle, kwGreenRandomizer, kwRedRandomizer, kwGod, kwSoundMan,
  kwLimboPole, kwHurdle, kwFastLane, kwExplosion, kwArmory, kwKeyboard, kwGamepad, kwJoystick, kwMouse,
  kwSlowLane, kwMine, kwSwarf, kwCoach, kwBodyPart, kwGeneric
};

inline constexpr int kObjectKeywordCount = 32;
inline constexpr int kParsedKeywordCount = 31;  // Null .. BodyPart
inline constexpr std::uint8_t kNoObjectId = 102;  // names no slot of the object table

inline constexpr const char* ObjectKeywords[kObjectKeywordCount] = {
    "Null",       "Dromer",   "Rok",      "Drome",    "Ramp",        "NGoal",      "SGoal",
    "MainCamera", "HeadCam",  "StartGun", "Turnstile", "Multiplier", "LaserHurdle", "GreenRandomizer",
    "RedRandomizer", "God",   "SoundMan", "LimboPole", "Hurdle",     "FastLane",   "Explosion",
    "Armory",     "Keyboard", "Gamepad",  "Joystick", "Mouse",       "SlowLane",   "Mine",
    "Swarf",      "Coach",    "BodyPart", "Generic"};

// The type number the factory switches on; type 14 has no keyword.
inline constexpr std::int16_t ObjectTypes[kObjectKeywordCount] = {
    0, 1, 2, 3, 4, 5, 5, 6, 6, 7, 8, 9, 10, 11, 12, 13, 24, 15, 16, 17, 18, 19, 20, 21, 22, 23, 25, 26, 27, 28, 29, 24};

// Ids 11 and 19-22 belong to no keyword. Dromer and BodyPart ids are given by the team loader.
inline constexpr std::uint8_t FirstObjectID[kObjectKeywordCount] = {
    102, 0, 6, 10, 12, 7, 8, 9, 25, 26, 33, 27, 46, 72, 80, 23, 24, 40, 66, 56, 60, 52, 86, 87, 89, 91, 58, 54, 55, 92, 94, 102};
inline constexpr std::uint8_t LastObjectID[kObjectKeywordCount] = {
    102, 5, 6, 10, 18, 7, 8, 9, 25, 26, 39, 32, 51, 79, 85, 23, 24, 45, 71, 57, 65, 53, 86, 88, 90, 91, 59, 54, 55, 93, 101, 102};
