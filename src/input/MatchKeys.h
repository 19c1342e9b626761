// MatchKeys.h: the keys of a running match that are not bound keys: game keys, match keys and the
// typed codes.
#pragma once

#include <cstdint>

#include "platform/win32.h"

// Set while a running match is paused with the Pause key; only that key clears it.
extern std::int32_t KeyPauseFlag;

// The last 32 characters typed in a running match, oldest first; all zero after a clear.
inline constexpr int kTypedKeyCount = 32;
extern std::uint8_t TypedKeys[kTypedKeyCount];

// A typed code, kept only scrambled: its length less one, a mask, and its characters each XORed with
// the mask.
struct TypedCode {
  std::int8_t nLengthLess1;
  std::uint8_t uMask;
  std::uint8_t aText[kTypedKeyCount];
  void (*pEffect)();
};
inline constexpr int kTypedCodeCount = 15;
extern const TypedCode TypedCodeTable[kTypedCodeCount];

// What the match keys reach above the match: the shell installs them at set-up; until then F7 and the
// leave prompt's Enter do nothing.
struct MatchKeyCalls {
  int (*ToggleBilinearFilter)();  // the texture command's switch; the filter's new state
  void (*LeaveMatch)();           // the game-end steps, then the lobby
};
extern MatchKeyCalls MatchKeyHooks;

// A match is being played and is not paused.
bool MatchRunning();

// The first handler of a press in a running match (the whole virtual-key code); 1 when it took the key.
int HandleGameKey(int key);
// Presses that neither the game keys nor the keyboard controller took; in a paused match only Q, Esc
// and Pause arrive here.
void HandleMatchKey(HWND hwnd, int key);

// Adds the key to the typed characters (Enter clears them) and runs the effect of the first code of the
// table that they end with; 1 when a code was completed, which clears them. Nothing in a network game.
int MatchTypedCode(std::uint8_t* typedKeys, int key);
int MatchTypedCode(std::uint8_t* typedKeys, int key, const TypedCode* table, int count);

// The codes' effects that act on the dromers (0 home striker, 1 away striker, 2 and 3 the defenders).
void EnableHiddenTeams();
void BoostControlledDromer();  // four ratings to 100 for a controlled dromer below id 6
void ResetBodyPartScales();
// Multiplies the scale of the listed components of dromers 0, 2, 1 and 3, and the translation of their
// local transforms, by the factors; components that are hidden or beyond a dromer's count are skipped.
void ScaleBodyParts(const int* components, int count, float fx, float fy, float fz);
