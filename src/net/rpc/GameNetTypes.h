/*
 * Gives the object serializer a compile-time description of each type listed here: a name, and for
 * records a Fields function that hands every listed member to a visitor in a fixed order. The
 * record type R in Fields is deduced, so one layout can serve a constant record being written and
 * a mutable one being filled. Nothing here holds state or runs by itself; the specializations take
 * effect where a template asks for NetEnum or NetRecord of the type. The names are independent of
 * the C++ ones: NetBuildResultData, for instance, goes by "VMarkLib.Multiplayer.NetBuildResult".
 * The helper macros defined here are undefined again after their last use, so they do not leak
 * into including files.
 */
#pragma once

#include "core/math/Chunk2i.h"
#include "core/records/NetRecords.h"
#include "core/types/AnimState.h"
#include "gameplay/tileentities/SleepingFail.h"
#include "net/multiplayer/ChatTypes.h"
#include "net/rpc/NetTypes.h"

/// The record layouts of the game's message records and the enumerations sent as objects, for the
/// object serializer. Adding a message record means adding its layout here and its row to the
/// table (NetTypeTable.cpp).
namespace vm::rpc {

// Expands to a full specialization of NetEnum, so it must be used inside this namespace, once per
// type, and before any code that instantiates NetEnum for that type; a second row for the same
// type would not compile. The expansion ends with its own semicolon, which is why the rows have
// none. Name should be a string literal, because kName is only a view and the text must live as
// long as the program.
#define VM_NET_ENUM(Type, Name)                         \
    template <>                                         \
    struct NetEnum<Type> {                              \
        static constexpr std::string_view kName = Name; \
    };

// This row makes NetEnum<ItemId>::kName equal to "VMarkLib.ItemId". The string is spelled out
// rather than derived from the type, so renaming the C++ type leaves the name as it is, while
// editing the string changes it for everything that uses kName. LogKind is the one row whose name
// has the extra "Multiplayer" part. AnimantionType and EntityId have no row; as arguments they
// travel under tags of their own in CustomSerializer.
VM_NET_ENUM(ItemId, "VMarkLib.ItemId")
VM_NET_ENUM(Direction, "VMarkLib.Direction")
VM_NET_ENUM(DamageType, "VMarkLib.DamageType")
VM_NET_ENUM(ToolType, "VMarkLib.ToolType")
VM_NET_ENUM(WeaponType, "VMarkLib.WeaponType")
VM_NET_ENUM(ItemMaterial, "VMarkLib.ItemMaterial")
VM_NET_ENUM(ArmorType, "VMarkLib.ArmorType")
VM_NET_ENUM(GameType, "VMarkLib.GameType")
VM_NET_ENUM(LogKind, "VMarkLib.Multiplayer.LogKind")
VM_NET_ENUM(WorldType, "VMarkLib.WorldType")
VM_NET_ENUM(LevelDifficulty, "VMarkLib.LevelDifficulty")
VM_NET_ENUM(DevicePerformance, "VMarkLib.DevicePerformance")
VM_NET_ENUM(DimensionType, "VMarkLib.DimensionType")
VM_NET_ENUM(WeatherType, "VMarkLib.WeatherType")
VM_NET_ENUM(AnimState, "VMarkLib.AnimState")
VM_NET_ENUM(SleepingFail, "VMarkLib.SleepingFail")

#define VM_NET_RECORD(Type, Name, ...)                  \
    template <>                                         \
    struct NetRecord<Type> {                            \
        static constexpr std::string_view kName = Name; \
        template <class R, class F>                     \
        static void Fields(R& r, F&& f) {               \
            __VA_ARGS__;                                \
        }                                               \
    };

#define F_(name) VM_NET_FIELD(name)

VM_NET_RECORD(EnchantElement, "VMarkLib.Data.EnchantElement", F_(Level); F_(EnchantmentType))
VM_NET_RECORD(ItemData, "VMarkLib.Data.ItemData", F_(ItemId); F_(DecorId); F_(BackpackId); F_(StackCount);
              F_(Durability); F_(IsBlock); F_(Experience); F_(WorkPenalty); F_(Enchantments); F_(ItemName))
VM_NET_RECORD(EnchantRecord, "VMarkLib.Data.EnchantRecord", F_(Enchantments); F_(EnchantmentRequiredLevel);
              F_(EnchantmentCost))
VM_NET_RECORD(EnchantmentTableRecords, "VMarkLib.Data.EnchantmentTableRecords", F_(Seed); F_(BookshelfCount);
              F_(ItemId); F_(ToolType); F_(WeaponType); F_(ArmorType); F_(ItemMaterial); F_(Enchants))
VM_NET_RECORD(PlayerData, "VMarkLib.Data.PlayerData", F_(PlayerId); F_(SpawnPosition); F_(RespawnPosition);
              F_(PlayerRotation); F_(InventoryItems); F_(HotbarIds); F_(SelectedId); F_(ArmorItems);
              F_(FoodLevel); F_(HealthLevel); F_(ArmorLevel); F_(OxygenLevel); F_(TotalExperience);
              F_(IsFlying); F_(DimensionType); F_(PortalPosition); F_(EnchantmentTables))
VM_NET_RECORD(PortalData, "VMarkLib.Data.PortalData", F_(DimensionType); F_(Position); F_(IsDirectionX))
VM_NET_RECORD(WeatherData, "VMarkLib.Data.WeatherData", F_(WeatherType); F_(TimeWhenStartWeatherEvent);
              F_(TimeWhenEndWeatherEvent))
VM_NET_RECORD(WorldData, "VMarkLib.Data.WorldData", F_(DataVersion); F_(BiomeMapVersion); F_(WorldId);
              F_(IsMultiplayer); F_(WorldName); F_(Time); F_(DayTime); F_(GameType); F_(WorldType);
              F_(RandomSeed); F_(Size); F_(IsNew); F_(LastTimePlayed); F_(WeatherData);
              F_(WorldSpawnPosition); F_(IsOnline); F_(OnlineCount); F_(MaxOnlineCount); F_(Portals);
              F_(WasCreative); F_(LevelDifficulty); F_(WorldAccessLevel))
VM_NET_RECORD(NetBlockData, "VMarkLib.Multiplayer.NetBlockData", F_(ItemId); F_(DecorId); F_(Height);
              F_(Width); F_(FaceDirection); F_(OverlayDirection); F_(AdditionalData); F_(Timestamp);
              F_(StateData))
VM_NET_RECORD(NetWorldChanges, "VMarkLib.Multiplayer.NetWorldChanges", F_(Chunks); F_(Positions); F_(Blocks))
VM_NET_RECORD(NetAABBRaycastResult, "VMarkLib.Multiplayer.NetAABBRaycastResult", F_(Normal); F_(Point);
              F_(Distance))
VM_NET_RECORD(NetBuildData, "VMarkLib.Multiplayer.NetBuildData", F_(Hit); F_(LookDirection);
              F_(OppositeDirection); F_(ItemId); F_(DecorId); F_(IsBlock))
VM_NET_RECORD(NetUseData, "VMarkLib.Multiplayer.NetUseData", F_(ItemId); F_(DecorId); F_(BlockWorldPos);
              F_(Normal))
VM_NET_RECORD(NetBuildResultData, "VMarkLib.Multiplayer.NetBuildResult", F_(Success); F_(WorldPos); F_(Block))
VM_NET_RECORD(NetDigData, "VMarkLib.Multiplayer.NetDigData", F_(WorldBlockPos); F_(ToolType); F_(WeaponType);
              F_(ItemMaterial))
VM_NET_RECORD(NetHitData, "VMarkLib.Multiplayer.NetHitData", F_(PlayerId); F_(EntityNetworkId); F_(Damage);
              F_(Dir); F_(ItemId); F_(DecorId); F_(DamageType))
VM_NET_RECORD(NetShootData, "VMarkLib.Multiplayer.NetShootData", F_(ProjectileId); F_(ShootPos); F_(Speed);
              F_(EulerAngle); F_(Damage); F_(ShootDirection); F_(DamageDirection))
VM_NET_RECORD(ItemInHandData, "VMarkLib.Multiplayer.ItemInHandData", F_(ItemId); F_(DecorId); F_(BackpackId))
VM_NET_RECORD(FurnaceData, "VMarkLib.Multiplayer.FurnaceData", F_(Ingredient); F_(Fuel); F_(AdditionalFuel);
              F_(Product); F_(BurningTick); F_(CookTick); F_(TotalTime))
VM_NET_RECORD(ExplosionData, "VMarkLib.Multiplayer.ExplosionData", F_(ExplosionPosition); F_(ExplosionPower))
VM_NET_RECORD(ChangeWorldSizeData, "VMarkLib.Multiplayer.ChangeWorldSizeData", F_(PreviousSize);
              F_(CurrentSize))
VM_NET_RECORD(SendBlueprintData, "VMarkLib.Multiplayer.SendBlueprintData", F_(BlueprintId); F_(Blueprint))
VM_NET_RECORD(BuildBlueprintData, "VMarkLib.Multiplayer.BuildBlueprintData", F_(BlueprintId); F_(Position);
              F_(Instant); F_(Rotation))
VM_NET_RECORD(PlayerSettings, "VMarkLib.Multiplayer.PlayerSettings", F_(RenderDistance); F_(Gender);
              F_(LevelDifficulty); F_(DevicePerformance); F_(NickName))
VM_NET_RECORD(NetLoadWorldData, "VMarkLib.Multiplayer.NetLoadWorldData", F_(World); F_(PlayerData);
              F_(Settings); F_(CanWrite))

#undef F_
/// A chunk's address: its origin's x and z in blocks and its world.
template <>
struct NetRecord<Chunk2i> {
    // Written out by hand because the field names differ from the member paths: x and z sit inside
    // Pos, and the names are in lower case, while F_ takes a single name.
    static constexpr std::string_view kName = "VMarkLib.Utils.Chunk2i";
    template <class R, class F>
    static void Fields(R& r, F&& f) {
        // The visitor receives the member itself, not a copy, so one that reads can assign to it.
        // With Pos at x 16 and z -32 it sees "x" with 16, then "z" with -32, then "dimension".
        // Keep this order, since a visitor that handles fields by position depends on it.
        f("x", r.Pos.x);
        f("z", r.Pos.z);
        // Goes last and completes the address: two chunks with the same x and z in different
        // dimensions differ only in this field.
        f("dimension", r.Dimension);
    }
};

#undef VM_NET_RECORD
#undef VM_NET_ENUM

}  // namespace vm::rpc
