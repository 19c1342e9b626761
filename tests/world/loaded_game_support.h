// loaded_game_support.h: a match of the shipped teams and arena, played as a gauntlet game over a copy
// of the data root, where the save slots are written.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/match_fixture.h"
#include "world/Gauntlet.h"
#include "world/SaveGame.h"
#include "world/Sceneman.h"
#include "world/Team.h"
#include "world/config_support.h"

class LoadedTest : public ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    savedFlag_ = GauntletFlag;
    saved_ = {ChosenHomeTeam, ChosenVisitorTeam, ChosenArena};
    for (const auto& entry : std::filesystem::directory_iterator(ZENTRIK_DATA_DIR)) {
      const auto to = folder.Root() / entry.path().filename();
      if (entry.path().filename() == "Sounds")
        continue;  // the copy's own, below: the loaded teams' waves are copied into it
      if (entry.is_directory())
        std::filesystem::create_directory_symlink(entry.path(), to);
      else if (entry.path().filename().string().rfind("fenwy.ini", 0) != 0)  // nor the options' new files
        std::filesystem::copy_file(entry.path(), to, std::filesystem::copy_options::overwrite_existing);
    }
    const std::string root = folder.Root().string() + "/";
    GameApp.DataRoot = root.c_str();
    match = std::make_unique<MatchFixture>();
    GameApp.DataRoot = root.c_str();  // the fixture's folders, but this data root
    ASSERT_TRUE(match->Load()) << MatchFixture::Boxes();
    s = &match->scene;
    // The announcer waves of the loaded teams go to this copy's own sound folder.
    std::filesystem::create_directory(folder.Root() / "Sounds");
    savedSounds_ = GameApp.SoundsFolder;
    GameApp.SoundsFolder = (folder.Root() / "Sounds").string().c_str();
    ASSERT_NE(s->pHomeTeam, nullptr);
    ASSERT_NE(s->pAwayTeam, nullptr);
    ASSERT_GE(s->pTeamCatalog->GetCount(), 2);
    for (int side = 0; side < 2; ++side)
      for (int position = 0; position < 2; ++position) {
        CModel*& live = (side ? s->pAwayTeam : s->pHomeTeam)->apLive[position];
        if (!live) live = s->GetModel(side + 2 * position);  // the field dromers, until the team loader keeps them
        ASSERT_NE(live, nullptr);
        ASSERT_NE(live->GetStats(), nullptr);
      }
    GauntletFlag = 1;
    s->pGauntlet->SelectTeam(s->nHomeIndex, 1);  // the game.cfg teams are the start indexes' teams
  }
  void TearDown() override {
    match.reset();
    GameApp.SoundsFolder = savedSounds_;
    GauntletFlag = savedFlag_;
    ChosenHomeTeam = saved_[0];
    ChosenVisitorTeam = saved_[1];
    ChosenArena = saved_[2];
    ConfigTest::TearDown();
  }
  CModel* Live(int side, int position) const { return (side ? s->pAwayTeam : s->pHomeTeam)->apLive[position]; }
  void WriteSlot(int slot, const SavedGame& game) {
    std::uint8_t image[kSaveFileSize];
    EncodeSavedGame(game, image);
    char name[16];
    std::snprintf(name, sizeof name, "SAVE%02d.BIN", slot);
    folder.Write(name, std::string(reinterpret_cast<const char*>(image), sizeof image));
  }

  std::unique_ptr<MatchFixture> match;
  Sceneman* s = nullptr;

 private:
  std::int32_t savedFlag_ = 0;
  std::vector<std::int32_t> saved_;
  CRefString savedSounds_;
};
