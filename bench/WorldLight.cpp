// Light of one generated land column with its eight neighbours, as ratios to the yardstick.
#include <benchmark/benchmark.h>

#include "GeneratedLand.h"
#include "blocks/BlockData.h"
#include "blocks/BlockDatas.h"

namespace vm::bench {
namespace {

void LightColumn(benchmark::State& state) {
    LightProcessor5& light = TheLand().Centre().LightProcessor();
    Measure(state, [&] {
        light.UpdateSkyLight();
        light.DoLight();
    });
}

// A torch set on the ground and taken away again: two edits, each relit.
void RelightEdit(benchmark::State& state) {
    Chunk& chunk = TheLand().Centre();
    const int y = chunk.GetHeight(8, 8) + 1;
    Measure(state, [&] {
        chunk.SetBlock(8, y, 8, BlockData(ItemId::Torch, 0), true);
        chunk.LightProcessor().DoLight();
        chunk.SetBlock(8, y, 8, BlockDatas::AirBlock, true);
        chunk.LightProcessor().DoLight();
    });
}

BENCHMARK(LightColumn)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(RelightEdit)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vm::bench
