// compile_plan.h: plan source compiled with the shipped symbol files, for tests that give models plans.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ai/PlanCompiler.h"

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
