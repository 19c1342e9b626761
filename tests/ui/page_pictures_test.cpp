// The pages a program run cannot reach yet (the message page; the finale and end pages, which need a
// finished ladder) and the gauntlet intro, built on the headless backend with the generated art and
// written as pictures into build/page-shots/ for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "page_support.h"
#include "ui/FinalePages.h"
#include "ui/FrontEnd.h"
#include "world/Sceneman.h"

namespace fs = std::filesystem;

namespace {

class ui_PagePictures : public pagetest::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    savedRoot_ = GameApp.DataRoot;
    savedScene_ = pSceneman;
    GameApp.DataRoot = (std::string(ZENTRIK_DATA_DIR) + "/").c_str();
    GameApp.PicturesFolder = (std::string(ZENTRIK_DATA_DIR) + "/assets8").c_str();
    scene_ = std::make_unique<Sceneman>();  // the team catalogue, for the finale's home logo
    pSceneman = scene_.get();
  }
  void TearDown() override {
    delete CurrentPage;
    CurrentPage = nullptr;
    pSceneman = savedScene_;
    scene_.reset();
    GameApp.DataRoot = savedRoot_;
    PageTest::TearDown();
  }
  // Builds the page of the state, paints it whole, lets it animate for a second and writes the window.
  std::set<std::uint32_t> Shoot(int state, const std::string& name, int keys = 0) {
    platform::ClearMessageBoxes();
    GameApp.FrontEndState = state;
    CurrentPage = MakeStatePage(state);
    EXPECT_NE(CurrentPage, nullptr);
    if (!CurrentPage) return {};
    CurrentPage->SetFullRepaint(1);
    CurrentPage->Invalidate();
    for (int i = 0; i < keys; ++i) CurrentPage->OnKeyDown(WM_KEYDOWN, VK_RETURN, 0);
    for (int step = 0; step < 20; ++step) {
      platform::AdvanceClock(50);
      CurrentPage->Animate();
    }
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    EXPECT_TRUE(platform::WindowPixels(window, &width, &height, &pixels));
    const fs::path shots = fs::path(ZENTRIK_BINARY_DIR) / "page-shots";
    fs::create_directories(shots);
    EXPECT_TRUE(platform::WritePng((shots / (name + ".png")).string(), width, height, pixels));
    EXPECT_EQ(Boxes(), std::vector<std::string>{}) << name << ": every picture it loads is there";
    delete CurrentPage;
    CurrentPage = nullptr;
    std::set<std::uint32_t> colours;
    for (std::uint32_t p : pixels) colours.insert(p & 0xFFFFFF);
    return colours;
  }

 private:
  std::unique_ptr<Sceneman> scene_;
  Sceneman* savedScene_ = nullptr;
  CRefString savedRoot_;
};

TEST_F(ui_PagePictures, TheUnreachablePagesDrawTheirGeneratedArt) {
  struct Case {
    int state;
    const char* name;
    int difficulty;
    int keys;  // any-keys pressed before the picture: the end page's credits
  } cases[] = {
      {23, "message", 0, 0}, {26, "finale", 0, 0}, {27, "gauntlet-intro", 0, 0}, {28, "end-trainee", 0, 0},
      {28, "end-pro", 1, 0}, {28, "end-star", 2, 0},  {28, "end-credit1", 0, 1}, {28, "end-credit5", 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pSceneman->nDifficulty = c.difficulty;
    EXPECT_GT(Shoot(c.state, c.name, c.keys).size(), 4u) << "more than a blank picture";
  }
}

}  // namespace
