// Tests of the frame timing and the period clock: smoothing, the countdown, the end of each period, the
// pauses between periods, stops and pauses of the clock, early ends and the restart of play.
#include <gtest/gtest.h>

#include <vector>

#include "app/WndProc.h"
#include "sound/SoundSystem.h"
#include "ui/FrontEnd.h"
#include "world/Ratings.h"
#include "world/scene_support.h"
#include "world/Sceneman.h"
#include "world/Team.h"

namespace {

// Records each sound played with the whole seconds left in the period at that moment.
class RecordingSound : public CSoundSystem {
 public:
  void PlaySound(int index) override {
    const Sceneman& s = *pSceneman;
    const int left = s.nPeriodLength - static_cast<int>(s.Timing.uFrozenTime - s.Timing.uPeriodStart);
    played.push_back({index, left});
  }
  struct Played {
    int sound, msLeft;
  };
  std::vector<Played> played;
};

class ClockTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    savedSound_ = pSoundSystem;
    pSoundSystem = &sound;
    savedState_ = GameApp.FrontEndState;
    savedLast_ = LastFrontEndState;
    GameApp.FrontEndState = 15;
    bDragOff = 0;
    GauntletFlag = 0;
    referee = Add(23, 13);
    scene.nPeriodLength = 20000;
    scene.SetTimingDefaults();
    scene.nRunState = 1;
  }
  void TearDown() override {
    pSoundSystem = savedSound_;
    GameApp.FrontEndState = savedState_;
    LastFrontEndState = savedLast_;
    bDragOff = 0;
    GauntletFlag = 0;
    SceneTest::TearDown();
  }

  // Frames of the given length (ms) for the given time; as in the game, the match frame runs only while
  // the front end is in the match state.
  void Run(int ms, int step = 50) {
    for (int t = 0; t < ms; t += step) {
      platform::AdvanceClock(static_cast<std::uint32_t>(step));
      if (GameApp.FrontEndState == 15) scene.Frame();
    }
  }
  // What the front end does when it starts play: restart, then the start gun's kind 0.
  void StartPlay() {
    GameApp.FrontEndState = 15;
    scene.RestartPlay();
    scene.BroadcastMessage(0, 0, 26);
  }
  int Count(int kind) const {
    int n = 0;
    for (const Delivery& d : log) n += d.kind == kind && d.target == 1;
    return n;
  }
  // A dromer model in slot id with the given live Damage.
  void Dromer(int id, float damage) {
    RecordingModel* m = Add(id, 1);
    m->pRatings = new CRatings;
    m->pRatings->Set(id_RAT_Damage, damage);
  }
  CTeam* Team(int side, float storedDamage) {
    auto team = std::make_unique<CTeam>();
    for (CRatings& r : team->aRoster) r.Set(id_RAT_Damage, storedDamage);
    CTeam* raw = team.get();
    (side ? scene.pAwayTeam : scene.pHomeTeam) = std::move(team);
    return raw;
  }

  RecordingSound sound;
  RecordingModel* referee = nullptr;

 private:
  CSoundSystem* savedSound_ = nullptr;
  std::int32_t savedState_ = 0, savedLast_ = 0;
};

}  // namespace

using world_FrameTiming = ClockTest;

TEST_F(world_FrameTiming, TheFrameTimeIsTheSumOfTheLastFiveSamples) {
  struct Case {
    const char* what;
    std::vector<int> intervals;  // ms; a negative one moves the clock back
    float frameTime;             // seconds, after the last interval
    std::uint32_t base;          // the next interval is measured from here (ms after the start)
  } cases[] = {
      {"the defaults", {}, 1.0f / 18.0f, 0},
      {"steady 50 ms", {50, 50, 50, 50, 50}, 0.05f, 250},
      {"one 150 ms frame", {50, 50, 50, 50, 50, 150}, 0.07f, 400},
      {"four frames later", {50, 50, 50, 50, 50, 150, 50, 50, 50, 50}, 0.07f, 600},
      {"five frames later", {50, 50, 50, 50, 50, 150, 50, 50, 50, 50, 50}, 0.05f, 650},
      {"200 ms still counts", {50, 50, 50, 50, 50, 200}, 0.08f, 450},
      {"250 ms is ignored", {50, 50, 50, 50, 50, 250}, 0.05f, 500},
      {"and the base moves", {50, 50, 50, 50, 50, 250, 50}, 0.05f, 550},
      {"a backwards clock", {50, 50, 50, 50, 50, -30}, 0.05f, 220},
      {"measured from there", {50, 50, 50, 50, 50, -30, 100}, 0.06f, 320},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::SetClock(100000);
    scene.SetTimingDefaults();
    scene.UpdateClock();  // the first step after the defaults measures from 0 and is skipped
    EXPECT_FLOAT_EQ(scene.Timing.fFrameTime, 1.0f / 18.0f);
    std::uint32_t now = 100000;
    for (int dt : c.intervals) {
      now += static_cast<std::uint32_t>(dt);
      platform::SetClock(now);
      scene.UpdateClock();
    }
    EXPECT_NEAR(scene.Timing.fFrameTime, c.frameTime, 1e-6f);
    EXPECT_NEAR(scene.Timing.fFrameRate, 1.0f / c.frameTime, 1e-3f);
    EXPECT_NEAR(scene.Timing.fFrameTimeSq, c.frameTime * c.frameTime, 1e-7f);
    EXPECT_EQ(scene.Timing.uNow, 100000u + c.base);
  }
}

TEST_F(world_FrameTiming, ThePreviousValuesAreLastFramesAndTheClockWrapIsAnOrdinaryFrame) {
  platform::SetClock(0xFFFFFFFFu - 20);
  scene.SetTimingDefaults();
  scene.UpdateClock();
  platform::SetClock(30);  // 51 ms later, across the wrap
  scene.UpdateClock();
  EXPECT_NEAR(scene.Timing.fFrameTime, 1.0f / 18.0f - 1.0f / 90.0f + 0.0102f, 1e-6f);
  EXPECT_FLOAT_EQ(scene.Timing.fPrevFrameTime, 1.0f / 18.0f);
  EXPECT_FLOAT_EQ(scene.Timing.fPrevFrameRate, 18.0f);
  EXPECT_FLOAT_EQ(scene.Timing.fPrevFrameRateSq, 324.0f);
}

using world_PeriodClock = ClockTest;

TEST_F(world_PeriodClock, TheCountdownSoundsAtTenSecondsThenFromEightToZero) {
  scene.nPeriodLength = 300000;
  StartPlay();
  Run(305000);
  std::vector<int> seconds;
  for (const auto& p : sound.played) {
    EXPECT_EQ(p.sound, 331);
    seconds.push_back(p.msLeft / 1000);
  }
  EXPECT_EQ(seconds, (std::vector<int>{10, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
  ASSERT_FALSE(sound.played.empty());
  EXPECT_EQ(sound.played[0].msLeft, 10000);  // exactly when ten seconds remain
}

TEST_F(world_PeriodClock, AMatchRunsThreePeriodsWithTheirPausesAndEndMessages) {
  scene.ResetPeriodNumber();
  Add(1);
  StartPlay();
  for (int period = 1; period <= 3; ++period) {
    SCOPED_TRACE(period);
    const int pause = period < 3 ? 10000 : 30000;
    const int endKind = period < 3 ? 135 : 136;
    log.clear();
    Run(20000 - 50);
    EXPECT_EQ(Count(endKind), 0);
    Run(50);  // the period runs out
    EXPECT_EQ(Count(endKind), 1);
    EXPECT_EQ(scene.Timing.nRunning, 0);
    Run(pause - 50);
    EXPECT_EQ(Count(endKind), 1);  // once, however long the pause
    EXPECT_EQ(Count(135) + Count(136), 1);
    EXPECT_EQ(GameApp.FrontEndState, 15);
    EXPECT_EQ(scene.Timing.nPeriod, period);
    Run(50);  // the pause is over: the jumbotron
    EXPECT_EQ(GameApp.FrontEndState, 17);
    EXPECT_EQ(LastFrontEndState, 15);
    EXPECT_EQ(scene.Timing.nPeriod, period + 1);
    EXPECT_EQ(scene.bReloadTeams, period == 3 ? 1 : 0);
    EXPECT_EQ(sound.played.size(), 10u * period);  // each period has its own countdown
    if (period < 3) {
      StartPlay();
      EXPECT_EQ(scene.GetEndFlag(8), 0);
    }
  }
}

TEST_F(world_PeriodClock, ALengthPastAnHourPlaysTheDefaultPeriod) {
  // As a network host's settings or a damaged options file could give it: summed with the pause it
  // would pass the largest 32-bit length and end the period at once.
  scene.SetPeriodLength(2147483000);
  EXPECT_EQ(scene.GetPeriodLength(), 300000);
  Add(1);
  StartPlay();
  Run(300000 - 50);
  EXPECT_EQ(Count(135), 0);
  EXPECT_EQ(GameApp.FrontEndState, 15);
  Run(50);
  EXPECT_EQ(Count(135), 1);
  Run(10000);
  EXPECT_EQ(GameApp.FrontEndState, 17);
  EXPECT_EQ(scene.Timing.nPeriod, 2);
}

TEST_F(world_PeriodClock, StoppedAndPausedTimeIsNotCounted) {
  Add(1);
  StartPlay();
  Run(5000);
  scene.BroadcastMessage(7, 0, 23);  // stop for 4 s
  Run(4000);
  scene.BroadcastMessage(0, 0, 26);
  Run(2000);
  scene.SetPaused(0);  // pause for 6 s: nothing runs, the clock is not read
  platform::AdvanceClock(6000);
  for (int i = 0; i < 10; ++i) scene.Frame();
  scene.SetPaused(1);
  EXPECT_EQ(scene.Timing.nRunning, 1);
  Run(13000 - 50);  // 5 + 2 + 13 = 20 s of play, less one frame
  EXPECT_EQ(Count(135), 0);
  Run(50);
  EXPECT_EQ(Count(135), 1);
}

TEST_F(world_PeriodClock, PausingAStoppedClockLeavesItStopped) {
  StartPlay();
  Run(1000);
  scene.BroadcastMessage(7, 0, 23);
  scene.SetPaused(0);
  platform::AdvanceClock(3000);
  scene.SetPaused(1);
  EXPECT_EQ(scene.Timing.nRunning, 0);
  Run(30000);
  EXPECT_EQ(Count(135), 0);
}

TEST_F(world_PeriodClock, DragOffKeepsThePeriodGoingAndTheRestartFromModels) {
  Add(1);
  bDragOff = 1;
  StartPlay();
  EXPECT_EQ(Count(91), 0);  // the restart reaches no model ...
  EXPECT_EQ(scene.Timing.nRunning, 1);
  EXPECT_EQ(scene.Timing.uPeriodStart, scene.Timing.uFrozenTime);  // ... but the clock was reset
  Run(40000);
  EXPECT_EQ(Count(135), 0);
  EXPECT_EQ(GameApp.FrontEndState, 15);
  bDragOff = 0;
  Run(50);
  EXPECT_EQ(Count(135), 1);
}

TEST_F(world_PeriodClock, ThePeriodWinnerIsBlueOnlyWhenAheadAndRedOnATie) {
  struct Case {
    int blue, red;
    int winner;
  } cases[] = {{2, 1, 0}, {1, 1, 1}, {0, 3, 1}, {0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blue * 10 + c.red);
    StartPlay();
    scene.nBlueScore = c.blue;
    scene.nRedScore = c.red;
    Run(20000);
    EXPECT_EQ(LastScorer, c.winner);
  }
}

TEST_F(world_PeriodClock, AllDromersDownEndsThePeriodAtTheNextFrame) {
  for (int id = 0; id < 4; ++id) Dromer(id, 100.0f);
  Add(30);
  StartPlay();
  auto ends = [&] {
    std::vector<Delivery> found;
    for (const Delivery& d : log)
      if (d.kind == 135) found.push_back(d);
    return found;
  };
  Run(1000);
  EXPECT_TRUE(ends().empty());
  for (int id = 0; id < 4; ++id) scene.GetModel(id)->GetRatings()->Set(id_RAT_Damage, 3.0f);  // the threshold: down
  Run(50);  // found: the period is made to run out ...
  EXPECT_TRUE(ends().empty());
  Run(50);  // ... and ends
  EXPECT_EQ(ends().size(), 5u);  // every active model but the referee
  EXPECT_EQ(scene.Timing.nPeriod, 1);
}

TEST_F(world_PeriodClock, AKnockedOutTeamMakesThisPeriodTheLast) {
  Dromer(0, 0.0f);  // home striker and defender knocked out, the substitutes too
  Dromer(2, 0.0f);
  Dromer(1, 80.0f);
  Dromer(3, 80.0f);
  Team(0, 0.0f);
  Team(1, 100.0f);
  Add(30);
  StartPlay();
  Run(2000);
  EXPECT_EQ(Count(135) + Count(136), 0);  // while the clock runs, only all four down end it
  scene.BroadcastMessage(7, 0, 23);  // play stops after the knock-out
  Run(50);
  EXPECT_EQ(scene.GetEndFlag(7), 1);
  EXPECT_EQ(scene.Timing.nPeriod, 3);
  EXPECT_EQ(Count(135) + Count(136), 0);
  Run(50);
  EXPECT_EQ(Count(136), 1);
  EXPECT_EQ(Count(135), 0);
  EXPECT_EQ(LastScorer, 1);  // the knocked-out home side loses
  // The 30 s pause of the last period counts from where the clock stopped, 100 ms before the end.
  Run(30000 - 150);
  EXPECT_EQ(scene.Timing.nPeriod, 3);
  Run(50);
  EXPECT_EQ(scene.Timing.nPeriod, 4);
  EXPECT_EQ(scene.bReloadTeams, 1);
  EXPECT_EQ(GameApp.FrontEndState, 17);
}

TEST_F(world_PeriodClock, TheKnockDownTestsMixLiveAndStoredDamage) {
  Dromer(0, 5.0f);
  Dromer(2, 5.0f);
  Dromer(1, 50.0f);
  Dromer(3, 50.0f);
  CTeam* home = Team(0, 2.0f);
  Team(1, 1.0f);
  home->aRoster[0].Set(id_RAT_Damage, 90.0f);  // on the ice: his live model counts, not this copy
  struct Case {
    int difficulty;
    float benchDamage;  // roster player 2 of the home team
    bool aDown, bDown, allDown;
  } cases[] = {
      {0, 2.0f, false, false, false},  // threshold 3: the live 5s are not down
      {1, 2.0f, true, false, false},   // threshold 6
      {1, 9.0f, false, false, false},  // one fit player on the bench keeps the team up
      {2, 9.0f, true, false, false},   // threshold 9: at it is down
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty * 100 + c.benchDamage);
    scene.nDifficulty = c.difficulty;
    home->aRoster[2].Set(id_RAT_Damage, c.benchDamage);
    EXPECT_EQ(scene.TeamADown(), c.aDown);
    EXPECT_EQ(scene.TeamBDown(), c.bDown);  // the live 50s count, not the stored 1s
    EXPECT_EQ(scene.AllDromersDown(), c.allDown);
    EXPECT_FALSE(scene.TeamAKnockedOut());
  }
  for (int id : {0, 2}) scene.GetModel(id)->GetRatings()->Set(id_RAT_Damage, 0.0f);
  home->aRoster[2].Set(id_RAT_Damage, 0.0f);
  home->aRoster[3].Set(id_RAT_Damage, 0.0f);
  EXPECT_TRUE(scene.TeamAKnockedOut());
  EXPECT_FALSE(scene.TeamBKnockedOut());
}

TEST_F(world_PeriodClock, TheKnockDownTestsFollowTheSubstitutesOnTheIce) {
  Dromer(0, 50.0f);  // home striker: roster 3 plays there now
  Dromer(2, 0.0f);   // home defender: roster 1, knocked out
  CTeam* home = Team(0, 0.0f);
  home->anOnIce[0] = 3;
  struct Case {
    float stored0, stored3, live0;
    bool down, out;
  } cases[] = {
      {0.0f, 90.0f, 50.0f, false, false},  // the live striker counts, not roster 3's old record
      {0.0f, 90.0f, 2.0f, true, false},
      {0.0f, 90.0f, 0.0f, true, true},
      {40.0f, 0.0f, 0.0f, false, false},  // benched roster 0 counts by his record
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored0 * 1000 + c.live0);
    home->aRoster[0].Set(id_RAT_Damage, c.stored0);
    home->aRoster[3].Set(id_RAT_Damage, c.stored3);
    scene.GetModel(0)->GetRatings()->Set(id_RAT_Damage, c.live0);
    EXPECT_EQ(scene.TeamADown(), c.down);
    EXPECT_EQ(scene.TeamAKnockedOut(), c.out);
  }
}

TEST_F(world_PeriodClock, AGauntletHandOverPausesTheMatch) {
  GauntletFlag = 1;
  StartPlay();
  Run(30000);
  EXPECT_EQ(GameApp.FrontEndState, 17);
  EXPECT_EQ(scene.Timing.nPeriod, 2);
  EXPECT_EQ(scene.GetRunState(), 2);
}

TEST_F(world_PeriodClock, RestartOfPlayResetsTheFirstPeriodAndRefreshesDamage) {
  Dromer(0, 40.0f);
  Dromer(1, 0.0f);
  Team(0, 20.0f)->aRoster[3].Set(id_RAT_Damage, 0.0f);
  scene.nBlueScore = 3;
  scene.nRedScore = 2;
  scene.SetEndFlag(7, 1);
  scene.SetEndFlag(8, 1);
  scene.PostMessage(0, 5, 0, 1, 0);
  scene.RestartPlay();
  // The queue was cleared before the restart message, which goes to both dromers.
  ASSERT_EQ(scene.nMessages, 2);
  EXPECT_EQ(scene.anMsgKind[0], 91);
  EXPECT_EQ(scene.anMsgKind[1], 91);
  EXPECT_EQ(scene.GetBlueScore(), 0);
  EXPECT_EQ(scene.GetRedScore(), 0);
  EXPECT_EQ(LastScorer, -1);
  EXPECT_EQ(scene.GetEndFlag(7), 0);
  EXPECT_EQ(scene.GetEndFlag(8), 0);
  EXPECT_EQ(scene.GetModel(0)->GetRatings()->Get(id_RAT_Damage), 100.0f);
  EXPECT_EQ(scene.GetModel(1)->GetRatings()->Get(id_RAT_Damage), 0.0f);  // knocked out stays out
  EXPECT_EQ(scene.pHomeTeam->StoredDamage(0), 100.0f);
  EXPECT_EQ(scene.pHomeTeam->StoredDamage(3), 0.0f);
  EXPECT_EQ(scene.Timing.nRunning, 0);  // stopped until a kind-0 message

  // In a later period the scores stay.
  scene.Timing.nPeriod = 2;
  scene.nBlueScore = 1;
  scene.RestartPlay();
  EXPECT_EQ(scene.GetBlueScore(), 1);
}

TEST_F(world_PeriodClock, TheMatchEndsNowUnlessItsLastFiveSecondsHaveCome) {
  struct Case {
    int period, elapsed;
    bool ends;
  } cases[] = {{1, 19000, true}, {2, 19000, true}, {3, 14000, true}, {3, 15000, false}, {3, 19999, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.period * 100000 + c.elapsed);
    GameApp.FrontEndState = 15;
    scene.bReloadTeams = 0;
    scene.Timing.nPeriod = static_cast<std::int16_t>(c.period);
    scene.Timing.uNow = 500000;
    scene.Timing.uPeriodStart = 500000 - static_cast<std::uint32_t>(c.elapsed);
    EXPECT_EQ(scene.EndMatchNow(), c.ends);
    EXPECT_EQ(scene.Timing.nPeriod, c.ends ? 4 : c.period);
    EXPECT_EQ(GameApp.FrontEndState, c.ends ? 17 : 15);
    EXPECT_EQ(scene.bReloadTeams, c.ends ? 1 : 0);
  }
}
