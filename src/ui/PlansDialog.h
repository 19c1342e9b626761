// PlansDialog.h: the developer dialog for the plans of a running match: it lists the scene's models,
// their plans, a plan's behaviours and message ids, compiles plans, reloads one into its model, moves a
// model to a behaviour and sends it a message.
#pragma once

#include "platform/win32.h"
#include "platform/windlg.h"

class CPlanCompiler;

constexpr int kPlansDialog = 319;
// Its controls.
constexpr int kPlansModels = 1055;
constexpr int kPlansPlans = 1056;
constexpr int kPlansBehaviors = 1071;
constexpr int kPlansMessages = 1072;
constexpr int kPlansLoadPlan = 1032;
constexpr int kPlansCompile = 1057;
constexpr int kPlansCompileAll = 1058;
constexpr int kPlansProceedTo = 1074;
constexpr int kPlansSend = 1075;

// Dialog 319; lParam of WM_INITDIALOG is the compiler the dialog works with, which the caller keeps.
INT_PTR PlansDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// Runs dialog 319 modally over the owner with this compiler; its result.
INT_PTR RunPlansDialog(HINSTANCE instance, HWND owner, CPlanCompiler* compiler);
