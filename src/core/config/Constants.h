#pragma once

#include "core/config/DebugPerf.h"
#include "core/config/Edition.h"
#include "core/math/Direction.h"
#include "core/types/AtlasTile.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>

/// The game's fixed numbers: sizes of the world and its parts, reaches, capacities and versions.
namespace vm::Constants {

inline constexpr float Sqrt2 = 1.4142135f;
/// The last tile of the atlas, left transparent; shown where the two halves of a bed touch.
inline constexpr Tile EmptyTile{31, 31};
inline constexpr int MinWorldSize = 3;
/// The largest render distance; sizes the host's chunk pools.
inline constexpr int MaxWorldSize = 13;
namespace detail {
// Unset, each follows the native store switch.
inline std::atomic<int> gzipEnabled{-1};
inline std::atomic<int> regionsEnabled{-1};
}  // namespace detail
/// Chunk and region files of the game's own chunk format are gzipped; by default when the native
/// store is off.
inline bool GZipEnabled() {
    const int set = detail::gzipEnabled.load(std::memory_order_relaxed);
    return set < 0 ? !DebugPerf::IsCpp() : set == 1;
}
/// The game's own chunk format groups 4 x 4 chunks into region files; by default when the native
/// store is on.
inline bool RegionsEnabled() {
    const int set = detail::regionsEnabled.load(std::memory_order_relaxed);
    return set < 0 ? DebugPerf::IsCpp() : set == 1;
}
/// Chooses either flag for the run (none: follow the native store switch again). Only while no world
/// is open.
inline void SetGZipEnabled(std::optional<bool> on) {
    detail::gzipEnabled.store(on ? (*on ? 1 : 0) : -1, std::memory_order_relaxed);
}
inline void SetRegionsEnabled(std::optional<bool> on) {
    detail::regionsEnabled.store(on ? (*on ? 1 : 0) : -1, std::memory_order_relaxed);
}

inline constexpr std::uint8_t CHUNK_SIZE_Y_BITS = 3;  // 8 chunklets a chunk
inline constexpr std::uint8_t CHUNKLET_SIZE_X_BITS = 4;
inline constexpr std::uint8_t CHUNKLET_SIZE_Y_BITS = 4;
inline constexpr std::uint8_t CHUNKLET_SIZE_Z_BITS = 4;
inline constexpr int MaxWorldHeight = 128;
inline constexpr int BlockWidthHeight = 16;
inline constexpr int MaxWaterDepth = 8;
inline constexpr int MaxLavaDepth = 4;
inline constexpr int BiomeSize = 8;
inline constexpr int BiomeSizeX = 128;
inline constexpr int BiomeSizeZ = 128;
inline constexpr int PreGeneratedWorldSizeX = 256;
inline constexpr int PreGeneratedWorldSizeZ = 256;
inline constexpr int InterpolationSize = 8;
inline constexpr int MinHeight = 35;
inline constexpr int MaxHeight = 120;
inline constexpr int MinHeightReverse = 15;
inline constexpr int MaxHeightReverse = 100;
inline constexpr int MinTemperature = 0;
inline constexpr int MaxTemperature = 100;
inline constexpr int MinHumidity = 0;
inline constexpr int MaxHumidity = 100;
inline constexpr int MaxColdTemperature = 36;
inline constexpr int FreezingTemperature = 26;
inline constexpr int MeltingTemperature = 47;
inline constexpr int BiomeIdOffset = 16;
inline constexpr float TileSize = 0.03125f;  // one tile of a 32-tile-wide atlas, in texture units
inline constexpr float TexCrc = 0.0001f;
inline constexpr int DigDistance = 5;
inline constexpr int DigDistanceCreative = 8;
inline constexpr int MeleeAttackDistance = 5;
inline constexpr int MeleeAttackDistanceCreative = 7;
inline constexpr int ENTITY_POOL_MAX_SIZE = 0;
inline constexpr int ENTITY_POOL_START_SIZE = 0;
inline constexpr Direction DEFAULT_DIRECTION = Direction::South;
inline constexpr float INPUT_TIME_HELDDOWN_THRESHOLD = 0.25f;  // seconds
inline constexpr bool FishEnabled = true;
inline constexpr int HotbarSize = 8;
inline constexpr int ArmorCount = 4;
inline constexpr int ItemLifeTime = 6000;  // ticks
inline constexpr int MaxLightLevels = 8;
inline constexpr std::uint8_t MaxSkyLight = 15;
inline constexpr int DAY_DURATION = 24000;  // ticks
inline constexpr int CLOUD_SIZE = 8;
inline constexpr int BACKPACK_SIZE = 36;
inline constexpr int CREATIVE_BACKPACK_SIZE = 1000;
inline constexpr int CHEST_SIZE = 16;
inline constexpr int PICK_UP_DISTANCE = 5;
inline constexpr int STACK_DISTANCE = 1;
/// The world data version written into new worlds.
inline constexpr int DATA_VERSION = 3;
inline constexpr int MAX_AVAILABLE_HEIGHT = 126;
inline constexpr bool LightIsDisabled = false;
inline constexpr bool MainThreadOnly = false;
inline constexpr bool ChunckletRenderCulling = true;
inline constexpr std::int16_t CHUNK_BUILD_MESSAGE_ID = 1001;
inline constexpr std::int16_t CHUNK_REMOVE_MESSAGE_ID = 1001;
inline constexpr bool IS_SINGLEPLAYER = false;
inline constexpr bool IS_SURVIVAL_ENABLED = true;
inline constexpr bool HIGH_QUALITY_TEXTURE = false;
inline constexpr float HOLD_TIME_HOTBAR = 1.0f;  // seconds
inline constexpr std::string_view SKIN_ELEMENT_MAN_KEY = "SkinElementMan";
inline constexpr std::string_view SKIN_ELEMENT_GIRL_KEY = "SkinElementGirl";
inline constexpr int UI_LAYER = 1 << 5;
inline constexpr int PLAYER_LAYER = 1 << 8;
inline constexpr int HAND_LAYER = 1 << 29;
inline constexpr bool IsBotEnabled = false;
inline constexpr int BiomeMapVersion = 3;
/// The edition this build is.
inline constexpr CloneId CLONE = CloneId::Vellmark;
/// The version the backend client announces.
inline constexpr std::string_view ProtocolVersion = "2.3";
inline constexpr bool BUY_COINS_PANEL_IS_DISABLED = false;
/// Appended to a message's type name before its digest is taken by the backend payload encryption;
/// the service holds the same.
inline constexpr std::string_view DigestTypeMapSalt = "t9#Lm2v!Qe7&xZ4";
/// The default pass phrase from which the backend message encryption derives its key; a host's
/// settings may give another, which the service must share.
inline constexpr std::string_view DigestNameSalt = "Vm#7rqL2!xe9Tk4";
inline constexpr bool IsOvalWorld = false;

}  // namespace vm::Constants
