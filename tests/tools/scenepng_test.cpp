// The scene tool's match view: a match of the generated data run frame by frame, each frame written as
// the main camera shows it, and its command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/tool_support.h"

namespace fs = std::filesystem;

namespace {

// Each test works in a folder named after itself, so tests running at the same time do not share
// frames.
class SceneTool : public ::testing::Test {
 protected:
  void SetUp() override {
    out_ = fs::temp_directory_path() /
           ("zk-scenepng-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted run may have left; otherwise an old folder could upset the checks
    // that something does not exist.
    fs::remove_all(out_);
  }
  void TearDown() override { fs::remove_all(out_); }

  int Run(const std::string& args) {
    // The error file lies beside out_, not in it: out_ does not exist when the tool starts, and
    // the bad command lines must leave it that way.
    return tooltest::RunTool("scenepng", args + " 2>" + tooltest::Quoted((out_.string() + "-err")));
  }
  static std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  fs::path out_;
};

TEST_F(SceneTool, EachFrameOfTheMatchIsWrittenAsTheCameraFollowsTheSkater) {
  for (const char* camera : {"track", "watch", "trajectory"}) {
    SCOPED_TRACE(camera);
    // Without this, frames from the previous camera could pass for those of the current one.
    fs::remove_all(out_);
    ASSERT_EQ(Run(std::string("--frames 12 --camera ") + camera + " --skate " + tooltest::Quoted(ZENTRIK_DATA_DIR) +
                  " " + tooltest::Quoted(out_.string())),
              0)
        << Bytes(out_.string() + "-err");
    EXPECT_TRUE(fs::exists(out_ / "frame-000001.png"));
    EXPECT_TRUE(fs::exists(out_ / "frame-000012.png"));
    // Frames are numbered from 1, so 12 frames end at 000012 and a thirteenth would mean one too
    // many.
    EXPECT_FALSE(fs::exists(out_ / "frame-000013.png"));
    EXPECT_NE(Bytes(out_ / "frame-000001.png"), Bytes(out_ / "frame-000012.png")) << "the view did not move";
  }
}

TEST_F(SceneTool, ABadCommandLineSaysSoWithStatusTwo) {
  const std::string data = tooltest::Quoted(ZENTRIK_DATA_DIR);
  const std::string out = tooltest::Quoted(out_.string());
  // One fault each: a zero count, a count with a letter after it, an unknown camera, no output
  // folder, an unknown option.
  for (const std::string& args : {"--frames 0 " + data + " " + out, "--frames 3x " + data + " " + out,
                                  "--frames 3 --camera sideways " + data + " " + out, "--frames 3 " + data,
                                  "--frames 3 --spin " + data + " " + out}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(Run(args), 2);
    // The arguments have to be refused before the output folder is created.
    EXPECT_FALSE(fs::exists(out_));
  }
}

}  // namespace
