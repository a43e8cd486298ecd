#pragma once

#include <cstdint>
#include <string>

namespace vm {

/// The light of one cell: sky light in the high four bits, block light in the low four.
/// A plain value; the chunk's light store keeps one per cell.
struct LightData {
    uint8_t value = 0;

    static constexpr uint8_t Undefined = 0;  // what a cell that does not exist reads as
    static constexpr uint8_t Fresh = 0xF0;   // a cell the light has never reached: full sky, no block light

    constexpr LightData() = default;
    constexpr explicit LightData(uint8_t byte) : value(byte) {}
    static constexpr LightData Make(int sky, int block) {
        return LightData(static_cast<uint8_t>(((sky << 4) & 0xF0) | (block & 0x0F)));
    }

    constexpr int SkyLight() const { return value >> 4; }
    constexpr void SetSkyLight(int v) { value = static_cast<uint8_t>((value & 0x0F) | (v << 4)); }
    constexpr int BlockLight() const { return value & 0x0F; }
    constexpr void SetBlockLight(int v) { value = static_cast<uint8_t>((value & 0xF0) | (v & 0x0F)); }
    constexpr uint8_t AllLight() const { return value; }
    constexpr void SetByte(uint8_t v) { value = v; }
    constexpr int GetLowLight() const { return value & 0x0F; }
    constexpr int GetHighLight() const { return value & 0xF0; }

    static constexpr int GetBlockLight(uint8_t b) { return b & 0x0F; }
    static constexpr int GetSkyLight(uint8_t b) { return b >> 4; }

    /// Block light, "-", then the unshifted sky bits: sky 15 and block 5 print as "5-240".
    std::string ToString() const {
        return std::to_string(GetLowLight()) + "-" + std::to_string(GetHighLight());
    }

    constexpr bool operator==(const LightData&) const = default;
};

}  // namespace vm
