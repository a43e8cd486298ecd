#pragma once
// Deterministic hashing and wrapped value noise, so painted textures are the same on every
// build and tile seamlessly.

#include <cmath>
#include <cstdint>

namespace paint {

inline uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u ^ x * 0x85EBCA77u ^ y * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// A value in [0, 1) for one lattice point.
inline float Rand01(int x, int y, uint32_t seed) {
    return (Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed) >> 8) * (1.0f / 16777216.0f);
}

inline int WrapInt(int v, int n) {
    return ((v % n) + n) % n;
}

// Smooth value noise on a lattice of `cell` pixels that repeats every `period` pixels.
inline float ValueNoise(float x, float y, int cell, int period, uint32_t seed) {
    int cells = period / cell;
    float fx = x / cell, fy = y / cell;
    int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    float tx = fx - ix, ty = fy - iy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto at = [&](int a, int b) { return Rand01(WrapInt(a, cells), WrapInt(b, cells), seed); };
    float a = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * tx;
    float b = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * tx;
    return a + (b - a) * ty;
}

// Two octaves of value noise over a 16-pixel tile.
inline float TileNoise(int x, int y, uint32_t seed, int period = 16) {
    return ValueNoise(x + 0.5f, y + 0.5f, 4, period, seed) * 0.65f +
           ValueNoise(x + 0.5f, y + 0.5f, 2, period, seed + 7) * 0.35f;
}

}  // namespace paint
