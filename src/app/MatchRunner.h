// MatchRunner.h: the shell's match path without a window: set-up's match loaded from the data folder,
// an exhibition started and carried from period to period by the front end's own steps, and frames
// run at a fixed clock step, with the counts of what the plans did. The match test fixture and the
// matchsim tool play through it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ai/MatchTally.h"

class Sceneman;

// The game's folders as its set-up makes them, under a data folder (given without its final slash).
void UseDataFolders(const std::string& data);

// The global objects a match needs, as set-up makes them over a data folder: the model database, the
// animation library and the scene manager (pSceneman while it lives); gone again at the end.
class MatchData {
 public:
  explicit MatchData(const std::string& data);
  ~MatchData();
  MatchData(const MatchData&) = delete;
  MatchData& operator=(const MatchData&) = delete;

  std::unique_ptr<Sceneman> scene;
};

class MatchRunner {
 public:
  // An exhibition: catalogue team indexes (the arena is the home team's), the difficulty (0-2) and the
  // period length in milliseconds (any positive length: the runner's own, not the options page's).
  struct Exhibition {
    int home = 0, away = 1;
    int difficulty = 0;
    int periodMs = 300000;
  };

  // The runner plays the scene; the tally is installed while the runner lives.
  MatchRunner(Sceneman& scene, std::uint32_t stepMs);
  ~MatchRunner();
  MatchRunner(const MatchRunner&) = delete;
  MatchRunner& operator=(const MatchRunner&) = delete;

  // Set-up's match: the configuration read and the match started. False when a file could not be
  // read or the match did not start running.
  bool Load(const char* config);
  // The front end's exhibition start over the loaded match, then dromer 0 on the plan "Defense" and no
  // dromer steered by a person. False, with the reason, for a team outside the catalogue, a difficulty
  // outside 0-2, a period length that is not positive, or a start that left no match running.
  bool StartExhibition(const Exhibition& exhibition, std::string* error);
  // The front end's steps after a period, as the jumbotron's key starts the next; then the take-over
  // again, since the start plans are chosen afresh. False when no match is running after them.
  bool NextPeriod(std::string* error);

  // One match frame: the clock moves by the step, the scene's frame runs, the Rok's holder's side
  // is given the frame's time, and a holder of the other side than the last one counts a change of
  // side in the period.
  void Frame();
  // The period has ended: the front end has left the match (for the jumbotron).
  bool PeriodOver() const;

  int Frames() const { return nFrames_; }
  const MatchTally& Tally() const { return tally_; }
  std::uint32_t PossessionMs(int side) const { return auPossessionMs_[side & 1]; }
  // The times the Rok went from one side's holder to the other's in period n (1-3), and the periods
  // played.
  int SideChanges(int period) const { return period >= 1 && period <= kPeriods ? anSideChanges_[period - 1] : 0; }
  int Periods() const { return nPeriod_; }
  // The counts as matchsim prints them: a line for each side, one for each dromer 0-5, one for each
  // period played (its changes of side), then the frames.
  std::string Report() const;

 private:
  bool TakeOverFirstDromer(std::string* error);

  Sceneman& scene_;
  std::uint32_t stepMs_;
  MatchTally tally_;
  ScopedTally installed_{&tally_};
  static constexpr int kPeriods = 3;
  std::uint32_t auPossessionMs_[2] = {};
  int anSideChanges_[kPeriods] = {};
  int nPeriod_ = 0;       // the period being played, 1-3; 0 before the start
  int nHoldingSide_ = -1;  // the side of the Rok's last holder, -1 none yet
  int nFrames_ = 0;
};
