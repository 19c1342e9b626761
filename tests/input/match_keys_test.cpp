// Tests of the keys of a running match: the game keys' routing, the match keys (camera, goalies, Pause
// and the leave prompt), the typed-code matcher and the codes' effects on the dromers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/Shell.h"
#include "core/GameApp.h"
#include "graphics/Display.h"
#include "graphics/Hud.h"
#include "graphics/ModComp.h"
#include "input/KeyboardController.h"
#include "input/MatchKeys.h"
#include "net/NetGlobals.h"
#include "platform/platform.h"
#include "sound/SoundSystem.h"
#include "world/Gauntlet.h"
#include "world/MatchHooks.h"
#include "world/Ratings.h"
#include "world/Sceneman.h"
#include "world/Team.h"
#include "world/scene_support.h"

namespace {

using V = std::vector<std::string>;
// Points at the running test's log. The hooks and the recording sound reach it through Log,
// because the hook lambdas capture nothing; SetUp sets it and TearDown clears it.
V* gLog = nullptr;
// State behind the fake filter toggle, which flips it and returns the new value: 1 after the first
// F7, 0 after the second.
int gFilter = 0;

// Drops the entry when no test has a log in place, so a late hook or sound call does no harm.
void Log(const std::string& s) {
  if (gLog) gLog->push_back(s);
}

// Logs the index of each sound in place of playing it, and keeps both volumes within 0 to 7 so
// that the volume keys have real levels to move.
class RecordingSound : public CSoundSystem {
 public:
  void PlaySound(int index) override { Log("sound " + std::to_string(index)); }
  // A mixer that takes every level.
  void SetEffectsVolume(int level) override { effects = std::clamp(level, 0, 7); }
  int GetEffectsVolume() const override { return effects; }
  void SetMusicVolume(int level) override { music = std::clamp(level, 0, 7); }
  int GetMusicVolume() const override { return music; }
  int effects = 7, music = 4;
};

// Empties the two drawing calls, so the prompt tests exercise only the shown or hidden state that
// CHud itself keeps.
class PromptHud : public CHud {
 public:
  void Draw(int) override {}
  void DrawText(int, HDC) override {}
};

// A record of a code the tests choose: its text scrambled with the mask.
TypedCode Scrambled(const std::string& text, std::uint8_t mask, void (*effect)()) {
  // The record holds the length less one, so "ZAP" is stored as 2; the text must not be empty. The
  // bytes of aText past the text stay zero.
  TypedCode code{static_cast<std::int8_t>(text.size() - 1), mask, {}, effect};
  for (std::size_t i = 0; i < text.size(); ++i) code.aText[i] = static_cast<std::uint8_t>(text[i] ^ mask);
  return code;
}

// Undoes the scrambling with the same XOR, since applying a mask twice gives the byte back. The
// loop includes nLengthLess1 because that is the index of the last character. Through this the
// tests can type the table's codes without spelling them out.
std::string Unscrambled(const TypedCode& code) {
  std::string text;
  for (int i = 0; i <= code.nLengthLess1; ++i) text += static_cast<char>(code.aText[i] ^ code.uMask);
  return text;
}

// Puts a scene, a HUD and a sound system of its own behind the game's globals and replaces the
// match hooks with ones that write to the log. A test then sends a key and compares three things:
// the posts queued in the scene, the log, and the globals or levels the key should have moved.
class input_MatchKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::StartHeadless();
    // Filled by position, so the order here must follow the members of Saved. It has to come
    // before the assignments below, which overwrite these globals.
    saved = Saved{GameApp.FrontEndState, GameApp.DataRoot, pSceneman, pHud, pSoundSystem, MatchHooks, MatchKeyHooks};
    GameApp.DataRoot = ZENTRIK_DATA_DIR "/";  // the scene manager reads the team catalogue
    scene = std::make_unique<Sceneman>();
    pSceneman = scene.get();
    pHud = &hud;
    pSoundSystem = &sound;
    log.clear();
    gLog = &log;
    gFilter = 0;
    MatchHooks.ClearInfoBar = [] { Log("clear"); return true; };
    MatchHooks.QueueInfoBarMessage = [](int n, int kind, int ms) {
      Log("info " + std::to_string(n) + " " + std::to_string(kind) + " " + std::to_string(ms));
    };
    MatchHooks.QueueInfoBarText = [](const char* text, int, int) { Log(std::string("text ") + text); };
    MatchHooks.GameFrame = [] { Log("frame"); return 1; };
    MatchKeyHooks.ToggleBilinearFilter = [] { return gFilter = !gFilter; };
    MatchKeyHooks.LeaveMatch = [] { Log("leave"); };
    GameApp.FrontEndState = kFrontEndInMatch;
    // The argument runs opposite to the name: 1 leaves the match running (run state 1) and 0
    // pauses it (run state 2), as the Pause tests check.
    scene->SetPaused(1);
    // Screen size 3 here, and volumes 5 and 4 below, leave room on both sides, so a step up and a
    // step down both show.
    scene->nScreenSize = 3;
    scene->nControlledId = 0;
    sound.SetEffectsVolume(5);
    sound.SetMusicVolume(4);
    // 0 is the controlled dromer, 4 and 5 are the goalies that F9 and F10 address, and 9 receives
    // Tab's message. The test of the first typed code expects a post to each of these except 0, so
    // a model added here changes its list.
    for (int id : {0, 1, 4, 5, 9}) AddModel(id);
    KeyPauseFlag = 0;
    NetworkGameOn = 0;
    bTextureMapping = 1;
    bShadedDrome = 0;
    // TypedKeys is a global; characters left by an earlier test could otherwise form the start of
    // a code.
    std::fill(std::begin(TypedKeys), std::end(TypedKeys), 0);
  }
  void TearDown() override {
    GameApp.FrontEndState = saved.frontEndState;
    GameApp.DataRoot = saved.dataRoot;
    pSceneman = saved.sceneman;
    pHud = saved.hud;
    pSoundSystem = saved.sound;
    MatchHooks = saved.matchHooks;
    MatchKeyHooks = saved.keyHooks;
    KeyPauseFlag = 0;
    NetworkGameOn = 0;
    bTextureMapping = 0;
    // The log is the last member and so is destroyed first, before the scene; anything logged
    // after this point must find no log.
    gLog = nullptr;
    // The tests press modifiers through Hold without letting them go, so this restart stands
    // between one case's keyboard and the next.
    platform::StartHeadless();
  }

  // Registers a recording model under the id and activates it. The returned pointer lets a test
  // attach ratings or components; the tests do not delete it.
  RecordingModel* AddModel(int id) {
    auto* model = new RecordingModel(id, 24, nullptr);
    model->AnswerAll();
    scene->RegisterModel(id, model);
    scene->Activate(id);
    return model;
  }

  // A modifier as the player holds it: a key message taken from the queue.
  static void Hold(int vk, bool down) {
    // The lParam follows the Win32 key messages: a repeat count of 1, and for a key-up also the
    // two top bits, previously down and being released.
    PostMessageA(nullptr, down ? WM_KEYDOWN : WM_KEYUP, vk, down ? 1 : static_cast<LPARAM>(0xC0000001u));
    // Posting alone is not enough: Windows updates the key state as a message is taken from the
    // queue, so the queue is drained before returning.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }

  // The queued model messages as "kind>target=value", then forgotten.
  V TakePosts() {
    // Reads three parallel arrays, one entry per message: kind 87 to object 0 with value 2 becomes
    // "87>0=2". Clearing afterwards means the next call reports only what was posted since.
    V posts;
    for (int i = 0; i < scene->nMessages; ++i)
      posts.push_back(std::to_string(scene->anMsgKind[i]) + ">" + std::to_string(scene->anMsgTarget[i]) + "=" +
                      std::to_string(scene->anMsgValue[i]));
    scene->ClearMessages();
    return posts;
  }

  // Goes through the same entry as real keys, one character at a time. The cast keeps a character
  // above 127 from turning into a negative key code.
  void Type(const std::string& text) {
    for (char c : text) HandleGameKey(static_cast<unsigned char>(c));
  }

  // The globals SetUp replaces and TearDown puts back. KeyPauseFlag, NetworkGameOn and
  // bTextureMapping are not among them; TearDown sets those to 0.
  struct Saved {
    std::int32_t frontEndState;
    CRefString dataRoot;
    Sceneman* sceneman;
    CHud* hud;
    CSoundSystem* sound;
    MatchCalls matchHooks;
    MatchKeyCalls keyHooks;
  } saved{};
  std::unique_ptr<Sceneman> scene;
  PromptHud hud;
  RecordingSound sound;
  V log;
};

TEST_F(input_MatchKeys, GameKeysRouteByKeyAndModifier) {
  // The codes come from the current bindings, not from fixed letters, so the two cases for them
  // hold whatever keys are bound.
  const int jump = GetBoundKeys()[9], quickShot = GetBoundKeys()[8];
  // The levels are those after the key. They start at effects 5, music 4 and screen size 3, so a
  // case repeating 5, 4, 3 also shows that its key moved none of them. For example, Shift with +
  // gives 6, 4, 3.
  struct Case {
    const char* name;
    int key;
    int modifier;  // 0 none, else the key held
    int taken;
    V posts;
    int effects, music, screen;
    V log;
  } const cases[] = {
      {"'1' sends in the first bench player", '1', 0, 1, {"87>0=2"}, 5, 4, 3, {}},
      {"'2' the second", '2', 0, 1, {"87>0=3"}, 5, 4, 3, {}},
      {"numeric-pad + alone: the screen size", VK_ADD, 0, 1, {}, 5, 4, 4, {}},
      {"= alone: the screen size", VK_OEM_PLUS, 0, 1, {}, 5, 4, 4, {}},
      {"numeric-pad - alone", VK_SUBTRACT, 0, 1, {}, 5, 4, 2, {}},
      {"- alone", VK_OEM_MINUS, 0, 1, {}, 5, 4, 2, {}},
      {"numeric-pad + with Shift: the effects volume", VK_ADD, VK_SHIFT, 1, {}, 6, 4, 3, {}},
      {"- with Shift", VK_OEM_MINUS, VK_SHIFT, 1, {}, 4, 4, 3, {}},
      {"= with Ctrl: the music volume", VK_OEM_PLUS, VK_CONTROL, 1, {}, 5, 5, 3, {}},
      {"numeric-pad - with Ctrl", VK_SUBTRACT, VK_CONTROL, 1, {}, 5, 3, 3, {}},
      {"F7: the filter and its message", VK_F7, 0, 1, {}, 5, 4, 3, {"clear", "info 84 0 1500"}},
      {"F8: the textured arena and its message", VK_F8, 0, 1, {}, 5, 4, 3, {"clear", "info 86 0 1500"}},
      {"the bound Jump key", jump, 0, 1, {"8>0=0"}, 5, 4, 3, {}},
      {"the bound QuickShot key", quickShot, 0, 1, {"34>0=0"}, 5, 4, 3, {}},
      {"Tab is not a game key", VK_TAB, 0, 0, {}, 5, 4, 3, {}},
      {"nor a letter", 'K', 0, 0, {}, 5, 4, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    scene->pHomeTeam = std::make_unique<CTeam>();  // striker 0, defender 1: the bench is 2 and 3
    // SetUp leaves this flag alone, so it is set here; F8 toggles it, and the expected message 86
    // depends on where it starts.
    DromeTextured = 0;
    if (c.modifier) Hold(c.modifier, true);
    EXPECT_EQ(HandleGameKey(c.key), c.taken);
    EXPECT_EQ(TakePosts(), c.posts);
    EXPECT_EQ(sound.GetEffectsVolume(), c.effects);
    EXPECT_EQ(sound.GetMusicVolume(), c.music);
    EXPECT_EQ(scene->GetScreenSize(), c.screen);
    EXPECT_EQ(log, c.log);
    TearDown();
  }
}

TEST_F(input_MatchKeys, GameKeysThatDoNotApplyAreTakenOrLeftAsTheyShould) {
  // Texture mapping off: F7 and F8 are taken and do nothing.
  bTextureMapping = 0;
  EXPECT_EQ(HandleGameKey(VK_F7), 1);
  EXPECT_EQ(HandleGameKey(VK_F8), 1);
  // Still 0, so the toggle hook was not called even though F7 was taken.
  EXPECT_EQ(gFilter, 0);
  EXPECT_EQ(log, V{});
  // -m: the arena stays shaded.
  bTextureMapping = 1;
  bShadedDrome = 1;
  DromeTextured = 0;
  EXPECT_EQ(HandleGameKey(VK_F8), 1);
  EXPECT_EQ(DromeTextured, 0);
  EXPECT_EQ(log, V{});
  // F7 twice: on, then off.
  HandleGameKey(VK_F7);
  HandleGameKey(VK_F7);
  // The hook returned 1 and then 0, which selects message 84 and then 85. Each message is preceded
  // by a clear of the info bar.
  EXPECT_EQ(log, (V{"clear", "info 84 0 1500", "clear", "info 85 0 1500"}));
  // No controlled dromer: the bench keys are not taken, Jump is taken but posts nothing.
  scene->nControlledId = 7;
  // SetUp adds no model with id 7, so there is no dromer to act for.
  EXPECT_EQ(HandleGameKey('1'), 0);
  EXPECT_EQ(HandleGameKey(GetBoundKeys()[9]), 1);
  EXPECT_EQ(TakePosts(), V{});
  // Outside a running match nothing is a game key.
  scene->SetPaused(0);
  EXPECT_EQ(HandleGameKey(VK_ADD), 0);
  EXPECT_EQ(scene->GetScreenSize(), 3);
}

TEST_F(input_MatchKeys, MatchKeysReachTheCameraAndTheOwnGoalie) {
  // An even controlled id reaches goalie 4 and an odd one goalie 5. Id 3 has no model here and
  // still reaches 5, so the goalie follows from the id alone. 'Q' stands for a key with no match
  // function.
  struct Case {
    int controlled, key;
    V posts;
  } const cases[] = {
      {0, VK_TAB, {"30>9=5"}}, {0, VK_F9, {"25>4=0"}}, {0, VK_F10, {"7>4=0"}},
      {1, VK_F9, {"25>5=0"}},  {3, VK_F10, {"7>5=0"}}, {0, 'Q', {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    scene->nControlledId = static_cast<std::int16_t>(c.controlled);
    HandleMatchKey(nullptr, c.key);
    EXPECT_EQ(TakePosts(), c.posts);
  }
}

TEST_F(input_MatchKeys, PauseKeepsAKeyPausedMatchPausedThroughDeactivation) {
  // Pausing and activation run with these stubs in place of the display's steps, so nothing is
  // drawn; the one that yields a device context returns a null one.
  FrameSteps = {[] { return true; }, [] {}, [] { return true; }, [] { return 1; },
                [] {},               [] {}, [] { return HDC{}; }, [](HDC) {}};
  bStarted = 1;
  bDestroyed = 0;
  GameApp.bActive = 1;
  HandleMatchKey(nullptr, VK_PAUSE);
  // Pausing clears the bar, queues message 79 and then runs one more game frame, in that order.
  EXPECT_EQ(log, (V{"clear", "info 79 0 1500", "frame"}));
  EXPECT_EQ(scene->GetRunState(), 2);
  EXPECT_EQ(KeyPauseFlag, 1);

  // Deactivation followed by activation. KeyPauseFlag marks the pause as the player's own, so
  // coming back must neither resume the match nor drop the flag.
  MainWndActivateApp(nullptr, 0);
  MainWndActivateApp(nullptr, 1);
  EXPECT_EQ(scene->GetRunState(), 2) << "still paused";
  EXPECT_EQ(KeyPauseFlag, 1);

  log.clear();
  HandleMatchKey(nullptr, VK_PAUSE);
  EXPECT_EQ(scene->GetRunState(), 1);
  EXPECT_EQ(KeyPauseFlag, 0);
  // Resuming only clears the bar: no new message and no extra frame.
  EXPECT_EQ(log, V{"clear"});
  // FrameSteps is not part of Saved, so the test puts the display's steps back itself.
  FrameSteps = DisplayFrameSteps();
}

TEST_F(input_MatchKeys, PauseResumesOnlyAKeyPausedMatchAndNothingInANetworkGame) {
  // Paused otherwise (by deactivation): Pause leaves it paused.
  scene->SetPaused(0);
  HandleMatchKey(nullptr, VK_PAUSE);
  // Run state 2 with the flag at 0 is a pause that did not come from the key, and only a pause
  // with the flag set is lifted by it.
  EXPECT_EQ(scene->GetRunState(), 2);
  EXPECT_EQ(KeyPauseFlag, 0);
  // In a network game the key does nothing.
  scene->SetPaused(1);
  NetworkGameOn = 1;
  HandleMatchKey(nullptr, VK_PAUSE);
  EXPECT_EQ(scene->GetRunState(), 1);
  EXPECT_EQ(KeyPauseFlag, 0);
  // Covers both halves of the test: neither key press cleared the bar, queued a message or ran a
  // frame.
  EXPECT_EQ(log, V{});
}

TEST_F(input_MatchKeys, EscShowsTheLeavePromptWhoseEnterLeavesAndWhoseEscHidesIt) {
  HandleMatchKey(nullptr, VK_ESCAPE);
  ASSERT_TRUE(hud.IsLeavePromptShown());
  // While it is shown only Enter and Esc count: Pause and Tab do nothing.
  HandleMatchKey(nullptr, VK_PAUSE);
  HandleMatchKey(nullptr, VK_TAB);
  // Run state 1 shows two things: the ignored Pause had no effect, and the prompt itself does not
  // pause the match.
  EXPECT_EQ(scene->GetRunState(), 1);
  EXPECT_EQ(TakePosts(), V{});
  EXPECT_TRUE(hud.IsLeavePromptShown());
  HandleMatchKey(nullptr, VK_ESCAPE);
  EXPECT_FALSE(hud.IsLeavePromptShown());
  EXPECT_EQ(log, V{});

  HandleMatchKey(nullptr, VK_ESCAPE);
  HandleMatchKey(nullptr, VK_RETURN);
  EXPECT_FALSE(hud.IsLeavePromptShown());
  // One entry only: the Esc that hid the prompt the first time did not leave the match.
  EXPECT_EQ(log, V{"leave"});

  // A paused match shows no prompt.
  scene->SetPaused(0);
  HandleMatchKey(nullptr, VK_ESCAPE);
  EXPECT_FALSE(hud.IsLeavePromptShown());
}

namespace {
// A code's effect is a plain function pointer and its lambda cannot capture, so the effects report
// here which code completed: 1 or 2, or 0 for none.
int gCompleted = 0;
}

TEST_F(input_MatchKeys, TheMatcherComparesTheTailOfTheLast32Characters) {
  const TypedCode table[] = {Scrambled("ZAP", 0x5C, [] { gCompleted = 1; }),
                             Scrambled("BLUEMOON", 0xA1, [] { gCompleted = 2; })};
  std::uint8_t typed[kTypedKeyCount] = {};
  // Returns the result of the last character only, so a code must end the text for its match to be
  // seen.
  auto type = [&](const std::string& text) {
    int result = 0;
    // The 2 is the number of records in the table and must change with it.
    for (char c : text) result = MatchTypedCode(typed, static_cast<unsigned char>(c), table, 2);
    return result;
  };
  // In the last case 29 + 8 = 37 characters are typed, so the five oldest have already left the
  // buffer of 32 when the code completes.
  struct Case {
    const char* name;
    std::string text;
    int result, completed;
  } const cases[] = {
      {"after junk", "QWERTYZAP", 1, 1},
      {"the second code", "XXBLUEMOON", 1, 2},
      {"Enter in between", "BLUE\rMOON", 0, 0},
      {"a wrong letter", "ZAQ", 0, 0},
      {"31 characters before it", std::string(29, 'K') + "BLUEMOON", 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::fill(std::begin(typed), std::end(typed), 0);
    gCompleted = 0;
    EXPECT_EQ(type(c.text), c.result);
    EXPECT_EQ(gCompleted, c.completed);
    if (c.result) {
      // A completed code empties the whole buffer, so it must be typed in full again to run a
      // second time.
      EXPECT_EQ(std::count(std::begin(typed), std::end(typed), 0), kTypedKeyCount) << "cleared";
    }
  }

  // The buffer keeps the last 32: a 33rd character drops the oldest.
  std::fill(std::begin(typed), std::end(typed), 0);
  // 1 + 30 + 1 = 32 characters fill the buffer exactly, which puts the oldest at index 0 and the
  // newest at 31. One more shifts everything down by one.
  type("A" + std::string(30, 'K') + "B");
  EXPECT_EQ(typed[0], 'A');
  type("C");
  EXPECT_EQ(typed[0], 'K');
  EXPECT_EQ(typed[30], 'B');
  EXPECT_EQ(typed[31], 'C');

  // A network game: nothing is stored, nothing completes.
  std::fill(std::begin(typed), std::end(typed), 0);
  gCompleted = 0;
  NetworkGameOn = 1;
  EXPECT_EQ(type("ZAP"), 0);
  EXPECT_EQ(gCompleted, 0);
  EXPECT_EQ(std::count(std::begin(typed), std::end(typed), 0), kTypedKeyCount);
}

TEST_F(input_MatchKeys, ACodeTypedInAMatchIsConsumedAndRunsItsEffect) {
  // Entries 3 and 4: the klaxon, and the controlled dromer's boost; each code's last key is taken.
  RecordingModel* dromer = static_cast<RecordingModel*>(scene->GetModel(0));
  CRatings ratings;
  dromer->pRatings = &ratings;
  // The table counts from 0, so entry 3 is index 2 and entry 4 is index 3.
  const std::string klaxon = Unscrambled(TypedCodeTable[2]), boost = Unscrambled(TypedCodeTable[3]);
  // All but the last character, so that the result of the completing key can be checked by itself.
  Type(klaxon.substr(0, klaxon.size() - 1));
  EXPECT_EQ(HandleGameKey(klaxon.back()), 1);
  EXPECT_EQ(log, V{"sound 190"});
  Type(boost);
  for (int r : {id_RAT_WeightClass, id_RAT_Checking, id_RAT_Immunity, id_RAT_Damage})
    EXPECT_EQ(ratings.Get(r), 100.0f) << r;
  EXPECT_EQ(ratings.Get(id_RAT_Speed), 7.0f);
  // The ratings are local to this test while the model stays registered in the scene, so the
  // pointer must not outlive them.
  dromer->pRatings = nullptr;
  // Entry 5: every end flag of the periods.
  Type(Unscrambled(TypedCodeTable[4]));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(scene->GetEndFlag(i), 1) << i;
  // Entry 1: message 84 to every model but object 0; entry 2: the hidden teams.
  TakePosts();
  Type(Unscrambled(TypedCodeTable[0]));
  // The models SetUp added, in order of id, without object 0.
  EXPECT_EQ(TakePosts(), (V{"84>1=0", "84>4=0", "84>5=0", "84>9=0"}));
  ASSERT_TRUE(scene->pGauntlet);
  // Cleared first, so that the 1 below can only come from the code.
  scene->pGauntlet->bHiddenTeams = 0;
  log.clear();
  Type(Unscrambled(TypedCodeTable[1]));
  EXPECT_EQ(scene->pGauntlet->bHiddenTeams, 1);
  EXPECT_EQ(log, V{"text Hidden teams enabled"});
  // Entry 6: the greeting.
  log.clear();
  Type(Unscrambled(TypedCodeTable[5]));
  EXPECT_EQ(log, (V{"sound 69", "text Tavrel, it's good to see you"}));
  // Every code is distinct and none ends with an earlier one, so that each can be reached.
  for (int a = 0; a < kTypedCodeCount; ++a)
    for (int b = 0; b < kTypedCodeCount; ++b) {
      const std::string earlier = Unscrambled(TypedCodeTable[a]), later = Unscrambled(TypedCodeTable[b]);
      // The length test keeps the subtraction below from wrapping around. With equal lengths the
      // tail is the whole code, so duplicates are caught too.
      if (a < b && later.size() >= earlier.size()) {
        EXPECT_NE(later.substr(later.size() - earlier.size()), earlier) << a << " " << b;
      }
    }
}

TEST_F(input_MatchKeys, TheBodyPartCodesScaleByTheirOwnFactorsEachTime) {
  // Dromer 0 with 16 components (0 the body); component 6 is hidden; dromer 2 has only 5.
  CModComp parts[16], few[5];
  auto* dromer = static_cast<RecordingModel*>(scene->GetModel(0));
  // The components are arrays on this test's stack, lent to the models and detached again at the
  // end, because the models outlive them.
  dromer->pComponents = parts;
  dromer->nComponents = 16;
  RecordingModel* second = AddModel(2);
  second->pComponents = few;
  // Valid indexes are 0 to 4, so the code must skip the higher components it lists, such as 15,
  // for this dromer.
  second->nComponents = 5;
  parts[6].nFlags = CModComp::kHidden;
  for (CModComp& c : parts) c.tLocal.SetTranslation(2.0f, 1.0f, 1.0f);
  const std::string wide = Unscrambled(TypedCodeTable[8]);  // limbs by (1.5, 0.6, 1.5), the rest 3.5

  Type(wide);
  Type(wide);
  auto near = [](const Vec3& v, float x, float y, float z) {
    // A tolerance is needed because factors such as 0.6 have no exact float value.
    return std::abs(v.x - x) < 1e-5f && std::abs(v.y - y) < 1e-5f && std::abs(v.z - z) < 1e-5f;
  };
  // Scales start at 1 and multiply: 1.5 × 1.5 = 2.25 and 0.6 × 0.6 = 0.36. The components with
  // factor 3.5 reach 12.25.
  EXPECT_TRUE(near(parts[1].tWorld.vScale, 2.25f, 0.36f, 2.25f)) << "the first step's factors both times";
  EXPECT_TRUE(near(parts[4].tWorld.vScale, 12.25f, 12.25f, 12.25f));
  EXPECT_TRUE(near(parts[15].tWorld.vScale, 12.25f, 12.25f, 12.25f));
  // The local offset is scaled by the same factors, so (2, 1, 1) becomes (4.5, 0.36, 2.25) after
  // two steps.
  EXPECT_TRUE(near(parts[1].tLocal.vTranslation, 4.5f, 0.36f, 2.25f));
  EXPECT_EQ(parts[1].bApplyScale, 1);
  EXPECT_TRUE(near(parts[0].tWorld.vScale, 1, 1, 1)) << "the body is not listed";
  EXPECT_TRUE(near(parts[6].tWorld.vScale, 1, 1, 1)) << "hidden";
  EXPECT_EQ(parts[6].bApplyScale, 0);
  // The last component of the short dromer is scaled as well, so the code reaches dromers other
  // than the controlled one.
  EXPECT_TRUE(near(few[4].tWorld.vScale, 12.25f, 12.25f, 12.25f));

  Type(Unscrambled(TypedCodeTable[6]));  // the reset: components 1 to 14
  EXPECT_TRUE(near(parts[1].tWorld.vScale, 1, 1, 1));
  EXPECT_EQ(parts[1].bApplyScale, 0);
  EXPECT_TRUE(near(parts[15].tWorld.vScale, 12.25f, 12.25f, 12.25f)) << "15 is not reset";
  dromer->pComponents = nullptr;
  second->pComponents = nullptr;
}

}  // namespace
