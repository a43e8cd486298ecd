#include "GeneratedLand.h"

#include <cstdint>
#include <vector>

namespace vm::bench {

namespace {

// The yardstick's own line in the table: it reads 1 against itself, give or take the machine's noise.
void Yardstick(benchmark::State& state) {
    std::vector<std::uint8_t> raw, out;
    Measure(state, [&] { benchmark::DoNotOptimize(CompressColumn(TheLand().Centre(), raw, out)); });
}
BENCHMARK(Yardstick)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace vm::bench
