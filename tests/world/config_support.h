// config_support.h: a scene manager with fresh ids over a temporary data root, and fatal reports turned
// into exceptions, for the configuration-file tests.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/GameApp.h"
#include "core/temp_folder.h"
#include "platform/platform.h"
#include "world/Sceneman.h"

struct FatalReport {};

// What a scene holds between matches: which slots are filled, the counts and the next ids.
struct SceneCounts {
  std::set<int> slots;
  int active = 0, registered = 0;
  std::vector<int> nextIds;
  bool operator==(const SceneCounts&) const = default;
};

inline SceneCounts CountsOf(const Sceneman& scene) {
  SceneCounts c;
  for (int id = 0; id < Sceneman::kObjectSlots; ++id)
    if (scene.GetModel(id)) c.slots.insert(id);
  c.active = scene.nActive;
  c.registered = scene.nRegistered;
  c.nextIds.assign(scene.aNextFreeId, scene.aNextFreeId + Sceneman::kKeywordIds);
  return c;
}

inline void ThrowOnFatal() { throw FatalReport{}; }

// The animation lists as shipped, which setting up a scene's plan system reads (a missing one is fatal).
inline void CopyShippedAnimLists(const TempFolder& folder) {
  for (const char* name : {"HitAnims.lst", "ChkAnims.lst", "JmpAnims.lst", "ThrAnims.lst"}) {
    std::ifstream in(std::string(ZENTRIK_DATA_DIR "/") + name, std::ios::binary);
    folder.Write(name, std::string(std::istreambuf_iterator<char>(in), {}));
  }
}

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ClearMessageBoxes();
    savedWindow_ = GameApp.hMainWnd;
    savedExit_ = GameApp.pExitCallback;
    savedRoot_ = GameApp.DataRoot;
    savedAppName_ = GameApp.AppName;
    GameApp.Start(nullptr, nullptr, ThrowOnFatal);
    GameApp.DataRoot = (folder.Root().string() + "/").c_str();
    // A scene manager reads the team catalogue when it is made: one team, for those a test makes.
    folder.Write("teams.cat", "Team.HTM\n");
    folder.Write("Team.HTM", "DefineTeam name = Test_Team environment = Arena.ENV\n");
    folder.Write("gauntlet.cfg", "# no ladder\n");  // a scene manager made here reads it; a missing one is fatal
    CopyShippedAnimLists(folder);
    scene.ResetNextFreeIds();
  }
  void TearDown() override {
    GameApp.hMainWnd = savedWindow_;
    GameApp.pExitCallback = savedExit_;
    GameApp.DataRoot = savedRoot_;
    GameApp.AppName = savedAppName_;
  }

  // The text of the last message box, "" when none was shown.
  static std::string LastBox() {
    const auto& boxes = platform::MessageBoxes();
    return boxes.empty() ? std::string() : boxes.back().text;
  }

  Sceneman scene;
  TempFolder folder;

 private:
  HWND savedWindow_ = nullptr;
  void (*savedExit_)() = nullptr;
  CRefString savedRoot_;
  CRefString savedAppName_;
};
