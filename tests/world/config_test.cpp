// Tests of the object-definition grammar: the tokenizer, a golden parse, the fatal reports of broken lines,
// the id hand-out by keyword and the collision slots.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/BufFile.h"
#include "graphics/ModelFile.h"
#include "world/Config.h"
#include "world/ObjectDef.h"
#include "world/ObjectIds.h"
#include "world/config_support.h"

namespace {

std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

// Every field of a definition as text; a ratings set lists only the entries that differ from its default.
std::string Dump(const CObjectDef& def) {
  std::string out;
  // Building a std::string from a null pointer is undefined, so an unset name is printed as
  // (null). The golden dromer, which has no MAT, shows this as mat=(null).
  auto text = [](const char* s) { return s ? std::string(s) : std::string("(null)"); };
  out += "name=" + text(def.pName) + " keyword=" + std::to_string(def.nKeywordIndex) +
         " type=" + std::to_string(def.nType) + " model=" + text(def.pModelFile) + " mat=" + text(def.pMaterialList) +
         " kind=" + std::to_string(def.nRatingsKind) + " palette=" + std::to_string(def.bOwnPalette) +
         " away=" + std::to_string(def.nAway) + "\n";
  out += "pos=" + Number(def.vPos[0]) + "," + Number(def.vPos[1]) + "," + Number(def.vPos[2]) +
         " accel=" + Number(def.fAccel) + " speed=" + Number(def.fSpeed) + " azim=" + Number(def.fAzim) +
         " elev=" + Number(def.fElev) + " fric=" + Number(def.fFric) + " elas=" + Number(def.fElas) + "\n";
  out += "plans=";
  // The comma goes before every plan but the first, so a definition without plans leaves just
  // "plans=". Entries below nPlanCount must be real strings, as they are not checked for null
  // here.
  for (int i = 0; i < def.nPlanCount; ++i) out += (i ? "," : "") + std::string(def.apPlanNames[i]);
  out += "\n";
  // Walks the linked list from its head, so the order of the printed lines is part of what is
  // tested: the golden ramp's first SetCollisionObject line must come out first.
  for (const CCollisionDef* c = def.pCollision; c; c = c->pNext) {
    out += "bubble slot=" + std::to_string(c->nSlot) + " type=" + std::to_string(c->nBubbleType) +
           " followers=" + std::to_string(c->nFollowers) + " faces=" + std::to_string(c->bWantsFaces);
    // The attach record is optional: the golden ramp's bubbles have none, while the dromer's scoop
    // bubbles do. It prints as owner/component@point, for example 3/4@0,0,0.
    if (c->pAttach)
      out += " attach=" + std::to_string(c->pAttach->nOwnerId) + "/" + std::to_string(c->pAttach->nComponent) + "@" +
             Number(c->pAttach->vPoint[0]) + "," + Number(c->pAttach->vPoint[1]) + "," + Number(c->pAttach->vPoint[2]);
    // The descriptor is read without a null check, so an entry without one would crash the dump. A
    // component or radius left out of the line shows as -1, as in "desc=-1 r-1".
    out += " desc=" + std::to_string(c->pDesc->nComponent) + " r" + Number(c->pDesc->fRadius) + " @" +
           Number(c->pDesc->vCentroid[0]) + "," + Number(c->pDesc->vCentroid[1]) + "," + Number(c->pDesc->vCentroid[2]) +
           "\n";
  }
  // A null entry means the set was not defined, which differs from a set that exists with nothing
  // but defaults: the first prints nothing, the second prints a header such as set2[16].
  for (int s = 0; s < kRatingsSets; ++s) {
    if (!def.apRatings[s]) continue;
    int count = def.GetRatingsCount(s);
    // The count tells the two kinds of ratings apart: goalie sets start at 5 and dromer sets at 0.
    // With the wrong fallback, untouched entries would fill the dump.
    float fallback = count == kGoalieRatingCount ? 5.0f : 0.0f;
    out += "set" + std::to_string(s) + "[" + std::to_string(count) + "]";
    // A rating written in the file with its default value is left out too, so the dump cannot tell
    // it from one that was not set.
    for (int i = 0; i < count; ++i)
      if (def.apRatings[s][i] != fallback) out += " " + std::to_string(i) + "=" + Number(def.apRatings[s][i]);
    out += "\n";
  }
  return out;
}

}  // namespace

// Runs GetNextToken through a table of texts. Besides the result it checks the output token and
// the rest pointer, both of which must be set even when no token is found.
TEST(world_Tokenizer, GetNextTokenTable) {
  // With a maximum length of 120 one place is kept for the terminating zero: 119 characters still
  // fit, and 120 are refused rather than cut.
  const std::string longest(119, 'a'), tooLong(120, 'a');
  struct Case {
    const char* text;
    // When given, text is skipped up to the first of these characters: with the digits, "x = 42 y"
    // yields 42, and a text without digits fails. When null, leading blanks are skipped, but an
    // equals sign is not, so "=5" fails with an empty token.
    const char* skipTo;
    const char* delimiters;
    int maxLength;
    bool ok;
    const char* token;
    // The rest begins at the delimiter itself: "name=Bob" leaves "=Bob", so the caller still sees
    // the equals sign. It is null on failure and also when the token runs to the end of the text.
    const char* rest;  // null: no rest
  } cases[] = {
      {"  abc def", nullptr, " \t", 120, true, "abc", " def"},
      {"\tabc", nullptr, " \t", 120, true, "abc", nullptr},
      {"name=Bob", nullptr, " =\t", 120, true, "name", "=Bob"},
      {"=5", nullptr, " =\t", 120, false, "", nullptr},  // empty token
      {" \t  ", nullptr, " \t", 120, false, "", nullptr},
      {"", nullptr, " \t", 120, false, "", nullptr},
      {nullptr, nullptr, " \t", 120, false, "", nullptr},
      {"x = 42 y", "0123456789", " ", 120, true, "42", " y"},
      {"no digits", "0123456789", " ", 120, false, "", nullptr},
      {"abcd", nullptr, " ", 5, true, "abcd", nullptr},  // maximum length - 1 characters
      {"abcde", nullptr, " ", 5, false, "", nullptr},
      {longest.c_str(), nullptr, " \t", 120, true, longest.c_str(), nullptr},
      {tooLong.c_str(), nullptr, " \t", 120, false, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    // Both outputs start with junk, so a failing call that leaves them untouched is caught: the
    // token must become empty and the rest null.
    char token[128] = "junk";
    const char* rest = "unset";
    EXPECT_EQ(GetNextToken(c.text, token, c.skipTo, c.delimiters, c.maxLength, &rest), c.ok);
    EXPECT_STREQ(token, c.token);
    if (c.rest) {
      EXPECT_STREQ(rest, c.rest);
    } else {
      EXPECT_EQ(rest, nullptr);
    }
  }
}

// Both functions look past blanks for one given character. The first returns its position, the
// second the position behind it; if anything else comes first, or the text ends or is null, both
// return null.
TEST(world_Tokenizer, CharAfterBlanks) {
  const char* text = " \t= 5";
  // The space and the tab are at offsets 0 and 1, so the equals sign is at 2 and the text behind
  // it starts at 3.
  EXPECT_EQ(FindCharAfterBlanks(text, '='), text + 2);
  EXPECT_EQ(SkipPastChar(text, '='), text + 3);
  // "x = 5" does contain the character, but behind an x, so it does not count. The cast gives the
  // null the same type as the strings, without which the list has no common element type.
  for (const char* other : {"x = 5", "", "   ", static_cast<const char*>(nullptr)}) {
    EXPECT_EQ(FindCharAfterBlanks(other, '='), nullptr);
    EXPECT_EQ(SkipPastChar(other, '='), nullptr);
  }
}

// Names are compared whole and without regard to case, and the lowest matching index wins: "Beta"
// fits entries 1 and 2 and gives 1. The null entry is passed over, since "gamma" behind it is
// still found at 4.
TEST(world_Tokenizer, FindNameIndexIgnoresCaseAndTakesTheFirst) {
  const char* names[] = {"Alpha", "beta", "BETA", nullptr, "Gamma"};
  EXPECT_EQ(FindNameIndex("ALPHA", names, 5), 0);
  EXPECT_EQ(FindNameIndex("Beta", names, 5), 1);
  EXPECT_EQ(FindNameIndex("gamma", names, 5), 4);
  EXPECT_EQ(FindNameIndex("gamma", names, 4), -1);  // beyond the count
  EXPECT_EQ(FindNameIndex("Alph", names, 5), -1);
  EXPECT_EQ(FindNameIndex("Alphas", names, 5), -1);
  EXPECT_EQ(FindNameIndex(nullptr, names, 5), -1);
}

using world_ObjectGrammar = ConfigTest;

// Reads three blocks in turn from one open file, mixing the case of the keywords, the order of
// parameters, comments and an unknown line before the first block. The blocks must be read in file
// order, as each call goes on where the last one stopped.
TEST_F(world_ObjectGrammar, GoldenParseOfEveryLineKeyword) {
  folder.Write("golden.cfg",
               "# a comment before any block\n"
               "SomethingElse entirely\n"
               "definEOBJECT TYPE = ramp MODFILE = ramp NAME = North_Ramp MAT = stone usemypallette\n"
               "  # a comment inside the block\n"
               "setmotionparams POS = 1.5 -2 3 ACCEL = 0.25 speed = 2 AZIM = 0.5 elev = -0.5 fric = 0.01 elas = 0.9\n"
               "setcollisionobject TYPE = rampbubble COMPONENT = 2 RADIUS = 12.5 CENTROID = 0 1 2 USEDETAIL\n"
               "SetCollisionObject type = RokBubble centroid = 0 0 0\n"
               "SetPlans Ramp_Idle\tRamp_Spin\n"
               "SETPLANS Ramp_Alarm\n"
               "ENDOBJECTDEFINITION\n"
               "DefineObject type = Dromer modfile = dromer name = Ada_Stone\n"
               "SetMotionParams name = X pos = 9 9 9\n"
               "SetMotionParams speed = 3 name = Y accel = 7\n"
               "SetRatings2 id_RAT_Speed = 7 ID_RAT_DAMAGE = 100 id_RAT_MinSubIn = 12 EndRatings id_RAT_Stamina = 9\n"
               "SetCollisionObject type = DromerScoopBubble component = 3 radius = 1 centroid = 0 0 0 "
               "attachPoint = 0.5 1.5 -1\n"
               "SetCollisionObject type = DromerScoopBubble component = 4 centroid = 1 1 1\n"
               "EndObjectDefinition\n"
               "DefineObject type = Dromer modfile = dromer name = Gus_Keeper\n"
               "SetGoalieRatings id_GRT_Overall = 8 id_GRT_WeightClass = 2\n"
               "SetGoalieRatings3\n"
               "SetSpecialGoalieRatings EndRatings\n"
               "EndObjectDefinition\n");
  CBufFile file;
  ASSERT_TRUE(file.Open(GameApp.DataRoot + "golden.cfg", 1));

  std::int16_t id = kNoObjectId;
  // The caller owns the returned definition, hence the unique_ptr. The id goes back through the
  // pointer.
  std::unique_ptr<CObjectDef> ramp(scene.ParseObjectBlock(file, &id));
  ASSERT_TRUE(ramp);
  // SetUp has reset the id counters, so the first ramp gets the first id of its range.
  EXPECT_EQ(id, 12);
  // Underscores become blanks in the object's name but stay in plan names, and the second SetPlans
  // line adds to the first. In both blocks with bubbles, followers is the number of entries behind
  // this one in the list: 1, then 0.
  EXPECT_EQ(Dump(*ramp),
            "name=North Ramp keyword=4 type=4 model=ramp mat=stone kind=0 palette=1 away=0\n"
            "pos=1.5,-2,3 accel=0.25 speed=2 azim=0.5 elev=-0.5 fric=0.01 elas=0.9\n"
            "plans=Ramp_Idle,Ramp_Spin,Ramp_Alarm\n"
            "bubble slot=29 type=5 followers=1 faces=1 desc=2 r12.5 @0,1,2\n"
            "bubble slot=27 type=1 followers=0 faces=0 desc=-1 r-1 @0,0,0\n");

  // No id is handed out for a dromer: the value passed in is used and must come back unchanged. It
  // also becomes the owner in the attach records and gives the scoop bubble's slot, 3 * 3 + 1 =
  // 10.
  id = 3;  // the team loader's id for a dromer
  std::unique_ptr<CObjectDef> dromer(scene.ParseObjectBlock(file, &id));
  ASSERT_TRUE(dromer);
  EXPECT_EQ(id, 3);
  // "name" ends a motion line: the first leaves the position unread, the second keeps speed only.
  // SetRatings2 alone makes set 1 only; EndRatings without "=" ends the line.
  // A scoop bubble without an attach point still gets a record for its owner.
  EXPECT_EQ(Dump(*dromer),
            "name=Ada Stone keyword=1 type=1 model=dromer mat=(null) kind=1 palette=0 away=0\n"
            "pos=0,0,0 accel=0 speed=3 azim=0 elev=0 fric=0 elas=0\n"
            "plans=\n"
            "bubble slot=10 type=4 followers=1 faces=0 attach=3/3@0.5,1.5,-1 desc=3 r1 @0,0,0\n"
            "bubble slot=10 type=4 followers=0 faces=0 attach=3/4@0,0,0 desc=4 r-1 @1,1,1\n"
            "set1[63] 4=7 15=100 62=12\n");

  id = 4;
  std::unique_ptr<CObjectDef> goalie(scene.ParseObjectBlock(file, &id));
  ASSERT_TRUE(goalie);
  // The suffix 3 fills set 2 and the special line fills set 3, both created although their lines
  // hold no ratings. In set 0 the entries come in index order, not in the order of the line.
  EXPECT_EQ(Dump(*goalie),
            "name=Gus Keeper keyword=1 type=1 model=dromer mat=(null) kind=2 palette=0 away=0\n"
            "pos=0,0,0 accel=0 speed=0 azim=0 elev=0 fric=0 elas=0\n"
            "plans=\n"
            "set0[16] 0=2 15=8\n"
            "set2[16]\n"
            "set3[16]\n");
  // Reads the values themselves, because Dump shows a default only by leaving it out.
  for (int i = 0; i < kGoalieRatingCount; ++i) EXPECT_EQ(goalie->apRatings[3][i], 5.0f);

  // An arbitrary marker: when no block is left the result is null and the id must stay as it was.
  id = 77;
  EXPECT_EQ(scene.ParseObjectBlock(file, &id), nullptr);  // the end of the file outside a block
  EXPECT_EQ(id, 77);
  // The unknown line before the first block and the motion lines cut short by "name" must have
  // been passed over without a report.
  EXPECT_TRUE(platform::MessageBoxes().empty());

  // Clear must empty the object so that its destructor can still run afterwards, when the
  // unique_ptr goes out of scope. It comes after the dumps because it drops what they print.
  goalie->Clear();
  EXPECT_EQ(goalie->nType, 0);
  EXPECT_EQ(goalie->pName, nullptr);
  EXPECT_EQ(goalie->apRatings[0], nullptr);
}

// Feeds one faulty file per case to ReadObjectFile and compares the whole text of the report. The
// exit callback installed by SetUp throws, which ends the parse at the first fault.
TEST_F(world_ObjectGrammar, BrokenLinesEndInTheDesignedFatalReport) {
  // Seven ramps take ids 12 to 18, the whole range, so that an eighth one in the same file is
  // refused.
  const std::string ramps = [] {
    std::string text;
    for (int i = 0; i < 7; ++i) text += "DefineObject type = Ramp modfile = r name = R\nEndObjectDefinition\n";
    return text;
  }();
  // Opens a valid block, so that the line added behind it is the one at fault. Reports name the
  // object with a blank, as The Rok.
  const std::string start = "DefineObject type = Rok modfile = rok name = The_Rok\n";
  // Longer than the 119 characters a token can hold; the report quotes just those first 119.
  const std::string longName(130, 'n');
  std::string manyPlans = "SetPlans";
  // P0 to P30 make 31 plans, one more than a line may hold.
  for (int i = 0; i < 31; ++i) manyPlans += " P" + std::to_string(i);
  struct Case {
    // The end of the file inside an open block is fatal, as is a new DefineObject there, whereas
    // the golden test reaches the end outside a block without a report.
    std::string file;
    std::string message;
  } cases[] = {
      {"SetPlans Early\n", "Game Config file error: missing DefineObject before other parameters Early!"},
      {"EndObjectDefinition\n", "Game Config file error: missing DefineObject before other parameters !"},
      {"DefineObject type = Widget modfile = w name = W\n", "Game Config file error: bad type keyword Widget!"},
      {"DefineObject type = Generic modfile = g name = G\n", "Game Config file error: bad type keyword Generic!"},
      {"DefineObject type modfile = g name = G\n", "Game Config file error: bad type keyword modfile = g name = G!"},
      {"DefineObject type = Rok modfile = rok\n", "Incomplete Game Object def: type = Rok modfile = rok!"},
      {"DefineObject modfile = rok name = R None type = Rok\n", "Incomplete Game Object def: modfile = rok name = R None type = Rok!"},
      {"DefineObject type = Rok modfile =\n", "Game Config file error: Bad model name: !"},
      {"DefineObject type = Rok modfile = m name = " + longName + "\n",
       "Game Config file error: Bad object name: " + longName.substr(0, 119) + "!"},
      {"DefineObject type = Rok modfile = m name = R mat\n", "Game Config file error: Bad matXref name: !"},
      {ramps + "DefineObject type = RAMP modfile = r name = R\n", "Error: Too many Ramp objects!"},
      {"DefineObject type = Null modfile = null name = A\nEndObjectDefinition\n"
       "DefineObject type = Null modfile = null name = B\n",
       "Error: Too many Null objects!"},
      {"DefineObject type = BodyPart modfile = b name = B\n", "Invalid model ID for bodypart\n"},
      {start + "SetMotionParams pos = 1 two 3\n", "Game Config file error: bad type keyword two!"},
      {start + "SetMotionParams pos = 1 2\n", "Game Config file error: bad type keyword !"},
      {start + "SetMotionParams elas = soft\n", "Game Config file error: accel param soft!"},
      {start + "SetMotionParams fric = 1e99\n", "Game Config file error: accel param 1e99!"},
      {start + "SetRatings id_RAT_Speed = 7.5\n", "Game Config file error: ratings for object The Rok!"},
      {start + "SetRatings id_RAT_Speed =\n", "Game Config file error: ratings for object The Rok!"},
      {start + "SetRatings EndRatings = 1\n", "Game Config file error: ratings for object The Rok!"},
      {start + "SetGoalieRatings id_GRT_Speed = 4\nSetRatings id_RAT_MinSubIn = 3\n",
       "Game Config file error: ratings of the wrong kind for object The Rok in case.cfg: id_RAT_MinSubIn = 3!"},
      {start + "SetRatings3 id_RAT_Speed = 4\nSetSpecialGoalieRatings\nSetGoalieRatings3 id_GRT_Speed = 1\n",
       "Game Config file error: ratings of the wrong kind for object The Rok in case.cfg: id_GRT_Speed = 1!"},
      {start + "SetCollisionObject type = Blob centroid = 0 0 0\n",
       "Game Config file error: bad collision object type keyword Blob!"},
      {start + "SetCollisionObject type = RokBubble radius = big centroid = 0 0 0\n",
       "Game Config file error: collision radius type = RokBubble radius = big centroid = 0 0 0!"},
      {start + "SetCollisionObject type = RokBubble component = 40000 centroid = 0 0 0\n",
       "Game Config file error: collision radius type = RokBubble component = 40000 centroid = 0 0 0!"},
      {start + "SetCollisionObject type = RokBubble centroid = 1 2\n",
       "Game Config file error: collision centroid type = RokBubble centroid = 1 2!"},
      {start + "SetCollisionObject type = RokBubble centroid = 0 0 0 attachPoint = 1 x 3\n",
       "Game Config file error: collision attachPoint type = RokBubble centroid = 0 0 0 attachPoint = 1 x 3!"},
      {start + "SetCollisionObject radius = 2 centroid = 0 0 0\n",
       "Game Config error: collision object type missing: radius = 2 centroid = 0 0 0!"},
      {start + "SetCollisionObject type = RokBubble radius = 2\n",
       "Game Config error: collision centroid missing: type = RokBubble radius = 2!"},
      {start + "SetCollisionObject type = GoalZoneBubble centroid = 0 0 0\n",
       "Game Config Error: unused mod ID 6: in SetUpGameObjectAssignment!"},
      {"DefineObject type = Keyboard modfile = null name = K\nSetCollisionObject type = DromerBodyBubble centroid = 0 0 0\n",
       "Game Config Error: unused mod ID 86: in SetUpGameObjectAssignment!"},
      {start + manyPlans + "\n", "Game Config file error: more than 30 plans on one line for object The Rok!"},
      {start + "SetPlans Fine " + std::string(80, 'p') + " Lost\n",
       "Game Config file error: plan name too long for object The Rok: " + std::string(80, 'p') + " Lost!"},
      {start + "SetPlans Rolling\n", "Game Config file error: missing of EndOfDefinition for The Rok!"},
      {start + "DefineObject type = Mine modfile = m name = M\n",
       "Game Config file error: missing of EndOfDefinition for The Rok!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    platform::ClearMessageBoxes();
    // Ids taken by earlier cases would otherwise stay taken, and a later case could end in a "Too
    // many" report instead of its own.
    scene.ResetNextFreeIds();
    // The name matters: the reports about ratings of the wrong kind quote case.cfg.
    folder.Write("case.cfg", c.file);
    EXPECT_THROW(scene.ReadObjectFile("case.cfg"), FatalReport);
    EXPECT_EQ(LastBox(), c.message);
    // Exactly one box: the first fault must not be followed by further reports. This relies on
    // clearing the boxes before each case.
    EXPECT_EQ(platform::MessageBoxes().size(), 1u);
  }
}

// Dromers and body parts get their id from the caller, so the id pointer is an input for them. A
// null pointer is fatal for a dromer, and a body part's id must lie within 94 to 101.
TEST_F(world_ObjectGrammar, ADromerNeedsTheCallersId) {
  EXPECT_THROW(ParseModelObjDef(scene, "type = Dromer modfile = d name = D", nullptr), FatalReport);
  EXPECT_EQ(LastBox(), "ERROR: ParseModelObjDef: dromer model ID is NULL!");
  // The nearest values on either side of the body part range; 102 is the id that Null objects get.
  for (std::int16_t bad : {93, 102}) {
    std::int16_t id = bad;
    EXPECT_THROW(ParseModelObjDef(scene, "type = BodyPart modfile = b name = B", &id), FatalReport);
  }
  for (std::int16_t good : {94, 101}) {
    std::int16_t id = good;
    std::unique_ptr<CObjectDef> def(ParseModelObjDef(scene, "type = bodypart modfile = b name = B", &id));
    ASSERT_TRUE(def);
    EXPECT_EQ(id, good);
    EXPECT_EQ(def->nType, 29);
  }
}

// Every parsed keyword hands out its ids in order up to its last one, and refuses the next.
TEST_F(world_ObjectGrammar, IdsComeFromTheKeywordRanges) {
  for (int kw = 0; kw < kParsedKeywordCount; ++kw) {
    // These two take the caller's id, so there is no hand-out to count through.
    if (kw == kwDromer || kw == kwBodyPart) continue;
    SCOPED_TRACE(ObjectKeywords[kw]);
    const std::string text = std::string("type = ") + ObjectKeywords[kw] + " modfile = m name = N";
    for (int expected = FirstObjectID[kw]; expected <= LastObjectID[kw]; ++expected) {
      // A marker no range contains, so a parse that forgot to write the id would show.
      std::int16_t id = -7;
      std::unique_ptr<CObjectDef> def(ParseModelObjDef(scene, text.c_str(), &id));
      ASSERT_TRUE(def);
      EXPECT_EQ(id, expected);
      EXPECT_EQ(def->nKeywordIndex, kw);
      EXPECT_EQ(def->nType, ObjectTypes[kw]);
    }
    // The count covers both ends of the range: ramps run from 12 to 18, which makes 18 - 12 + 1 =
    // 7.
    EXPECT_EQ(scene.GetTypeCount(kw), LastObjectID[kw] - FirstObjectID[kw] + 1);
    std::int16_t id = -7;
    EXPECT_THROW(ParseModelObjDef(scene, text.c_str(), &id), FatalReport);
    EXPECT_EQ(LastBox(), std::string("Error: Too many ") + ObjectKeywords[kw] + " objects!");
    // The refused parse must leave the caller's id alone.
    EXPECT_EQ(id, -7);
  }
  // A few ranges written out, so that a slip in the table shows.
  scene.ResetNextFreeIds();
  // The order matters where a keyword repeats: the two ramps get 12 and then 13. The reset before
  // this is needed because the loop above used up the ranges.
  struct Expect {
    const char* keyword;
    int id;
  } spots[] = {{"Rok", 6}, {"Drome", 10}, {"Ramp", 12}, {"Ramp", 13}, {"MainCamera", 9}, {"God", 23},
               {"SoundMan", 24}, {"Explosion", 60}, {"Keyboard", 86}, {"Coach", 92}, {"Null", 102}};
  for (const Expect& e : spots) {
    std::int16_t id = 0;
    std::unique_ptr<CObjectDef> def(
        ParseModelObjDef(scene, (std::string("type = ") + e.keyword + " modfile = m name = N").c_str(), &id));
    EXPECT_EQ(id, e.id) << e.keyword;
  }
  // Indexes that fit no keyword give 0 without a fatal report, which would throw here and fail the
  // test.
  EXPECT_EQ(scene.GetTypeCount(-1), 0);
  EXPECT_EQ(scene.GetTypeCount(31), 0);
}

// While bRokSwitch is set, a Rok still parses into a definition, but the id is left as it was and
// the type count stays at 0.
TEST_F(world_ObjectGrammar, TheRokSwitchHandsOutNoId) {
  scene.bRokSwitch = 1;
  std::int16_t id = -1;
  std::unique_ptr<CObjectDef> def(ParseModelObjDef(scene, "type = Rok modfile = r name = R", &id));
  ASSERT_TRUE(def);
  EXPECT_EQ(id, -1);
  EXPECT_EQ(scene.GetTypeCount(kwRok), 0);
  scene.bRokSwitch = 0;
  def.reset(ParseModelObjDef(scene, "type = Rok modfile = r name = R", &id));
  // Getting the first Rok id now shows that the earlier parse did not use it up.
  EXPECT_EQ(id, 6);
}

// Checks the slot computed from the bubble kind, the object's keyword and its id. Dromers have
// three slots in a row per id, so id 5 gives 15, 16 and 17, with the awareness bubbles apart from
// 41 on. Ramps use id + 17, and the goals have four slots each. Slots do not always rise with the
// id: head camera 25 has slot 48, start gun 26 has 47.
TEST_F(world_ObjectGrammar, CollisionSlotsByKindKeywordAndId) {
  struct Case {
    int keyword;
    std::int16_t id;
    const char* kind;
    int slot;
  } cases[] = {
      {kwDromer, 0, "DromerAwarenessBubble", 41}, {kwDromer, 0, "DromerModelBubble", 0},
      {kwDromer, 0, "DromerScoopBubble", 1},      {kwDromer, 0, "DromerBodyBubble", 2},
      {kwDromer, 5, "DromerAwarenessBubble", 46}, {kwDromer, 5, "DromerModelBubble", 15},
      {kwDromer, 5, "DromerScoopBubble", 16},     {kwDromer, 5, "DromerBodyBubble", 17},
      {kwRamp, 12, "RampBubble", 29},             {kwRamp, 18, "RampBubble", 35},
      {kwRok, 6, "RokBubble", 27},                {kwRok, -1, "RokBubble", 27},
      {kwNGoal, 7, "GoalZoneBubble", 18},         {kwNGoal, 7, "GoalCaseBubble", 19},
      {kwNGoal, 7, "GoalPortBubble", 20},         {kwNGoal, 7, "GoalSideBubble", 21},
      {kwSGoal, 8, "GoalZoneBubble", 22},         {kwSGoal, 8, "GoalCaseBubble", 23},
      {kwSGoal, 8, "GoalPortBubble", 24},         {kwSGoal, 8, "GoalSideBubble", 25},
      {kwMainCamera, 9, "CameraBubble", 28},      {kwHeadCam, 25, "HeadCamBubble", 48},
      {kwStartGun, 26, "StartgunBubble", 47},     {kwMultiplier, 27, "MultiplierBubble", 49},
      {kwMultiplier, 32, "MultiplierBubble", 54}, {kwTurnstile, 33, "TurnstileBubble", 55},
      {kwTurnstile, 39, "TurnstileBubble", 61},   {kwLimboPole, 40, "LimboPoleBubble", 62},
      {kwLaserHurdle, 51, "LaserHurdleBubble", 73}, {kwArmory, 52, "ArmoryBubble", 74},
      {kwMine, 54, "MineBubble", 76},             {kwSwarf, 55, "SwarfBubble", 77},
      {kwFastLane, 57, "FastLaneBubble", 79},     {kwSlowLane, 58, "SlowLaneBubble", 80},
      {kwExplosion, 65, "ExplosionBubble", 87},   {kwHurdle, 66, "HurdleBubble", 88},
      {kwGreenRandomizer, 72, "RandomizerBubble", 95}, {kwGreenRandomizer, 79, "RandomizerBubble", 102},
      {kwRedRandomizer, 80, "RandomizerBubble", 103},  // the red randomizers' own kind
      {kwRedRandomizer, 85, "RANDOMIZERBUBBLE", 108},
      {kwBodyPart, 94, "BodyPartBubble", 109},    {kwBodyPart, 101, "BodyPartBubble", 116},
      // A definition whose id names no object (a substitute, Null) is never built: it keeps no slot.
      {kwDromer, 102, "DromerModelBubble", CCollisionDef::kNoSlot},
      {kwNull, 102, "GoalZoneBubble", CCollisionDef::kNoSlot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " on " + std::to_string(c.id));
    // A fresh definition per case, so the head of its collision list is the entry just parsed.
    CObjectDef def;
    // Set by hand, as no DefineObject line is parsed here. The keyword decides where the kind name
    // alone does not, as with RandomizerBubble on green and red randomizers.
    def.nKeywordIndex = c.keyword;
    ASSERT_TRUE(scene.ParseCollisionObject((std::string("type = ") + c.kind + " centroid = 0 0 0").c_str(), &def, c.id));
    ASSERT_TRUE(def.pCollision);
    EXPECT_EQ(def.pCollision->nSlot, c.slot);
    // Type 4 is the scoop bubble. Its attach record must exist and name the owner even though this
    // line gives no attach point.
    if (def.pCollision->nBubbleType == 4) {
      EXPECT_EQ(def.pCollision->pAttach->nOwnerId, c.id);
    }
  }
  EXPECT_TRUE(platform::MessageBoxes().empty());

  // Past the table, or a kind outside 0..26, is refused with the owner's id.
  struct Refused {
    std::int16_t id;
    std::int16_t kind;
  } refused[] = {{86, 2}, {101, 0}, {100, 4}, {95, 22}, {0, 27}, {0, -1}};
  for (const Refused& r : refused) {
    CCollisionDef entry;
    // The kind goes in through nSlot, the same field in which the parsed entries above hold their
    // slot number.
    entry.nSlot = r.kind;
    EXPECT_THROW(SetUpGameObjectAssignment(r.id, &entry), FatalReport);
    EXPECT_EQ(LastBox(), "Game Config Error: unused mod ID " + std::to_string(r.id) + ": in SetUpGameObjectAssignment!");
  }
}

// With an exit callback that returns, a fatal report stops the parse and nothing is handed on.
TEST_F(world_ObjectGrammar, AFatalReportThatReturnsStopsTheFile) {
  // With a callback that returns, control comes back to the parser after the report, so the code
  // must leave by itself instead of relying on the exception. TearDown puts the saved callback
  // back.
  GameApp.pExitCallback = [] {};
  // The first block breaks on its second line. The second block is well formed and shows that
  // reading stops rather than moving on to the next object.
  folder.Write("stop.cfg",
               "DefineObject type = God modfile = null name = G\nSetMotionParams speed = quick\nEndObjectDefinition\n"
               "DefineObject type = SoundMan modfile = null name = S\nEndObjectDefinition\n");
  // The result is true in spite of the fault, so it cannot be used to detect one; the message box
  // and the empty slots are what show it.
  EXPECT_TRUE(scene.ReadObjectFile("stop.cfg"));
  EXPECT_EQ(LastBox(), "Game Config file error: accel param quick!");
  // 23 and 24 are the ids a God and a SoundMan get after a reset, so neither the broken object nor
  // the one behind it was placed in the scene.
  EXPECT_EQ(scene.GetModel(23), nullptr);
  EXPECT_EQ(scene.GetModel(24), nullptr);
}
