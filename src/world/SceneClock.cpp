// SceneClock.cpp: frame timing, the period clock, the knock-down tests, the start of a period and the
// restart of play.
#include "ai/Plan.h"
#include "core/GameApp.h"
#include "platform/win32.h"
#include "sound/SoundSystem.h"
#include "world/MatchHooks.h"
#include "world/Dromer.h"
#include "world/Model.h"
#include "world/PlayerStats.h"
#include "world/Ratings.h"
#include "world/Rok.h"
#include "world/Sceneman.h"
#include "world/Team.h"

namespace {

constexpr int kCountdownSound = 331;
constexpr int kEndOfPeriod = 135, kEndOfMatch = 136, kRestart = 91;
constexpr int kJumbotron = 17, kInMatch = kFrontEndInMatch;
// Info-bar messages (infobtxt.lst) and the string-table text of the period-1 announcement.
constexpr int kMatchText = 88, kGauntletMatchText = 89, kDifficultyText = 90;  // + Difficulty 0..2
constexpr UINT kVersusString = 161;

// Live Damage of a dromer on the ice; a missing object or one without ratings is never down.
bool LiveDamageAtOrBelow(const Sceneman& scene, int id, float limit) {
  const CModel* model = scene.GetModel(id);
  return model && model->GetRatings() && model->GetRatings()->Get(id_RAT_Damage) <= limit;
}

// Every roster player of a team at or below the limit: the two on the ice by their live models'
// Damage (striker object side, defender object side + 2), the others by their stored Damage.
bool TeamAtOrBelow(const Sceneman& scene, const CTeam* team, int side, float limit) {
  if (!team) return false;
  for (int r = 0; r < CTeam::kRoster; ++r) {
    const int position = team->OnIcePosition(r);
    bool down;
    if (position == 0 || position == 1) down = LiveDamageAtOrBelow(scene, side + 2 * position, limit);
    else down = team->StoredDamage(r) <= limit;
    if (!down) return false;
  }
  return true;
}

constexpr int kRokObject = 6, kFirstRedRandomizer = 80, kMineObject = 54, kSwarfObject = 55;

void GoToFirstBehavior(CModel* model) {
  if (CPlanInstance* plan = model->GetCurrentPlan()) plan->GoToBehavior(0);
}

void PlayCountdown() {
  if (pSoundSystem) pSoundSystem->PlaySound(kCountdownSound);
}

}  // namespace

void Sceneman::SetTimingDefaults() {
  SceneTiming& t = Timing;
  t.fFrameRate = t.fPrevFrameRate = 18.0f;
  t.fFrameRateSq = t.fPrevFrameRateSq = 324.0f;
  t.uNow = t.uPrevNow = 0;
  t.fFrameTime = t.fPrevFrameTime = 1.0f / 18.0f;
  t.fFrameTimeSq = t.fPrevFrameTimeSq = t.fFrameTime * t.fFrameTime;
  for (float& s : t.afSamples) s = t.fFrameTime * 0.2f;
  t.nSampleIndex = 0;
  t.nPeriod = 1;
  t.uPeriodStart = t.uFrozenTime = timeGetTime();
  t.nRunning = -1;
}

float Sceneman::GetDownThreshold() const {
  static constexpr float kThresholds[3] = {3.0f, 6.0f, 9.0f};
  return nDifficulty >= 0 && nDifficulty <= 2 ? kThresholds[nDifficulty] : kThresholds[0];
}

void Sceneman::UpdateClock() {
  SceneTiming& t = Timing;
  t.fPrevFrameRate = t.fFrameRate;
  t.fPrevFrameRateSq = t.fFrameRateSq;
  t.fPrevFrameTime = t.fFrameTime;
  t.fPrevFrameTimeSq = t.fFrameTimeSq;
  t.uPrevNow = t.uNow;
  t.uNow = timeGetTime();
  // An unsigned difference survives the clock's wrap; a clock that ran backwards gives a huge one.
  const std::uint32_t interval = t.uNow - t.uPrevNow;
  if (interval > 200u) return;  // a stall: nothing advances, and this time is the next frame's base

  const float sample = static_cast<float>(interval) * 0.2f * 0.001f;
  t.fFrameTime = t.fFrameTime - t.afSamples[t.nSampleIndex] + sample;
  t.fFrameRate = 1.0f / t.fFrameTime;
  t.fFrameTimeSq = t.fFrameTime * t.fFrameTime;
  t.fFrameRateSq = t.fFrameRate * t.fFrameRate;
  t.afSamples[t.nSampleIndex] = sample;
  t.nSampleIndex = static_cast<std::int16_t>((t.nSampleIndex + 1) % 5);

  const std::int32_t pause = t.nPeriod < 3 ? 10000 : 30000;
  const std::int32_t sinceStart = static_cast<std::int32_t>(t.uNow - t.uPeriodStart);
  std::int32_t elapsed;
  if (t.nRunning == 1) {
    t.uFrozenTime = t.uNow;
    elapsed = sinceStart;
  } else {
    if (sinceStart < nPeriodLength && !abEndFlags[7] && !AllDromersDown() && !TeamADown() && !TeamBDown()) return;
    elapsed = static_cast<std::int32_t>(t.uFrozenTime - t.uPeriodStart);
  }

  const std::int32_t left = nPeriodLength - elapsed;
  if (!bCountdownStarted) {
    if (left >= 0 && left <= 10000) {
      bCountdownStarted = true;
      nLastSecond = 9;  // no beep at 9 s: the next one is at 8
      PlayCountdown();
    }
  } else if (left / 1000 < nLastSecond) {
    nLastSecond = left / 1000;
    PlayCountdown();
  }

  if (elapsed >= nPeriodLength && !bDragOff) {
    if (!abEndFlags[8]) {
      BroadcastMessage(t.nPeriod == 3 ? kEndOfMatch : kEndOfPeriod, 0, kReferee);
      // A tie goes to red, as the plans expect.
      if (TeamAKnockedOut()) LastScorer = 1;
      else if (TeamBKnockedOut()) LastScorer = 0;
      else LastScorer = nBlueScore > nRedScore ? 0 : 1;
      t.nRunning = 0;
      abEndFlags[8] = 1;
    }
  } else {
    if (t.nRunning == 0 && (TeamADown() || TeamBDown())) abEndFlags[7] = 1;
    if (AllDromersDown() || abEndFlags[7]) {
      t.uPeriodStart = t.uFrozenTime - static_cast<std::uint32_t>(nPeriodLength);  // over at the next step
      if (TeamAKnockedOut() || TeamBKnockedOut()) t.nPeriod = 3;  // this period is the last
    }
  }

  const std::int32_t sinceStartNow = static_cast<std::int32_t>(t.uNow - t.uPeriodStart);
  if (sinceStartNow >= nPeriodLength + pause && elapsed >= nPeriodLength && !bDragOff) {
    ++t.nPeriod;
    // A network game ends here with the match once the session object exists.
    if (!GauntletFlag && t.nPeriod == 4) bReloadTeams = 1;
    if (GauntletFlag && t.nPeriod == 4) GauntletMatchResult();
    GameApp.FrontEndState = kJumbotron;
    LastFrontEndState = kInMatch;
    if (GauntletFlag && MatchHooks.TogglePause) MatchHooks.TogglePause(GameApp.hMainWnd, 0);
  }
}

bool Sceneman::AllDromersDown() const {
  const float limit = GetDownThreshold();
  for (int id = 0; id < 4; ++id)
    if (!LiveDamageAtOrBelow(*this, id, limit)) return false;
  return true;
}

bool Sceneman::TeamADown() const { return TeamAtOrBelow(*this, pHomeTeam.get(), 0, GetDownThreshold()); }
bool Sceneman::TeamBDown() const { return TeamAtOrBelow(*this, pAwayTeam.get(), 1, GetDownThreshold()); }
bool Sceneman::TeamAKnockedOut() const { return TeamAtOrBelow(*this, pHomeTeam.get(), 0, 0.0f); }
bool Sceneman::TeamBKnockedOut() const { return TeamAtOrBelow(*this, pAwayTeam.get(), 1, 0.0f); }

void Sceneman::PrepareNextPeriod() {
  abEndFlags[7] = abEndFlags[8] = abEndFlags[6] = 0;
  bCountdownStarted = false;
  // The Rok loose and plain again, the first red randomizer, the mine and the swarf at their start.
  if (auto* rok = dynamic_cast<CRok*>(GetModel(kRokObject))) {
    rok->nMultiplier = 0;
    rok->UpdateAppearance();
    rok->ChangeModel(-1);
    if (rok->pMotion) rok->pMotion->pAttach = nullptr;
  }
  if (CModel* randomizer = GetModel(kFirstRedRandomizer)) GoToFirstBehavior(randomizer);
  for (int id : {kMineObject, kSwarfObject}) {
    CModel* model = GetModel(id);
    if (!model) continue;
    if (model->pMotion) model->pMotion->pAttach = nullptr;
    GoToFirstBehavior(model);
  }
  Timing.uPeriodStart = Timing.uNow;
  for (int i = 0; i < nActive; ++i) {
    CRatings* ratings = apActive[i]->nObjType == 1 ? apActive[i]->GetRatings() : nullptr;
    if (!ratings) continue;
    ratings->fEnergy = 100.0f;
    if (ratings->Get(id_RAT_Damage) > 0.0f) ratings->Set(id_RAT_Damage, 100.0f);  // knocked out stays 0
    // A period starts with the line-up chosen below: a bench call still pending from the last one (the
    // start plans have taken the dromer off its way to the bench) would keep its player from the partner.
    if (auto* dromer = dynamic_cast<CDromer*>(apActive[i])) dromer->nPendingSubstitute = -1;
  }
  for (CTeam* team : {pHomeTeam.get(), pAwayTeam.get()}) {
    if (!team) continue;
    for (int r = 0; r < CTeam::kRoster; ++r) {
      if (team->aRoster[r].Get(id_RAT_Damage) > 0.0f) team->aRoster[r].Set(id_RAT_Damage, 100.0f);
      team->auBenchLeave[r] = 0;
    }
  }
  // The starting line-up comes back where it is fit and benched; whoever keeps playing gets this
  // period's boost.
  for (int side = 0; side < 2; ++side) {
    const CTeam* team = side ? pAwayTeam.get() : pHomeTeam.get();
    if (!team) continue;
    for (int slot = 0; slot < 2; ++slot) {
      const int position = side + 2 * slot;
      const bool back = team->StoredDamage(slot) > 0.0f && team->OnIcePosition(slot) == CTeam::kOffIce;
      if (back && SubstitutePlayer(position, slot)) continue;
      CModel* model = GetModel(position);
      if (CRatings* ratings = model ? model->GetRatings() : nullptr) {
        ratings->RemoveBoost();
        ratings->ApplyBoost(position);
      }
    }
  }
  ResetExplosions();
  const MatchCalls& bar = MatchHooks;
  if (!bar.ClearInfoBar || !bar.ClearInfoBar()) return;
  if (Timing.nPeriod != 1 || !bar.QueueInfoBarMessage || !bar.QueueInfoBarText) return;
  // The match is announced: the kind of game, "home VERSUS away", the difficulty.
  constexpr int kShown = 1600;
  bar.QueueInfoBarMessage(GauntletFlag ? kGauntletMatchText : kMatchText, 1, kShown);
  char versus[64] = {};
  LoadStringA(GameApp.hInstance, kVersusString, versus, sizeof versus);
  if (pHomeTeam) bar.QueueInfoBarText(pHomeTeam->szName, 2, kShown);
  bar.QueueInfoBarText(versus, 2, kShown);
  if (pAwayTeam) bar.QueueInfoBarText(pAwayTeam->szName, 2, kShown);
  if (nDifficulty >= 0 && nDifficulty <= 2) bar.QueueInfoBarMessage(kDifficultyText + nDifficulty, 1, kShown);  // never another message
}

void Sceneman::RestartPlay() {
  ClearMessages();
  for (int i = 0; i < nActive; ++i) apActive[i]->ChooseStartPlan();
  if (Timing.nPeriod == 1) {
    ResetScores();
    LastScorer = -1;
    if (GauntletFlag) {
      // A gauntlet match starts the home side's statistics afresh, the two on the ice included.
      if (pHomeTeam)
        for (CPlayerStats& stats : pHomeTeam->aStats) stats.Clear();
      for (int id : {0, 2})
        if (CPlayerStats* stats = GetModel(id) ? GetModel(id)->GetStats() : nullptr) stats->Clear();
    }
  }
  PrepareNextPeriod();
  BroadcastMessage(kRestart, 0, kReferee);
}

bool Sceneman::EndMatchNow() {
  const std::int32_t elapsed = static_cast<std::int32_t>(Timing.uNow - Timing.uPeriodStart);
  if (Timing.nPeriod > 2 && elapsed >= nPeriodLength - 5000) return false;
  bReloadTeams = 1;
  Timing.nPeriod = 4;
  GameApp.FrontEndState = kJumbotron;
  LastFrontEndState = kInMatch;
  return true;
}
