// The info bar: how the message list reads its file, how the queue hands messages to the HUD's panel
// against the frame clock, and the shipped list.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ai/PlanSource.h"
#include "core/GameApp.h"
#include "core/temp_folder.h"
#include "platform/platform.h"
#include "ui/InfoBar.h"
#include "world/Sceneman.h"

namespace {

std::vector<std::string> gPanel;  // the panel calls, in order

// Fixture for an info bar whose queue, panel hooks, scene pointer and application settings are all
// globals. SetUp saves what it replaces and TearDown puts it back, so tests don't depend on their
// order. The fixture's own members are destroyed after TearDown, by which time pSceneman no longer
// points at the scene.
class ui_InfoBar : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ClearMessageBoxes();
    savedRoot_ = GameApp.DataRoot;
    savedExit_ = GameApp.pExitCallback;
    savedScene_ = pSceneman;
    savedPanel_ = InfoBarPanelHooks;
    exits = 0;
    // The exit callback only counts, so a fatal load error can be checked instead of ending the
    // run. The lambda captures nothing because the callback is a plain function pointer; that is
    // why exits is static.
    GameApp.Start(GameApp.hMainWnd, nullptr, [] { ++exits; });
    // Set after Start, as TearDown does too, so the temporary folder is the root whatever Start
    // leaves there. The slash belongs to the root, since tests pass Load a bare file name.
    GameApp.DataRoot = (folder.Root().string() + "/").c_str();
    folder.Write("gauntlet.cfg", "# no ladder\n");
    scene = std::make_unique<Sceneman>();  // only its frame clock is used
    pSceneman = scene.get();
    // Zeroed again so that anything counted while the application and the scene were set up can't
    // reach a test's own count.
    exits = 0;
    platform::ClearMessageBoxes();
    gPanel.clear();
    InfoBarPanelHooks = InfoBarPanel{
        [](const char* text, COLORREF colour) {
          // Room for the longest text tested here: 259 characters plus "Set ", a blank and six
          // colour digits make 270.
          char line[300];
          std::snprintf(line, sizeof line, "Set %s %06x", text, static_cast<unsigned>(colour));
          gPanel.push_back(line);
        },
        [] { gPanel.push_back("Show"); },
        [] { gPanel.push_back("Hide"); },
    };
    InfoBarQueue.clear();
  }
  void TearDown() override {
    InfoBarQueue.clear();
    InfoBarPanelHooks = savedPanel_;
    pSceneman = savedScene_;
    GameApp.Start(GameApp.hMainWnd, nullptr, savedExit_);
    GameApp.DataRoot = savedRoot_;
  }

  // One frame of the HUD at frame time now; the panel calls it made.
  std::vector<std::string> Frame(std::uint32_t now) {
    // Emptied first, so the result holds this frame's calls alone; ClearQueue acts outside a
    // frame, so its test empties the record itself.
    gPanel.clear();
    scene->Timing.uNow = now;
    list.Update();
    return gPanel;
  }

  static inline int exits = 0;
  TempFolder folder;
  std::unique_ptr<Sceneman> scene;
  CInfoBarList list;

 private:
  CRefString savedRoot_;
  void (*savedExit_)() = nullptr;
  Sceneman* savedScene_ = nullptr;
  InfoBarPanel savedPanel_;
};

using Calls = std::vector<std::string>;

TEST_F(ui_InfoBar, ListLinesBecomeNumberedEntries) {
  // The word, the value and two blanks take 7 characters, so this line is exactly 256 long and
  // must survive whole. The next one is 300 long and keeps 256, leaving 249 of its 293 letters.
  const std::string at256 = "Full 4 " + std::string(256 - 7, 'a');
  const std::string over256 = "Long 5 " + std::string(300 - 7, 'b');
  folder.Write("list.lst", "# a comment takes no number\r\n"
                           "First 5 Hello there\r\n"
                           "#another\n"
                           "Second -3\n"
                           "Lonely\n"
                           "\n"
                           "Fourth 0 x y  z\n"
                           "Negative -12 Below zero\r\n"
                           "\r\n\r\n"
                           "Trailing 7 \n"
                           "Spaced  8 text\n" +
                               at256 + "\n" + over256 + "\n" + "After 9 still counted");
  ASSERT_TRUE(list.Load("list.lst"));
  const struct {
    const char* word;
    std::string text;
    int value;
  } cases[] = {
      {"First", "Hello there", 5},
      {"Second", "!EEK no string on line: 1\n", -3},
      {"Lonely", "!EEK empty description on line: 2\n", 0},
      {"Fourth", "x y  z", 0},
      {"Negative", "Below zero", -12},
      {"Trailing", "", 7},
      {"Spaced", "8 text", 8},  // the text begins after the second blank, the value after optional blanks
      {"Full", std::string(256 - 7, 'a'), 4},
      {"Long", std::string(256 - 7, 'b'), 5},  // the rest of a long line is dropped, not a line of its own
      {"After", "still counted", 9},
  };
  // Comment and blank lines take no number, so "Fourth" is entry 3. The count must match before
  // the loop, because GetMessage gives null past the end.
  ASSERT_EQ(list.GetCount(), static_cast<int>(std::size(cases)));

  // The plan compiler numbers its id_TXT_ symbols over the same file.
  CPlanSymbols symbols;
  // The same text goes through the plan compiler's reader. Both readers must skip the same lines,
  // or a plan's symbol would name a different message.
  symbols.LoadFromTexts("", "", "", folder.Read("list.lst"));
  for (int n = 0; n < static_cast<int>(std::size(cases)); ++n) {
    SCOPED_TRACE(cases[n].word);
    EXPECT_EQ(list.GetMessage(n), cases[n].text);
    EXPECT_EQ(list.GetValue(n), cases[n].value);
    EXPECT_EQ(symbols.LookupSymbol(std::string("id_TXT_") + cases[n].word).value, n);
  }
  EXPECT_EQ(list.GetMessage(list.GetCount()), nullptr);
  EXPECT_EQ(list.GetValue(-1), 0);
  EXPECT_EQ(exits, 0);
}

TEST_F(ui_InfoBar, MissingListFileIsFatal) {
  EXPECT_FALSE(list.Load("none.lst"));
  EXPECT_EQ(exits, 1);
  ASSERT_FALSE(platform::MessageBoxes().empty());
  EXPECT_EQ(platform::MessageBoxes().back().text, "ERROR OPENING INFOBAR LIST FILE ");
}

TEST_F(ui_InfoBar, OnlyNumbersOfTheListAreQueued) {
  folder.Write("list.lst", "Zero 0 zero\nOne 1 one\nEmptyText 2 \n");
  ASSERT_TRUE(list.Load("list.lst"));
  // Three entries make 0 to 2 the valid numbers; 3 is the first one past the end, and the extremes
  // would expose a range check that overflows.
  for (int n : {-1, 3, 4, INT_MIN, INT_MAX}) {
    list.QueueMessage(n, 0, 100);
    list.QueueMessageWithPrefix("Ann", n, 0, 100);
    EXPECT_TRUE(InfoBarQueue.empty()) << n;
  }
  list.QueueMessage(1, 2, 700);
  list.QueueMessageWithPrefix("Ann ", 0, 1, 800);
  // A null prefix counts as none: the entry's text is queued alone.
  list.QueueMessageWithPrefix(nullptr, 1, 1, 900);
  list.QueueMessage(2, 0, 100);  // a line with an empty text still queues it
  ASSERT_EQ(InfoBarQueue.size(), 4u);
  EXPECT_STREQ(InfoBarQueue[0].Text, "one");
  EXPECT_EQ(InfoBarQueue[0].nKind, 2);
  EXPECT_EQ(InfoBarQueue[0].nDuration, 700);
  EXPECT_STREQ(InfoBarQueue[1].Text, "Ann zero");
  EXPECT_STREQ(InfoBarQueue[2].Text, "one");
  EXPECT_STREQ(InfoBarQueue[3].Text, "");
}

TEST_F(ui_InfoBar, PrefixedMessageIsCutToItsLimit) {
  folder.Write("list.lst", "Scores 1 " + std::string(200, 's') + "\n");
  ASSERT_TRUE(list.Load("list.lst"));
  const std::string prefix(150, 'p');
  list.QueueMessageWithPrefix(prefix.c_str(), 0, 1, 1500);
  list.QueueMessageWithPrefix(std::string(400, 'q').c_str(), 0, 1, 1500);
  ASSERT_EQ(InfoBarQueue.size(), 2u);
  // 150 letters of prefix leave room for 109 of the 200 in the message. In the second case the
  // prefix alone fills all 259, so nothing of the message remains.
  EXPECT_EQ(std::string(InfoBarQueue[0].Text), (prefix + std::string(200, 's')).substr(0, 259));
  EXPECT_EQ(std::string(InfoBarQueue[1].Text), std::string(259, 'q'));
}

// A message shown at 1000 for 1500 stays up through 2500 and is hidden by the first later frame.
// That frame only hides; the next message waits for another one, and its time runs from the frame
// that shows it, so 2520 gives 4020. Colours print as COLORREF values, blue byte first: kind 0 is
// green, 1 cyan and 7 red.
TEST_F(ui_InfoBar, QueuedMessagesShowOneAfterAnotherForTheirTime) {
  list.QueueText("first", 0, 1500);
  list.QueueText("second", 1, 1500);
  list.QueueText("third", 7, 200);
  EXPECT_EQ(Frame(1000), (Calls{"Show", "Set first 00ff00"}));
  EXPECT_EQ(list.uShownUntil, 2500u);
  EXPECT_EQ(Frame(1800), Calls{});
  EXPECT_EQ(Frame(2500), Calls{}) << "up for its whole time";
  EXPECT_EQ(Frame(2501), Calls{"Hide"});
  EXPECT_EQ(Frame(2520), (Calls{"Show", "Set second ffff00"})) << "the next one from the following frame";
  EXPECT_EQ(Frame(4021), Calls{"Hide"});
  EXPECT_EQ(Frame(4040), (Calls{"Show", "Set third 0000ff"}));
  EXPECT_EQ(Frame(4241), Calls{"Hide"});
  EXPECT_EQ(Frame(4260), Calls{"Hide"}) << "an empty queue keeps the panel down";
  EXPECT_EQ(list.uShownUntil, 0u);
}

// ClearQueue hides the panel itself, without waiting for Update, and resets the end time.
// Otherwise the new message at 1100 would be held back until after 2500.
TEST_F(ui_InfoBar, ClearingTheQueueEndsTheMessageShown) {
  list.QueueText("first", 0, 1500);
  list.QueueText("second", 0, 1500);
  Frame(1000);
  gPanel.clear();
  list.ClearQueue();
  EXPECT_EQ(gPanel, Calls{"Hide"});
  EXPECT_EQ(list.uShownUntil, 0u);
  EXPECT_TRUE(InfoBarQueue.empty());
  // A key's own message right after the clear shows at once.
  list.QueueText("paused", 0, 1500);
  EXPECT_EQ(Frame(1100), (Calls{"Show", "Set paused 00ff00"}));
  EXPECT_EQ(list.uShownUntil, 2600u);
}

TEST_F(ui_InfoBar, WithoutAPanelOrAClockNothingBreaks) {
  list.QueueText("first", 0, 1500);
  // With all hooks null the timing still runs: shown at 10 for 1500 gives 1510.
  InfoBarPanelHooks = InfoBarPanel{};
  Frame(10);
  EXPECT_EQ(list.uShownUntil, 1510u);
  list.ClearQueue();
  list.QueueText("second", 0, 1500);
  pSceneman = nullptr;
  list.Update();
  EXPECT_EQ(InfoBarQueue.size(), 1u) << "no frame time: the message waits";
}

TEST_F(ui_InfoBar, ShippedListHoldsEveryMessageTheGameQueues) {
  GameApp.DataRoot = ZENTRIK_DATA_DIR "/";
  ASSERT_TRUE(list.Load("infobtxt.lst"));
  for (int n = 0; n < list.GetCount(); ++n)
    EXPECT_EQ(std::string(list.GetMessage(n)).find("!EEK"), std::string::npos) << n;
  // Pause, the texture keys, the match and gauntlet announcements and the three difficulties.
  const struct {
    int n;
    const char* word;
  } used[] = {{79, "Paused"},           {84, "FilterOn"},      {85, "FilterOff"},
              {86, "DromeTexturedOn"},  {87, "DromeTexturedOff"}, {88, "MatchIntro"},
              {89, "GauntletIntro"},    {90, "DifficultyEasy"}, {91, "DifficultyMedium"},
              {92, "DifficultyHard"}};
  // Read as binary so the line ends reach the symbol reader as they stand in the file.
  std::ifstream in(ZENTRIK_DATA_DIR "/infobtxt.lst", std::ios::binary);
  CPlanSymbols symbols;
  symbols.LoadFromTexts("", "", "", std::string(std::istreambuf_iterator<char>(in), {}));
  for (const auto& u : used) {
    SCOPED_TRACE(u.word);
    // Must stop the test on failure, since the next line builds a string from GetMessage, which is
    // null past the end.
    ASSERT_LT(u.n, list.GetCount());
    EXPECT_GT(std::string(list.GetMessage(u.n)).size(), 1u);
    EXPECT_EQ(symbols.LookupSymbol(std::string("id_TXT_") + u.word).value, u.n);
  }
  EXPECT_EQ(exits, 0);
}

}  // namespace
