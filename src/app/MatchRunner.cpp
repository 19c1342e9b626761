// MatchRunner.cpp: the shell's match path without a window.
#include "app/MatchRunner.h"

#include <cstdio>

#include "ai/ArenaRefPoints.h"
#include "ai/Behavior.h"
#include "ai/Plan.h"
#include "ai/PrimitiveShared.h"
#include "app/Setup.h"
#include "core/GameApp.h"
#include "core/RefString.h"
#include "graphics/ModelDatabase.h"
#include "platform/platform.h"
#include "ui/FrontEnd.h"
#include "world/AnimLibrary.h"
#include "world/Gauntlet.h"
#include "world/Model.h"
#include "world/Sceneman.h"
#include "world/Team.h"

namespace {

// Plays matches without a window by driving the scene and the front end's state machine directly.
// MatchData builds the global objects a match needs, and must outlive the runner that is given its
// scene. On the runner, Load comes first, then StartExhibition, then Frame until PeriodOver, then
// NextPeriod. Each start sets the front end's state, lets one front-end frame act on it and checks
// that a match is running. Frame gathers possession and changes of side, which Report prints with
// the tally.
constexpr int kExhibition = 4;  // the front end's game type
constexpr int kStartMatchState = 14;
constexpr int kJumbotronState = 17;

// Returns false so that a caller can record the reason and leave in one statement; a null error
// pointer just drops the text.
bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

}  // namespace

void UseDataFolders(const std::string& data) {
  // The root must be set first, since SetModelFolder and the formats below build on it.
  GameApp.DataRoot = (data + "/").c_str();
  const char* root = GameApp.DataRoot;
  GameApp.PicturesFolder.Format("%sassets8", root);
  GameApp.AnimFolder.Format("%sAnimData", root);
  SetModelFolder(0);
  GameApp.PlansFolder.Format("%sPlans", root);
  GameApp.SoundsFolder.Format("%sSounds", root);
  GameApp.TexturesFolder.Format("%sTextures", root);
}

MatchData::MatchData(const std::string& data) {
  UseDataFolders(data);
  pModelDatabase = new CModelDatabase();
  pAnimLibrary = new CAnimLibrary();
  pAnimLibrary->LoadAssemblies("animdata\\AnimAssm.txt");
  scene = std::make_unique<Sceneman>();  // once the folders are set: it reads the team catalogue
  pSceneman = scene.get();
}

MatchData::~MatchData() {
  // The scene is taken down while the animation library and model database still exist, and
  // pSceneman stays set until Destroy has returned.
  scene->Destroy();
  pSceneman = nullptr;
  scene.reset();
  pAnimLibrary->Release();
  delete pAnimLibrary;
  pAnimLibrary = nullptr;
  pModelDatabase->FreeAll();
  delete pModelDatabase;
  pModelDatabase = nullptr;
}

MatchRunner::MatchRunner(Sceneman& scene, std::uint32_t stepMs) : scene_(scene), stepMs_(stepMs) {}

MatchRunner::~MatchRunner() = default;

bool MatchRunner::Load(const char* config) {
  InitArenaRefPoints();  // as the game's set-up does before the plans are compiled
  if (!scene_.LoadGameConfig(config)) return false;
  scene_.StartMatch();
  return scene_.GetRunState() == 1;
}

bool MatchRunner::StartExhibition(const Exhibition& exhibition, std::string* error) {
  const int teams = scene_.pTeamCatalog ? scene_.pTeamCatalog->GetCount() : 0;
  // Indexes run from 0, so a catalogue of 8 accepts 0 to 7; a missing catalogue counts as 0 teams
  // and refuses any.
  for (int team : {exhibition.home, exhibition.away})
    if (team < 0 || team >= teams)
      return Fail(error, "no team " + std::to_string(team) + " in the catalogue of " + std::to_string(teams));
  if (exhibition.home == exhibition.away) return Fail(error, "a team cannot play itself");
  if (!scene_.SetDifficulty(exhibition.difficulty))
    return Fail(error, "no difficulty " + std::to_string(exhibition.difficulty) + " (0-2)");
  if (exhibition.periodMs <= 0) return Fail(error, "a period must last a positive time");
  // Set directly: the options page offers only its three lengths, and the options file is not touched.
  scene_.nPeriodLength = exhibition.periodMs;

  // The start step takes no arguments: the front end's globals carry the choices, so they must be
  // set before its state changes.
  ChosenGameType = kExhibition;
  TournamentMode = 0;
  ChosenHomeTeam = exhibition.home;
  ChosenVisitorTeam = exhibition.away;
  ChosenArena = exhibition.home;
  scene_.ResetPeriodNumber();
  SetFrontEndState(kStartMatchState);
  FrontEndFrame();
  if (GameApp.FrontEndState != kFrontEndInMatch || scene_.GetRunState() != 1)
    return Fail(error, "the match did not start");
  nPeriod_ = 1;
  return TakeOverFirstDromer(error);
}

bool MatchRunner::NextPeriod(std::string* error) {
  // What the jumbotron's key does between periods; its page itself is only shown.
  LastFrontEndState = kJumbotronState;
  SetFrontEndState(kStartMatchState);
  FrontEndFrame();
  if (GameApp.FrontEndState != kFrontEndInMatch || scene_.GetRunState() != 1)
    return Fail(error, "the next period did not start");
  // The cap keeps nPeriod_ a valid index into anSideChanges_, which has room for three periods.
  if (nPeriod_ < kPeriods) ++nPeriod_;
  return TakeOverFirstDromer(error);
}

bool MatchRunner::TakeOverFirstDromer(std::string* error) {
  CModel* dromer = scene_.GetModel(0);
  if (!dromer) return Fail(error, "the match has no dromer 0");
  int n = -1;
  // Stops at the first matching name; n stays -1 when the list is missing or has no match.
  for (int i = 0; dromer->ppPlanNames && i < dromer->nPlans && n < 0; ++i)
    if (SameTextIgnoringCase(dromer->ppPlanNames[i], "Defense")) n = i;
  if (n < 0 || !dromer->SetPlan(static_cast<std::int16_t>(n)))
    return Fail(error, "dromer 0 has no plan \"Defense\"");
  // As a start plan begins: its first behaviour current, the motion reset.
  if (CPlanInstance* plan = dromer->GetCurrentPlan()) {
    plan->GoToBehavior(0);
    if (plan->pCurrentBehavior) plan->pCurrentBehavior->ResetMotion();
  }
  // No person steers a dromer; the cameras still follow dromer 0, the controlled id being their subject.
  scene_.nControlledId = 0;
  scene_.apHumanDromers[0] = scene_.apHumanDromers[1] = nullptr;
  scene_.bSteeringAnother = 0;
  return true;
}

void MatchRunner::Frame() {
  // The clock moves before the scene runs, so the frame sees the new time and a run depends on the
  // step, not on real time.
  platform::AdvanceClock(stepMs_);
  scene_.Frame();
  if (GameApp.FrontEndState == kFrontEndInMatch) LastFrontEndState = kFrontEndInMatch;  // as the shell's frame
  ++nFrames_;
  const int holder = prim::RokHolder();
  // A frame without a holder adds no time and leaves nHoldingSide_ as it was. A Rok that goes from
  // dromer 0 to nobody and then to dromer 3 therefore counts one change of side.
  if (holder < 0 || holder >= MatchTally::kDromers) return;
  auPossessionMs_[holder & 1] += stepMs_;
  // The first holder of all counts no change, as the side is still -1. The side carries over
  // between periods, so a new period's first holder can count one.
  if (nHoldingSide_ >= 0 && nHoldingSide_ != (holder & 1) && nPeriod_ >= 1) ++anSideChanges_[nPeriod_ - 1];
  nHoldingSide_ = holder & 1;
}

bool MatchRunner::PeriodOver() const { return GameApp.FrontEndState != kFrontEndInMatch; }

std::string MatchRunner::Report() const {
  std::string text;
  char line[160];
  for (int side = 0; side < 2; ++side) {
    // Side 1 is away and red, side 0 home and blue, matching the parity of the dromer ids.
    const int goals = side ? scene_.GetRedScore() : scene_.GetBlueScore();
    std::snprintf(line, sizeof line, "%s goals %d shots %d passes %d checks %d possession-ms %u\n",
                  side ? "away" : "home", goals, MatchTally::SideSum(tally_.aShots, side),
                  MatchTally::SideSum(tally_.aPasses, side), MatchTally::SideSum(tally_.aChecks, side),
                  static_cast<unsigned>(auPossessionMs_[side]));
    text += line;
  }
  for (int id = 0; id < MatchTally::kDromers; ++id) {
    std::snprintf(line, sizeof line, "dromer %d touches %d checks %d\n", id, tally_.aTouches[id], tally_.aChecks[id]);
    text += line;
  }
  for (int period = 1; period <= nPeriod_; ++period) {
    std::snprintf(line, sizeof line, "period %d side-changes %d\n", period, anSideChanges_[period - 1]);
    text += line;
  }
  std::snprintf(line, sizeof line, "frames %d\n", nFrames_);
  return text + line;
}
