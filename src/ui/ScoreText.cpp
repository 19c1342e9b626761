// ScoreText.cpp: the HUD's score texts.
#include "ui/ScoreText.h"

#include <cstdio>

#include "world/Sceneman.h"

// Keeps each side's score as text with a flag that tells the HUD to fetch it again; SetScoreText
// also records the scorer, and without a scene the texts and flags stay as they are.
char BlueScoreText[32] = "";
char RedScoreText[32] = "";
std::uint8_t abScoreTextChanged[2] = {};

void RefreshScoreText(int side) {
  if (!pSceneman) return;
  if (side == kBlueSide) {
    std::snprintf(BlueScoreText, sizeof BlueScoreText, "%d", pSceneman->GetBlueScore());
    abScoreTextChanged[0] = 1;
  } else if (side == kRedSide) {
    std::snprintf(RedScoreText, sizeof RedScoreText, "%d", pSceneman->GetRedScore());
    abScoreTextChanged[1] = 1;
  }
}

void SetScoreText(int side) {
  if (side != kBlueSide && side != kRedSide) return;
  LastScorer = side == kBlueSide ? 0 : 1;
  RefreshScoreText(side);
}
