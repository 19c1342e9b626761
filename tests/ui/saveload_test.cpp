// The save/load page: its save button by ladder step and by where it was opened from, the captions of
// the slots, and saving and loading a tournament through it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "ui/SaveLoadPage.h"
#include "ui/page_globals.h"
#include "world/Gauntlet.h"
#include "world/SaveGame.h"
#include "world/Team.h"
#include "world/loaded_game_support.h"
#include "world/scene_support.h"

namespace {

// The button that leaves the page. Releasing it sets FrontEndState to the state given to
// SetReturnState.
constexpr int kOk = 14;

// Slots count from 0 and their widget ids are consecutive, for the buttons as for the captions.
int SlotButton(int slot) { return CSaveLoadPage::kFirstSlotButton + slot; }
int Caption(int slot) { return CSaveLoadPage::kFirstCaption + slot; }
// A missing widget and a caption without text both read as "", which the tests take for an empty
// slot.
std::string CaptionText(const CFrontEndPage& page, int slot) {
  const CWidget* caption = page.GetWidget(Caption(slot));
  return caption && caption->GetText() ? caption->GetText() : "";
}

// Two named sides and a ladder over a temporary data root; no team files behind them.
class SaveLoadTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    globals.Open();
    folder.Write("gauntlet.cfg", "Hawks 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n");
    scene.pGauntlet = std::make_unique<CGauntlet>(8, 2, 16);
    ASSERT_TRUE(scene.pGauntlet->Read("gauntlet.cfg")) << LastBox();
    for (auto* side : {&scene.pHomeTeam, &scene.pAwayTeam}) *side = std::make_unique<CTeam>();
    Name(scene.pHomeTeam.get(), "Hawks");
    Name(scene.pAwayTeam.get(), "Owls");
    // The page stands for state 13, opened from state 7. Leaving it must therefore move
    // FrontEndState from 13 to the return state.
    LastFrontEndState = 7;
    GameApp.FrontEndState = 13;
  }
  void TearDown() override {
    // The page goes first, while the scene it was built over still stands.
    page.reset();
    SceneTest::TearDown();
  }
  static void Name(CTeam* team, const std::string& name) {
    // strncpy fills the rest of the field with zeros, so a short name set after a long one leaves
    // no tail behind. The last byte is not written and has to be zero already.
    std::strncpy(team->szName, name.c_str(), sizeof team->szName - 1);
  }
  // Builds a fresh page, so the globals and the progress a test depends on must be set before the
  // call. The old page is destroyed first and two never exist together; a reference from an
  // earlier call is dead afterwards.
  CSaveLoadPage& Page(int returnState) {
    page.reset();
    page = std::make_unique<CSaveLoadPage>();
    page->SetReturnState(returnState);
    return static_cast<CSaveLoadPage&>(*page);
  }
  void WriteSlot(int slot, const char* description) {
    SavedGame game;
    std::strncpy(game.szDescription, description, kSaveDescriptionChars);
    std::uint8_t image[kSaveFileSize];
    EncodeSavedGame(game, image);
    char name[16];
    // Two digits with a leading zero: slot 5 is SAVE05.BIN.
    std::snprintf(name, sizeof name, "SAVE%02d.BIN", slot);
    // The length is passed because the image is binary; a string built from the pointer alone
    // would end at its first zero byte.
    folder.Write(name, std::string(reinterpret_cast<const char*>(image), sizeof image));
  }

  PageGlobals globals;
  std::unique_ptr<CFrontEndPage> page;
};

using ui_SaveLoad = SaveLoadTest;

TEST_F(ui_SaveLoad, TheSaveButtonGoesPastTheSaveLimitOfTheDifficulty) {
  // In a gauntlet game the last step with a button is 10 plus the difficulty: 10, 11 and 12 for
  // difficulties 0, 1 and 2. Each pair of rows tests that step and the one after it.
  struct Case {
    int gauntlet, difficulty, progress;
    bool button;
  } cases[] = {
      {1, 0, 10, true}, {1, 0, 11, false}, {1, 1, 11, true}, {1, 1, 12, false},
      {1, 2, 12, true}, {1, 2, 13, false}, {0, 0, 15, true},  // outside a gauntlet game there is no limit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "gauntlet " << c.gauntlet << " difficulty " << c.difficulty << " step "
                                    << c.progress);
    GauntletFlag = c.gauntlet;
    scene.nDifficulty = c.difficulty;
    scene.pGauntlet->SetProgress(c.progress);
    CSaveLoadPage& saveLoad = Page(7);
    // The last widget id is the same with and without the button, so hiding it does not shift the
    // ids of the others.
    EXPECT_EQ(saveLoad.nLastWidget, 45);
    const CWidget* save = saveLoad.GetWidget(CSaveLoadPage::kSaveButton);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->GetFrameCount(), c.button ? 3 : 0);
    EXPECT_EQ(save->IsDisabled(), c.button ? 0 : 1) << "the stand-in is never drawn";
    EXPECT_EQ(save->nX, 50);
    EXPECT_EQ(save->nY, 400);
    if (!c.button) {
      EXPECT_EQ(save->nWidth, 0);
      EXPECT_EQ(save->nHeight, 0);
    }
  }
}

TEST_F(ui_SaveLoad, OpenedFromTheLoungeThePageOnlyLoads) {
  // State 4 as the last state disables saving. After state 19 the remembered return state decides
  // instead, so {19, 4} is disabled and {19, 7} is not. In {7, 4} that remembered 4 has no effect,
  // because the last state is not 19.
  struct Case {
    int last, saveLoadReturn;
    bool disabled;
  } cases[] = {
      {4, 0, true},    // from the Lounge
      {19, 4, true},   // back from the pause page to the page of the Lounge
      {19, 7, false},  // back from the pause page to the page of the hub
      {7, 4, false},
      {18, 0, false},  // the escape menu
  };
  // Both are on, so saving is otherwise allowed and a disabled button can only come from where the
  // page was opened.
  GauntletFlag = 1;
  TournamentMode = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.last << " " << c.saveLoadReturn);
    LastFrontEndState = c.last;
    SaveLoadReturnState = c.saveLoadReturn;
    CSaveLoadPage& saveLoad = Page(c.last == 19 ? c.saveLoadReturn : c.last);
    const CWidget* save = saveLoad.GetWidget(CSaveLoadPage::kSaveButton);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->IsDisabled(), c.disabled ? 1 : 0);
    EXPECT_FALSE(saveLoad.GetWidget(CSaveLoadPage::kLoadButton)->IsDisabled());
  }
  // Even reached directly, the save of a page opened from the Lounge writes nothing.
  LastFrontEndState = 4;
  CSaveLoadPage& saveLoad = Page(4);
  // Chooses a slot first, so the missing file is not merely the result of having no slot.
  PageGlobals::Release(saveLoad, SlotButton(3));
  saveLoad.Save();
  EXPECT_FALSE(folder.Exists("SAVE03.BIN"));
}

TEST_F(ui_SaveLoad, TheCaptionIsCutToItsCapacity) {
  Name(scene.pHomeTeam.get(), std::string(31, 'H'));
  Name(scene.pAwayTeam.get(), std::string(31, 'A'));
  // Captions count matches from 1, so progress 19 reads "Match 20".
  scene.pGauntlet->SetProgress(19);
  // The full text has 9 + 31 + 5 + 31 = 76 characters. Capacity 77 just holds it, 76 loses the
  // last A, 7 leaves "Match " and 1 leaves only the terminator.
  const std::string whole = "Match 20 " + std::string(31, 'H') + " VS. " + std::string(31, 'A');
  for (std::size_t capacity : {std::size_t{256}, std::size_t{kSaveDescriptionChars + 1}, whole.size() + 1,
                               whole.size(), std::size_t{30}, std::size_t{7}, std::size_t{1}}) {
    SCOPED_TRACE(capacity);
    char text[300];
    // The filler shows any byte written at or after the capacity, which comparing the text alone
    // would miss.
    std::memset(text, '#', sizeof text);
    CSaveLoadPage::BuildCaption(text, capacity);
    EXPECT_EQ(std::string(text), whole.substr(0, capacity - 1));
    for (std::size_t i = capacity; i < sizeof text; ++i) ASSERT_EQ(text[i], '#') << "written past it at " << i;
  }
  scene.pGauntlet->SetProgress(2);
  Name(scene.pHomeTeam.get(), "Hawks");
  char text[81];
  CSaveLoadPage::BuildCaption(text, sizeof text);
  EXPECT_STREQ(text, ("Match 3 Hawks VS. " + std::string(31, 'A')).c_str());
}

TEST_F(ui_SaveLoad, EachSlotShowsTheDescriptionInItsFile) {
  WriteSlot(2, "week two");
  WriteSlot(9, "the last slot");
  // Five bytes are no complete save file. Such a slot must look like an empty one and not show
  // part of the content.
  folder.Write("SAVE05.BIN", "short");
  CSaveLoadPage& saveLoad = Page(7);
  for (int slot = 0; slot < CSaveLoadPage::kSlots; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(CaptionText(saveLoad, slot), slot == 2 ? "week two" : slot == 9 ? "the last slot" : "");
    const CWidget* caption = saveLoad.GetWidget(Caption(slot));
    EXPECT_EQ(caption->nX, 145);
    // Rows are 23 apart, with each caption one below the top of its button: slot 9 has its caption
    // at 296 and its button at 295.
    EXPECT_EQ(caption->nY, 89 + 23 * slot);
    EXPECT_EQ(caption->GetKind(), CWidget::kPicture);
    const CWidget* button = saveLoad.GetWidget(SlotButton(slot));
    EXPECT_EQ(button->nY, 88 + 23 * slot);
    EXPECT_EQ(button->nWidth, 427);
  }
}

// Goes through the refusals in turn: load without a slot, load from a slot without a file, and
// save outside a tournament. Each must leave the mode or the disk as it was.
TEST_F(ui_SaveLoad, NothingIsLoadedOrSavedWithoutASlotOrOutsideATournament) {
  GauntletFlag = 1;
  TournamentMode = 0;
  CSaveLoadPage& saveLoad = Page(7);
  PageGlobals::Release(saveLoad, CSaveLoadPage::kLoadButton);
  EXPECT_EQ(TournamentMode, 0) << "no slot chosen";
  PageGlobals::Release(saveLoad, SlotButton(5));
  EXPECT_EQ(saveLoad.GetSlot(), 5);
  EXPECT_TRUE(saveLoad.GetWidget(SlotButton(5))->IsSelected());
  PageGlobals::Release(saveLoad, CSaveLoadPage::kLoadButton);
  EXPECT_EQ(TournamentMode, 0) << "a slot without a file loads nothing";
  PageGlobals::Release(saveLoad, CSaveLoadPage::kSaveButton);
  EXPECT_FALSE(folder.Exists("SAVE05.BIN")) << "no tournament";
  // Set again just before the release, so the 7 below can only come from the button.
  GameApp.FrontEndState = 13;
  PageGlobals::Release(saveLoad, kOk);
  EXPECT_EQ(GameApp.FrontEndState, 7);
}

// Saving and loading the shipped teams' gauntlet game.
class ui_SaveLoadGame : public LoadedTest {
 protected:
  void SetUp() override {
    LoadedTest::SetUp();
    globals.Open();
  }
  void TearDown() override {
    page.reset();
    LoadedTest::TearDown();
  }
  // The state given is both the last state and the one to return to, as when the page is opened
  // directly from there. It is set before the page is built.
  CSaveLoadPage& Page(int openedFrom) {
    page.reset();
    LastFrontEndState = openedFrom;
    page = std::make_unique<CSaveLoadPage>();
    page->SetReturnState(openedFrom);
    return static_cast<CSaveLoadPage&>(*page);
  }
  // Takes the match number, one more than the progress: progress 2 is Caption(3). Inside this
  // class it hides the free function of the same name, which gives a widget id.
  std::string Caption(int step) const {
    return "Match " + std::to_string(step) + " " + s->pHomeTeam->szName + " VS. " + s->pAwayTeam->szName;
  }

  PageGlobals globals;
  std::unique_ptr<CFrontEndPage> page;
};

TEST_F(ui_SaveLoadGame, ASavedTournamentComesBackThroughThePage) {
  TournamentMode = 1;
  ChosenHomeTeam = s->nHomeIndex;
  ChosenVisitorTeam = ChosenArena = s->nAwayIndex;
  // Kept in locals, because the choices are changed on purpose before the load and have to come
  // back to these values.
  const int home = s->nHomeIndex, away = s->nAwayIndex;
  // The game is saved at progress 3 in the end, and the away team is expected as the visitor after
  // the load. That holds only if the ladder has this pairing.
  ASSERT_EQ(s->pGauntlet->GetOpponent(home, 3), away) << "the shipped ladder meets the away team at step 3";
  s->pGauntlet->SetProgress(2);
  CSaveLoadPage& saveLoad = Page(7);
  EXPECT_EQ(CaptionText(saveLoad, 4), "");
  PageGlobals::Release(saveLoad, SlotButton(4));
  PageGlobals::Release(saveLoad, CSaveLoadPage::kSaveButton);
  // The caption changes on the open page right after the save, without building the page again.
  EXPECT_EQ(CaptionText(saveLoad, 4), Caption(3));
  s->pGauntlet->SetProgress(3);
  PageGlobals::Release(saveLoad, CSaveLoadPage::kSaveButton);
  EXPECT_EQ(CaptionText(saveLoad, 4), Caption(4)) << "the second save replaced the first";
  ASSERT_TRUE(folder.Exists("SAVE04.BIN"));

  // From the Lounge, outside a tournament: the load makes one.
  TournamentMode = 0;
  // Progress, visitor and arena are moved off the saved values, so finding them right afterwards
  // proves that the load set them.
  s->pGauntlet->SetProgress(0);
  ChosenVisitorTeam = ChosenArena = 7;
  CSaveLoadPage& fromLounge = Page(4);
  EXPECT_TRUE(fromLounge.GetWidget(CSaveLoadPage::kSaveButton)->IsDisabled());
  // The progress is 0 now, so "Match 4" can only have come from the file.
  EXPECT_EQ(CaptionText(fromLounge, 4), Caption(4));
  PageGlobals::Release(fromLounge, SlotButton(4));
  PageGlobals::Release(fromLounge, CSaveLoadPage::kLoadButton);
  EXPECT_EQ(TournamentMode, 1);
  EXPECT_EQ(s->pGauntlet->GetProgress(), 3);
  EXPECT_EQ(ChosenHomeTeam, home);
  EXPECT_EQ(ChosenVisitorTeam, away);
  EXPECT_EQ(ChosenArena, away);
  GameApp.FrontEndState = 13;
  PageGlobals::Release(fromLounge, kOk);
  EXPECT_EQ(GameApp.FrontEndState, 4);
}

TEST_F(ui_SaveLoadGame, AFailedLoadLeavesTheTournamentModeAsItWas) {
  SavedGame game;
  std::strcpy(game.szDescription, "from another ladder");
  game.nProgress = 19;  // no opponent there on any shipped row
  WriteSlot(6, game);
  // Both modes are tried: a failed load must neither start a tournament nor end one.
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    TournamentMode = mode;
    CSaveLoadPage& saveLoad = Page(4);
    // The description is readable although the game cannot be loaded, so a caption alone does not
    // mean that the load will succeed.
    EXPECT_EQ(CaptionText(saveLoad, 6), "from another ladder");
    PageGlobals::Release(saveLoad, SlotButton(6));
    PageGlobals::Release(saveLoad, CSaveLoadPage::kLoadButton);
    EXPECT_EQ(TournamentMode, mode);
    // The second way to fail, on the same page after the first: there is nothing to read at all.
    PageGlobals::Release(saveLoad, SlotButton(7));  // no file
    PageGlobals::Release(saveLoad, CSaveLoadPage::kLoadButton);
    EXPECT_EQ(TournamentMode, mode);
  }
}

}  // namespace
