// PlansDialog.cpp: dialog 319. Every compiler failure is a thrown text, shown and survived: the dialog
// stays open over the running match.
#include "ui/PlansDialog.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ai/Behavior.h"
#include "ai/Plan.h"
#include "ai/PlanCompiler.h"
#include "ai/PlanFile.h"
#include "core/GameApp.h"
#include "core/RefString.h"
#include "resources/resources.h"
#include "ui/Page.h"
#include "world/Model.h"
#include "world/Sceneman.h"

namespace {

// The compiler of each open dialog (a window's own word is too small for a pointer).
std::vector<std::pair<HWND, CPlanCompiler*>>& Compilers() {
  // Holds borrowed pointers: an entry is added in WM_INITDIALOG and removed in Close, and the
  // compiler itself belongs to whoever opened the dialog.
  static std::vector<std::pair<HWND, CPlanCompiler*>> compilers;
  return compilers;
}

CPlanCompiler* CompilerOf(HWND dialog) {
  for (const auto& [hwnd, compiler] : Compilers())
    if (hwnd == dialog) return compiler;
  return nullptr;
}

void Forget(HWND dialog) {
  auto& all = Compilers();
  // Removes every entry of the window and does nothing when there is none, so it can also be
  // called before a window is registered.
  all.erase(std::remove_if(all.begin(), all.end(), [dialog](const auto& e) { return e.first == dialog; }), all.end());
}

// CB_GETCURSEL gives CB_ERR, which is -1, when nothing is selected; callers test for a negative
// index, and ItemText turns it into an empty text.
int Selection(HWND dialog, int id) { return static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0)); }

std::string ItemText(HWND dialog, int id, int index) {
  if (index < 0) return {};
  const LRESULT length = SendDlgItemMessageA(dialog, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length <= 0) return {};
  // One byte more than the length, for the terminator: a text of 5 letters needs 6. The resize
  // below cuts the string at the first null, as the length reported may exceed the real one.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::char_traits<char>::length(text.c_str()));
  return text;
}

std::string SelectedText(HWND dialog, int id) { return ItemText(dialog, id, Selection(dialog, id)); }

void Add(HWND dialog, int id, const char* text) {
  SendDlgItemMessageA(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

void Empty(HWND dialog, int id) { SendDlgItemMessageA(dialog, id, CB_RESETCONTENT, 0, 0); }

void Select(HWND dialog, int id, int index) {
  // Index -1 clears the selection. CB_SETCURSEL sends no CBN_SELCHANGE, so the filling functions
  // must refill the dependent lists themselves.
  SendDlgItemMessageA(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// The model of the Models selection, by its object id; none when it has left the active list since.
CModel* SelectedModel(HWND dialog) {
  const int index = Selection(dialog, kPlansModels);
  if (index < 0 || !pSceneman) return nullptr;
  const auto id =
      static_cast<int>(SendDlgItemMessageA(dialog, kPlansModels, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
  // The item holds an id and not a pointer, so a model that has gone since the list was filled is
  // looked up afresh instead of being reached through a stale address.
  CModel* model = pSceneman->GetModel(id);
  return model && pSceneman->IsActive(model) ? model : nullptr;
}

// Compiler texts can hold words of the plan source: always an argument, never the format.
void Show(const char* text) { PrintMessage(&GameApp, "%s", text); }

void ReportCompileAll(void*, const char* planName, const char* text) {
  if (planName) PrintMessage(&GameApp, "%s: %s", planName, text);
  else Show(text);
}

// The selected plan's declarations into the compiler's tables; false after showing why not.
bool LoadDeclarations(HWND dialog, CPlanCompiler* compiler) {
  CModel* model = SelectedModel(dialog);
  const std::string plan = SelectedText(dialog, kPlansPlans);
  // A missing model, compiler or plan name fails without a message; only a compiler error is
  // shown.
  if (!model || !compiler || plan.empty()) return false;
  try {
    // The plan is loaded before its declarations are parsed. The lists need no more than these, so
    // the full Parse is left to Compile.
    compiler->LoadPlan(model->GetID(), plan.c_str());
    compiler->ParseDeclarations();
    return true;
  } catch (const CPlanError& e) {
    Show(e.text.c_str());
    return false;
  }
}

void FillMessages(HWND dialog) {
  Empty(dialog, kPlansMessages);
  CPlanCompiler* compiler = CompilerOf(dialog);
  if (!compiler) return;
  // Row 0 is listed for any behaviour, and row b + 1 belongs to behaviour b: with index 2
  // selected, rows 0 and 3 are shown. An empty id ends a row early, and a row beyond the table
  // adds nothing.
  const auto& rows = compiler->GetMessageIds();
  auto addRow = [&](std::size_t row) {
    if (row >= rows.size()) return;
    for (const std::string& id : rows[row]) {
      if (id.empty()) break;
      Add(dialog, kPlansMessages, id.c_str());
    }
  };
  addRow(0);
  const int behavior = Selection(dialog, kPlansBehaviors);
  if (behavior >= 0) addRow(static_cast<std::size_t>(behavior) + 1);
  Select(dialog, kPlansMessages, 0);
}

void FillBehaviors(HWND dialog) {
  Empty(dialog, kPlansBehaviors);
  CPlanCompiler* compiler = CompilerOf(dialog);
  // Reloads the compiler's tables for the selected plan before reading names from them; if that
  // fails, both dependent lists stay empty.
  if (!LoadDeclarations(dialog, compiler)) {
    Empty(dialog, kPlansMessages);
    return;
  }
  const std::vector<std::string>& names = compiler->GetBehaviorNames();
  // Added in the compiler's order, because FillMessages and ProceedTo take the list index as the
  // behaviour's number.
  for (const std::string& name : names) Add(dialog, kPlansBehaviors, name.c_str());
  // The selected plan need not be the running one: a behaviour it lacks selects nothing, where the
  // model's own lookup would end the program.
  const CModel* model = SelectedModel(dialog);
  const CPlanInstance* running = model ? model->GetCurrentPlan() : nullptr;
  const Behavior* current = running ? running->pCurrentBehavior : nullptr;
  int selected = -1;
  for (std::size_t i = 0; current && current->pName && i < names.size() && selected < 0; ++i)
    if (SameTextIgnoringCase(names[i].c_str(), current->pName)) selected = static_cast<int>(i);
  Select(dialog, kPlansBehaviors, selected);
  FillMessages(dialog);
}

void FillPlans(HWND dialog) {
  Empty(dialog, kPlansPlans);
  const CModel* model = SelectedModel(dialog);
  if (!model) {
    Empty(dialog, kPlansBehaviors);
    Empty(dialog, kPlansMessages);
    return;
  }
  // The list index doubles as the plan's index in the model, which LoadPlan relies on, so the
  // order must be kept.
  for (int i = 0; model->ppPlanNames && i < model->nPlans; ++i) Add(dialog, kPlansPlans, model->ppPlanNames[i]);
  const CPlanInstance* running = model->GetCurrentPlan();
  // Prefers the plan the model is running, else the first one, else no selection.
  int selected = running && running->pName ? model->FindPlan(running->pName) : (model->nPlans > 0 ? 0 : -1);
  Select(dialog, kPlansPlans, selected);
  FillBehaviors(dialog);
}

void FillModels(HWND dialog) {
  Empty(dialog, kPlansModels);
  for (int i = 0; pSceneman && i < pSceneman->nActive; ++i) {
    const CModel* model = pSceneman->apActive[i];
    if (!model) continue;
    const auto at = SendDlgItemMessageA(dialog, kPlansModels, CB_ADDSTRING, 0,
                                        reinterpret_cast<LPARAM>(model->pName ? model->pName : ""));
    // The id is attached at the position CB_ADDSTRING returned, so it stays with its name wherever
    // the box placed it.
    SendDlgItemMessageA(dialog, kPlansModels, CB_SETITEMDATA, static_cast<WPARAM>(at), model->GetID());
  }
  Select(dialog, kPlansModels, 0);
}

void LoadPlan(HWND dialog) {
  CModel* model = SelectedModel(dialog);
  const int j = Selection(dialog, kPlansPlans);
  if (!model || !model->pPlans || j < 0 || j >= model->nPlans) return;
  std::vector<std::uint32_t> words;
  if (!LoadBinaryPlan(model->ppPlanNames[j], &words) || words.empty()) return;
  CPlanInstance& plan = model->pPlans[j];
  std::unique_ptr<DecodedPlan> list;
  std::string refused;
  try {
    // Decoded into a separate list first: Reset and SetInstructions are reached only when there is
    // one, so a refused plan does not replace the instructions in use.
    list = plan.DecodePlan(words.data(), words.size(), &refused);
  } catch (const CPlanError& e) {
    refused = e.text;
  }
  words.clear();
  if (!list) {
    Show("Cannot set and init this plan");
    return;
  }
  // A running plan's behaviours point into its instructions: they go back before the list is replaced.
  if (model->GetCurrentPlan() == &plan) plan.Reset();
  // The plan takes over the decoded list here; list is empty afterwards.
  plan.SetInstructions(model, std::move(list));
  // Made current before GetCurrentPlan is asked, so that the plan just loaded is the one started
  // at its first behaviour.
  model->SetPlan(static_cast<std::int16_t>(j));
  if (CPlanInstance* running = model->GetCurrentPlan()) running->GoToBehavior(0);
  Show("New plan successfully loaded");
}

void Compile(HWND dialog) {
  CPlanCompiler* compiler = CompilerOf(dialog);
  CModel* model = SelectedModel(dialog);
  const std::string plan = SelectedText(dialog, kPlansPlans);
  if (!compiler || !model || plan.empty()) return;
  try {
    // The order matters: load, parse, then write. An error thrown by one step skips the rest, so
    // nothing is written for a plan that failed to parse. The model's own instructions are not
    // replaced here; that is LoadPlan's work.
    compiler->LoadPlan(model->GetID(), plan.c_str());
    compiler->Parse();
    compiler->WriteBinary(plan.c_str());
    Show("Compilation successful!");
  } catch (const CPlanError& e) {
    Show(e.text.c_str());
  }
}

void CompileAll(HWND dialog) {
  CPlanCompiler* compiler = CompilerOf(dialog);
  if (!compiler) return;
  // Models share plans: each name once.
  std::vector<std::string> names;
  for (int i = 0; pSceneman && i < pSceneman->nActive; ++i) {
    const CModel* model = pSceneman->apActive[i];
    for (int p = 0; model && model->ppPlanNames && p < model->nPlans; ++p) {
      const char* name = model->ppPlanNames[p];
      if (!name) continue;
      // Names are compared without regard to case: "Guard" and "GUARD" count as one plan, under
      // the spelling met first.
      const bool seen = std::any_of(names.begin(), names.end(),
                                    [name](const std::string& n) { return SameTextIgnoringCase(n.c_str(), name); });
      if (!seen) names.emplace_back(name);
    }
  }
  // The report is set for this run alone, so each failure is shown with its plan's name, and it is
  // taken away again afterwards.
  compiler->SetReport(ReportCompileAll, nullptr);
  compiler->CompileAll(names);
  compiler->SetReport(nullptr, nullptr);
  // The tables are the last plan's now; the lists show the selected one's.
  try {
    if (CModel* model = SelectedModel(dialog); model && !SelectedText(dialog, kPlansPlans).empty()) {
      compiler->LoadPlan(model->GetID(), SelectedText(dialog, kPlansPlans).c_str());
      // FillMessages and Send read these tables, so they must again belong to the selected plan.
      compiler->ParseDeclarations();
    }
  } catch (const CPlanError&) {
    // Its failure was reported with the others.
  }
}

void ProceedTo(HWND dialog) {
  CModel* model = SelectedModel(dialog);
  if (!model) return;
  CPlanInstance* running = model->GetCurrentPlan();
  const std::string plan = SelectedText(dialog, kPlansPlans);
  // A behaviour's index has meaning only within its own plan, so the running plan must bear the
  // selected name before the index is used on it.
  if (!running || !running->pName || !SameTextIgnoringCase(running->pName, plan.c_str())) {
    Show("This is not the Plan you think it is.  Press the Load Plan button.");
    return;
  }
  const int behavior = Selection(dialog, kPlansBehaviors);
  if (behavior >= 0) running->GoToBehavior(static_cast<std::uint32_t>(behavior));
}

void Send(HWND dialog) {
  CModel* model = SelectedModel(dialog);
  CPlanCompiler* compiler = CompilerOf(dialog);
  if (!model || !compiler) return;
  const CPlanInstance* running = model->GetCurrentPlan();
  const Behavior* current = running ? running->pCurrentBehavior : nullptr;
  const std::string behavior = SelectedText(dialog, kPlansBehaviors);
  // The message list was built for the selected behaviour, so that must be the one the model is in
  // now; otherwise nothing is posted.
  if (!current || !current->pName || !SameTextIgnoringCase(current->pName, behavior.c_str())) {
    Show("This is not the Behavior you think.  Press the Load Plan and Proceed To buttons.");
    return;
  }
  const std::string message = SelectedText(dialog, kPlansMessages);
  if (message.empty()) return;
  // A message id written as a number is no symbol: there is no kind to send.
  const PlanSymbol symbol = compiler->LookupSymbol(message);
  // Only values from 0 to kMessageKinds - 1 are message kinds; other symbols are refused with a
  // message.
  if (symbol.value < 0 || symbol.value >= CModel::kMessageKinds) {
    PrintMessage(&GameApp, "Message %s is not a message name and cannot be sent.", message.c_str());
    return;
  }
  model->PostMessage2(symbol.value, 0);
}

void Close(HWND dialog) {
  // The compiler is looked up before Forget drops the entry. Its buffers are freed, but the object
  // stays with its owner.
  if (CPlanCompiler* compiler = CompilerOf(dialog)) compiler->FreeBuffers();
  Forget(dialog);
  EndDialog(dialog, IDOK);
}

}  // namespace

INT_PTR PlansDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      CenterWindowOnParent(dialog, GetParent(dialog));
      auto* compiler = reinterpret_cast<CPlanCompiler*>(lParam);
      // Without the Models list or a compiler the dialog ends at once with -1, before anything is
      // registered.
      if (!GetDlgItem(dialog, kPlansModels) || !compiler) {
        EndDialog(dialog, -1);
        return 1;
      }
      // Windows can reuse a handle, and CompilerOf returns the first match, so an old entry must
      // go before the new one is added.
      Forget(dialog);
      Compilers().emplace_back(dialog, compiler);
      // FillModels selects the first model, which FillPlans depends on; the symbols are loaded in
      // between, before FillPlans has the compiler parse declarations.
      FillModels(dialog);
      compiler->LoadSymbols();
      FillPlans(dialog);
      return 1;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const WORD code = HIWORD(wParam);
      switch (id) {
        case kPlansModels:
          if (code == CBN_SELCHANGE) {
            Empty(dialog, kPlansBehaviors);
            Empty(dialog, kPlansMessages);
            FillPlans(dialog);
          }
          return 1;
        case kPlansPlans:
          if (code == CBN_SELCHANGE) FillBehaviors(dialog);
          return 1;
        case kPlansBehaviors:
          if (code == CBN_SELCHANGE) FillMessages(dialog);
          return 1;
        case kPlansMessages: return 1;
        default: break;
      }
      // The lists have been answered above, so buttons are what remains. Enter and Escape arrive
      // as IDOK and IDCANCEL with code 0, which equals BN_CLICKED, and both close the dialog.
      if (code != BN_CLICKED) return 0;
      switch (id) {
        case kPlansLoadPlan: LoadPlan(dialog); return 1;
        case kPlansCompile: Compile(dialog); return 1;
        case kPlansCompileAll: CompileAll(dialog); return 1;
        case kPlansProceedTo: ProceedTo(dialog); return 1;
        case kPlansSend: Send(dialog); return 1;
        case IDOK:
        case IDCANCEL: Close(dialog); return 1;
        default: return 0;
      }
    }
    default: return 0;
  }
}

INT_PTR RunPlansDialog(HINSTANCE instance, HWND owner, CPlanCompiler* compiler) {
  // Modal: returns once the dialog has ended, with IDOK from Close, even after Cancel, or -1 when
  // it could not be opened. The compiler travels as the lParam of WM_INITDIALOG and must outlive
  // the call.
  return DialogBoxParamA(instance, MAKEINTRESOURCEA(kPlansDialog), owner, PlansDialogProc,
                         reinterpret_cast<LPARAM>(compiler));
}
