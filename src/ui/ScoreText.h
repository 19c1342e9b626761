// ScoreText.h: the HUD's two score texts, each side's score as "%d".
#pragma once

#include <cstdint>

#include "world/MatchHooks.h"  // kBlueSide, kRedSide

// Writes the side's text from the current score and marks it changed; the last scorer becomes that side.
void SetScoreText(int side);
// The same without naming a scorer (a score set from a save or a reset).
void RefreshScoreText(int side);

extern char BlueScoreText[32];
extern char RedScoreText[32];
extern std::uint8_t abScoreTextChanged[2];  // blue, red: the HUD redraws a changed text
