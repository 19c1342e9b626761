// matchsim.cpp: an exhibition between two teams of a data folder played out by the plans alone, with
// no window and no person at the keys, and what the match counted.
//   matchsim [--seed N] [--home T] [--away T] [--difficulty D] [--periods N] [--period-ms N] DATA_FOLDER
//     T is a team's catalogue index or name; the arena is the home team's. Dromer 0 plays the plan
//     "Defense" as a computer player would. At the end it prints, for each side,
//       home|away goals G shots S passes P checks C possession-ms M
//     then for each of the dromers 0-5
//       dromer ID touches T checks C
//     for each period played, the times the Rok went from one side's holder to the other's
//       period P side-changes N
//     and the frames the match ran: frames F.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/Hooks.h"
#include "app/MatchRunner.h"
#include "platform/crt.h"
#include "platform/platform.h"
#include "world/Sceneman.h"
#include "world/Team.h"

namespace {

struct Arguments {
  unsigned seed = 1;
  const char* home = "0";
  const char* away = "1";
  int difficulty = 0;
  int periods = 3;
  int periodMs = 300000;
  const char* data = nullptr;
};

int Usage() {
  std::fprintf(stderr,
               "usage: matchsim [--seed N] [--home T] [--away T] [--difficulty D] [--periods N] [--period-ms N] "
               "DATA_FOLDER\n");
  return 2;
}

// A whole number from low to high, or false.
bool ReadNumber(const char* text, long low, long high, long* out) {
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  if (*text == '\0' || *end != '\0' || n < low || n > high) return false;
  *out = n;
  return true;
}

bool ParseArguments(int argc, char** argv, Arguments* a) {
  for (int at = 1; at < argc; ++at) {
    const char* option = argv[at];
    if (option[0] != '-') {
      if (a->data || at != argc - 1) return false;
      a->data = option;
      continue;
    }
    if (at + 1 >= argc) return false;
    const char* value = argv[++at];
    long n = 0;
    if (std::strcmp(option, "--seed") == 0 && ReadNumber(value, 0, 0x7FFFFFFF, &n)) {
      a->seed = static_cast<unsigned>(n);
    } else if (std::strcmp(option, "--home") == 0) {
      a->home = value;
    } else if (std::strcmp(option, "--away") == 0) {
      a->away = value;
    } else if (std::strcmp(option, "--difficulty") == 0 && ReadNumber(value, 0, 2, &n)) {
      a->difficulty = static_cast<int>(n);
    } else if (std::strcmp(option, "--periods") == 0 && ReadNumber(value, 1, 3, &n)) {
      a->periods = static_cast<int>(n);
    } else if (std::strcmp(option, "--period-ms") == 0 && ReadNumber(value, 1, 3600000, &n)) {
      a->periodMs = static_cast<int>(n);
    } else {
      return false;
    }
  }
  return a->data != nullptr;
}

// The catalogue index of a team given by index or name; -1 when the catalogue has no such team.
int TeamIndex(const Sceneman& scene, const char* text) {
  const CTeamCatalog* catalogue = scene.pTeamCatalog.get();
  if (!catalogue) return -1;
  long n = 0;
  if (ReadNumber(text, 0, catalogue->GetCount() - 1, &n)) return static_cast<int>(n);
  const int found = catalogue->FindTeam(text);
  return found < catalogue->GetCount() ? found : -1;
}

int Play(const Arguments& a) {
  MatchData match(a.data);
  crt::srand(a.seed);
  MatchRunner runner(*match.scene, platform::kHeadlessFrameMs);
  if (!runner.Load("game.cfg")) {
    std::fprintf(stderr, "matchsim: the match in %s did not load\n", a.data);
    return 1;
  }
  MatchRunner::Exhibition exhibition;
  exhibition.home = TeamIndex(*match.scene, a.home);
  exhibition.away = TeamIndex(*match.scene, a.away);
  exhibition.difficulty = a.difficulty;
  exhibition.periodMs = a.periodMs;
  for (const char* team : {a.home, a.away})
    if (TeamIndex(*match.scene, team) < 0) {
      std::fprintf(stderr, "matchsim: no team %s in the catalogue\n", team);
      return 2;
    }
  if (exhibition.home == exhibition.away) {
    std::fprintf(stderr, "matchsim: a team cannot play itself\n");
    return 2;
  }
  std::string error;
  if (!runner.StartExhibition(exhibition, &error)) {
    std::fprintf(stderr, "matchsim: %s\n", error.c_str());
    return 1;
  }
  // A period ends at its length and the pause after it; a match clock that never gets there is a fault.
  const long long limit =
      (static_cast<long long>(a.periodMs) + 60000) * 4 / static_cast<long long>(platform::kHeadlessFrameMs);
  for (int period = 1; period <= a.periods; ++period) {
    if (period > 1 && !runner.NextPeriod(&error)) {
      std::fprintf(stderr, "matchsim: %s\n", error.c_str());
      return 1;
    }
    for (long long frame = 0; !runner.PeriodOver(); ++frame) {
      if (frame == limit) {
        std::fprintf(stderr, "matchsim: period %d did not end within %lld frames\n", period, limit);
        return 1;
      }
      runner.Frame();
    }
  }
  std::fputs(runner.Report().c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  if (!ParseArguments(argc, argv, &arguments)) return Usage();
  platform::StartHeadless();
  InstallHooks();  // as set-up wires the layers
  const int status = Play(arguments);
  platform::Stop();
  return status;
}
