// collision_bench.cpp: a definition's collision chain of N lines appended, built into nested bubbles and
// freed; the cost grows linearly with N.
#include <benchmark/benchmark.h>

#include "world/BoundBubble.h"
#include "world/Model.h"
#include "world/ObjectDef.h"

namespace {

CCollisionDef* Entry(int slot) {
  auto* entry = new CCollisionDef;
  entry->nSlot = static_cast<std::int16_t>(slot);
  entry->nBubbleType = 1;
  entry->pDesc = new CBubbleDesc{CBoundBubble::kOnModel, 1.0f, {0.0f, 0.0f, 0.0f}};
  return entry;
}

void BM_CollisionChain(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  CModel model(3, nullptr);
  for (auto _ : state) {
    CObjectDef def;
    for (int i = 0; i < lines; ++i) def.AppendCollision(Entry(9 + i % 3));
    auto bubble = std::make_unique<CBoundBubble>();
    benchmark::DoNotOptimize(bubble->Init(&model, def.pCollision));
  }
  state.SetComplexityN(lines);
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_CollisionChain)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace
