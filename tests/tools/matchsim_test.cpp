// matchsim: an exhibition of the shipped data played without a window, its count lines, and the same
// match played here through the match runner, whose scene the printed goals must agree with.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ai/Plan.h"
#include "core/temp_folder.h"
#include "support/match_fixture.h"
#include "tools/tool_support.h"
#include "world/Model.h"
#include "world/Sceneman.h"

namespace {

// The short match both play: seed 4, team 2 at home to team 5, difficulty 1, three periods of 2 s.
constexpr const char* kArgs = "--seed 4 --home 2 --away 5 --difficulty 1 --periods 3 --period-ms 2000 ";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

const char* PlanName(const MatchFixture& match, int id) {
  const CModel* model = match.Model(id);
  const CPlanInstance* plan = model ? model->GetCurrentPlan() : nullptr;
  return plan && plan->pName ? plan->pName : "";
}

TEST(tools_MatchSim, PrintsTheSidesTheDromersAndTheFramesOfTheMatchItPlayed) {
  TempFolder out;
  const std::string data = tooltest::Quoted(ZENTRIK_DATA_DIR);
  ASSERT_EQ(tooltest::RunTool("matchsim", kArgs + data + " >" + tooltest::Quoted(out.At("out.txt")) + " 2>" +
                                              tooltest::Quoted(out.At("err.txt"))),
            0)
      << out.Read("err.txt");
  EXPECT_EQ(out.Read("err.txt"), "");  // no message box, no complaint
  const std::string printed = out.Read("out.txt");
  const std::vector<std::string> lines = Lines(printed);
  ASSERT_EQ(lines.size(), 12u) << printed;
  const std::regex side("(home|away) goals \\d+ shots \\d+ passes \\d+ checks \\d+ possession-ms \\d+");
  const std::regex dromer("dromer (\\d) touches \\d+ checks \\d+");
  EXPECT_TRUE(std::regex_match(lines[0], side) && lines[0].rfind("home ", 0) == 0) << lines[0];
  EXPECT_TRUE(std::regex_match(lines[1], side) && lines[1].rfind("away ", 0) == 0) << lines[1];
  for (int id = 0; id < 6; ++id) {
    std::smatch m;
    EXPECT_TRUE(std::regex_match(lines[2 + id], m, dromer) && m[1] == std::to_string(id)) << lines[2 + id];
  }
  for (int period = 1; period <= 3; ++period)
    EXPECT_TRUE(std::regex_match(lines[7 + period], std::regex("period " + std::to_string(period) + " side-changes \\d+")))
        << lines[7 + period];
  EXPECT_TRUE(std::regex_match(lines[11], std::regex("frames [1-9]\\d*"))) << lines[11];

  // The same match here: the counts are the runner's and the goals the scene's.
  MatchFixture::Options options;
  options.seed = 4;
  options.watch = std::nullopt;
  MatchFixture match(options);
  ASSERT_TRUE(match.Load()) << match.Boxes();
  std::string error;
  ASSERT_TRUE(match.runner.StartExhibition({2, 5, 1, 2000}, &error)) << error;
  EXPECT_EQ(match.scene.GetDifficulty(), 1);
  for (int period = 1; period <= 3; ++period) {
    SCOPED_TRACE(period);
    if (period > 1) {
      ASSERT_TRUE(match.runner.NextPeriod(&error)) << error;
    }
    // Each period's start plans are chosen afresh; dromer 0 is taken over again and nobody steers.
    EXPECT_STREQ(PlanName(match, 0), "Defense");
    EXPECT_EQ(match.scene.apHumanDromers[0], nullptr);
    EXPECT_EQ(match.scene.apHumanDromers[1], nullptr);
    EXPECT_EQ(match.scene.Timing.nPeriod, period);
    for (int frames = 0; !match.runner.PeriodOver() && frames < 5000; ++frames) match.runner.Frame();
    EXPECT_TRUE(match.runner.PeriodOver());
    EXPECT_STREQ(PlanName(match, 0), "Defense");
    EXPECT_EQ(match.scene.apHumanDromers[0], nullptr);
  }
  EXPECT_EQ(match.scene.Timing.nPeriod, 4);  // the match is over
  EXPECT_EQ(match.runner.Report(), printed);
  std::smatch goals;
  ASSERT_TRUE(std::regex_search(printed, goals, std::regex("home goals (\\d+)[^]*away goals (\\d+)")));
  EXPECT_EQ(std::stoi(goals[1]), match.scene.GetBlueScore());
  EXPECT_EQ(std::stoi(goals[2]), match.scene.GetRedScore());
  EXPECT_EQ(match.Boxes(), "");
}

TEST(tools_MatchSim, RefusesWhatItCannotPlay) {
  const std::string data = tooltest::Quoted(ZENTRIK_DATA_DIR);
  struct Case {
    const char* args;
    int status;
  };
  const Case cases[] = {
      {"", 2},                           // no data folder
      {"--difficulty 3 ", 2},            // difficulties are 0-2
      {"--periods 4 ", 2},               // a match has three
      {"--period-ms 0 ", 2},             // a period lasts
      {"--seed x ", 2},                  // numbers only
      {"--home 99 ", 2},                 // no such team
      {"--away nobody ", 2},             // nor by name
      {"--speed 2 ", 2},                 // no such option
      {"--home 3 --away 3 ", 2},         // a team cannot play itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(tooltest::RunTool("matchsim", std::string(c.args) + (*c.args ? data : "") + " >/dev/null 2>&1"),
              c.status);
  }
}

}  // namespace
