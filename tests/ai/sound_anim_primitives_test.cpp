// The sound and animation primitives on the fake scene, against a recording sound system, the
// shipped assembly library and a controller that records what it is told.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ai/Behavior.h"
#include "ai/Plan.h"
#include "ai/PlanPrimitives.h"
#include "ai/SoundAnimPrimitives.h"
#include "core/GameApp.h"
#include "platform/platform.h"
#include "sound/SoundSystem.h"
#include "support/fake_scene.h"
#include "world/AnimController.h"
#include "world/AnimLibrary.h"

namespace {

// A sound list of `count` sounds; sound 16 loops. Records what is played and the level words.
class RecordingSound : public CSoundSystem {
 public:
  // Plays asked for while nSoundOff is set leave no trace here, so a test that must see such a
  // call needs its own override.
  void PlaySound(int index) override {
    if (!nSoundOff) played.push_back(index);
  }
  void PlayGroup(int group) override {
    if (!nSoundOff) groups.push_back(group);
  }
  // Only the presence of the key counts, so a test marks a sound as playing by inserting its index
  // and stops it by clearing the map.
  bool IsPlaying(int index) const override { return playing.count(index) > 0; }
  int GetSoundCount() const override { return count; }
  // Sound 16 answers 666 and the other sounds in the list answer 3. A number outside the list
  // gives -1, so a query about a nonexistent sound can be told from one about a real sound.
  int GetSoundGroup(int index) const override { return index == 16 ? 666 : index >= 0 && index < count ? 3 : -1; }
  // A write outside the list is refused and counted. The caller is expected to check the number
  // first, and badWrites staying at 0 proves that it did.
  bool SetSoundLevels(int index, std::int32_t first, std::int32_t second) override {
    if (index < 0 || index >= count) {
      ++badWrites;
      return false;
    }
    levels[index] = {first, second};
    return true;
  }
  int count = 20;
  std::vector<int> played, groups;
  std::map<int, int> playing;
  std::map<int, std::pair<int, int>> levels;
  int badWrites = 0;
};

// Records the rate and state it is given; its end message is the real controller's.
class RecordingController : public CAnimController {
 public:
  bool SetState(std::int32_t state) override {
    states.push_back(state);
    return true;
  }
  // The factor is stored in fSpeedFactor as well as recorded, because a later scaling call works
  // from the current factor: 1.5 scaled by 50 percent must come out as 0.75.
  void SetRate(float factor) override { rates.push_back(fSpeedFactor = factor); }
  std::vector<int> states;
  std::vector<float> rates;
};

// A dromer that records what it is asked to animate.
struct AnimCall {
  // Two kinds of call share this record. AnimSet fills a with the assembly, b with the mode and
  // blend with the blend, leaving c and d at 0; AnimSetTrigger fills a to d in argument order and
  // leaves blend at 0.
  int a, b, c, d;
  float blend;
  bool operator==(const AnimCall&) const = default;
};
class AnimDromer : public Spy<CDromer> {
 public:
  using Spy<CDromer>::Spy;
  int AnimSet(int assembly, float blend, int mode) override {
    anims.push_back({assembly, mode, 0, 0, blend});
    return 1;
  }
  int AnimSetTrigger(int trigger, int target, int kind, int value) override {
    parts.push_back({trigger, target, kind, value, 0.0f});
    return 1;
  }
  std::vector<AnimCall> anims, parts;
};

class SoundAnimPrimitivesTest : public FakeSceneTest {
 protected:
  // Reported bad words and message boxes outlive a single test, so both are cleared here.
  // Otherwise a word already reported by an earlier test would raise no box, and the box counts
  // would depend on test order.
  void SetUp() override {
    FakeSceneTest::SetUp();
    ForgetBadPlanWords();
    platform::ClearMessageBoxes();
    savedSound_ = pSoundSystem;
    pSoundSystem = &sound;
  }
  void TearDown() override {
    // The behaviours are members of this fixture and not heap objects, so the plans let go of them
    // before the base class tears the scene down.
    for (CPlanInstance* plan : withBehaviors_) plan->pFirstBehavior = plan->pCurrentBehavior = nullptr;
    pSoundSystem = savedSound_;
    // Only tests that called LoadLibrary have a library to undo. The global pointer goes back to
    // its old value before the loaded library is released and deleted, so it never points at freed
    // memory.
    if (library_) {
      pAnimLibrary = savedLibrary_;
      library_->Release();
      delete library_;
    }
    platform::ClearMessageBoxes();
    FakeSceneTest::TearDown();
  }
  // Call this at most once in a test: a second call would save the first loaded library as the one
  // to restore and lose track of it for deletion. The data folders are set before the assemblies
  // are loaded.
  void LoadLibrary() {
    savedLibrary_ = pAnimLibrary;
    GameApp.DataRoot = ZENTRIK_DATA_DIR "/";
    GameApp.AnimFolder.Format("%sAnimData", static_cast<const char*>(GameApp.DataRoot));
    library_ = new CAnimLibrary;
    pAnimLibrary = library_;
    library_->LoadAssemblies("animdata\\AnimAssm.txt");
  }
  static int Assembly(const char* name) { return pAnimLibrary->FindAssemblyIndex(name); }
  // Dromer id becomes one that records its animation calls, and the context's owner.
  AnimDromer* Animated(int id, float damage = 100.0f) {
    // The old model leaves the scene before it is deleted, and the new one takes the same id.
    // Pointers to the old model are dead afterwards, so call this before PlanWithBehaviors, which
    // stores the model registered at that moment. The default damage of 100 is well above the
    // limping limit.
    scene.Deactivate(id);
    CModel* old = scene.GetModel(id);
    scene.RemoveModel(id);
    delete old;
    auto* dromer = new AnimDromer(id, &posts);
    scene.RegisterModel(id, dromer);
    scene.Activate(id);
    dromer->GetRatings()->Set(id_RAT_Damage, damage);
    context.pOwner = dromer;
    return dromer;
  }
  // The owner runs a plan of three behaviours, the first current.
  CPlanInstance& PlanWithBehaviors(int owner) {
    // The position in the chain equals the array index, so a behaviour target of 2 means
    // behaviors_[2] and a target of 3 or more finds nothing. The plan is remembered so that
    // TearDown can unlink it.
    CPlanInstance& plan = GivePlan(owner);
    for (int i = 2; i >= 0; --i) {
      behaviors_[i].pOwner = M(owner);
      behaviors_[i].pNext = i < 2 ? &behaviors_[i + 1] : nullptr;
    }
    plan.pFirstBehavior = plan.pCurrentBehavior = &behaviors_[0];
    withBehaviors_.push_back(&plan);
    return plan;
  }
  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const auto& box : platform::MessageBoxes()) texts.push_back(box.text);
    return texts;
  }

  RecordingSound sound;
  Behavior behaviors_[3];

 private:
  CSoundSystem* savedSound_ = nullptr;
  CAnimLibrary* savedLibrary_ = nullptr;
  CAnimLibrary* library_ = nullptr;
  std::vector<CPlanInstance*> withBehaviors_;
};

// The level drops by 30 for each unit between the owner and the controlled model: 100.5 gives
// -3015 and 266 gives -7980. At 267 it would be -8010, past -8000, so the sound is neither played
// nor given a level.
TEST_F(SoundAnimPrimitivesTest, PlaySoundAtFallsWithDistanceAndStopsAt8000) {
  struct Case {
    float distance;
    bool played;
    int level;
  };
  const Case cases[] = {{0.0f, true, 0}, {100.5f, true, -3015}, {266.0f, true, -7980}, {267.0f, false, 0}};
  scene.nControlledId = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    sound.played.clear();
    sound.levels.clear();
    At(1) = {10.0f, 5.0f, 0.0f};
    // Dromer 0 is the owner and dromer 1 the listener. The listener stands away from the origin,
    // so a distance measured from the origin would fail the test.
    At(0) = At(1) + Vec3{0.0f, c.distance, 0.0f};
    PlaySoundAt(&context, Words({55, 3}).get(), nullptr, 0);
    EXPECT_EQ(sound.played, c.played ? std::vector<int>{3} : std::vector<int>{});
    if (c.played) {
      EXPECT_EQ(sound.levels[3], std::make_pair(0, c.level));
    } else {
      EXPECT_TRUE(sound.levels.empty());
    }
  }
}

TEST_F(SoundAnimPrimitivesTest, SoundNumbersAreCheckedBeforeTheLevelWordsAreWritten) {
  struct Case {
    std::uint32_t word;
    int value;
    std::vector<int> played;
  };
  // With 20 sounds, 19 is the last valid number and 20 the first bad one. A word of kMessageData
  // takes the number from the event value instead, and that number goes through the same range
  // check.
  const Case cases[] = {
      {5, 0, {5}}, {planword::kMessageData, 7, {7}}, {19, 0, {19}}, {20, 0, {}}, {0xFFFFFFFFu, 0, {}},
      {planword::kMessageData, -4, {}}, {planword::kMessageData, 1 << 30, {}},
  };
  // Both primitives meet the same four bad numbers, which makes eight failed calls but only four
  // boxes, since a number reported by the first primitive is not reported again by the second.
  for (void (*primitive)(Interactor*, const Instruction*, std::int16_t*, int) : {PlaySoundNumber, PlaySoundAt}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.word);
      sound.played.clear();
      // The levels start at -1, so finding 0 and 0 afterwards shows that the primitive wrote them
      // and that they were not merely left over.
      sound.levels = {{c.played.empty() ? 0 : c.played[0], {-1, -1}}};
      primitive(&context, Words({7, c.word}).get(), nullptr, c.value);
      EXPECT_EQ(sound.played, c.played);
      if (!c.played.empty()) {
        EXPECT_EQ(sound.levels[c.played[0]], std::make_pair(0, 0));
      }
    }
  }
  EXPECT_EQ(sound.badWrites, 0);
  // Each bad number is a plan error, shown once: 20, -1, -4 and 2^30.
  EXPECT_EQ(Boxes().size(), 4u);
}

TEST_F(SoundAnimPrimitivesTest, GroupsAndTheSoundOffFlag) {
  PlaySoundGroup(&context, Words({12, planword::kMessageData}).get(), nullptr, 4);
  PlaySoundGroupIfOn(&context, Words({13, 6}).get(), nullptr, 0);
  PlaySoundIfOn(&context, Words({51, 2}).get(), nullptr, 0);
  EXPECT_EQ(sound.groups, (std::vector<int>{4, 6}));
  EXPECT_EQ(sound.played, (std::vector<int>{2}));
  // RecordingSound drops plays while the sound is off, which would hide whether the primitive made
  // the call at all. This variant records regardless, so an empty list means the primitive itself
  // stopped.
  struct Counting : RecordingSound {
    void PlayGroup(int group) override { groups.push_back(group); }  // even while off
    void PlaySound(int index) override { played.push_back(index); }
  } counting;
  counting.nSoundOff = 1;
  pSoundSystem = &counting;
  PlaySoundGroupIfOn(&context, Words({13, 6}).get(), nullptr, 0);
  PlaySoundIfOn(&context, Words({51, 2}).get(), nullptr, 0);
  EXPECT_TRUE(counting.groups.empty()) << "skipped before the sound system is asked";
  EXPECT_TRUE(counting.played.empty());
  PlaySoundGroup(&context, Words({12, 6}).get(), nullptr, 0);
  EXPECT_EQ(counting.groups, (std::vector<int>{6})) << "the plain form leaves the flag to the sound system";
  // The local sound system dies at the end of the test body, before TearDown runs, so the global
  // must stop pointing at it here.
  pSoundSystem = &sound;
}

TEST_F(SoundAnimPrimitivesTest, SoundStateQueryWatchesSound15AndTellsLoopingSounds) {
  struct Case {
    bool fifteenPlays;
    int value;
    std::int16_t choice;
  };
  // While sound 15 is silent the choice is 2 whatever the value. While it plays, a looping sound
  // such as 16 gives 0 and the rest give 1, including numbers outside the list such as 999 and -1.
  const Case cases[] = {{false, 16, 2}, {false, 3, 2}, {true, 3, 1}, {true, 16, 0}, {true, 999, 1}, {true, -1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    sound.playing.clear();
    if (c.fifteenPlays) sound.playing[15] = 1;
    // No case expects -7, so a query that failed to write its choice would show.
    std::int16_t choice = -7;
    SoundStateQuery(&context, Words({202}).get(), &choice, c.value);
    EXPECT_EQ(choice, c.choice);
  }
}

TEST_F(SoundAnimPrimitivesTest, HurtFieldDromersLimpAndTheThreeArgumentFormWritesTheRecord) {
  LoadLibrary();
  ASSERT_GE(Assembly("AA_LimpSpeed"), 0);
  struct Case {
    int id;
    float damage;
    const char* asked;
    const char* played;
    bool threeArgs;
  };
  // Damage must be below 30 to limp: 29.9 does and 30.0 does not. Dromer 4 does not limp even at
  // 29.9. Only certain assemblies have a limping substitute: AA_Skatefast turns into AA_LimpSpeed,
  // while AA_Skate_Fast and AA_Idle play as asked even at 10.
  const Case cases[] = {
      {3, 29.9f, "AA_Skate_Std", "AA_LimpSkate", false}, {4, 29.9f, "AA_Skate_Std", "AA_Skate_Std", false},
      {3, 30.0f, "AA_Skate_Std", "AA_Skate_Std", false}, {0, 10.0f, "AA_Skatefast", "AA_LimpSpeed", true},
      {2, 10.0f, "AA_Skate_Fast", "AA_Skate_Fast", true}, {1, 10.0f, "AA_Idle", "AA_Idle", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + c.asked);
    AnimDromer* dromer = Animated(c.id, c.damage);
    PlanWithBehaviors(c.id);
    // The short form must leave this 77 alone, while the form with blend and mode overwrites it.
    behaviors_[0].nAnimation = 77;
    const int asked = Assembly(c.asked);
    ASSERT_GE(asked, 0);
    const auto in = c.threeArgs ? Words({30, static_cast<std::uint32_t>(asked), RealBits(0.25f), 1})
                                : Words({30, planword::kMessageData});
    PlayAnimation(&context, in.get(), nullptr, asked);
    const int played = Assembly(c.played);
    ASSERT_EQ(dromer->anims.size(), 1u);
    // Without the extra arguments the dromer is given -1 for both mode and blend. With them, blend
    // 0.25 and mode 1 pass through unchanged.
    EXPECT_EQ(dromer->anims[0], c.threeArgs ? (AnimCall{played, 1, 0, 0, 0.25f}) : (AnimCall{played, -1, 0, 0, -1.0f}));
    // The record holds the assembly that was really played, so for a hurt dromer it is the limping
    // one and not the one the plan asked for.
    EXPECT_EQ(behaviors_[0].nAnimation, c.threeArgs ? played : 77);
    if (c.threeArgs) {
      EXPECT_EQ(behaviors_[0].fPlayValue, 0.25f);
      EXPECT_EQ(behaviors_[0].nPlayMode, 1);
    }
  }
}

TEST_F(SoundAnimPrimitivesTest, PlayAnimationRecordsIntoTheBehaviourTheFiringSwitchesTo) {
  LoadLibrary();
  AnimDromer* dromer = Animated(0);
  PlanWithBehaviors(0);
  // With a switch to behaviour 2 pending, the record belongs to that behaviour; the current one
  // keeps its -1.
  context.nBehaviorTarget = 2;
  PlayAnimation(&context, Words({30, 5, RealBits(0.5f), 0}).get(), nullptr, 0);
  EXPECT_EQ(behaviors_[2].nAnimation, 5);
  EXPECT_EQ(behaviors_[0].nAnimation, -1);
  // An assembly outside the set plays nothing and is reported once.
  dromer->anims.clear();
  // Valid assemblies run from 0 to the count less one, so the count itself is the smallest number
  // that is out of range.
  const auto past = static_cast<std::uint32_t>(pAnimLibrary->GetAssemblyCount());
  PlayAnimation(&context, Words({30, past}).get(), nullptr, 0);
  PlayAnimation(&context, Words({30, past}).get(), nullptr, 0);
  EXPECT_TRUE(dromer->anims.empty());
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(SoundAnimPrimitivesTest, RestartPlaysTheTargetBehavioursBaseAnimationLimping) {
  LoadLibrary();
  struct Case {
    int id;
    float damage;
    std::uint32_t target;
    int restarted;  // the behaviour whose base animation plays
    const char* played;
  };
  // Without a behaviour change the current behaviour's base animation restarts; with target 2 it
  // is that of behaviour 2. The limping rule applies here too: dromer 3 at damage 20 turns
  // AA_Skate_Std into AA_LimpSkate, while dromer 4 keeps it.
  const Case cases[] = {
      {3, 20.0f, planword::kNoBehaviorChange, 0, "AA_LimpSkate"},
      {4, 20.0f, planword::kNoBehaviorChange, 0, "AA_Skate_Std"},
      {1, 90.0f, 2, 2, "AA_Idle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    AnimDromer* dromer = Animated(c.id, c.damage);
    PlanWithBehaviors(c.id);
    behaviors_[0].nBaseAnimation = Assembly("AA_Skate_Std");
    behaviors_[2].nBaseAnimation = Assembly("AA_Idle");
    context.nBehaviorTarget = c.target;
    RestartBehaviorAnimation(&context, Words({31}).get(), nullptr, 0);
    ASSERT_EQ(dromer->anims.size(), 1u);
    EXPECT_EQ(dromer->anims[0].a, Assembly(c.played));
    EXPECT_EQ(behaviors_[c.restarted].nAnimation, Assembly(c.played));
  }
  // An event value outside the assembly set plays nothing and names nothing in the plan.
  AnimDromer* dromer = Animated(0);
  PlayAnimation(&context, Words({30, planword::kMessageData}).get(), nullptr, 100000);
  // Either outcome passes: no call at all, or the number handed on unchanged. What is fixed is
  // that no box appears, unlike for a bad number written in the plan itself.
  EXPECT_TRUE(dromer->anims.empty() || dromer->anims[0].a == 100000);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(SoundAnimPrimitivesTest, PartAnimationAtOnceOrDeferredToTheNextBehaviour) {
  AnimDromer* dromer = Animated(0);
  PlanWithBehaviors(0);
  struct Case {
    std::uint32_t target;
    std::vector<std::uint32_t> args;
    std::vector<AnimCall> now;
    int recordIn;  // behaviour that takes the record, -1 none
  };
  // The arguments are the part followed by three values, and a missing last value is taken from
  // the event. With event value 55, the arguments 2, kMessageData, 40 become the call 2, 55, 40,
  // 55.
  const Case cases[] = {
      {planword::kNoBehaviorChange, {2, 7, 40, 9}, {{2, 7, 40, 9, 0.0f}}, -1},
      {planword::kNoBehaviorChange, {2, planword::kMessageData, 40}, {{2, 55, 40, 55, 0.0f}}, -1},
      {2, {3, 7, 40, 9}, {}, 2},
      {1, {4, planword::kMessageData, 41}, {}, 1},
      {9, {4, 7, 41}, {}, -1},  // no such behaviour: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // kNoPartMessage in nPartB marks a behaviour that holds no record, so each case starts with
    // all three empty and a stray write to the wrong behaviour is caught.
    for (Behavior& b : behaviors_) b.nPart = 0, b.nPartA = 0, b.nPartB = kNoPartMessage, b.nPartC = 0;
    dromer->parts.clear();
    context.nBehaviorTarget = c.target;
    std::vector<std::uint32_t> words = {32};
    words.insert(words.end(), c.args.begin(), c.args.end());
    auto in = std::make_unique<Instruction>();
    in->nOpcode = kOpDoAction;
    for (std::uint32_t w : words) in->aArgs.emplace_back().nWord = w;
    // The count includes word 0, the primitive's own number, so three arguments after the 32 make
    // a count of 4.
    in->nArgCount = static_cast<std::int16_t>(words.size());
    SetPartAnimation(&context, in.get(), nullptr, 55);
    EXPECT_EQ(dromer->parts, c.now);
    for (int i = 0; i < 3; ++i) {
      const Behavior& b = behaviors_[i];
      if (i == c.recordIn) {
        EXPECT_EQ(b.nPart, static_cast<int>(c.args[0]));
        // The event value is resolved when the record is made. By the time the behaviour starts,
        // the event that carried the 55 is over.
        EXPECT_EQ(b.nPartA, c.args[1] == planword::kMessageData ? 55 : static_cast<int>(c.args[1]));
        EXPECT_EQ(b.nPartB, static_cast<int>(c.args[2]));
        EXPECT_EQ(b.nPartC, c.args.size() > 3 ? static_cast<int>(c.args[3]) : 55);
      } else {
        EXPECT_EQ(b.nPartB, kNoPartMessage) << i;
      }
    }
  }
  // The deferred record is what the behaviour's start applies.
  dromer->parts.clear();
  context.nBehaviorTarget = 2;
  SetPartAnimation(&context, Words({32, 3, 7, 40, 9}).get(), nullptr, 0);
  EXPECT_TRUE(dromer->parts.empty());
  // Nothing reaches the dromer until the start, which then makes the same call the immediate form
  // would have made.
  behaviors_[2].Start();
  EXPECT_EQ(dromer->parts, (std::vector<AnimCall>{{3, 7, 40, 9, 0.0f}}));
}

TEST_F(SoundAnimPrimitivesTest, ControllerStateSpeedAndEndMessage) {
  AnimDromer* dromer = Animated(2);
  // The dromer's own controller is kept aside and put back at the end, before the recording one is
  // deleted, so the dromer is never left with a freed controller.
  CAnimController* own = dromer->pAnimController;
  auto* controller = new RecordingController;
  dromer->pAnimController = controller;
  SetAnimationState(&context, Words({33, 2}).get(), nullptr, 0);
  EXPECT_EQ(controller->states, (std::vector<int>{2}));
  // Speeds are percentages: 150 sets the factor to 1.5, and scaling by 50 then multiplies that
  // factor, giving 0.75 and not 0.5.
  SetAnimationSpeed(&context, Words({39, 150}).get(), nullptr, 0);
  ScaleAnimationSpeed(&context, Words({40, 50}).get(), nullptr, 0);
  ASSERT_EQ(controller->rates.size(), 2u);
  EXPECT_FLOAT_EQ(controller->rates[0], 1.5f);
  EXPECT_FLOAT_EQ(controller->rates[1], 0.75f);

  struct Case {
    std::vector<std::uint32_t> args;
    int value;
    CAnimController::Message link;
  };
  // A lone argument is the kind, and the target is then the owner, dromer 2. Two arguments are
  // target and kind, three add the value. kMessageData can stand for the target or the value, as
  // with 4 and 11 here.
  const Case cases[] = {
      {{40}, 0, {2, 40, 0}},
      {{5, 41}, 0, {5, 41, 0}},
      {{planword::kMessageData, 42, 8}, 4, {4, 42, 8}},
      {{3, 43, planword::kMessageData}, 11, {3, 43, 11}},
      {{}, 0, {9, 9, 9}},            // no argument: unchanged
      {{1, 2, 3, 4}, 0, {9, 9, 9}},  // too many: unchanged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size());
    // The link is preset to 9, 9, 9, which no valid case produces, so the two cases with a wrong
    // number of arguments can show that nothing was written.
    controller->SetLink(9, 9, 9);
    std::vector<std::uint32_t> words = {36};
    words.insert(words.end(), c.args.begin(), c.args.end());
    auto in = std::make_unique<Instruction>();
    for (std::uint32_t w : words) in->aArgs.emplace_back().nWord = w;
    in->nArgCount = static_cast<std::int16_t>(words.size());
    SetAnimationEndMessage(&context, in.get(), nullptr, c.value);
    EXPECT_EQ(controller->Link.nTarget, c.link.nTarget);
    EXPECT_EQ(controller->Link.nKind, c.link.nKind);
    EXPECT_EQ(controller->Link.nValue, c.link.nValue);
  }
  dromer->pAnimController = own;
  delete controller;
}

TEST_F(SoundAnimPrimitivesTest, NothingWithoutAnOwnerOrASoundSystem) {
  Interactor none;
  PlaySoundNumber(&none, Words({7, 3}).get(), nullptr, 0);
  PlaySoundAt(nullptr, Words({55, 3}).get(), nullptr, 0);
  PlayAnimation(nullptr, Words({30, 3}).get(), nullptr, 0);
  EXPECT_TRUE(sound.played.empty());
  // The context is valid again from here on, so the absent sound system alone has to stop these
  // calls. The query must also leave the choice at its initial -1 and not report one of its
  // answers.
  pSoundSystem = nullptr;
  PlaySoundNumber(&context, Words({7, 3}).get(), nullptr, 0);
  PlaySoundGroupIfOn(&context, Words({13, 3}).get(), nullptr, 0);
  std::int16_t choice = -1;
  SoundStateQuery(&context, Words({202}).get(), &choice, 3);
  EXPECT_EQ(choice, -1);
  pSoundSystem = &sound;
}

}  // namespace
