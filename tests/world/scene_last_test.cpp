// Tests of the factory's input controllers, the scene manager's team catalogue and gauntlet ladder, the
// info-bar message list and the start of a period's info-bar announcement.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/BufFile.h"
#include "input/InputControllers.h"
#include "input/KeyboardController.h"
#include "ui/InfoBar.h"
#include "world/Gauntlet.h"
#include "world/ObjectDef.h"
#include "world/ObjectIds.h"
#include "world/Sceneman.h"
#include "world/Team.h"
#include "world/scene_support.h"

namespace {

// Builds by hand what reading an object file would give: a keyword, its type from the table and a
// name. The caller keeps ownership and must hold the definition until the model has been created.
std::unique_ptr<CObjectDef> Def(int keyword) {
  auto def = std::make_unique<CObjectDef>("null");
  def->nKeywordIndex = keyword;
  def->nType = ObjectTypes[keyword];
  def->SetName("Made_In_Code");
  return def;
}

// Writes a comment and one complete team line. Values end at a blank, so names with several words
// need underscores. Only the name and the arena vary; the short fixed values let a test recognise
// each field, such as "lg" for the logo.
std::string TeamFile(const std::string& name, const std::string& arena) {
  return "# a team\nDefineTeam name = " + name + " idlogo = lg tslogo = sl tstext = st tstitle = tt tsanim = ta environment = " +
         arena + " dromext = dx\n";
}

class world_SceneLast : public SceneTest {
 protected:
  // The keyboard pointer and the info-bar queue are globals that outlast a test, so both are
  // emptied before the scene goes down.
  void TearDown() override {
    ActiveKeyboard = nullptr;
    InfoBarQueue.clear();
    SceneTest::TearDown();
  }
};

}  // namespace

TEST_F(world_SceneLast, TheFactoryBuildsEachInputController) {
  struct Case {
    int keyword, id;
    // The lambdas capture nothing and so convert to plain function pointers, which lets each row
    // carry its own class check.
    bool (*isClass)(const CModel*);
  } cases[] = {
      {kwKeyboard, 86, [](const CModel* m) { return dynamic_cast<const CKeyboardController*>(m) != nullptr; }},
      {kwGamepad, 87, [](const CModel* m) { return dynamic_cast<const CGamepadController*>(m) != nullptr; }},
      {kwJoystick, 89, [](const CModel* m) { return dynamic_cast<const CJoystickController*>(m) != nullptr; }},
      {kwMouse, 91, [](const CModel* m) { return dynamic_cast<const CMouseController*>(m) != nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Each case has its own scene manager, so the new controller must land in the first place of
    // both the device list and the active list.
    Sceneman local;
    ActiveKeyboard = nullptr;
    auto def = Def(c.keyword);
    CModel* model = local.CreateModel(def.get(), c.id);
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(c.isClass(model));
    EXPECT_EQ(model->nObjectId, c.id);
    EXPECT_EQ(local.apInputDevices[0], model);
    EXPECT_EQ(local.apActive[0], model) << "controllers step first";
    // Only the keyboard controller registers itself as the global one; the other three must leave
    // the pointer null.
    EXPECT_EQ(ActiveKeyboard, c.keyword == kwKeyboard ? model : nullptr);
  }
}

TEST_F(world_SceneLast, TheGlobalKeyboardControllerNeverOutlivesItsModel) {
  auto def = Def(kwKeyboard);
  // Removed from its slot (an unload), the model no longer takes keys.
  CModel* first = scene.CreateModel(def.get(), 86);
  ASSERT_EQ(ActiveKeyboard, first);
  // Removing a model only takes it out of its slot: the test still owns it and deletes it below.
  // The pointer is checked before that delete, so it is the removal that cleared it and not the
  // destructor.
  scene.Deactivate(86);
  scene.RemoveModel(86);
  EXPECT_EQ(ActiveKeyboard, nullptr);
  delete first;
  // Replaced in its slot: the new one is the global one.
  scene.CreateModel(def.get(), 86);
  // The slot is still occupied, so this call replaces the controller made just before. The count
  // stays at 1, and the end of the old controller must not wipe out the pointer to the new one.
  CModel* replacement = scene.CreateModel(def.get(), 86);
  EXPECT_EQ(scene.nRegistered, 1);
  EXPECT_EQ(ActiveKeyboard, replacement);
  // Destroyed with the scene.
  scene.Destroy();
  EXPECT_EQ(ActiveKeyboard, nullptr);
  // Deleted by anyone else.
  auto* loose = new CKeyboardController(86, def.get());
  ActiveKeyboard = loose;
  delete loose;
  EXPECT_EQ(ActiveKeyboard, nullptr);
}

TEST_F(world_SceneLast, TheShippedCommonFileHasTheControllersThatFit) {
  GameApp.DataRoot = ZENTRIK_DATA_DIR "/";
  ASSERT_TRUE(scene.ReadObjectFile("common.cfg"));
  // An empty message list shows that the whole file was read without a complaint. The box text is
  // printed on failure to tell what was wrong.
  EXPECT_TRUE(platform::MessageBoxes().empty()) << LastBox();
  EXPECT_EQ(scene.nInputDevices, 2);
  EXPECT_NE(dynamic_cast<CKeyboardController*>(scene.GetModel(86)), nullptr);
  EXPECT_NE(dynamic_cast<CMouseController*>(scene.GetModel(91)), nullptr);
  EXPECT_EQ(ActiveKeyboard, scene.GetModel(86));
  scene.Destroy();
}

TEST_F(world_SceneLast, TheCatalogueListsTheTeamFiles) {
  const std::string longest = std::string(27, 'w') + ".HTM";  // 31 characters fit the field
  // Three entries count here: comments, empty lines and lines of blanks are skipped, a leading tab
  // is ignored, and only the first word of a line is the file name.
  folder.Write("teams.cat", "# the catalogue\n\n   \nHawks.HTM  trailing words\n# Skipped.HTM\n\tOwls.htm\n" + longest + "\n");
  folder.Write("Hawks.HTM", TeamFile("Tarn_Hawks", "Basalt.ENV"));
  folder.Write("Owls.htm", TeamFile("Grey_Owls_Of_The_Far_North_Shor", "Ice.ENV"));
  folder.Write(longest, TeamFile("Long", "Ice.ENV"));
  CTeamCatalog catalogue;
  EXPECT_TRUE(platform::MessageBoxes().empty()) << LastBox();
  ASSERT_EQ(catalogue.GetCount(), 3);
  const CTeam* hawks = catalogue.GetTeam(0);
  EXPECT_STREQ(hawks->FileName, "Hawks.HTM");
  EXPECT_STREQ(hawks->szName, "Tarn Hawks");
  EXPECT_STREQ(hawks->szEnvironment, "Basalt.ENV");
  EXPECT_STREQ(hawks->szLogo, "lg");
  EXPECT_STREQ(hawks->szDromeExterior, "dx");
  EXPECT_STREQ(catalogue.GetTeam(1)->szName, "Grey Owls Of The Far North Shor") << "31 characters fit";
  EXPECT_STREQ(catalogue.GetTeam(2)->FileName, longest.c_str());
  // Numbers outside the list give null on both sides, so callers can test the result instead of
  // checking the range first.
  EXPECT_EQ(catalogue.GetTeam(3), nullptr);
  EXPECT_EQ(catalogue.GetTeam(-1), nullptr);
  // The search ignores case and compares with the stored name, in which underscores are already
  // spaces. 255 means not found, which cannot clash with a real number as the list holds at most
  // 30.
  EXPECT_EQ(catalogue.FindTeam("TARN hawks"), 0);
  EXPECT_EQ(catalogue.FindTeam("Nobody"), 255);
}

TEST_F(world_SceneLast, TheCatalogueStopsAtThirtyTeams) {
  std::string list;
  // Writes T0 to T30, one team more than fits, each with a valid file, so the limit is the only
  // thing that can stop the reading.
  for (int i = 0; i < 31; ++i) {
    const std::string file = "T" + std::to_string(i) + ".HTM";
    folder.Write(file, TeamFile("Team_" + std::to_string(i), "A.ENV"));
    list += file + "\n";
  }
  folder.Write("teams.cat", list);
  CTeamCatalog catalogue;
  // Too many teams is reported but not fatal: the constructor returns and the first 30 stay
  // usable, the last being number 29.
  EXPECT_EQ(LastBox(), "More than max allowed teams ( 30 ) in catalog!");
  ASSERT_EQ(catalogue.GetCount(), 30);
  EXPECT_STREQ(catalogue.GetTeam(29)->szName, "Team 29");
}

TEST_F(world_SceneLast, ABrokenCatalogueEndsWithItsMessage) {
  struct Case {
    const char* list;
    const char* team;  // written as Bad.HTM when given
    // The boxes are listed in the order they appear. A bad value first names the faulty line and
    // then the file, so one mistake gives two messages.
    std::vector<std::string> boxes;
  } cases[] = {
      {"A_Name_Of_Thirty_Two_Characters.HTM\n", nullptr, {"Team filename to long A_Name_Of_Thirty_Two_Characters.HTM!"}},
      {"Exactly_ThirtyTwo_Characters.HTM\n", nullptr, {"Team filename to long Exactly_ThirtyTwo_Characters.HTM!"}},
      {"Missing.HTM\n", nullptr, {"team definition file could not be opened while building catalog Missing.HTM!"}},
      {"Bad.HTM\n", "DefineObject type = Dromer\n", {"Team definition error in file Bad.HTM!"}},
      {"Bad.HTM\n", "DefineTeam name =\n", {"Team asgn error: Team name: DefineTeam name =!", "Team definition error in file Bad.HTM!"}},
      {"Bad.HTM\n", "DefineTeam idlogo = x\n", {"Incomplete Team def:\nDefineTeam idlogo = x!", "Team definition error in file Bad.HTM!"}},
      {"Bad.HTM\n", "DefineTeam name = The_Name_Of_This_Team_Is_TooLong\n",
       {"Team asgn error: Team name: DefineTeam name = The_Name_Of_This_Team_Is_TooLong!",
        "Team definition error in file Bad.HTM!"}},
      {"# nothing\n", nullptr, {"Error: empty team catalog!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    // Old boxes are cleared for each case because the full list is compared below, and an extra
    // message fails just as a missing one does.
    platform::ClearMessageBoxes();
    folder.Write("teams.cat", c.list);
    if (c.team) folder.Write("Bad.HTM", c.team);
    // Here the fatal exit throws, so the constructor is left at the first fatal entry. The file
    // name of 32 characters and the team name of 32 are both one over the 31 that fit.
    EXPECT_THROW(CTeamCatalog{}, FatalReport);
    std::vector<std::string> boxes;
    for (const auto& b : platform::MessageBoxes()) boxes.push_back(b.text);
    EXPECT_EQ(boxes, c.boxes);
  }
}

TEST_F(world_SceneLast, AFatalCatalogueEntryEndsTheReading) {
  // An exit callback that comes back (as before set-up has one): nothing after the entry is read.
  static int exits;
  exits = 0;
  // This callback returns instead of throwing, so the constructor goes on after a fatal error and
  // must stop reading by itself.
  GameApp.Start(nullptr, nullptr, [] { ++exits; });
  folder.Write("Hawks.HTM", TeamFile("Hawks", "A.ENV"));
  // A good team follows the bad entry in each list. A count of 0 therefore proves that reading
  // ended there, since going on would have added Hawks.
  const struct {
    const char* list;
    const char* box;
  } cases[] = {
      {"Missing.HTM\nHawks.HTM\n", "team definition file could not be opened while building catalog Missing.HTM!"},
      {"Exactly_ThirtyTwo_Characters.HTM\nHawks.HTM\n", "Team filename to long Exactly_ThirtyTwo_Characters.HTM!"},
      {"Bad.HTM\nHawks.HTM\n", "Team definition error in file Bad.HTM!"},
  };
  folder.Write("Bad.HTM", "no team line\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    platform::ClearMessageBoxes();
    exits = 0;
    folder.Write("teams.cat", c.list);
    CTeamCatalog catalogue;
    EXPECT_EQ(exits, 1);
    ASSERT_EQ(platform::MessageBoxes().size(), 1u) << LastBox();
    EXPECT_EQ(LastBox(), c.box);
    EXPECT_EQ(catalogue.GetCount(), 0);
  }
  // Without teams.cat: the system's text, and the end.
  platform::ClearMessageBoxes();
  exits = 0;
  // With the catalogue file gone, only the number of boxes is checked, because the text comes from
  // the system.
  std::filesystem::remove(folder.At("teams.cat"));
  CTeamCatalog none;
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(platform::MessageBoxes().size(), 1u);
  EXPECT_EQ(none.GetCount(), 0);
}

TEST_F(world_SceneLast, ATeamLineRefusesAMissingOrOverLongValue) {
  struct Key {
    const char* key;
    const char* message;  // its "%s" is the whole line
    // A pointer to a member array lets one loop check a different field for each key; all of them
    // share the size kTextChars.
    char (CTeam::*field)[CTeam::kTextChars];
  } const keys[] = {
      {"name", "Team asgn error: Team name: %s!", &CTeam::szName},
      {"idlogo", "Team asgn error: Team LogoBMPname: %s!", &CTeam::szLogo},
      {"tslogo", "Team asgn error: Team select logo: %s!", &CTeam::szSelectLogo},
      {"tstext", "Team asgn error: Team select text: %s!", &CTeam::szSelectText},
      {"tstitle", "Team asgn error: Team select title: %s!", &CTeam::szSelectTitle},
      {"tsanim", "Team asgn error: Team select animation name: %s!", &CTeam::szSelectAnim},
      {"environment", "Team asgn error: Team environment name: %s!", &CTeam::szEnvironment},
      {"dromext", "Team asgn error: Team select Drome exterior name: %s!", &CTeam::szDromeExterior},
  };
  const std::string fits(31, 'v');
  for (const Key& k : keys) {
    // A line without a name is refused as incomplete, so the other keys get "name = N" in front.
    // The key "name" itself is tested alone, as a name before it would hide the missing value.
    const std::string before = std::string("DefineTeam ") + (std::string(k.key) == "name" ? "" : "name = N ") + k.key + " =";
    // Three values per key: none at all, 32 characters, which is one too many, and 31, which just
    // fit. The space belongs to the value so that the empty case ends right after the "=".
    for (const std::string& value : {std::string(), " " + std::string(32, 'v'), " " + fits}) {
      SCOPED_TRACE(std::string(k.key) + value);
      platform::ClearMessageBoxes();
      const std::string line = before + value;
      // The comment in front shows that the parser looks for the team line, and the line behind
      // shows where it leaves the file.
      folder.Write("Line.HTM", "# a comment first\n" + line + "\nthe line after\n");
      CBufFile file;
      ASSERT_TRUE(file.Open(GameApp.DataRoot + "Line.HTM", 1));
      std::unique_ptr<CTeam> team = ParseTeamDef(file);
      if (value == " " + fits) {
        ASSERT_NE(team, nullptr) << LastBox();
        EXPECT_EQ(std::string((*team).*k.field), fits);
        CRefString next;
        ASSERT_GT(file.ReadLine(next), 0);
        EXPECT_STREQ(next, "the line after") << "the file stays just after the team line";
        continue;
      }
      // A refused value gives no team at all, not one with that field left empty.
      EXPECT_EQ(team, nullptr);
      std::string expected = k.message;
      // Puts the complete line into the message where the format has its "%s", because the report
      // quotes the whole line and not just the bad value.
      expected.replace(expected.find("%s"), 2, line);
      ASSERT_EQ(platform::MessageBoxes().size(), 1u);
      EXPECT_EQ(LastBox(), expected);
    }
  }
  // What ends the line early: an unknown key, a key without "=", DefineTeam as a key.
  const struct {
    const char* line;
    const char* logo;
  } ends[] = {
      {"DefineTeam name = N idlogo = L", "L"},
      {"DefineTeam name = N bogus = x idlogo = L", ""},
      {"DefineTeam name = N idlogo L", ""},
      {"DefineTeam name = N DefineTeam = x idlogo = L", ""},
      {"\tDefineTeam\tname\t=\tN idlogo\t= L", "L"},
  };
  // Stopping early is no error: the team is returned with what came before the stop, so the name
  // is there in each row while the logo is empty where parsing ended first. The last row shows
  // that tabs separate words just as blanks do.
  for (const auto& e : ends) {
    SCOPED_TRACE(e.line);
    folder.Write("Line.HTM", std::string(e.line) + "\n");
    CBufFile file;
    ASSERT_TRUE(file.Open(GameApp.DataRoot + "Line.HTM", 1));
    std::unique_ptr<CTeam> team = ParseTeamDef(file);
    ASSERT_NE(team, nullptr);
    EXPECT_STREQ(team->szName, "N");
    EXPECT_STREQ(team->szLogo, e.logo);
  }
}

TEST_F(world_SceneLast, TheSceneManagerOwnsItsCatalogueAndLadder) {
  folder.Write("teams.cat", "Hawks.HTM\n");
  folder.Write("Hawks.HTM", TeamFile("Hawks", "Basalt.ENV"));
  // These files must exist before the scene manager is made, as its constructor reads them. The
  // ladder names a team by text, and Hawks is number 0 in the catalogue, which is the opponent
  // expected below.
  folder.Write("gauntlet.cfg", "Hawks 0 0\n");
  Sceneman local;
  ASSERT_NE(local.pTeamCatalog, nullptr);
  EXPECT_EQ(local.pTeamCatalog->GetCount(), 1);
  ASSERT_NE(local.pGauntlet, nullptr);
  EXPECT_EQ(local.pGauntlet->GetOpponent(0, 1), 0);
  EXPECT_EQ(local.pGauntlet->anHiddenTeams[0], 8);
  // Destroy frees both objects and nulls the pointers, so the catalogue and the ladder must not be
  // used after it.
  local.Destroy();
  EXPECT_EQ(local.pTeamCatalog, nullptr);
  EXPECT_EQ(local.pGauntlet, nullptr);

  // The shipped catalogue.
  GameApp.DataRoot = ZENTRIK_DATA_DIR "/";
  Sceneman shipped;
  EXPECT_TRUE(platform::MessageBoxes().empty()) << LastBox();
  ASSERT_GE(shipped.pTeamCatalog->GetCount(), 2);
  for (int i = 0; i < shipped.pTeamCatalog->GetCount(); ++i) {
    EXPECT_NE(shipped.pTeamCatalog->GetTeam(i)->szName[0], '\0');
    EXPECT_NE(shipped.pTeamCatalog->GetTeam(i)->szEnvironment[0], '\0');
  }
}

TEST_F(world_SceneLast, TheInfoBarListReadsItsFormat) {
  folder.Write("list.lst", "# comment\nFirst 5 Hello there\nSecond -3\nLonely\nFourth 0 x\n");
  CInfoBarList list;
  ASSERT_TRUE(list.Load("list.lst"));
  ASSERT_EQ(list.GetCount(), 4);
  const struct {
    int n;
    const char* text;
    int value;
  } cases[] = {{0, "Hello there", 5},
               {1, "!EEK no string on line: 1\n", -3},
               {2, "!EEK empty description on line: 2\n", 0},
               {3, "x", 0}};
  for (const auto& c : cases) {
    EXPECT_STREQ(list.GetMessage(c.n), c.text) << c.n;
    EXPECT_EQ(list.GetValue(c.n), c.value) << c.n;
  }
  EXPECT_EQ(list.GetMessage(4), nullptr);
  InfoBarQueue.clear();
  // Neither number is in the list of 0 to 3. An attempt to queue one must leave the queue as it
  // was, without an empty entry.
  list.QueueMessage(4, 0, 100);
  list.QueueMessage(-1, 0, 100);
  EXPECT_TRUE(InfoBarQueue.empty()) << "numbers outside the list are ignored";
  // The second argument is the kind and the third the duration. A list message and a literal text
  // go into the same queue, in the order they were added.
  list.QueueMessage(0, 2, 700);
  list.QueueText("literal", 1, 800);
  ASSERT_EQ(InfoBarQueue.size(), 2u);
  EXPECT_STREQ(InfoBarQueue[0].Text, "Hello there");
  EXPECT_EQ(InfoBarQueue[0].nKind, 2);
  EXPECT_EQ(InfoBarQueue[1].nDuration, 800);
  // Clearing also resets the time until which the current message is shown, which would otherwise
  // hold on without any message behind it.
  list.uShownUntil = 5;
  list.ClearQueue();
  EXPECT_TRUE(InfoBarQueue.empty());
  EXPECT_EQ(list.uShownUntil, 0u);
}

TEST_F(world_SceneLast, TheFirstPeriodIsAnnouncedOnTheInfoBar) {
  CInfoBarList list;
  GameApp.DataRoot = ZENTRIK_DATA_DIR "/";
  ASSERT_TRUE(list.Load("infobtxt.lst"));
  // The list is a local object, so the old global pointer is kept and put back at the end;
  // otherwise it would point at a destroyed list.
  CInfoBarList* saved = pInfoBarList;
  pInfoBarList = &list;
  scene.pHomeTeam = std::make_unique<CTeam>();
  scene.pAwayTeam = std::make_unique<CTeam>();
  std::snprintf(scene.pHomeTeam->szName, sizeof scene.pHomeTeam->szName, "Tarn Hawks");
  std::snprintf(scene.pAwayTeam->szName, sizeof scene.pAwayTeam->szName, "Grey Owls");
  using Entry = std::tuple<std::string, int, int>;
  // Turns the queue into tuples of text, kind and duration, which can be compared with the
  // expected list in one step.
  auto Queue = [] {
    std::vector<Entry> q;
    for (const auto& m : InfoBarQueue) q.emplace_back(static_cast<const char*>(m.Text), m.nKind, m.nDuration);
    return q;
  };
  struct Case {
    int period, gauntlet, difficulty;
    int intro;  // message number, -1 for no announcement
  } cases[] = {{1, 0, 0, 88}, {1, 1, 2, 89}, {1, 0, 1, 88}, {1, 0, -1, 88}, {2, 0, 0, -1}, {3, 1, 0, -1}};
  const std::int32_t savedGauntlet = GauntletFlag;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.period * 10 + c.gauntlet);
    // A leftover message is put in before each case. It must vanish even for periods 2 and 3,
    // which announce nothing and so expect an empty queue.
    list.QueueText("left over", 0, 1500);
    scene.Timing.nPeriod = static_cast<std::int16_t>(c.period);
    scene.nDifficulty = c.difficulty;
    GauntletFlag = c.gauntlet;
    scene.PrepareNextPeriod();
    std::vector<Entry> expected;
    if (c.intro >= 0)
      expected = {{list.GetMessage(c.intro), 1, 1600}, {"Tarn Hawks", 2, 1600}, {"VERSUS", 2, 1600}, {"Grey Owls", 2, 1600}};
    // A difficulty from outside 0..2 (an edited options file) names no other message.
    if (c.intro >= 0 && c.difficulty >= 0) expected.emplace_back(list.GetMessage(90 + c.difficulty), 1, 1600);
    EXPECT_EQ(Queue(), expected) << "the queue is emptied first";
    InfoBarQueue.clear();
  }
  // The shipped texts the announcement uses are real messages.
  for (int n : {88, 89, 90, 91, 92}) EXPECT_STRNE(list.GetMessage(n), "-") << n;
  // Like the list pointer, the gauntlet flag is a global that the cases changed, so it gets its
  // earlier value back.
  GauntletFlag = savedGauntlet;
  pInfoBarList = saved;
}

TEST_F(world_SceneLast, ALoadedTeamKeepsItsTeamLine) {
  GameApp.DataRoot = ZENTRIK_DATA_DIR "/";
  // Loading a whole team must keep the fields of its team line as well as the name of the file it
  // was read from, which comes from the argument.
  ASSERT_TRUE(scene.LoadHomeTeam("Tarnwick.HTM"));
  EXPECT_STREQ(scene.pHomeTeam->szName, "Tarnwick Hawks");
  EXPECT_STREQ(scene.pHomeTeam->szEnvironment, "Basalt.ENV");
  EXPECT_STREQ(scene.pHomeTeam->FileName, "Tarnwick.HTM");
  scene.Destroy();
}
