// SceneSettings.cpp: the match settings, the scores and the end flags.
#include "core/Settings.h"
#include "graphics/Display.h"
#include "graphics/Raster.h"
#include "net/NetGlobals.h"
#include "world/Camera.h"
#include "world/MatchHooks.h"
#include "world/Model.h"
#include "world/Ratings.h"
#include "world/Sceneman.h"
#include "world/Team.h"

bool Sceneman::SetDifficulty(int n) {
  // Any value outside the table is refused: it selects a ratings set and the down threshold.
  if (n < 0 || n > 2) return false;
  if (n == nDifficulty) return true;
  if (pSettings) pSettings->SetDifficulty(n);
  for (int side = 0; side < 2; ++side) {
    CTeam* team = side ? pAwayTeam.get() : pHomeTeam.get();
    if (!team) continue;
    for (int r = 0; r < CTeam::kRoster; ++r) {
      const CObjectDef* def = team->RosterDef(r);
      if (!def || def->GetRatingsCount(n) != kDromerRatingCount) continue;
      // A player on the ice plays with his live model's ratings (a substitute too: changing only his
      // record's copy would be undone when the on-ice players are stored), the boost taken off and
      // put back around the change; everyone else with the record's copy.
      const int position = team->OnIcePosition(r);
      const int id = side + 2 * position;
      CModel* live = position == 0 || position == 1 ? GetModel(id) : nullptr;
      if (CRatings* ratings = live ? live->GetRatings() : nullptr) {
        ratings->RemoveBoost();
        ratings->CopyFrom(def, n, true);
        ratings->ApplyBoost(id);
      } else {
        team->aRoster[r].CopyFrom(def, n, true);
      }
    }
  }
  if (n == 0 && !NetworkGameOn && pHomeTeam) {
    const CObjectDef* goalie = pHomeTeam->apDefs[2].get();
    CModel* model = GetModel(4);
    if (goalie && goalie->GetRatingsCount(3) > 0 && model && model->GetRatings())
      model->GetRatings()->CopyFrom(goalie, 3, false);  // the special goalie set: its first 16 ratings
  }
  nDifficulty = n;
  return true;
}

void Sceneman::SetBrutality(int n) {
  if (n == nBrutality) return;
  nBrutality = n;
  if (pSettings) pSettings->SetBrutality(n);
}

void Sceneman::SetPeriodLength(int ms) {
  if (!IsPeriodLength(ms)) ms = kDefaultPeriodLength;  // the options page and a network host both set it
  if (ms == nPeriodLength) return;
  nPeriodLength = ms;
  if (pSettings) pSettings->SetPeriodLength(ms);
}

void Sceneman::SetAttackMode(int flag) {
  nAttackMode = flag ? 1 : 0;
  WriteSettingInt("Options", "AttackMode", nAttackMode);
}

void Sceneman::SetTeammateMode(int flag) {
  nTeammateMode = flag ? 1 : 0;
  WriteSettingInt("Options", "TeammateMode", nTeammateMode);
}

void Sceneman::SetScreenSize(int n) {
  if (n < 0) n = 0;
  if (n > 6) n = 6;
  if (n == nScreenSize) return;
  nScreenSize = n;
  if (pSettings) pSettings->SetScreenSize(n);
  FitMainView();
}

void Sceneman::FitMainView() {
  const int n = nScreenSize < 0 ? 6 : nScreenSize;
  const int w = FrameBufferWidth * (n + 6) / 12;
  const int h = FrameBufferHeight * (n + 6) / 12;
  pRenderCamera = nullptr;  // the next view loads the new rectangle
  auto* main = dynamic_cast<Camera*>(GetModel(kMainCamera));
  if (!main) return;
  BuildViewport(&main->Viewport, FrameBuffer, FrameBufferWidth, FrameBufferHeight, FrameBufferWidth, w, h,
                (FrameBufferWidth - w) / 2, (FrameBufferHeight - h) / 2);
  main->BuildProjection();
}

void Sceneman::SetBlueScore(int n) {
  nBlueScore = n;
  if (MatchHooks.RefreshScoreText) MatchHooks.RefreshScoreText(kBlueSide);
}

void Sceneman::SetRedScore(int n) {
  nRedScore = n;
  if (MatchHooks.RefreshScoreText) MatchHooks.RefreshScoreText(kRedSide);
}

void Sceneman::ResetScores() {
  nBlueScore = nRedScore = 0;
  // The display only writes the texts: a reset counts no goal.
  if (!MatchHooks.SetScoreText) return;
  MatchHooks.SetScoreText(kBlueSide);
  MatchHooks.SetScoreText(kRedSide);
}

void Sceneman::SetEndFlag(int index, std::uint8_t value) {
  if (index >= 0 && index < 12) abEndFlags[index] = value;
}

std::uint8_t Sceneman::GetEndFlag(int index) const { return index >= 0 && index < 12 ? abEndFlags[index] : 0; }

void Sceneman::ClearEndFlags() {
  for (int i = 0; i < 6; ++i) abEndFlags[i] = 0;
}
