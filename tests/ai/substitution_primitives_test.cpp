// The dromer flag and substitution primitives on the fake scene: the set and read uses told apart by
// the argument count, the pending substitute's range, who may come on and which bench player is chosen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/Coach.h"
#include "ai/PlanPrimitives.h"
#include "ai/PlanWords.h"
#include "ai/PrimitiveShared.h"
#include "ai/SubstitutionPrimitives.h"
#include "platform/platform.h"
#include "support/fake_scene.h"
#include "world/Team.h"

namespace {

// Prefilled into the choice before a call, so a result still at -9 shows that the primitive wrote
// none.
constexpr std::int16_t kUnset = -9;
// An index into ValueResolverTable; a plan word of planword::kResolver plus this number ends up in
// Resolved.
constexpr std::uint32_t kLateBound = 39;  // the value resolver a test installs

using Primitive = void (*)(Interactor*, const Instruction*, std::int16_t*, int);

// What Resolved hands back. It is a global because the table holds a plain function, so a case
// sets it before its call.
std::int16_t gResolved = 0;
std::int16_t Resolved(CModel*, const Instruction*) { return gResolved; }

// A roster definition the swap can rebuild a dromer from.
std::unique_ptr<CObjectDef> PlayerDef(int definition) {
  auto def = std::make_unique<CObjectDef>("null");
  def->nType = 1;
  def->nRatingsKind = 1;
  def->apRatings[0] = new float[kDromerRatingCount];
  def->anRatingsCount[0] = static_cast<std::int16_t>(kDromerRatingCount);
  // The fill comes first: run after the Damage line, it would put that rating at 5 as well.
  for (int i = 0; i < kDromerRatingCount; ++i) def->apRatings[0][i] = 5.0f;
  def->apRatings[0][id_RAT_Damage] = 100.0f;
  def->SetName(("Player_" + std::to_string(definition)).c_str());
  return def;
}

class SubstitutionPrimitivesTest : public FakeSceneTest {
 protected:
  void SetUp() override {
    // The base set-up must come first, since the teams below are hung on its scene.
    FakeSceneTest::SetUp();
    for (int side = 0; side < 2; ++side) {
      auto team = std::make_unique<CTeam>();
      for (int d = 0; d < 5; ++d) team->apDefs[d] = PlayerDef(d);
      for (CRatings& r : team->aRoster) r.Set(id_RAT_Damage, 100.0f);
      (side ? scene.pAwayTeam : scene.pHomeTeam) = std::move(team);
    }
    platform::ClearMessageBoxes();
    ForgetBadPlanWords();
    // The table outlives a test, so the old entry is kept here and put back in TearDown.
    savedResolver_ = ValueResolverTable[kLateBound];
    ValueResolverTable[kLateBound] = Resolved;
  }
  void TearDown() override {
    ValueResolverTable[kLateBound] = savedResolver_;
    FakeSceneTest::TearDown();
  }
  CTeam* Team(int side) { return side ? scene.pAwayTeam.get() : scene.pHomeTeam.get(); }
  // The stored Damage of side's roster players; -1 keeps a player's value.
  void Roster(int side, std::vector<float> damage, int striker = 0, int defender = 1) {
    CTeam* team = Team(side);
    // The damage list is indexed without a check, so it must hold CTeam::kRoster entries, with -1
    // for a player to leave alone.
    for (int r = 0; r < CTeam::kRoster; ++r) {
      if (damage[r] >= 0.0f) team->aRoster[r].Set(id_RAT_Damage, damage[r]);
      // Clears the bench times too, so a test that wants a rested player must write auBenchLeave
      // after calling Roster.
      team->auBenchLeave[r] = 0;
    }
    team->anOnIce[0] = striker;
    team->anOnIce[1] = defender;
  }
  std::int16_t Call(Primitive primitive, std::initializer_list<std::uint32_t> words, int value = 0) {
    // The first word stands for the primitive itself and counts towards the argument count. The
    // acting dromer is whatever context.pOwner points to, dromer 0 unless a test changes it.
    auto in = Words(words);
    std::int16_t choice = kUnset;
    primitive(&context, in.get(), &choice, value);
    return choice;
  }
  // A single word is the asking form of the dual primitives, so nothing is set or swapped; the
  // value carries the roster index asked about.
  std::int16_t Ask(Primitive primitive, int value = 0) { return Call(primitive, {0}, value); }

 private:
  ValueResolver savedResolver_ = nullptr;
};

// Argument counts 1 and 3 read, 2 sets; a set never writes the choice.
TEST_F(SubstitutionPrimitivesTest, TheDualPrimitivesByArgumentCount) {
  struct Flag {
    const char* name;
    Primitive primitive;
    // A pointer to member lets the same steps run on either flag's word.
    std::int16_t CDromer::*word;
  } flags[] = {
      {"animation message", AnimationMessageFlag, &CDromer::nAnimMessageFlag},
      {"immune", ImmuneFlag, &CDromer::nImmune},
  };
  for (const Flag& f : flags) {
    SCOPED_TRACE(f.name);
    CDromer& owner = *D(0);
    owner.*f.word = 0;
    EXPECT_EQ(Call(f.primitive, {0}), 0);
    EXPECT_EQ(Call(f.primitive, {0, 5, 6}), 0) << "three arguments read";
    EXPECT_EQ(Call(f.primitive, {0, 5}), kUnset);
    EXPECT_EQ(owner.*f.word, 5);
    // The stored 5 reads back as 1: a read tells only whether the flag is nonzero.
    EXPECT_EQ(Call(f.primitive, {0}), 1);
    EXPECT_EQ(Call(f.primitive, {0, 1, 2, 3}), 1);
    EXPECT_EQ(owner.*f.word, 5) << "a read changes nothing";
    Call(f.primitive, {0, planword::kMessageData}, 0x10007);
    EXPECT_EQ(owner.*f.word, 7) << "the event value's low 16 bits";
    Call(f.primitive, {0, 0});
    EXPECT_EQ(Call(f.primitive, {0}), 0);
  }

  // The root-motion flag only sets: any other count leaves the flag and the choice word alone.
  D(0)->nRootMotionFlag = 0;
  EXPECT_EQ(Call(SetRootMotionFlag, {134, 3}), kUnset);
  EXPECT_EQ(D(0)->nRootMotionFlag, 3);
  // The three-word form carries zeros, so a wrongly accepted set would show as the flag falling
  // from 3 to 0.
  for (auto words : {std::initializer_list<std::uint32_t>{134}, {134, 0, 0}}) {
    EXPECT_EQ(Call(SetRootMotionFlag, words), kUnset);
    EXPECT_EQ(D(0)->nRootMotionFlag, 3);
  }

  // The pending substitute: set with one argument, read (4 for none) otherwise.
  D(0)->nPendingSubstitute = -1;
  // Roster indices run from 0 to 3, so 4 cannot be mistaken for a player.
  EXPECT_EQ(Call(PendingSubstitute, {117}), 4);
  EXPECT_EQ(Call(PendingSubstitute, {117, 2}), kUnset);
  EXPECT_EQ(D(0)->nPendingSubstitute, 2);
  EXPECT_EQ(Call(PendingSubstitute, {117}), 2);
  EXPECT_EQ(Call(PendingSubstitute, {117, 0, 1}), 2);
  EXPECT_EQ(Call(HasPendingSubstitute, {252}), 1);
  // All bits set is stored as -1, which is how a plan withdraws a request.
  Call(PendingSubstitute, {117, 0xFFFFFFFFu});
  EXPECT_EQ(D(0)->nPendingSubstitute, -1);
  EXPECT_EQ(Call(HasPendingSubstitute, {252}), 0);

  // Substitute: set swaps, any other count asks whether the value's roster player can come on.
  Roster(0, {100, 100, 100, 100});
  EXPECT_EQ(Call(Substitute, {118}, 2), 1);
  EXPECT_EQ(Call(Substitute, {118, 0, 0}, 2), 1);
  EXPECT_EQ(Team(0)->anOnIce[0], 0) << "asking swaps nobody";
  D(0)->nPendingSubstitute = 2;
  // The player swapped in is the pending 2, not the 3 passed as the value: the setting form
  // ignores the value.
  EXPECT_EQ(Call(Substitute, {118, 0}, 3), kUnset);
  EXPECT_EQ(Team(0)->anOnIce[0], 2);

  // None of them acts for an owner that is not a dromer.
  context.pOwner = M(prim::kRok);
  for (Primitive p : {AnimationMessageFlag, ImmuneFlag, PendingSubstitute, HasPendingSubstitute, Substitute,
                      CanPartnerSendIn, ChooseSubstitute})
    EXPECT_EQ(Call(p, {0}), kUnset);
}

TEST_F(SubstitutionPrimitivesTest, ThePendingSubstituteIsRangeChecked) {
  GivePlan(0);
  struct Case {
    const char* name;
    std::uint32_t word;
    int value;
    std::int16_t resolved;
    // Each case starts from 1, which no accepted case stores, so a 1 afterwards means the word was
    // refused and the old request kept.
    int pending;  // afterwards, from 1
    bool reported;
  } cases[] = {
      {"literal 3", 3, 0, 0, 3, false},
      {"literal -1: none", 0xFFFFu, 0, 0, -1, false},
      {"literal 4", 4, 0, 0, 1, true},
      {"the event value 0", planword::kMessageData, 0, 0, 0, false},
      {"the event value -1", planword::kMessageData, -1, 0, -1, false},
      {"the event value 4", planword::kMessageData, 4, 0, 1, true},
      {"the event value 70000", planword::kMessageData, 70000, 0, 1, true},
      {"the event value -2", planword::kMessageData, -2, 0, 1, true},
      {"late-bound 2", planword::kResolver + kLateBound, 0, 2, 2, false},
      {"late-bound 9", planword::kResolver + kLateBound, 0, 9, 1, true},
      {"late-bound -1", planword::kResolver + kLateBound, 0, -1, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ClearMessageBoxes();
    // Several failing cases share the same plan word, and each has to produce its own single
    // message box.
    ForgetBadPlanWords();
    D(0)->nPendingSubstitute = 1;
    gResolved = c.resolved;
    Call(PendingSubstitute, {117, c.word}, c.value);
    EXPECT_EQ(D(0)->nPendingSubstitute, c.pending);
    EXPECT_EQ(platform::MessageBoxes().size(), c.reported ? 1u : 0u);
  }
}

TEST_F(SubstitutionPrimitivesTest, SubstituteSwapsOnlyAPlayerWhoMayComeOn) {
  struct Case {
    const char* name;
    int owner;
    int pending;
    float benchDamage;  // roster players 2 and 3
    // -1 marks an owner without a field slot; then all four slots of both teams must be unchanged.
    int onIce;          // the owner's slot's roster index afterwards
  } cases[] = {
      {"no request", 0, -1, 100.0f, 0},
      {"a request", 0, 3, 100.0f, 3},
      {"the away defender's request", 3, 2, 100.0f, 2},
      {"a player already on the ice", 0, 1, 100.0f, 0},
      {"a bench player still down", 0, 2, 3.0f, 0},
      {"a roster index past the record", 0, 4, 100.0f, 0},
      {"a goalie's request", 4, 2, 100.0f, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Restores the line-up to players 0 and 1 as well, undoing the swap of the case before. Both
    // sides are reset because both are checked below.
    Roster(0, {-1, -1, c.benchDamage, c.benchDamage});
    Roster(1, {-1, -1, c.benchDamage, c.benchDamage});
    for (int id = 0; id < 6; ++id) D(id)->nPendingSubstitute = -1;
    context.pOwner = M(c.owner);
    D(c.owner)->nPendingSubstitute = static_cast<std::int16_t>(c.pending);
    Call(Substitute, {118, 0});
    // Ids alternate sides, so the low bit is the team and the next bit the slot: id 3 is away,
    // slot 1. Goalie 4 also gives slot 0, which is why its case relies on -1 instead.
    const int slot = (c.owner >> 1) & 1;
    if (c.onIce >= 0) {
      EXPECT_EQ(Team(c.owner & 1)->anOnIce[slot], c.onIce);
    }
    for (int side = 0; side < 2; ++side)
      for (int s = 0; s < 2; ++s) {
        // Any slot the request does not concern must still hold its starting player, whose index
        // equals the slot number.
        if (side != (c.owner & 1) || s != slot || c.onIce < 0) {
          EXPECT_EQ(Team(side)->anOnIce[s], s) << "side " << side << " slot " << s;
        }
      }
  }
}

TEST_F(SubstitutionPrimitivesTest, WhoCanComeOn) {
  Roster(0, {100, 100, 100, 2.0f});  // roster 3 is still down (threshold 3)
  struct Case {
    // Expected answers for the owner's own slot and for its partner's. Only player 2 is both on
    // the bench and fit; the values outside 0 to 3 must be turned down, not used as an index.
    int value, own, partner;
  } cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 1}, {3, 0, 0}, {4, 0, 0}, {-1, 0, 0}, {70000, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Ask(Substitute, c.value), c.own);
    EXPECT_EQ(Ask(CanPartnerSendIn, c.value), c.partner);
  }
  // The partner's request is not open to the owner; a goalie asks about its field partner's slot.
  D(2)->nPendingSubstitute = 2;
  EXPECT_EQ(Ask(Substitute, 2), 0);
  context.pOwner = M(4);
  // With the reservation gone, the 0 below can come only from the owner being a goalie.
  D(2)->nPendingSubstitute = -1;
  EXPECT_EQ(Ask(Substitute, 2), 0);
  EXPECT_EQ(Ask(CanPartnerSendIn, 2), 1);
}

TEST_F(SubstitutionPrimitivesTest, ChooseSubstitute) {
  // Larger than the longest bench time in the table, so the unsigned subtraction below cannot
  // wrap.
  constexpr std::uint32_t kNow = 500000;
  struct Case {
    const char* name;
    int owner;
    std::vector<float> damage;
    // The two roster players not named here are the ones on the bench.
    int striker, defender;
    std::uint32_t benchedAgo[4];  // ms; 0 never benched
    int difficulty;
    // The best bench player's roster index, or 4 for nobody.
    int choice;
  } cases[] = {
      {"nobody on the bench can come on", 0, {100, 100, 2, 1}, 0, 1, {}, 0, 4},
      {"only one", 0, {100, 100, 2, 50}, 0, 1, {}, 0, 3},
      {"a goalie", 4, {100, 100, 100, 100}, 0, 1, {}, 0, 4},
      {"0 and 3, player 0 at 25: the substitute", 0, {25, 100, 100, 40}, 2, 1, {}, 0, 3},
      {"0 and 3, player 0 at 25 but rested to 30 (36 against 35)", 0, {25, 100, 100, 35}, 2, 1, {22500, 0, 0, 0}, 0, 0},
      {"0 and 1 at 40 and 45: 48 against 54", 0, {40, 45, 100, 100}, 2, 3, {}, 0, 1},
      {"0 at 40 (48) against 3 at 47", 0, {40, 100, 100, 47}, 2, 1, {}, 0, 0},
      {"0 at 40 (48) against 3 at 49", 0, {40, 100, 100, 49}, 2, 1, {}, 0, 3},
      {"2 and 3 level: the first", 1, {100, 100, 50, 50}, 0, 1, {}, 0, 2},
      {"3 benched 27 s at threshold 3: +6", 1, {100, 100, 50, 45}, 0, 1, {0, 0, 0, 27000}, 0, 3},
      {"3 benched 27 s at threshold 3: +6, short", 1, {100, 100, 51.5f, 45}, 0, 1, {0, 0, 0, 27000}, 0, 2},
      {"3 benched 27 s at threshold 6: +12", 1, {100, 100, 56, 45}, 0, 1, {0, 0, 0, 27000}, 1, 3},
      {"the away defender", 3, {40, 45, 100, 100}, 2, 3, {}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.nDifficulty = c.difficulty;
    scene.Timing.uNow = kNow;
    // Both teams get the same figures, so home and away owners can share one table.
    for (int side = 0; side < 2; ++side) {
      Roster(side, c.damage, c.striker, c.defender);
      // Has to follow Roster, which zeroes these times. A 0 stays 0, the mark for never benched,
      // instead of becoming the current time.
      for (int r = 0; r < CTeam::kRoster; ++r)
        Team(side)->auBenchLeave[r] = c.benchedAgo[r] ? kNow - c.benchedAgo[r] : 0;
    }
    context.pOwner = M(c.owner);
    EXPECT_EQ(Ask(ChooseSubstitute), c.choice);
  }
}

TEST_F(SubstitutionPrimitivesTest, BenchRecovery) {
  Roster(0, {20, 100, 100, 100});
  scene.Timing.uNow = 500000;
  // Player 0 is in the line-up here: the recovery goes by the bench time alone, not by whether he
  // is on the ice.
  EXPECT_DOUBLE_EQ(EffectiveDamage(*Team(0), 0), 20.0) << "never benched";
  Team(0)->auBenchLeave[0] = 500000 - 27000;
  // 27 s on the bench give back twice the threshold: 2 times 3 makes 20 into 26.
  EXPECT_NEAR(EffectiveDamage(*Team(0), 0), 26.0, 1e-9);
  scene.nDifficulty = 2;
  // Difficulty 2 has threshold 9, so the same 27 s give 18. The stored Damage is still 20, as the
  // recovery is worked out on each call and not written back.
  EXPECT_NEAR(EffectiveDamage(*Team(0), 0), 38.0, 1e-9);
}

}  // namespace
