// Tests of the Plans dialog over the headless dialogs: a scene of three models running plans compiled
// from two fixture sources, the dialog driven by messages.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ai/Behavior.h"
#include "ai/PlanCompiler.h"
#include "ai/PlanFile.h"
#include "ai/instance_support.h"
#include "app/RenderMenu.h"
#include "core/GameApp.h"
#include "platform/test_window.h"
#include "resources/dialogs.h"
#include "support/match_fixture.h"
#include "ui/PlansDialog.h"

using namespace insttest;

namespace {

using V = std::vector<std::string>;

// A global message interactor before the first behaviour, then two behaviours with one each; the
// second answers a message id written as a number.
const char* const kAlpha =
    "GLOBAL_INTERACTORS _1_ SET_MESSAGE_INTERACTOR _1_ id_MSG_Kind001\n"
    "DECLARE_BEHAVIOR _3_ _0_ \"Skate\" SET_MESSAGE_INTERACTOR _1_ id_MSG_LostRok\n"
    "DECLARE_BEHAVIOR _3_ _1_ \"Shoot\" SET_MESSAGE_INTERACTOR _1_ 40\n"
    "END_PLAN\n";
// No global interactors; its second behaviour shares a name with Alpha's first.
const char* const kBeta =
    "DECLARE_BEHAVIOR _3_ _2_ \"Wait\" SET_MESSAGE_INTERACTOR _1_ id_MSG_GotRok\n"
    "DECLARE_BEHAVIOR _3_ _3_ \"Skate\" SET_MESSAGE_INTERACTOR _1_ id_MSG_Kind004\n"
    "END_PLAN\n";

// The rows of a combo box in order, with the index of the selected one. The index is -1 when
// nothing is selected, so Combo{{}, -1} is an empty box. One comparison checks rows and selection
// together.
struct Combo {
  V items;
  int selection;
  bool operator==(const Combo&) const = default;
};
// Lets a failed comparison print the box readably: rows Wait and Skate with the second selected
// come out as {"Wait" "Skate" sel 1}. It sits in the namespace of Combo because gtest finds it
// there by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const Combo& c) {
  os << "{";
  for (const auto& i : c.items) os << '"' << i << "\" ";
  return os << "sel " << c.selection << "}";
}

// Asks the control itself through combo box messages, so the tests compare what the dialog really
// holds and not what it was meant to hold.
Combo Read(HWND dialog, int id) {
  Combo c{{}, static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0))};
  const int count = static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // CB_GETLBTEXT is given no buffer size, so each row of the fixture plans has to fit in 63
    // characters and the terminator.
    char text[64] = {};
    SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    c.items.emplace_back(text);
  }
  return c;
}

// Copies the texts and leaves the boxes in place; the caller clears them when the next check must
// start from none.
V BoxTexts() {
  V texts;
  for (const auto& box : platform::MessageBoxes()) texts.push_back(box.text);
  return texts;
}

// Left (10) runs Alpha and also has Beta, Right (11) has two plans with failing sources before
// Alpha, and Bare (12) has no plans. Tests queue a script of selections and clicks and then open
// the dialog, which plays the script while it is modal. The checks inside Do therefore see the
// dialog open, and those after Run see what it left behind.
class ui_PlansDialog : public PlanRig {
 protected:
  void SetUp() override {
    PlanRig::SetUp();
    // GameApp outlives the test, so its folder is kept here and put back in TearDown.
    savedPlans = GameApp.PlansFolder;
    folder.Write("Plans/Alpha.txt", kAlpha);
    folder.Write("Plans/Beta.txt", kBeta);
    folder.Write("Plans/Broken.txt", "DECLARE_BEHAVIOR _3_ _0_ \"x\" NO_SUCH_WORD\nEND_PLAN\n");
    // A member and not a local, so the characters passed on as pointers below stay valid for the
    // whole test.
    plansFolder = folder.At("Plans");
    GameApp.PlansFolder = plansFolder.c_str();
    // The third folder receives the compiled .pbn files. Here it is also the folder of the
    // sources, so Plans/Beta.txt compiles to Plans/Beta.pbn beside it.
    compiler.SetFolders(ZENTRIK_DATA_DIR "/", plansFolder.c_str(), plansFolder.c_str());

    alpha = Compile(kAlpha);
    beta = Compile(kBeta);
    left = Named(10, "Left");
    GivePlans(left, {{"Alpha", alpha}, {"Beta", beta}});
    // Plans whose sources fail: one does not compile, one is not there.
    right = Named(11, "Right");
    // The first two carry Beta's compiled words under other names. Right can therefore run them,
    // while anything that goes to the source by name meets a failing text or no file.
    GivePlans(right, {{"Broken", beta}, {"Gone", beta}, {"Alpha", alpha}});
    Named(12, "Bare");
    // Both models start in the first behaviour of their first plan: Left in Alpha's Skate, Right
    // in the Wait of the words named Broken. The tests rely on these starting points.
    for (AnimModel* m : {left, right}) {
      m->SetPlan(0);
      m->GetCurrentPlan()->GoToBehavior(0);
    }
    // Drops whatever the setup showed, so the first Shown() of a test holds only boxes of the
    // dialog.
    platform::ClearMessageBoxes();
  }
  void TearDown() override {
    // The script queue is global. A script that its dialog did not use up would otherwise be
    // played by the dialog of a later test.
    platform::ClearDialogScripts();
    GameApp.PlansFolder = savedPlans;
    PlanRig::TearDown();
  }

  // The name gets one byte more than its length for the terminator that strcpy writes: "Left"
  // takes five bytes.
  AnimModel* Named(int id, const char* name) {
    AnimModel* model = NewModel(id);
    model->pName = new char[std::strlen(name) + 1];
    std::strcpy(model->pName, name);
    return model;
  }

  // The script must be queued before the dialog opens, because DialogBoxParamA returns only when
  // the dialog has ended. The fixture's compiler travels as the init parameter, so a test can look
  // at it afterwards. The result is the dialog's own end code.
  INT_PTR Run(platform::DialogScript script, int templateId = kPlansDialog) {
    platform::QueueDialogScript(std::move(script));
    return DialogBoxParamA(platform::ProgramInstance(), MAKEINTRESOURCEA(templateId), nullptr, PlansDialogProc,
                           reinterpret_cast<LPARAM>(&compiler));
  }
  // The boxes shown since the last call.
  static V Shown() {
    // The texts are copied before the boxes are cleared, so each box is reported by one call only
    // and an empty result means nothing new was shown.
    V texts = Boxes();
    platform::ClearMessageBoxes();
    return texts;
  }
  // Gives "" without a plan or a current behaviour, so a check fails with a readable text and no
  // null is followed. The pointer is the behaviour's own name: compare it at once and do not keep
  // it over a plan load.
  static const char* CurrentBehavior(const CModel* model) {
    const CPlanInstance* plan = model->GetCurrentPlan();
    return plan && plan->pCurrentBehavior ? plan->pCurrentBehavior->pName : "";
  }
  static std::string CurrentPlan(const CModel* model) {
    const CPlanInstance* plan = model->GetCurrentPlan();
    return plan && plan->pName ? plan->pName : "";
  }

  CPlanCompiler compiler;
  std::string plansFolder;
  // The words of the two sources, compiled once in SetUp. They are given to the models, and one
  // test also writes them directly to a plan file.
  std::vector<std::uint32_t> alpha, beta;
  AnimModel* left = nullptr;
  AnimModel* right = nullptr;

 private:
  CRefString savedPlans;
};

// Follows the chain of lists: a model fills the plans, a plan fills the behaviours, and a
// behaviour fills the messages. Each step changes one selection and checks every list below it.
TEST_F(ui_PlansDialog, TheListsFollowTheSelectionsAndTheRunningPlan) {
  V boxes;
  platform::DialogScript script;
  script
      .Do([&](HWND d) {
        EXPECT_EQ(Read(d, kPlansModels), (Combo{{"Left", "Right", "Bare"}, 0}));
        EXPECT_EQ(Read(d, kPlansPlans), (Combo{{"Alpha", "Beta"}, 0}));
        EXPECT_EQ(Read(d, kPlansBehaviors), (Combo{{"Skate", "Shoot"}, 0}));
        // Row 0 (before the first behaviour), then the selected behaviour's row.
        EXPECT_EQ(Read(d, kPlansMessages), (Combo{{"id_MSG_Kind001", "id_MSG_LostRok"}, 0}));
      })
      .Select(kPlansBehaviors, 1)
      .Do([&](HWND d) { EXPECT_EQ(Read(d, kPlansMessages), (Combo{{"id_MSG_Kind001", "40"}, 0})); })
      // Another plan than the running one: its behaviour of the current one's name is selected.
      .Select(kPlansPlans, 1)
      .Do([&](HWND d) {
        // Left is in Alpha's Skate. Beta lists Wait and Skate, so the match by name lands on row 1
        // although Beta is not the running plan.
        EXPECT_EQ(Read(d, kPlansBehaviors), (Combo{{"Wait", "Skate"}, 1}));
        // Beta has no global interactors, so no row comes before the behaviour's own and its
        // message is row 0.
        EXPECT_EQ(Read(d, kPlansMessages), (Combo{{"id_MSG_Kind004"}, 0}));
        // Shoot is current now: Beta has no such behaviour, and nothing is selected (the model's own
        // lookup would have ended the program).
        left->GetCurrentPlan()->GoToBehavior(1);
      })
      .Select(kPlansPlans, 1)
      .Do([&](HWND d) {
        // Choosing the row that is already selected still fills the lists again, which is how the
        // change to Shoot becomes visible here.
        EXPECT_EQ(Read(d, kPlansBehaviors), (Combo{{"Wait", "Skate"}, -1}));
        EXPECT_EQ(Read(d, kPlansMessages), (Combo{{}, -1}));
        // Takes the boxes up to this point, to be checked as empty after the run. A behaviour
        // missing from the plan is no error to report.
        boxes = Shown();
      })
      // The first plan of Right does not compile, but its declarations are read.
      .Select(kPlansModels, 1)
      .Do([&](HWND d) {
        EXPECT_EQ(Read(d, kPlansPlans), (Combo{{"Broken", "Gone", "Alpha"}, 0}));
        // Its current behaviour is Wait, which Broken does not declare.
        EXPECT_EQ(Read(d, kPlansBehaviors), (Combo{{"x"}, -1}));
      })
      .Select(kPlansPlans, 1)
      .Do([&](HWND d) {
        EXPECT_EQ(Read(d, kPlansBehaviors), (Combo{{}, -1}));
        EXPECT_EQ(Read(d, kPlansMessages), (Combo{{}, -1}));
        // No boxes were taken since Right was chosen, so this single text also shows that reading
        // the declarations of Broken put up none.
        EXPECT_EQ(Shown(), V{"Plan file could not be opened.\n"});
      })
      .Select(kPlansModels, 2)
      .Do([&](HWND d) {
        // A model without plans empties all three lists below it and shows no box, as the last
        // check of the test confirms.
        EXPECT_EQ(Read(d, kPlansPlans), (Combo{{}, -1}));
        EXPECT_EQ(Read(d, kPlansBehaviors), (Combo{{}, -1}));
        EXPECT_EQ(Read(d, kPlansMessages), (Combo{{}, -1}));
      })
      .Click(IDCANCEL);
  // Cancel ends the dialog with IDOK as well, so the result does not tell which button closed it.
  EXPECT_EQ(Run(std::move(script)), IDOK);
  EXPECT_EQ(boxes, V{});
  EXPECT_EQ(Shown(), V{});
}

// The order of the clicks matters: Compile writes Beta.pbn, and Load Plan then reads that file. No
// compiled file exists before the first click.
TEST_F(ui_PlansDialog, CompileWritesThePlanAndLoadPlanRunsIt) {
  platform::DialogScript script;
  script.Select(kPlansPlans, 1)
      .Click(kPlansCompile)
      .Do([&](HWND) {
        EXPECT_EQ(Shown(), V{"Compilation successful!"});
        // Compiling changes nothing that runs.
        EXPECT_EQ(CurrentPlan(left), "Alpha");
        EXPECT_STREQ(CurrentBehavior(left), "Skate");
      })
      .Click(kPlansLoadPlan)
      .Do([&](HWND) {
        EXPECT_EQ(Shown(), V{"New plan successfully loaded"});
        EXPECT_EQ(CurrentPlan(left), "Beta");
        // A loaded plan starts at its first behaviour. Beta has a Skate too, but the name that was
        // current before is not carried over.
        EXPECT_STREQ(CurrentBehavior(left), "Wait");
        // The new plan's interactors answer: kind 3 is queued, Alpha's kind 2 is not.
        left->PostMessage2(2, 0);
        left->PostMessage2(3, 0);
        // One delivery is queued, to model 10 with kind 3. Kind 2 leaves no trace because Wait has
        // no interactor for it.
        EXPECT_EQ(Queued(), (std::vector<Delivery>{{10, 3, 0, CModel::kNoObject}}));
      })
      .Click(IDOK);
  EXPECT_EQ(Run(std::move(script)), IDOK);
  // Compile works on the selected plan alone, so Alpha gets no file.
  EXPECT_TRUE(folder.Exists("Plans/Beta.pbn"));
  EXPECT_FALSE(folder.Exists("Plans/Alpha.pbn"));
}

TEST_F(ui_PlansDialog, LoadPlanReplacesTheRunningPlanAfterResettingIt) {
  std::vector<std::uint32_t> words;
  // Writes the compiled words straight to the file, so the load is tested without the dialog's
  // compile step.
  ASSERT_TRUE(WritePlanFile(folder.At("Plans/Alpha.pbn").c_str(), alpha.data(), alpha.size()));
  // Moves Left off the first behaviour. Finding it in Skate after the load then proves a fresh
  // start and not a plan left as it was.
  left->GetCurrentPlan()->GoToBehavior(1);
  platform::DialogScript script;
  script.Click(kPlansLoadPlan)
      .Do([&](HWND d) {
        EXPECT_EQ(Shown(), V{"New plan successfully loaded"});
        EXPECT_EQ(CurrentPlan(left), "Alpha");
        EXPECT_STREQ(CurrentBehavior(left), "Skate");
        // The lists read the fresh behaviours' names.
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(kPlansPlans, CBN_SELCHANGE), 0);
        EXPECT_EQ(Read(d, kPlansBehaviors), (Combo{{"Skate", "Shoot"}, 0}));
        left->PostMessage2(1, 0);
        left->PostMessage2(2, 0);
        left->PostMessage2(40, 0);
        // Kind 1 is answered by the global interactor and kind 2 by Skate. Kind 40 belongs to
        // Shoot, which is not current, so it is not queued.
        EXPECT_EQ(Queued(), (std::vector<Delivery>{{10, 1, 0, CModel::kNoObject}, {10, 2, 0, CModel::kNoObject}}));
      })
      .Click(IDOK);
  EXPECT_EQ(Run(std::move(script)), IDOK);
}

TEST_F(ui_PlansDialog, LoadPlanOfAFileThatIsMissingOrDoesNotDecodeChangesNothing) {
  // A well-formed file whose words name no instruction.
  const std::vector<std::uint32_t> bad{planword::kNode, 0x7777, 0xFFFF0000u};
  // The file opens and reads as a plan file, so this load gets past the first failure, a missing
  // file, and stops at the second, words that cannot be set up.
  ASSERT_TRUE(WritePlanFile(folder.At("Plans/Beta.pbn").c_str(), bad.data(), bad.size()));
  // Kept to compare the pointer afterwards: the same object must still be running, not an equal
  // one built anew.
  CPlanInstance* running = left->GetCurrentPlan();
  platform::DialogScript script;
  script.Click(kPlansLoadPlan)  // Alpha: no file
      .Do([&](HWND) { EXPECT_EQ(Shown(), V{"Binary Plan Alpha could not be opened!"}); })
      .Select(kPlansPlans, 1)
      .Click(kPlansLoadPlan)
      .Do([&](HWND) { EXPECT_EQ(Shown(), V{"Cannot set and init this plan"}); })
      .Click(IDOK);
  EXPECT_EQ(Run(std::move(script)), IDOK);
  EXPECT_EQ(left->GetCurrentPlan(), running);
  EXPECT_STREQ(CurrentBehavior(left), "Skate");
  // Entry 1 is Beta, the target of the failed load. It must still have its earlier instructions,
  // so that Left can run it later.
  EXPECT_TRUE(left->pPlans[1].HasInstructions());
}

// Left brings Alpha and Beta, Right brings Broken, Gone and Alpha. Alpha is shared and counts
// once, which makes four plans, of which two fail.
TEST_F(ui_PlansDialog, CompileAllGoesOnAfterAFailingPlanAndReportsIt) {
  platform::DialogScript script;
  script.Click(kPlansCompileAll)
      .Do([&](HWND d) {
        const V shown = Shown();
        // Stops here on another count, because the lines below index three texts.
        ASSERT_EQ(shown.size(), 3u) << ::testing::PrintToString(shown);
        // rfind with position 0 can match only at the start, so this tests the prefix and leaves
        // the compiler's own wording open.
        EXPECT_EQ(shown[0].rfind("Broken: ", 0), 0u) << shown[0];
        EXPECT_EQ(shown[1], "Gone: Plan file could not be opened.\n");
        EXPECT_EQ(shown[2], "Compilation failed: 2 of 4 plans did not compile.");
        // The lists still work on the plan they show.
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(kPlansBehaviors, CBN_SELCHANGE), 0);
        EXPECT_EQ(Read(d, kPlansMessages), (Combo{{"id_MSG_Kind001", "id_MSG_LostRok"}, 0}));
      })
      .Click(IDOK);
  EXPECT_EQ(Run(std::move(script)), IDOK);
  // Each plan once, those that compile written.
  EXPECT_TRUE(folder.Exists("Plans/Alpha.pbn"));
  EXPECT_TRUE(folder.Exists("Plans/Beta.pbn"));
  EXPECT_FALSE(folder.Exists("Plans/Broken.pbn"));
  // Compiling writes files only; the model goes on with the plan it was running.
  EXPECT_EQ(CurrentPlan(left), "Alpha");
}

TEST_F(ui_PlansDialog, CompileAllOfPlansThatAllCompileSaysSo) {
  // Right is the only model with failing plans, so without it just Alpha and Beta are left to
  // compile.
  Drop(right);
  right = nullptr;
  platform::DialogScript script;
  script.Click(kPlansCompileAll).Click(IDOK);
  EXPECT_EQ(Run(std::move(script)), IDOK);
  EXPECT_EQ(Shown(), V{"Compilation successful!"});
}

TEST_F(ui_PlansDialog, CompileShowsTheCompilersTextAsItIs) {
  // A plan text with a conversion in it reaches the box unchanged.
  folder.Write("Plans/Beta.txt", "DECLARE_BEHAVIOR _3_ _0_ \"b\" SET_MESSAGE_INTERACTOR _1_ id_MSG_%s%n\nEND_PLAN\n");
  V shown;
  platform::DialogScript script;
  script.Select(kPlansPlans, 1).Click(kPlansCompile).Do([&](HWND) { shown = Shown(); }).Click(IDOK);
  EXPECT_EQ(Run(std::move(script)), IDOK);
  // Used as a format string, this text would lose its %s and %n and make the call read arguments
  // that were not passed. It comes through whole only if it is handled as plain text.
  EXPECT_EQ(shown, V{"Bad plan id value: id_MSG_%s%n"});
  EXPECT_FALSE(folder.Exists("Plans/Beta.pbn"));
}

// A behaviour is chosen from the plan selected in the list, but the move happens in the running
// plan. The first half selects Beta while Alpha runs and is refused; the second half goes back to
// Alpha and succeeds.
TEST_F(ui_PlansDialog, ProceedToNeedsTheRunningPlanSelected) {
  platform::DialogScript script;
  script.Select(kPlansPlans, 1)
      .Select(kPlansBehaviors, 0)
      .Click(kPlansProceedTo)
      .Do([&](HWND) {
        EXPECT_EQ(Shown(), V{"This is not the Plan you think it is.  Press the Load Plan button."});
        EXPECT_EQ(CurrentPlan(left), "Alpha");
        EXPECT_STREQ(CurrentBehavior(left), "Skate");
      })
      .Select(kPlansPlans, 0)
      .Select(kPlansBehaviors, 1)
      .Click(kPlansProceedTo)
      .Do([&](HWND) {
        // A move that succeeds shows no box, so the changed behaviour is the only sign of it.
        EXPECT_EQ(Shown(), V{});
        EXPECT_STREQ(CurrentBehavior(left), "Shoot");
      })
      .Click(IDOK);
  EXPECT_EQ(Run(std::move(script)), IDOK);
}

TEST_F(ui_PlansDialog, AModelThatLeftTheActiveListIsLeftAlone) {
  platform::DialogScript script;
  // The selections are made before the model leaves, so Proceed To and Send would have had
  // something to do: a move to Shoot and a message from row 1.
  script.Select(kPlansBehaviors, 1)
      .Select(kPlansMessages, 1)
      .Do([&](HWND) { scene.Deactivate(10); })
      .Click(kPlansProceedTo)
      .Click(kPlansSend)
      .Click(kPlansLoadPlan)
      .Click(kPlansCompile)
      .Click(IDOK);
  EXPECT_EQ(Run(std::move(script)), IDOK);
  // None of the four buttons reports anything; even Compile stays silent, although Alpha's source
  // is there.
  EXPECT_EQ(Shown(), V{});
  EXPECT_STREQ(CurrentBehavior(left), "Skate");
  EXPECT_EQ(Queued(), std::vector<Delivery>{});
  // Puts the model back, so the teardown meets the scene as SetUp left it.
  scene.Activate(10);
}

TEST_F(ui_PlansDialog, SendPostsANamedMessageOfTheCurrentBehaviourOnly) {
  platform::DialogScript script;
  script.Select(kPlansBehaviors, 1)
      .Click(kPlansSend)
      .Do([&](HWND) {
        // Shoot is selected while Skate runs. The refusal comes before anything is posted, so the
        // queue stays empty.
        EXPECT_EQ(Shown(), V{"This is not the Behavior you think.  Press the Load Plan and Proceed To buttons."});
        EXPECT_EQ(Queued(), std::vector<Delivery>{});
      })
      .Select(kPlansBehaviors, 0)
      .Select(kPlansMessages, 1)
      .Click(kPlansSend)
      .Do([&](HWND) {
        EXPECT_EQ(Shown(), V{});
        // Row 0 is the global interactor's message, so row 1 is the one of Skate, id_MSG_LostRok,
        // which arrives as kind 2.
        EXPECT_EQ(Queued(), (std::vector<Delivery>{{10, 2, 0, CModel::kNoObject}}));
      })
      // Shoot answers message 40, written as a number: not a name, so nothing is sent.
      .Select(kPlansBehaviors, 1)
      .Click(kPlansProceedTo)
      .Select(kPlansMessages, 1)
      .Click(kPlansSend)
      .Do([&](HWND d) {
        EXPECT_EQ(Read(d, kPlansMessages).items[1], "40");
        EXPECT_EQ(Shown(), V{"Message 40 is not a message name and cannot be sent."});
        // Still the single delivery of the earlier Send, so the refused message added nothing.
        EXPECT_EQ(Queued(), (std::vector<Delivery>{{10, 2, 0, CModel::kNoObject}}));
      })
      .Click(IDOK);
  EXPECT_EQ(Run(std::move(script)), IDOK);
}

TEST_F(ui_PlansDialog, OkAndCancelCloseWithOkAndFreeTheCompilersBuffers) {
  for (int button : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(button);
    platform::DialogScript script;
    // Compiling first gives the compiler words to hold. Without that step the check for an empty
    // buffer would pass even if closing freed nothing.
    script.Select(kPlansPlans, 1).Click(kPlansCompile).Click(button);
    EXPECT_EQ(Run(std::move(script)), IDOK);
    EXPECT_EQ(Shown(), V{"Compilation successful!"});
    EXPECT_TRUE(compiler.GetWords().empty());
    EXPECT_EQ(platform::OpenDialogCount(), 0);
  }
}

TEST_F(ui_PlansDialog, WithoutItsModelsListTheDialogEndsAtOnce) {
  // Static, because the template is registered by address and points to these controls. The only
  // control is OK, so the list of models cannot be found when the dialog starts.
  static constexpr resources::DialogControl controls[] = {
      {IDOK, resources::ControlKind::DefPushButton, {4, 4, 40, 14}, "OK", 0}};
  static constexpr resources::DialogTemplate bare{9319, nullptr, nullptr, {0, 0, 100, 40}, {8, "MS Sans Serif"},
                                                  controls, 1, 0};
  resources::AddDialogTemplate(&bare);
  // The empty script presses no button, so the dialog has to end by itself. The id is that of the
  // template registered just above.
  EXPECT_EQ(Run(platform::DialogScript{}, 9319), -1);
  resources::RemoveDialogTemplate(&bare);
}

TEST_F(ui_PlansDialog, TheMenusLauncherOpensItWithACompilerOfItsOwn) {
  // The checks inside the script count for nothing if the dialog never opens; this flag makes that
  // case fail.
  bool opened = false;
  platform::DialogScript script;
  script.Do([&](HWND d) {
        opened = true;
        EXPECT_EQ(Read(d, kPlansModels), (Combo{{"Left", "Right", "Bare"}, 0}));
        // The game's folders: the sources of the Plans folder.
        EXPECT_EQ(Read(d, kPlansBehaviors), (Combo{{"Skate", "Shoot"}, 0}));
      })
      .Click(IDOK);
  // Queued directly and not through Run, because the launcher opens the dialog itself and the
  // fixture's compiler is not passed to it.
  platform::QueueDialogScript(std::move(script));
  ShowPlansDialog(platform::ProgramInstance(), nullptr);
  EXPECT_TRUE(opened);
  EXPECT_EQ(platform::OpenDialogCount(), 0);
}

// Over the shipped match: every shipped plan compiles, and the running plan of a dromer is reloaded
// from its plan file and moved on while the match goes on.
TEST(ui_PlansDialogMatch, TheShippedPlansCompileAndARunningPlanReloads) {
  MatchFixture::Options options;
  options.watch.reset();
  MatchFixture match(options);
  ASSERT_TRUE(match.Load()) << match.Boxes();
  match.Run(20);
  platform::ClearMessageBoxes();
  TempFolder output;
  CPlanCompiler compiler;
  // Only the output folder is named. The compiled plans go to a temporary folder, where the test
  // looks for them below.
  compiler.SetFolders(nullptr, nullptr, output.Root().string().c_str());
  CModel* dromer = match.Model(1);  // Defense: several behaviours
  ASSERT_NE(dromer->GetCurrentPlan(), nullptr);
  // Copied into a string, because the load replaces the running plan and the name is needed
  // afterwards.
  const std::string plan = dromer->GetCurrentPlan()->pName;
  // The models list follows the order of the active list, so the position found here is the row to
  // select.
  int dromerAt = 0;
  while (dromerAt < match.scene.nActive && match.scene.apActive[dromerAt] != dromer) ++dromerAt;
  V shown;
  Combo behaviors;
  std::string proceeded;
  platform::DialogScript script;
  script.Select(kPlansModels, dromerAt)
      .Click(kPlansCompileAll)
      .Do([&](HWND d) {
        // Taken and cleared before Load Plan is clicked, so the compile result and the load result
        // can be checked separately.
        shown = BoxTexts();
        platform::ClearMessageBoxes();
        behaviors = Read(d, kPlansBehaviors);
      })
      .Click(kPlansLoadPlan)
      .Do([&](HWND) { match.Run(5); })
      .Select(kPlansBehaviors, 1)
      .Click(kPlansProceedTo)
      .Do([&](HWND) {
        // (What the match does next, a check or a hit, may take the dromer on from there.)
        proceeded = BehaviorName(dromer);
        match.Run(5);
      })
      .Click(IDOK);
  platform::QueueDialogScript(std::move(script));
  EXPECT_EQ(DialogBoxParamA(platform::ProgramInstance(), MAKEINTRESOURCEA(kPlansDialog), nullptr, PlansDialogProc,
                            reinterpret_cast<LPARAM>(&compiler)),
            IDOK);
  EXPECT_EQ(shown, V{"Compilation successful!"});
  EXPECT_TRUE(output.Exists(plan + ".pbn"));
  // Guards the use of items[1] below, the behaviour that row 1 was told to proceed to.
  ASSERT_GE(behaviors.items.size(), 2u);
  EXPECT_GE(behaviors.selection, 0);
  EXPECT_EQ(BoxTexts(), V{"New plan successfully loaded"});
  const CPlanInstance* running = dromer->GetCurrentPlan();
  ASSERT_NE(running, nullptr);
  EXPECT_EQ(running->pName, plan);
  EXPECT_EQ(proceeded, behaviors.items[1]);
  // Runs on after the dialog has closed, so a reloaded plan that cannot keep working has a chance
  // to show it.
  match.Run(20);
}

// Under a display the dialog is drawn over the picture; ZENTRIK_DIALOG_SHOT=FILE keeps what it showed.
TEST_F(ui_PlansDialog, SdlTheDialogIsDrawnWithItsLists) {
  if (!testwin::StartSdl()) GTEST_SKIP() << "no display, or it did not open";
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "PlansDialogTestWindow";
  RegisterClassA(&wc);
  HWND main = CreateWindowExA(0, "PlansDialogTestWindow", "test", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr,
                              nullptr, nullptr);
  ShowWindow(main, SW_SHOW);
  HDC dc = GetDC(main);
  // A black picture makes each pixel that is not zero afterwards count as drawn by the dialog.
  PatBlt(dc, 0, 0, 640, 480, BLACKNESS);
  ReleaseDC(main, dc);

  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  RECT rect{};
  platform::DialogScript script;
  script.Select(kPlansBehaviors, 1).Do([&](HWND d) {
    GetWindowRect(d, &rect);
    // ImGui lays a new window out over its first frame; the second shows it.
    platform::ScreenPixels(nullptr, nullptr, nullptr);
    // A failed ASSERT leaves only this lambda, not the test. Width then stays 0 and the size
    // checks after the dialog stop the test.
    ASSERT_TRUE(platform::ScreenPixels(&width, &height, &pixels));
    if (const char* shot = std::getenv("ZENTRIK_DIALOG_SHOT")) platform::WritePng(shot, width, height, pixels);
  });
  // Escape takes the way of Cancel, so the dialog ends with IDOK here too.
  script.Key(VK_ESCAPE);
  platform::QueueDialogScript(std::move(script));
  EXPECT_EQ(DialogBoxParamA(platform::ProgramInstance(), MAKEINTRESOURCEA(kPlansDialog), main, PlansDialogProc,
                            reinterpret_cast<LPARAM>(&compiler)),
            IDOK);
  DestroyWindow(main);
  // Goes back to headless before the ASSERT lines, since a failure there returns at once and would
  // leave the later tests with a real display.
  platform::StartHeadless();

  ASSERT_EQ(width, 640);
  ASSERT_EQ(height, 480);
  // Centred over its owner (kept on the screen when wider), and drawn there and nowhere else.
  EXPECT_EQ(rect.left, std::max<LONG>(0, (640 - (rect.right - rect.left)) / 2));
  // Halving rounds down, hence the tolerance: a dialog 301 high starts at (480 - 301) / 2 = 89 and
  // ends at 390, and its middle comes out as 239.
  EXPECT_NEAR((rect.top + rect.bottom) / 2, 240, 1);
  int inside = 0, outside = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The right and bottom edges lie outside the rectangle, as in any RECT, so the area is
      // exactly width times height.
      const bool in = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
      (in ? inside : outside) += pixels[static_cast<std::size_t>(y) * width + x] != 0;
    }
  // More than half of the rectangle must be drawn, which an outline or a few texts alone would not
  // reach.
  EXPECT_GT(inside, (rect.right - rect.left) * (rect.bottom - rect.top) / 2);
  EXPECT_EQ(outside, 0);
}

}  // namespace
