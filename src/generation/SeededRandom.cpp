/*
 * Fills a table of 55 numbers from the seed, stirs it four times, then makes each draw by
 * subtracting one entry from another and storing the result back. Since every draw changes the
 * table, the count and order of calls decide all later values.
 */
#include "generation/SeededRandom.h"

#include <stdexcept>

namespace vm::gen {

namespace {
constexpr int32_t kBig = 2147483647;
constexpr int32_t kSeed = 161803398;

// Wrapping 32-bit arithmetic, as the method is defined.
int32_t Sub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
}  // namespace

SeededRandom::SeededRandom(int32_t seed) {
    // Negated as unsigned so the lowest int does not overflow; seeds 5 and -5 give the same
    // sequence.
    const int32_t a = seed < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(seed)) : seed;
    int32_t mj = Sub(kSeed, a);
    _state[0] = 0;
    _state[55] = mj;
    int32_t mk = 1;
    for (int i = 1; i < 55; ++i) {
        // 21 and 55 share no factor, so the slots 21, 42, 8 and so on cover 1 to 54 once each.
        const int ii = (21 * i) % 55;
        _state[ii] = mk;
        mk = Sub(mj, mk);
        if (mk < 0) mk = static_cast<int32_t>(static_cast<uint32_t>(mk) + static_cast<uint32_t>(kBig));
        mj = _state[ii];
    }
    for (int k = 1; k < 5; ++k) {
        for (int i = 1; i < 56; ++i) {
            _state[i] = Sub(_state[i], _state[1 + (i + 30) % 55]);
            if (_state[i] < 0) _state[i] = static_cast<int32_t>(static_cast<uint32_t>(_state[i]) + kBig);
        }
    }
}

double SeededRandom::Sample() {
    if (++_inext >= 56) _inext = 1;
    if (++_inextp >= 56) _inextp = 1;
    int32_t r = Sub(_state[_inext], _state[_inextp]);
    // A difference of -1 becomes 2147483646, which keeps the sample below 1.
    if (r < 0) r = static_cast<int32_t>(static_cast<uint32_t>(r) + kBig);
    _state[_inext] = r;
    return r * (1.0 / kBig);
}

int32_t SeededRandom::Next() {
    return static_cast<int32_t>(Sample() * kBig);
}

int32_t SeededRandom::Next(int32_t min, int32_t max) {
    if (max < min) throw std::out_of_range("minValue is greater than maxValue");
    // Unsigned, so a range wider than the largest int still fits.
    const uint32_t diff = static_cast<uint32_t>(max) - static_cast<uint32_t>(min);
    if (diff <= 1) return min;
    const double s = Sample();
    return static_cast<int32_t>(static_cast<uint32_t>(min) + static_cast<uint32_t>(s * diff));
}

}  // namespace vm::gen
