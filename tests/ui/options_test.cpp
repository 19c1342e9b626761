// The options page's rows, what OK and Cancel keep, and the key-operations page from the first click on
// an operation to the options file.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "page_rig.h"
#include "ui/OptionsPages.h"
#include "ui/Pages.h"

namespace {

// The position in this list sets a picture's width: entry i is made 5 + i wide, so "attack1" is 5,
// "opbar1" (entry 7) is 12 and "diffic3" (entry 19) is 24. The names must stay distinct, as
// PictureWidth stops at the first match.
const char* const kValuePictures[] = {"attack1", "attack2", "teamb1",  "teamb2",  "perleng3", "perleng5",
                                      "perleng7", "opbar1", "opbar2",  "opbar3",  "opbar4",   "opbar5",
                                      "opbar6",  "opbar7",  "opbar8",  "brutal1", "brutal2",  "diffic1",
                                      "diffic2", "diffic3"};

class ui_OptionsTest : public PageRigTest {
 protected:
  void SetUp() override {
    PageRigTest::SetUp();
    // Each value picture a width of its own, so that the widget tells which one it shows.
    for (int i = 0; i < static_cast<int>(std::size(kValuePictures)); ++i) Picture(kValuePictures[i], 5 + i);
    // The tests count from these values: the period is in milliseconds, 300000 being 5 minutes,
    // and the music at 4 leaves room to step both ways.
    scene->nAttackMode = 0, scene->nTeammateMode = 0, scene->nPeriodLength = 300000;
    scene->nBrutality = 0, scene->nDifficulty = 0;
    sound.SetMusicVolume(4);
    sound.SetEffectsVolume(7);
    // The edit state is a global that outlives a page, so edits left by an earlier test would
    // otherwise still be in it.
    OptionsEdit = OptionsEditState{};
  }

  // Both state words are set before the page is made, because where it was opened from decides
  // whether it loads the settings or goes on with the edits. A second call makes the new page
  // before reset deletes the old one. The helper returns void because ASSERT_EQ needs that.
  void OpenOptions(int from) {
    LastFrontEndState = from;
    GameApp.FrontEndState = 12;
    page.reset(MakeOptionsPage());
    ASSERT_EQ(page->GetWidgetCount(), 47);
  }
  // Sends the release notification straight to the page, without the widget's own handling, so a
  // disabled arrow is not held back here. A negative direction is the left arrow, anything else
  // the right.
  void Arrow(int row, int direction) {
    page->OnControl(kNotifyRelease, direction < 0 ? COptionsPage::LeftArrow(row) : COptionsPage::RightArrow(row));
  }
  // Gives the width SetUp assigned to the name. An unknown name gives 0, which no value picture
  // has, so a misspelt name cannot match one of them.
  static int PictureWidth(const char* name) {
    for (int i = 0; i < static_cast<int>(std::size(kValuePictures)); ++i)
      if (std::string(kValuePictures[i]) == name) return 5 + i;
    return 0;
  }
  // The value widgets lie one after another in row order, so the row number that indexes
  // OptionsEdit.anEdit also finds the picture.
  int ShownWidth(int row) const { return FrameWidth(page->GetWidget(COptionsPage::kFirstValue + row)); }
};

TEST_F(ui_OptionsTest, ArrowsStepEachRowByItsRule) {
  // start goes into the live setting before the page opens; arrows are then pressed in turn, -1
  // for left and 1 for right. value is what the edit must hold afterwards and picture what the row
  // must show.
  struct Case {
    const char* what;
    int row, start;
    std::vector<int> arrows;
    int value;
    const char* picture;
  };
  // Periods of 180000, 300000 and 420000 are 3, 5 and 7 minutes. 240000 is none of them: it is
  // kept and shown as "perleng3" until an arrow is pressed, then right goes to the first choice
  // and left to the last. Volumes 0 to 7 show "opbar1" to "opbar8" and stop at the ends, while the
  // other rows wrap.
  const Case cases[] = {
      {"attack: the left arrow switches", kOptionAttackMode, 0, {-1}, 1, "attack2"},
      {"attack: so does the right", kOptionAttackMode, 1, {1}, 0, "attack1"},
      {"teammate: twice left is back", kOptionTeammateMode, 0, {-1, -1}, 0, "teamb1"},
      {"teammate: once", kOptionTeammateMode, 0, {1}, 1, "teamb2"},
      {"period: left from 3 minutes gives 7", kOptionPeriodLength, 180000, {-1}, 420000, "perleng7"},
      {"period: right from 7 gives 3", kOptionPeriodLength, 420000, {1}, 180000, "perleng3"},
      {"period: right from 5 gives 7", kOptionPeriodLength, 300000, {1}, 420000, "perleng7"},
      {"period: another length is kept", kOptionPeriodLength, 240000, {}, 240000, "perleng3"},
      {"period: right from another length", kOptionPeriodLength, 240000, {1}, 180000, "perleng3"},
      {"period: left from another length", kOptionPeriodLength, 240000, {-1}, 420000, "perleng7"},
      {"music: stays at the top", kOptionMusicVolume, 7, {1}, 7, "opbar8"},
      {"music: stays at the bottom", kOptionMusicVolume, 0, {-1}, 0, "opbar1"},
      {"music: up", kOptionMusicVolume, 4, {1, 1}, 6, "opbar7"},
      {"effects: stays at the top", kOptionEffectsVolume, 7, {1}, 7, "opbar8"},
      {"effects: stays at the bottom", kOptionEffectsVolume, 0, {-1, -1}, 0, "opbar1"},
      {"effects: down", kOptionEffectsVolume, 3, {-1}, 2, "opbar3"},
      {"brutality: left from 0 wraps", kOptionBrutality, 0, {-1}, 1, "brutal2"},
      {"brutality: right from 1 wraps", kOptionBrutality, 1, {1}, 0, "brutal1"},
      {"difficulty: left from 0 wraps", kOptionDifficulty, 0, {-1}, 2, "diffic3"},
      {"difficulty: right from 2 wraps", kOptionDifficulty, 2, {1}, 0, "diffic1"},
      {"difficulty: up", kOptionDifficulty, 1, {1}, 2, "diffic3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    switch (c.row) {
      case kOptionAttackMode: scene->nAttackMode = c.start; break;
      case kOptionTeammateMode: scene->nTeammateMode = c.start; break;
      case kOptionPeriodLength: scene->nPeriodLength = c.start; break;
      case kOptionMusicVolume: sound.SetMusicVolume(c.start); break;
      case kOptionEffectsVolume: sound.SetEffectsVolume(c.start); break;
      case kOptionBrutality: scene->nBrutality = c.start; break;
      default: scene->nDifficulty = c.start; break;
    }
    // Opened from 3, the page takes its edits from the settings just seeded. From 25 or 19 it
    // would go on with those of the previous case.
    OpenOptions(3);
    for (int direction : c.arrows) Arrow(c.row, direction);
    EXPECT_EQ(OptionsEdit.anEdit[c.row], c.value);
    EXPECT_EQ(ShownWidth(c.row), PictureWidth(c.picture));
    // The volume rows act on the sound system at each arrow, so the live volume must already agree
    // with the edit although OK was not pressed.
    if (c.row == kOptionMusicVolume) {
      EXPECT_EQ(sound.GetMusicVolume(), c.value);
    }
    if (c.row == kOptionEffectsVolume) {
      EXPECT_EQ(sound.GetEffectsVolume(), c.value);
    }
  }
}

TEST_F(ui_OptionsTest, VolumesTakeEffectAtOnceAndCancelPutsThemBack) {
  OpenOptions(18);
  Arrow(kOptionMusicVolume, 1);
  EXPECT_EQ(sound.GetMusicVolume(), 5);  // before any OK
  Arrow(kOptionEffectsVolume, -1);
  Arrow(kOptionEffectsVolume, -1);
  EXPECT_EQ(sound.GetEffectsVolume(), 5);
  // These two rows change the edits alone, so after Cancel the scene must still hold the zeros
  // from SetUp.
  Arrow(kOptionDifficulty, 1);
  Arrow(kOptionAttackMode, 1);
  page->OnControl(kNotifyRelease, COptionsPage::kCancel);
  EXPECT_EQ(sound.GetMusicVolume(), 4);
  EXPECT_EQ(sound.GetEffectsVolume(), 7);
  EXPECT_EQ(scene->GetDifficulty(), 0);
  EXPECT_EQ(scene->GetAttackMode(), 0);
  EXPECT_EQ(GameApp.FrontEndState, 18);  // back where it came from
}

TEST_F(ui_OptionsTest, TheVolumeShownIsTheOneTheSoundSystemTook) {
  // The sound system now takes no music volume above 5, so three steps up from 4 ask for more than
  // it gives.
  sound.musicCap = 5;
  OpenOptions(3);
  for (int i = 0; i < 3; ++i) Arrow(kOptionMusicVolume, 1);
  EXPECT_EQ(OptionsEdit.anEdit[kOptionMusicVolume], 5);
  EXPECT_EQ(ShownWidth(kOptionMusicVolume), PictureWidth("opbar6"));
  // This step shows that the edit did not run ahead. Had it counted up to 7, one step down would
  // ask for 6, be held at 5 and not reach 4.
  Arrow(kOptionMusicVolume, -1);
  EXPECT_EQ(sound.GetMusicVolume(), 4);
}

TEST_F(ui_OptionsTest, OkStoresTheMatchSettings) {
  OpenOptions(20);
  Arrow(kOptionAttackMode, 1);
  Arrow(kOptionTeammateMode, -1);
  Arrow(kOptionPeriodLength, 1);
  Arrow(kOptionBrutality, 1);
  Arrow(kOptionDifficulty, -1);
  Arrow(kOptionMusicVolume, -1);
  // Until here the scene still has its old values. From the starting values, left on the teammate
  // row wraps 0 to 1, right on the period goes from 300000 to 420000, and left on the difficulty
  // wraps 0 to 2.
  page->OnControl(kNotifyRelease, COptionsPage::kOk);
  EXPECT_EQ(scene->GetAttackMode(), 1);
  EXPECT_EQ(scene->GetTeammateMode(), 1);
  EXPECT_EQ(scene->GetPeriodLength(), 420000);
  EXPECT_EQ(scene->GetBrutality(), 1);
  EXPECT_EQ(scene->GetDifficulty(), 2);
  EXPECT_EQ(sound.GetMusicVolume(), 3);
  EXPECT_EQ(GameApp.FrontEndState, 20);
}

TEST_F(ui_OptionsTest, BackFromTheKeyOperationsTheEditsGoOn) {
  OpenOptions(3);
  Arrow(kOptionDifficulty, 1);
  Arrow(kOptionMusicVolume, 1);
  OptionsReturnState = 3;  // what the factory kept of the page it deleted
  // Opened from either state, the page must keep the edits: the scene's difficulty is still 0, so
  // a 1 can only come from OptionsEdit. The return state must likewise be the kept 3 and not the
  // state just left.
  for (int from : {25, 19}) {
    SCOPED_TRACE(from);
    OpenOptions(from);
    EXPECT_EQ(OptionsEdit.anEdit[kOptionDifficulty], 1);
    EXPECT_EQ(ShownWidth(kOptionDifficulty), PictureWidth("diffic2"));
    EXPECT_EQ(page->GetReturnState(), 3);
    EXPECT_FALSE(page->GetWidget(COptionsPage::LeftArrow(kOptionDifficulty))->IsDisabled());
  }
  // The music stood at 5 when the page was reopened, so a page that noted the volume afresh each
  // time would put back 5 here.
  page->OnControl(kNotifyRelease, COptionsPage::kCancel);
  EXPECT_EQ(sound.GetMusicVolume(), 4);  // the volume it had when first opened
  EXPECT_EQ(scene->GetDifficulty(), 0);
  EXPECT_EQ(GameApp.FrontEndState, 3);
}

TEST_F(ui_OptionsTest, DifficultyIsFixedDuringATournamentUnlessOpenedFromTheLobby) {
  struct Case {
    // kept is the return state held over from an earlier options page. It counts when the page is
    // reopened from 25, where it stands in for from.
    int from, kept, progress;
    bool disabled;
  };
  // Progress 1 and 2 both lock the row, 0 leaves it free, and opening from 3 leaves it free even
  // at 2. The last two cases differ in kept alone: with 3 the arrows work, with 18 they are
  // locked.
  for (Case c : {Case{18, 0, 2, true}, Case{20, 0, 1, true}, Case{3, 0, 2, false}, Case{18, 0, 0, false},
                 Case{25, 3, 2, false}, Case{25, 18, 2, true}}) {
    SCOPED_TRACE(testing::Message() << "from " << c.from << " progress " << c.progress);
    scene->pGauntlet->SetProgress(c.progress);
    OptionsReturnState = c.kept;
    OpenOptions(c.from);
    for (int arrow : {COptionsPage::LeftArrow(kOptionDifficulty), COptionsPage::RightArrow(kOptionDifficulty)})
      EXPECT_EQ(page->GetWidget(arrow)->IsDisabled() != 0, c.disabled);
    // The lock covers the difficulty row and must not spread to its neighbour.
    EXPECT_FALSE(page->GetWidget(COptionsPage::LeftArrow(kOptionBrutality))->IsDisabled());
  }
}

TEST_F(ui_OptionsTest, LayoutAndItsTwoButtons) {
  OpenOptions(3);
  for (int i : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 18, 19, 20, 21})
    EXPECT_TRUE(page->GetWidget(i)->IsDisabled()) << i;
  for (int i : {2, 14, 15}) EXPECT_FALSE(page->GetWidget(i)->IsDisabled()) << i;
  EXPECT_TRUE(page->GetWidget(2)->IsSelected());

  // The click changes the state word but does not replace the page, so the same object can take
  // the next click below.
  page->OnControl(kNotifyRelease, COptionsPage::kCustomKeys);
  EXPECT_EQ(GameApp.FrontEndState, 25);

  // Message boxes are recorded in a list, emptied first so that the count of one belongs to this
  // click.
  platform::ClearMessageBoxes();
  page->OnControl(kNotifyRelease, COptionsPage::kJoystickHelp);
  ASSERT_EQ(platform::MessageBoxes().size(), 1u);
  // The expected text is string 166 with 169 directly behind it, with no separator between them.
  std::string text = GameApp.TextPool.LoadText(GameApp.hInstance, 166);
  text += GameApp.TextPool.LoadText(GameApp.hInstance, 169);
  EXPECT_EQ(platform::MessageBoxes()[0].text, text);
  EXPECT_EQ(platform::MessageBoxes()[0].caption, std::string(GameApp.AppName));
}

class ui_KeyOperationsTest : public PageRigTest {
 protected:
  // A row number is also the index of the operation's button and of its entry in KeyEditCodes.
  // BoundKeys has another order: Attack is row 5 but entry 4, and Jump is row 4 but entry 9.
  static constexpr int kAttackRow = 5, kJumpRow = 4;
  void SetUp() override {
    PageRigTest::SetUp();
    // The x values serve here to pick a picture's width: below 200 it is 40, otherwise 60.
    // "OPJUMP" at 52 gets 40 and "ATTACK" at 389 gets 60.
    const int x[] = {122, 173, 75, 56, 52, 389, 388, 386, 386, 386, 170, 344};
    const char* names[] = {"OPFRWD", "OPSTOP", "ROTALT", "ROTART", "OPJUMP", "ATTACK",
                           "BURST",  "OPPASS", "OPPSHOT", "OPQSHOT", "OPOKAY", "OPCANC"};
    for (int i = 0; i < 12; ++i)
      for (const char* suffix : {"", "R", "D"}) Picture(std::string(names[i]) + suffix, x[i] < 200 ? 40 : 60, 20);
    // Four different widths let KeyShown tell the waiting sign (7) from the keys X (9), S (5) and
    // E (6).
    Picture("key-", 7);
    Picture("keyx", 9);
    Picture("keys", 5);
    Picture("keye", 6);
    GameApp.FrontEndState = 25;
    LastFrontEndState = 12;
    page.reset(MakeKeyOperationsPage());
    ASSERT_EQ(page->GetWidgetCount(), 22);
  }
  // The cast holds because SetUp fills page from MakeKeyOperationsPage; it gives access to
  // GetWaitingRow.
  CKeyOperationsPage& Keys() { return static_cast<CKeyOperationsPage&>(*page); }
  int KeyShown(int row) const { return FrameWidth(page->GetWidget(CKeyOperationsPage::kFirstKeyPicture + row)); }
};

TEST_F(ui_KeyOperationsTest, RebindingAttackReachesTheBoundKeysAndTheOptionsFile) {
  EXPECT_EQ(KeyShown(kAttackRow), 5);  // S
  ClickWidget(kAttackRow);
  EXPECT_EQ(Keys().GetWaitingRow(), kAttackRow);
  EXPECT_EQ(KeyShown(kAttackRow), 7);  // the waiting sign
  Key('X');
  EXPECT_EQ(Keys().GetWaitingRow(), -1);
  EXPECT_EQ(KeyShown(kAttackRow), 9);
  EXPECT_FALSE(page->GetWidget(kAttackRow)->IsSelected());
  EXPECT_EQ(GameApp.FrontEndState, 25);

  ClickWidget(CKeyOperationsPage::kOk);
  EXPECT_EQ(GameApp.FrontEndState, 12);
  EXPECT_EQ(BoundKeys[4], 'X');
  EXPECT_EQ(BoundKeys[5], 'D');
  // The default of 0 would show an entry missing from the file. OK writes the unchanged operations
  // as well, which the three reads after this one check.
  EXPECT_EQ(ReadSettingInt("Keys", "Attack", 0), 'X');
  EXPECT_EQ(ReadSettingInt("Keys", "SpeedBurst", 0), 'D');
  EXPECT_EQ(ReadSettingInt("Keys", "Jump", 0), 'E');
  EXPECT_EQ(ReadSettingInt("Keys", "Forward", 0), VK_UP);
}

TEST_F(ui_KeyOperationsTest, WithAKeyboardControllerItsSlotsFollow) {
  CKeyboardController keyboard;
  // Fills the controller as the bindings stand: slot s takes the key at
  // BoundKeys[KeySlotOrder[s]], since the slots have an order of their own. Attack, for one, is
  // slot 5 but BoundKeys entry 4.
  for (int s = 0; s < 8; ++s) keyboard.pCurrentSet->anKeyCodes[s] = static_cast<std::uint16_t>(BoundKeys[KeySlotOrder[s]]);
  // Some keys count as held before the change; OK must clear them along with setting the new
  // codes.
  keyboard.HeldKeys = 0x21;
  ActiveKeyboard = &keyboard;
  ClickWidget(kAttackRow);
  Key('X');
  ClickWidget(kJumpRow);
  Key('J');
  ClickWidget(CKeyOperationsPage::kOk);
  // The controller is a local of this test, so the global pointer must be cleared before it goes
  // out of scope.
  ActiveKeyboard = nullptr;
  EXPECT_EQ(keyboard.KeyCode(5), 'X');  // slot 5 is Attack
  EXPECT_EQ(keyboard.KeyCode(4), 'D');  // slot 4 SpeedBurst
  EXPECT_EQ(keyboard.HeldKeys, 0);
  EXPECT_EQ(BoundKeys[4], 'X');
  EXPECT_EQ(BoundKeys[9], 'J');
  EXPECT_EQ(ReadSettingInt("Keys", "Jump", 0), 'J');
}

TEST_F(ui_KeyOperationsTest, TakenOrUnknownKeysBeepAndTheRowKeepsWaiting) {
  ClickWidget(kAttackRow);
  // D already belongs to SpeedBurst, the other two are keys the page does not know. The braces
  // make the character an int, as the list needs one common type.
  for (int key : {int{'D'}, VK_F5, 0x60}) {
    SCOPED_TRACE(key);
    // Emptied on each pass, so the comparison below demands exactly one sound, the reject sound,
    // for this key.
    sound.played.clear();
    Key(key);
    EXPECT_EQ(sound.played, std::vector<int>{CKeyOperationsPage::kRejectSound});
    EXPECT_EQ(Keys().GetWaitingRow(), kAttackRow);
    EXPECT_TRUE(page->GetWidget(kAttackRow)->IsSelected());
    EXPECT_EQ(KeyEditCodes[kAttackRow], 'S');
  }
  Key('S');  // its own key again is no clash
  EXPECT_EQ(Keys().GetWaitingRow(), -1);
  EXPECT_EQ(KeyEditCodes[kAttackRow], 'S');
}

TEST_F(ui_KeyOperationsTest, TabAndEscEndTheWaitUnchanged) {
  for (int key : {VK_TAB, VK_ESCAPE}) {
    SCOPED_TRACE(key);
    // The key ends the wait, so each pass has to click the row again.
    ClickWidget(kAttackRow);
    Key(key);
    EXPECT_EQ(Keys().GetWaitingRow(), -1);
    EXPECT_EQ(KeyEditCodes[kAttackRow], 'S');
    EXPECT_EQ(KeyShown(kAttackRow), 5);
    EXPECT_EQ(GameApp.FrontEndState, 25);  // no pause page
  }
  // With no row waiting the key is the page base's.
  EXPECT_FALSE(Keys().OnKey(VK_ESCAPE, 0));
}

TEST_F(ui_KeyOperationsTest, AnotherOperationTakesTheWaitOver) {
  ClickWidget(kAttackRow);
  // The second click gives Attack its old picture back without any key pressed, and the X that
  // follows must reach Jump alone.
  ClickWidget(kJumpRow);
  EXPECT_EQ(KeyShown(kAttackRow), 5);
  EXPECT_EQ(KeyShown(kJumpRow), 7);
  EXPECT_EQ(Keys().GetWaitingRow(), kJumpRow);
  Key('X');
  EXPECT_EQ(KeyEditCodes[kJumpRow], 'X');
  EXPECT_EQ(KeyEditCodes[kAttackRow], 'S');
}

TEST_F(ui_KeyOperationsTest, CancelKeepsTheBindings) {
  ClickWidget(kAttackRow);
  Key('X');
  ClickWidget(CKeyOperationsPage::kCancel);
  EXPECT_EQ(GameApp.FrontEndState, 12);
  EXPECT_EQ(BoundKeys[4], 'S');
  // The default of 0 coming back shows that Cancel wrote no Attack entry; the X was held in the
  // edit codes and went no further.
  EXPECT_EQ(ReadSettingInt("Keys", "Attack", 0), 0);
}

TEST(ui_KeyPictures, TheFortyNineKeys) {
  int known = 0;
  // The comparison adds 1 for a code that has a picture and 0 for one that gives null, over all
  // 256 codes.
  for (int code = 0; code < 256; ++code) known += KeyPictureName(code) != nullptr;
  EXPECT_EQ(known, 49);
  EXPECT_STREQ(KeyPictureName('A'), "keya");
  EXPECT_STREQ(KeyPictureName(VK_SPACE), "keyspac");
  EXPECT_STREQ(KeyPictureName(221), "keyrbrk");
  EXPECT_EQ(KeyPictureName(VK_F1), nullptr);
}

}  // namespace
