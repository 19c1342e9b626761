// Tests of the behaviour base: the declaration's set-up, activation on the real agenda, start, the
// re-arm countdown, the limping restart and the return to the pools.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/Behavior.h"
#include "ai/InteractorPools.h"
#include "ai/Plan.h"
#include "ai/PlanTables.h"
#include "ai/instance_support.h"
#include "world/AnimLibrary.h"
#include "world/AssemblyFile.h"
#include "world/Ratings.h"

using namespace insttest;

namespace {

// The tests take a Behavior from BehaviorPoolTable, set it up on a model built by the PlanRig
// helpers, and then read back the agenda, the interactor chains, the message queue and the calls
// the model recorded. Set-up comes either from plan text compiled by Declare or from a null
// instruction with the fields filled in by hand. What a fake kind masks or brings along goes into
// KindConfig before the behaviour is acquired. From there a test goes through Activate, Start or
// Tick as it needs, and Reset hands the behaviour back to its pool.
class ai_Behavior : public PlanRig {
 protected:
  // A behaviour of fake kind 0 set up on the model from a declaration compiled from the source,
  // with its instructions kept alive by the plan.
  Behavior* Declare(CModel* model, const std::string& source) {
    // A second call destroys the plan of the first, and its instructions with it, so tests that
    // loop reset the old behaviour before declaring again.
    plan = std::make_unique<CPlanInstance>();
    const std::vector<std::uint32_t> words = Compile(source + "\nEND_PLAN\n");
    std::string error;
    plan->pOwner = model;
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in
    // a function that returns a pointer.
    EXPECT_TRUE(plan->LoadText(words.data(), words.size(), &error)) << error;
    Behavior* b = BehaviorPoolTable[0]->Acquire();
    b->Setup(model, plan->GetInstruction(0));
    return b;
  }
  void TearDown() override {
    // The plan holds a bare pointer to its model, so it goes before the rig's tear-down. Left to
    // the member's destructor, it would outlive that step.
    plan.reset();
    PlanRig::TearDown();
  }
  std::unique_ptr<CPlanInstance> plan;
};

struct ActionCall {
  const Interactor* context;
  std::uint32_t number;
  bool choiceGiven;
  int value;
  int argCount;
};
// The list is static and outlives a single test, so whoever reads it clears it first.
std::vector<ActionCall>& Actions() {
  static std::vector<ActionCall> calls;
  return calls;
}
// The number comes from the instruction's first argument, so one recorder can sit in several table
// slots and its calls still be told apart.
void RecordAction(Interactor* context, const Instruction* in, std::int16_t* choice, int value) {
  Actions().push_back({context, in->aArgs[0].nWord, choice != nullptr, value, in->nArgCount});
}

}  // namespace

// A masked type leaves the agenda in both passes. Without keep-agenda, unowned and transient
// processes leave as well. Ownership then decides how: an owned process is only unlinked, an
// unowned one goes back to its pool. So type 4, unmasked and unowned, is released in the plain
// pass and stays in the other.
TEST_F(ai_Behavior, ActivationSortsTheAgendaByMaskOwnershipTransienceAndKeepAgenda) {
  // Types 1 and 2 are masked; 7 and 15 are transient.
  struct Entry {
    int type;
    bool owned;
    const char* afterPlain;  // "stays", "unlinked" (out, still in use), "released"
    const char* afterKeeping;
  } entries[] = {
      {1, true, "unlinked", "unlinked"},   {2, false, "released", "released"}, {3, true, "stays", "stays"},
      {4, false, "released", "stays"},     {7, false, "released", "stays"},    {15, true, "unlinked", "stays"},
  };
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "keep-agenda" : "plain");
    AnimModel* model = NewModel(keep ? 11 : 10);
    std::vector<FakeProcess*> processes;
    for (const Entry& e : entries) {
      FakeProcess* p = TakeFake(e.type, model);
      p->bOwned = e.owned ? 1 : 0;
      ASSERT_TRUE(p->Attach());
      processes.push_back(p);
    }
    KindConfig(0).mask = {1, 2};
    Behavior* b = BehaviorPoolTable[0]->Acquire();
    b->Setup(model, nullptr);
    b->bKeepAgenda = keep ? 1 : 0;
    b->Activate();
    std::vector<int> expected;
    for (std::size_t i = 0; i < processes.size(); ++i) {
      const std::string want = keep ? entries[i].afterKeeping : entries[i].afterPlain;
      SCOPED_TRACE(entries[i].type);
      EXPECT_EQ(processes[i]->IsInAgenda(), want == "stays");
      EXPECT_EQ(processes[i]->bFree == 1, want == "released");
      // The entries stand in ascending type, which is also the agenda's order, so no sorting is
      // needed: the plain pass expects {3}, the keeping pass {3, 4, 7, 15}.
      if (want == "stays") expected.push_back(entries[i].type);
    }
    EXPECT_EQ(AgendaTypes(*model), expected);
    EXPECT_TRUE(AgendaHolds(*model));
    b->Reset();
  }
}

TEST_F(ai_Behavior, ChildrenJoinByTypeAndReplaceAProcessOfTheirOwnType) {
  AnimModel* model = NewModel(10);
  FakeProcess* lone = TakeFake(11, model);  // free-standing, of a child's type
  lone->Attach();
  FakeProcess* other = TakeFake(9, model);
  other->Attach();
  // Given out of order on purpose: the agenda must place them by type, not in the order of this
  // list.
  KindConfig(0).children = {16, 11, 5};
  Behavior* b = BehaviorPoolTable[0]->Acquire();
  b->Setup(model, nullptr);
  b->bKeepAgenda = 1;  // the free-standing ones would stay
  ASSERT_EQ(b->GetChildCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(b->apChildren[i]->bOwned, 1);
  b->Activate();
  // Type 11 appears once, as the child took the place of the free-standing process; 9 is still
  // there because of keep-agenda.
  EXPECT_EQ(AgendaTypes(*model), (std::vector<int>{5, 9, 11, 16}));
  EXPECT_TRUE(AgendaHolds(*model));
  // The replaced process went back to its pool rather than being lost.
  EXPECT_FALSE(lone->IsInAgenda());
  EXPECT_EQ(lone->bFree, 1);
  EXPECT_TRUE(OnFreeList(lone));
  // Another behaviour of the whole mask takes the children off without releasing them.
  KindConfig(1).wholeMask = true;
  Behavior* still = BehaviorPoolTable[1]->Acquire();
  still->Setup(model, nullptr);
  still->Activate();
  EXPECT_TRUE(AgendaTypes(*model).empty());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(b->apChildren[i]->bFree, 0);
  // This one had no owner, so the same activation that merely unlinked the children released it.
  EXPECT_EQ(other->bFree, 1);
  // And the first one, current again, brings them back.
  b->Activate();
  // Type 9 is gone for good. The children come back because the behaviour held on to them while
  // they were off the agenda.
  EXPECT_EQ(AgendaTypes(*model), (std::vector<int>{5, 11, 16}));
  still->Reset();
  b->Reset();
}

TEST_F(ai_Behavior, MessageInteractorsAreRegisteredByModeGlobalOnesFirst) {
  // Modes 0, 1 and 2 in the plan's global list and in the behaviour's, kinds telling them apart.
  const std::string globals =
      "GLOBAL_INTERACTORS _3_ SET_MESSAGE_INTERACTOR _1_ 100 SET_LOC_MESSAGE_INTERACTOR _1_ 101 "
      "SET_NET_MESSAGE_INTERACTOR _1_ 102\n";
  // The leading number counts the arguments after it: the _0_, the name and three nested
  // instructions make _5_. Adding an instruction means raising it.
  const std::string own =
      "DECLARE_BEHAVIOR _5_ _0_ \"b\" SET_MESSAGE_INTERACTOR _1_ 110 SET_LOC_MESSAGE_INTERACTOR _1_ 111 "
      "SET_NET_MESSAGE_INTERACTOR _1_ 112\n";
  // The last digit of a kind is its mode and the tens digit tells global (10x) from own (11x).
  // Mode 0 is registered under each control mode, mode 1 only for a local model, mode 2 only for a
  // remote one.
  struct Case {
    int controlMode;
    std::vector<int> kinds;  // in registration order
  } cases[] = {
      {CModel::kLocal, {100, 101, 110, 111}},
      {CModel::kInitial, {100, 110}},
      {CModel::kRemote, {100, 102, 110, 112}},
  };
  int id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.controlMode);
    AnimModel* model = NewModel(id++, c.controlMode);
    GivePlans(model, {{"P", Compile(globals + own + "END_PLAN\n")}});
    ASSERT_TRUE(model->SetPlan(0));
    model->GetCurrentPlan()->pCurrentBehavior->Activate();
    std::vector<int> kinds;
    // Registered interactors are read from slot 1 up to, but not including, nNextInteractor, so
    // the slot order gives the registration order.
    for (int slot = 1; slot < model->nNextInteractor; ++slot) kinds.push_back(model->apInteractors[slot]->GetMessageId());
    EXPECT_EQ(kinds, c.kinds);
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ai_Behavior, StartPostsTheStartMessageOnlyToAModelThatAnswersIt) {
  for (bool answers : {false, true}) {
    SCOPED_TRACE(answers);
    scene.nMessages = 0;
    AnimModel* model = NewModel(answers ? 11 : 10);
    // The model that must stay silent still has an interactor, but for message 75, so it is the
    // message number that decides and not an empty chain.
    const std::string source = answers ? "DECLARE_BEHAVIOR _3_ _0_ \"b\" SET_MESSAGE_INTERACTOR _1_ 76"
                                       : "DECLARE_BEHAVIOR _3_ _0_ \"b\" SET_MESSAGE_INTERACTOR _1_ 75";
    Behavior* b = Declare(model, source);
    // Activation puts the declared interactors on the model, so it has to come before Start looks
    // for one that answers.
    b->Activate();
    // Differs from the reset value of 10, so the countdown checked below must have been loaded
    // from this field.
    b->nRearmReload = 7;
    b->Start();
    EXPECT_EQ(b->nRearmCountdown, 7);
    if (answers)
      EXPECT_EQ(Queued(), (std::vector<Delivery>{{11, 76, 0, 11}}));
    else
      EXPECT_TRUE(Queued().empty());
    b->Reset();
  }
}

TEST_F(ai_Behavior, StartPlaysTheAnimationAndThePartAnimationWhenSet) {
  AnimModel* model = NewModel(10);
  Behavior* b = BehaviorPoolTable[0]->Acquire();
  b->Setup(model, nullptr);
  b->Start();  // nothing set: nothing played
  EXPECT_TRUE(model->anims.empty());
  EXPECT_TRUE(model->triggers.empty());
  // The values from here on are nearly all different, so arguments passed in the wrong order would
  // show.
  b->nAnimation = 4;
  b->fPlayValue = 2.5f;  // a fraction reaches the controller whole
  b->nPlayMode = 1;
  b->nPart = 3;
  b->nPartA = 6;
  b->nPartB = 23;
  b->nPartC = 9;
  b->Start();
  EXPECT_EQ(model->anims, (std::vector<AnimCall>{{4, 2.5f, 1}}));
  EXPECT_EQ(model->triggers, (std::vector<TriggerCall>{{3, 6, 23, 9}}));
  b->Reset();
}

TEST_F(ai_Behavior, TickArmsTheInteractorsOnceReloadPlusOneFramesAfterTheStart) {
  AnimModel* model = NewModel(10);
  Behavior* b = Declare(model,
                         "DECLARE_BEHAVIOR _4_ _0_ \"b\" SET_COLLISION_INTERACTOR _2_ 1 2 "
                         "SET_MESSAGE_INTERACTOR _1_ 40");
  b->ArmInteractors(Interactor::kWaiting);
  b->pMsgChain->nArmed = Interactor::kDisabled;  // a disabled one stays so
  b->Start();
  // The reload is 10 after a reset, so ten ticks leave the interactors waiting and the eleventh
  // arms them.
  for (int frame = 1; frame <= 10; ++frame) {
    b->Tick();
    EXPECT_EQ(b->pCollChain->nArmed, Interactor::kWaiting) << frame;
  }
  b->Tick();
  EXPECT_EQ(b->pCollChain->nArmed, Interactor::kArmed);
  EXPECT_EQ(b->pMsgChain->nArmed, Interactor::kDisabled);
  // Once per start: disarmed again, later ticks leave it so.
  b->ArmInteractors(Interactor::kWaiting);
  // A hundred ticks are many times the reload, so a countdown that restarted itself would be
  // caught.
  for (int frame = 0; frame < 100; ++frame) b->Tick();
  EXPECT_EQ(b->pCollChain->nArmed, Interactor::kWaiting);
  b->Reset();
}

TEST_F(ai_Behavior, RestartAnimationLimpsAFieldDromerBelowDamageThirty) {
  CAnimLibrary library;
  for (const char* name : {"AA_Skate_Std", "AA_Skatefast", "AA_LimpSkate", "AA_LimpSpeed", "AA_Jump"}) {
    CAnimAssembly* current = nullptr;
    library.pAssemblyFile->NewAssembly(&current, name, "x");
  }
  CAnimLibrary* saved = pAnimLibrary;
  // The global points at a local object until it is put back at the end. Keep to EXPECT in
  // between: an ASSERT would return early and leave the pointer dangling.
  pAnimLibrary = &library;
  // The limit is exclusive: 29 limps, exactly 30 does not. The two skating animations each have
  // their own limping version, while AA_Jump is played as it is even at 29.
  struct Case {
    int id;
    float damage;
    const char* base;
    const char* played;
  } cases[] = {
      {0, 29.0f, "AA_Skate_Std", "AA_LimpSkate"}, {0, 30.0f, "AA_Skate_Std", "AA_Skate_Std"},
      {3, 29.0f, "AA_Skatefast", "AA_LimpSpeed"}, {2, 29.0f, "AA_Jump", "AA_Jump"},
      {4, 10.0f, "AA_Skate_Std", "AA_Skate_Std"},  // a goalie never limps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + c.base + " " + std::to_string(c.damage));
    auto* model = NewModel(c.id);
    model->pRatings = new CRatings;
    model->pRatings->Set(id_RAT_Damage, c.damage);
    Behavior* b = BehaviorPoolTable[0]->Acquire();
    b->Setup(model, nullptr);
    b->nBaseAnimation = library.FindAssemblyIndex(c.base);
    b->fRestartPlayValue = 3.0f;
    b->nRestartPlayMode = 1;
    b->RestartAnimation();
    const int played = library.FindAssemblyIndex(c.played);
    EXPECT_EQ(model->anims, (std::vector<AnimCall>{{played, 3, 1}}));
    // The animation actually played is recorded, so a limping restart leaves the limping index
    // here and not the base one.
    EXPECT_EQ(b->nAnimation, played);
    b->Reset();
    // Id 0 is used twice, so each case gives up its model before the next one asks for its own.
    Drop(model);
  }
  pAnimLibrary = saved;
}

TEST_F(ai_Behavior, TheDeclarationRunsItsSetUpInstructionsByControlMode) {
  PlanActionTable[5] = RecordAction;
  PlanActionTable[6] = RecordAction;
  PlanActionTable[7] = RecordAction;
  const std::string source =
      "DECLARE_BEHAVIOR _8_ _0_ \"b\" DO_ACTION _1_ _5_ DO_LOCAL_ACTION _1_ _6_ DO_NET_ACTION _1_ _7_ "
      "SET_DEBUG _0_ ADD_AGENDA_ITEM _1_ _17_ ADD_AGENDA_ITEM _1_ _20_";
  // An initial model runs both the local and the net actions here, whereas for message interactors
  // it takes neither the local nor the net ones.
  struct Case {
    int controlMode;
    std::vector<std::uint32_t> actions;
  } cases[] = {{CModel::kLocal, {5, 6}}, {CModel::kInitial, {5, 6, 7}}, {CModel::kRemote, {5, 7}}};
  int id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.controlMode);
    Actions().clear();
    AnimModel* model = NewModel(id++, c.controlMode);
    Behavior* b = Declare(model, source);
    std::vector<std::uint32_t> numbers;
    for (const ActionCall& a : Actions()) {
      numbers.push_back(a.number);
      EXPECT_EQ(a.context, nullptr);  // a declaration has no interactor to give
      EXPECT_FALSE(a.choiceGiven);
      EXPECT_EQ(a.value, 0);
    }
    EXPECT_EQ(numbers, c.actions);
    // Added processes join the agenda at once and stay the agenda's.
    EXPECT_EQ(AgendaTypes(*model), (std::vector<int>{17, 20}));
    EXPECT_EQ(model->GetAgenda()->bOwned, 0);
    EXPECT_EQ(b->GetChildCount(), 0);
    b->Reset();
  }
}

TEST_F(ai_Behavior, TheDeclarationsActionsGoThroughTheDispatchThatRefusesTheEmptyIds) {
  // Recorders are put in the refused slots too, so a missing call means the dispatch held it back
  // and not that the slot was empty. Of these seven only 16 and 139 get through.
  for (int id : {2, 14, 15, 16, 44, 121, 139}) PlanActionTable[id] = RecordAction;
  Actions().clear();
  AnimModel* model = NewModel(10);
  Behavior* b = Declare(model,
                        "DECLARE_BEHAVIOR _10_ _0_ \"b\" DO_ACTION _1_ 2 DO_ACTION _1_ 14 DO_ACTION _1_ 15 "
                        "DO_ACTION _1_ 16 DO_ACTION _1_ 44 DO_ACTION _1_ 121 DO_ACTION _2_ 139 5 DO_ACTION _1_ 140");
  std::vector<std::pair<std::uint32_t, int>> calls;
  for (const ActionCall& a : Actions()) calls.emplace_back(a.number, a.argCount);
  // The argument count counts the action's number.
  EXPECT_EQ(calls, (std::vector<std::pair<std::uint32_t, int>>{{16, 1}, {139, 2}}));
  b->Reset();
}

TEST_F(ai_Behavior, RemoveAgendaItemUnlinksChildrenAndReleasesTheRest) {
  AnimModel* model = NewModel(10);
  KindConfig(0).children = {8};
  Behavior* b = BehaviorPoolTable[0]->Acquire();
  b->Setup(model, nullptr);
  b->Activate();
  FakeProcess* loose = TakeFake(8, model);
  loose->Attach();  // stackable: both stand
  ASSERT_EQ(AgendaTypes(*model), (std::vector<int>{8, 8}));
  // One call by type clears both entries, yet treats them by ownership: the child stays with its
  // behaviour, the loose one returns to its pool.
  b->RemoveAgendaType(8);
  EXPECT_TRUE(AgendaTypes(*model).empty());
  EXPECT_EQ(b->apChildren[0]->bFree, 0);
  EXPECT_EQ(loose->bFree, 1);
  b->Reset();
}

TEST_F(ai_Behavior, AnInstructionOfAnotherKindInTheDeclarationIsRefused) {
  AnimModel* model = NewModel(10);
  for (const char* bad : {"DECIDE_BY_AMONG _1_ _0_", "GLOBAL_INTERACTORS _0_", "Enable _0_"}) {
    SCOPED_TRACE(bad);
    // Declare is not used here because Setup throws, and the behaviour must stay within reach to
    // be reset afterwards.
    plan = std::make_unique<CPlanInstance>();
    const auto words = Compile(std::string("DECLARE_BEHAVIOR _3_ _0_ \"b\" ") + bad + "\nEND_PLAN\n");
    plan->pOwner = model;
    // Loading accepts these instructions; the refusal comes only when Setup runs the declaration.
    ASSERT_TRUE(plan->LoadText(words.data(), words.size()));
    Behavior* b = BehaviorPoolTable[0]->Acquire();
    try {
      b->Setup(model, plan->GetInstruction(0));
      ADD_FAILURE() << "accepted";
    } catch (const CPlanError& e) {
      EXPECT_EQ(e.text, "Invalid Instruction object in Behavior setup.");
    }
    // A behaviour whose set-up broke off still has to go back to its pool.
    b->Reset();
  }
}

TEST_F(ai_Behavior, ResetGivesEverythingBackFromTheChainsEnd) {
  AnimModel* model = NewModel(10);
  KindConfig(0).children = {5, 11};
  const int freeColl = GetFreeCollInteractors(), freeMsg = GetFreeMsgInteractors();
  const int freeBehaviors = BehaviorPoolTable[0]->GetFreeCount();
  Behavior* first = Declare(model, "DECLARE_BEHAVIOR _4_ _0_ \"b\" SET_COLLISION_INTERACTOR _2_ 1 2 SET_MESSAGE_INTERACTOR _1_ 40");
  Behavior* second = BehaviorPoolTable[0]->Acquire();
  second->Setup(model, nullptr);
  // Linked by hand. The second behaviour is never reset directly, so the full free count below
  // proves that the reset followed the chain.
  first->pNext = second;
  first->Activate();
  first->bKeepAgenda = 1;
  first->nAnimation = 3;
  // Saved now, because the reset empties the list of children.
  CProcess* child = first->apChildren[0];
  first->Reset();
  EXPECT_EQ(GetFreeCollInteractors(), freeColl);
  EXPECT_EQ(GetFreeMsgInteractors(), freeMsg);
  EXPECT_EQ(BehaviorPoolTable[0]->GetFreeCount(), freeBehaviors);
  EXPECT_EQ(child->bFree, 1);
  EXPECT_EQ(first->pOwner, nullptr);
  EXPECT_EQ(first->bKeepAgenda, 0);
  EXPECT_EQ(first->nAnimation, -1);
  EXPECT_EQ(first->nPartB, kNoPartMessage);
  EXPECT_EQ(first->nRearmReload, 10);
  EXPECT_EQ(first->GetChildCount(), 0);
  // The first of the chain went back last: it is the next one taken.
  EXPECT_EQ(BehaviorPoolTable[0]->pFreeList, first);
  EXPECT_EQ(first->pNext, second);  // now the free list's link
}
