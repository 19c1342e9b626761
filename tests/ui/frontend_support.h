// frontend_support.h: a front end on the headless window, with its black-outs, questions, quit and
// sound calls recorded, for the state machine's and the pages' tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameApp.h"
#include "core/Settings.h"
#include "net/NetGlobals.h"
#include "platform/platform.h"
#include "sound/SoundSystem.h"
#include "ui/FrontEnd.h"
#include "world/Gauntlet.h"
#include "world/Sceneman.h"

namespace fetest {

// Every call the front end makes on the sound system, as "Name arg".
class RecordingSound : public CSoundSystem {
 public:
  void PlaySound(int index) override { Note("PlaySound", index); }
  void PlayCdTrack(int track) override { Note("PlayCdTrack", track); }
  void StopCd() override { calls.push_back("StopCd"); }
  void StopSound(int index) override { Note("StopSound", index); }
  void StopAllSounds() override { calls.push_back("StopAllSounds"); }
  int LoadGroup(int group) override {
    Note("LoadGroup", group);
    return 1;
  }
  void UnloadGroup(int group) override { Note("UnloadGroup", group); }

  std::vector<std::string> calls;

 private:
  void Note(const char* name, int n) { calls.push_back(std::string(name) + " " + std::to_string(n)); }
};

inline int blackouts = 0;
inline int quits = 0;
inline int answer = IDNO;
inline std::vector<std::string> asked;  // "caption: text" of each question

// A page that only says which state it was made for.
class StatePage : public CFrontEndPage {
 public:
  explicit StatePage(int s) : state(s) {}
  void OnControl(UINT, int) override {}
  int state;
};

// Pages of the states the test names are StatePages; the rest are the game's own.
inline std::vector<int> standInStates;

inline CFrontEndPage* MakeTestPage(int state) {
  for (int s : standInStates)
    if (s == state) return new StatePage(state);
  return MakeStatePage(state);
}

class FrontEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HWND window = MakeWindow();
    GameApp.hMainWnd = window;
    blackouts = quits = 0;
    answer = IDNO;
    asked.clear();
    standInStates.clear();
    FrontEndSteps = {
        [](HWND) { ++blackouts; },
        [](const char* text, const char* caption) {
          asked.push_back(std::string(caption) + ": " + text);
          return answer;
        },
        [] { ++quits; },
        MakeTestPage,
    };
    pSoundSystem = &sound;
    savedPictures_ = GameApp.PicturesFolder;
    GameApp.PicturesFolder = ZENTRIK_DATA_DIR "/assets8";
    platform::ClearMessageBoxes();
    // On the Lounge, which every journey may leave.
    GameApp.FrontEndState = 4;
    LastFrontEndState = 4;
    HubReturnState = OptionsReturnState = SaveLoadReturnState = 0;
    EscMenuReturnState = PauseReturnState = MatchEscapeReturnState = LastEscReturnState = 3;
    CallerPageState = 3;
    TournamentMode = ChosenGameType = LoungeMenuLevel = 0;
    NetworkGameOn = 0;
  }
  void TearDown() override {
    DropPage();
    pSoundSystem = nullptr;
    pSettings = nullptr;
    delete pSceneman;
    pSceneman = nullptr;
    FrontEndSteps = GameFrontEndCalls();
    GameApp.PicturesFolder = savedPictures_;
    if (GameApp.hMainWnd) DestroyWindow(GameApp.hMainWnd);
    GameApp.hMainWnd = nullptr;
  }

  static HWND MakeWindow() {
    WNDCLASSA wc{};
    if (!GetClassInfoA(nullptr, "FrontEndTestWindow", &wc)) {
      wc.lpfnWndProc = DefWindowProcA;
      wc.lpszClassName = "FrontEndTestWindow";
      RegisterClassA(&wc);
    }
    return CreateWindowExA(0, "FrontEndTestWindow", "front end", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr,
                           nullptr, nullptr);
  }

  // No page, and no slot pointing at one.
  static void DropPage() {
    delete CurrentPage;
    CurrentPage = nullptr;
    HubPageSlot = OptionsPageSlot = SaveLoadPageSlot = nullptr;
  }
  // Asks for the state and runs one pass.
  void Go(int state) {
    SetFrontEndState(state);
    FrontEndFrame();
  }
  int PageState() const {
    auto* page = dynamic_cast<StatePage*>(CurrentPage);
    return page ? page->state : -1;
  }

  // The texts of the message boxes shown during the test, one a line.
  static std::string Boxes() {
    std::string all;
    for (const auto& box : platform::MessageBoxes()) all += box.caption + ": " + box.text + "\n";
    return all;
  }

  RecordingSound sound;

 private:
  CRefString savedPictures_;
};

}  // namespace fetest
