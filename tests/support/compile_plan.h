// compile_plan.h: plan source compiled with the shipped symbol files, for tests that give models plans.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ai/Plan.h"
#include "ai/PlanCompiler.h"
#include "world/Model.h"

// The plan's words; none (after a test failure) when the source does not compile.
inline std::vector<std::uint32_t> Compile(const std::string& source) {
  CPlanCompiler compiler;
  compiler.SetFolders(ZENTRIK_DATA_DIR "/", nullptr, nullptr);
  compiler.LoadSymbols();
  EXPECT_TRUE(compiler.SetSource(source.data(), source.size()));
  try {
    compiler.Parse();
  } catch (const CPlanError& e) {
    ADD_FAILURE() << "plan source does not compile: " << e.text;
    return {};
  }
  return compiler.GetWords();
}

// The model's running plan replaced by the compiled source and started again at its first behaviour;
// false (after a test failure) when the source does not compile or the model has no running plan.
inline bool ReplaceCurrentPlan(CModel* model, const std::string& source) {
  const std::vector<std::uint32_t> words = Compile(source);
  CPlanInstance* plan = model ? model->GetCurrentPlan() : nullptr;
  if (words.empty() || !plan) {
    ADD_FAILURE() << "no plan to replace, or nothing compiled";
    return false;
  }
  const std::int16_t n = plan->nPlanNumber;
  plan->Reset();
  *model->ppPlanWords[n] = words;
  model->CompilePlans();
  if (!model->SetPlan(n)) {
    ADD_FAILURE() << "the replaced plan does not start";
    return false;
  }
  model->GetCurrentPlan()->GoToBehavior(0);
  return true;
}
