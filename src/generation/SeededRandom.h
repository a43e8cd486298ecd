#pragma once
#include <cstdint>

namespace vm::gen {

/// The one seeded pseudo-random generator of world generation: Knuth's subtractive method with the
/// seed constant 161803398. Every seeded draw that decides terrain (map rivers, noise rotations, lava
/// lakes, layer parameters) comes from here, so one seed gives one world on every machine.
/// A value type; one instance serves one thread at a time.
class SeededRandom {
  public:
    explicit SeededRandom(int32_t seed);

    /// A double in [0, 1).
    double NextDouble() { return Sample(); }
    /// An integer in [min, max); a range of at most one consumes no draw. Throws when max < min.
    int32_t Next(int32_t min, int32_t max);
    /// An integer in [0, 2147483647).
    int32_t Next();

  private:
    double Sample();

    int32_t _state[56];
    int _inext = 0;
    int _inextp = 31;
};

}  // namespace vm::gen
