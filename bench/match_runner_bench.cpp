// match_runner_bench.cpp: matchsim's pace: frames of an exhibition of the shipped data played by the
// match runner without a window, the periods carried on by the front end's steps and a new match
// started when one ends, in frames per second.
#include <benchmark/benchmark.h>

#include <string>

#include "app/Hooks.h"
#include "app/MatchRunner.h"
#include "platform/crt.h"
#include "platform/platform.h"
#include "world/Sceneman.h"

namespace {

void BM_MatchRunnerFrame(benchmark::State& state) {
  platform::StartHeadless();
  InstallHooks();
  {
    MatchData match(ZENTRIK_DATA_DIR);
    crt::srand(1);
    MatchRunner runner(*match.scene, platform::kHeadlessFrameMs);
    const MatchRunner::Exhibition exhibition{0, 1, 1, 300000};
    std::string error;
    if (!runner.Load("game.cfg") || !runner.StartExhibition(exhibition, &error)) {
      state.SkipWithError(error.empty() ? "the match did not load" : error.c_str());
    } else {
      for (auto _ : state) {
        runner.Frame();
        if (!runner.PeriodOver()) continue;
        const bool next = match.scene->Timing.nPeriod == 4 ? runner.StartExhibition(exhibition, &error)
                                                           : runner.NextPeriod(&error);
        if (!next) {
          state.SkipWithError(error.c_str());
          break;
        }
      }
      state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }
  }
  platform::Stop();
}
BENCHMARK(BM_MatchRunnerFrame);

}  // namespace
