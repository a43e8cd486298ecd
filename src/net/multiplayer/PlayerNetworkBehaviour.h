#pragma once

#include "core/math/Vector3f.h"
#include "core/records/NetRecords.h"
#include "core/types/AnimState.h"
#include "engine/base/Event.h"
#include "net/multiplayer/INetworkBehaviour.h"
#include "net/multiplayer/PendingItemMessages.h"
#include "net/multiplayer/TileEntityMessages.h"
#include "net/rpc/OrvikNetworkBehaviour.h"

#include <glm/vec3.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

struct GameData;
class IPlayer;
class PlayerDummy;
class PlayerRemote;
class PlayerServer;

/// The replicated object that stands for one human player of a multiplayer game. Each peer holds one
/// copy per player: the host the server player (next to its simulation of that player, a
/// `PlayerServer`), the player's own device the local player (its `PlayerRemote`), every other device
/// a dummy (a `PlayerDummy` that only shows it). A copy on a device sends commands to the host's copy
/// of the same player; the host's copy runs them under the game's rules and answers with calls to the
/// copies on the devices. Made and destroyed by the network layer; main thread, except that the five
/// statistics are whole 32-bit atomics read by the host's batch.
class PlayerNetworkBehaviour final : public rpc::OrvikNetworkBehaviour,
                                     public INetworkBehaviour,
                                     public TileEntityPeer {
  public:
    static constexpr std::string_view kTypeName = "VMark.Multiplayer.PlayerNetworkBehaviour";
    /// The render distances a player may ask a host for; anything else is brought within them.
    static constexpr int kMinRenderDistance = 3;
    static constexpr int kMaxRenderDistance = 9;

    std::string_view TypeName() const override { return kTypeName; }

    // Statistics that follow the host's simulation of the player.
    // Set on the host from its simulation; on a device by the host's sync records, which the own
    // player's statistics then take, all five at once, in this copy's next frame.
    std::int32_t Health() const { return _health.load(); }
    void SetHealth(std::int32_t value) { StoreStat(_health, value); }
    std::int32_t Hunger() const { return _hunger.load(); }
    void SetHunger(std::int32_t value) { StoreStat(_hunger, value); }
    std::int32_t Armor() const { return _armor.load(); }
    void SetArmor(std::int32_t value) { StoreStat(_armor, value); }
    std::int32_t Oxygen() const { return _oxygen.load(); }
    void SetOxygen(std::int32_t value) { StoreStat(_oxygen, value); }
    /// The player's total experience.
    std::int32_t Exp() const { return _exp.load(); }
    void SetExp(std::int32_t value) { StoreStat(_exp, value); }

    // Where the player is and what it does. The own device sends its player's position and heading
    // every frame; the host moves its copy there and relays them, at most once a batch, to the other
    // devices, whose copies glide there. Body and hand states go the same way when they change.
    /// Sends the local player's position, heading and (always zero) velocity to the host.
    void SendCommandUpdateTransform() override;
    /// Every frame, first: a copy that is not the local player's stands where the last position
    /// received says, turned to the heading received.
    void UpdateNetworkMovement();
    /// The host's copy waits for the next position from the device (after a resurrection).
    void ResetNetPositionReceipt() override { _netReceived = false; }
    /// The local player's avatar changed what it does: the host and the others are told.
    void OnAnimationStatesChanged(AnimState body, AnimState hand) { SendCommandAnimationStates(body, hand); }
    void SendCommandAnimationStates(AnimState body, AnimState hand) override;
    glm::vec3 NetPosition() const { return _netPosition; }
    float NetRotation() const { return _netRotation; }
    bool NetReceived() const { return _netReceived; }

    // INetworkBehaviour.
    bool IsLocal() const override { return IsLocalPlayer(); }
    void SendCommandReady() override;
    void SendCommandEat() override;
    void SendCommandSelectHotbarSlot(int slot) override;
    void SendCmdResurect(const glm::vec3& trPos) override;
    void SendCommandBuild(const NetBuildData& buildData, const NetUseData& useData) override;
    void SendCommandDig(const NetDigData& dig) override;
    void SendBlueprint(const SendBlueprintData& blueprint) override;
    void BuildBlueprint(const BuildBlueprintData& build) override;
    void WakeUpDisconnectedPlayer() override;
    void SendBedRequest() override;
    void SendPutInBed(const Vector3i& bed, SleepingFail fail) override;
    void SendReadyToSleep(bool ready) override;
    void SendFinishSleep() override;
    void CancelSleep() override;
    void SendCommandUse(const NetUseData& use) override;
    void SendWorldChanges(const NetWorldChanges& batch) override;
    void SendRpcOpenChest(const Vector3i& pos, bool success, const std::vector<ItemPtr>& items) override;
    void SendRpcOpenFurnace(const Vector3i& pos, bool success, const FurnaceData& furnace) override;
    void SendRpcOpenCraftingTable(const Vector3i& pos) override;
    void SendCmdPutItemToChest(const Vector3i& pos, const Item& item, int count) override;
    void SendCmdGetItemOutOfChest(const Vector3i& pos, const Item& item, int count) override;
    void SendCommandCloseChest(const Vector3i& pos) override;
    void SendCommandCloseFurnace(const Vector3i& pos) override;
    void SendCommandAddItemToFurnace(const Vector3i& pos, const Item& item, int count, int slot) override;
    void SendCommandTakeItemFromFurnace(const Vector3i& pos, int slot) override;
    void SendSignText(const Vector3i& pos, const std::string& text) override;
    void SendRpcChestAddItem(const Vector3i& pos, const Item& item, int backpackId,
                             bool addToHotbar) override;
    void SendRpcChestRemoveItem(const Vector3i& pos, const Item& item, int count, bool considedId,
                                bool considerDecorId) override;
    void SendRpcItemInChestAdded(const Vector3i& pos, const Item& item) override;
    void SendRpcItemInChestRemoved(const Vector3i& pos, const Item& item) override;
    void SendRpcItemInChestChanged(const Vector3i& pos, const Item& item) override;
    void SendRpcTileEntityDestroyed(const Vector3i& pos, ItemId kind) override;
    void SendRpcFurnaceStateChange(const Vector3i& pos, const FurnaceData& furnace) override;
    void SendRpcUpdateFurnaceSlot(const Vector3i& pos, const ItemData& item, int slot) override;
    void SendRpcSignBuilt(const Chunk2i& chunkPos, const Vector3i& inChunkPos) override;
    void SendRpcUpdateItemInItemFrame(const Vector3i& framePos, const ItemPtr& item) override;
    void ChangePermissions(bool canWrite) override;
    void SendWorldSizeChangeCommand(int previousSize, int currentSize) override;
    void SendRpcEnableWeather(bool enable) override;
    void SendRpcShowLighting(int type, const Vector3i& position) override;
    void SendCommandGetWeatherStatus() override;
    void SendCommandPlayExplosion(const ExplosionData& explosion) override;
    void SendDimensionTypeChanged(DimensionType) override {}
    void SendCommandChatMessage(const std::string& message) override;
    void SendRpcSystemMessage(const rpc::NetObjects& prms, std::uint8_t messageType) override;
    void SendRpcAlert(const std::string& element) override;
    void SendChunk(const Chunk2i& pos, std::shared_ptr<const std::vector<std::uint8_t>> bytes) override;
    void SendDestroyChunk(const Vector2i& pos) override;
    void DisconnectPlayer() override;
    /// A column from the host's chunk channel, for the local player's streamer.
    void RpcBuildChunk(rpc::NetChunkData record) override;

    // Items. The host's copy keeps the player's backpack, hotbar, hand and armour, and crafts and
    // shoots for it; the device acts on its own copy and reports, and the host reports back each
    // resulting change of its own stacks.
    void SendCommandShoot(const NetShootData& shot) override;
    void SendCommandSetItemInBackpack(const Item* item) override;
    void SendCommandHotbarHoldFinished(const Item& item, float holdDuration) override;
    void SendSetItemInHotbar(const Item& item, int slot) override;
    void SendRemoveItemInHotbar(const Item& item, int slot) override;
    void SendCommandSetArmor(const Item* removed, const Item* equipped) override;
    void SendCommandCraftItem(int recipeId) override;
    void SendCommandItemBought(const Item& item) override;
    void SendCommandInitDropItem(std::int32_t networkId, const DropableItem& item) override;
    void SendCommandDisposeDropItem(std::int32_t networkId) override;
    // Creatures, damage and death (CreatureMessages, DamageMessages).
    void SendCommandHit(const NetHitData& hit) override;
    void SendRpcHit(const NetHitData& hit) override;
    void SendCommandFallingDamage(float damage) override;
    void SendHitToPlayer(const NetHitData& hit) override;
    void SendRpcReceiveDamage(DamageType type, const std::string& enemy) override;
    void SendRpcPlayerDead(DamageType type) override;
    /// To a joining player: an item that already lies in the world. Nothing for none.
    void SendCommandReinitDropItem(std::int32_t networkId, const DropableItem* item);
    /// On the host: the player now holds `item` (null: an empty hand); every device is told.
    void SendRpcTakeItemInHand(const ItemPtr& item) override;
    /// On the host: this player picked up a dropped item; its device plays the sound.
    void SendRpcPickUpItem(const Item& item) override;
    void SendRpcSetArmor(const Item* removed, const Item* equipped) override;
    void SendRpcChangeDurability(ItemId itemId, float durability, bool inHand) override;
    /// Whether the host takes a shot a device reports: an arrow, egg or snowball, with finite values
    /// within the game's own speeds and damages.
    static bool IsShotInLimits(const NetShootData& shot);

    // TileEntityPeer: chests, furnaces, signs, frames and beds.
    rpc::OrvikNetworkBehaviour& Behaviour() override { return *this; }
    TileEntitySide TileSide() const override;

    /// Makes this copy's game player by its role: the local player's, the host's or a dummy.
    void InitPlayer();
    void InitLocalPlayer();
    void InitServerPlayer();
    void InitDummyPlayer();

    /// The join record: the host's world record, the player's stored record, its settings and its
    /// write permission (on the host after the join request; on a device after the host's answer).
    const NetLoadWorldData& NetWorldData() const { return _netWorldData; }
    /// The player's nickname as the others know it: kept in the join record's settings, and on a
    /// device given to this copy's game player too.
    void StoreNickName(const std::string& nickName);
    bool IsInitialized() const { return _initialized; }
    /// The game player this copy drives or shows; none until initialised.
    IPlayer* GamePlayer() const;
    PlayerServer* ServerPlayer() const;
    PlayerRemote* RemotePlayer() const;
    PlayerDummy* DummyPlayer() const;

    /// The player's render distance as the host uses it: the asked one brought within 3..9.
    static int ClampRenderDistance(int asked);
    /// The world spawn of a world that has none yet, drawn from its seed: the same seed gives the same
    /// place, at height 126.
    static Vector3i SpawnFromSeed(std::int64_t seed);
    /// Whether no player but this one has been placed in the world yet.
    bool NoOnePlaced(const GameData& game) const;
    /// The bedrock height under a column: 1 in flat and editor worlds.
    static int BedrockHeight(WorldType type, int x, int z);
    /// Whether column (x, z) lies under water in the host's world: only a new endless world is asked
    /// of its terrain; any other world, or a host without a world record, is dry.
    bool IsPlayerAboveWater(std::int32_t x, std::int32_t z) const;

  protected:
    std::span<const rpc::OrvikSyncVarAttribute> SyncVars() const override;
    std::span<const rpc::NetworkMethodInfo> ServerCommands() const override;
    std::span<const rpc::NetworkMethodInfo> ClientRpcs() const override;

    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

  private:
    // Commands on the host's copy.
    void CmdConnectPlayer(const NetLoadWorldData& request);
    void CmdReady();
    void CmdGetDummyInfo();
    void CmdEat();
    void CmdSelectHotbarSlot(std::int32_t slot);
    void CmdResurect(const Vector3f& position);
    void CmdWorldSizeChange(const ChangeWorldSizeData& change);
    // Calls on the devices' copies.
    void RpcConnectPlayer(const NetLoadWorldData& data, const std::vector<ItemData>& backpack,
                          const std::vector<ItemData>& armor);
    void RpcInitDummy(const NetLoadWorldData& data, const std::vector<ItemData>& armor,
                      const ItemData& inHand, const Vector3f& position, float yaw);
    void RpcDestroyChunk(const Vector2i& pos);
    void RpcResurect(const Vector3f& position);
    void RpcChangePermissions(bool canWrite);

    // Movement, animation and statistics.
    void CmdUpdateTransform(Vector3f position, float yaw, Vector3f velocity);
    void RpcUpdateTransform(Vector3f position, float yaw, Vector3f velocity);
    void CmdSetAnimationStates(AnimState body, AnimState hand);
    void RpcSetAnimationStates(AnimState body, AnimState hand);
    void StoreNetTransform(const Vector3f& position, float yaw, const Vector3f& velocity);
    /// The host's copy follows its simulated player's statistics.
    void SubscribeOnStats();
    void UnsubscribeFromStats();
    // What the simulated player's statistics say; each stores the new value, the maximum unused.
    void OnHealthChange(int health, int maxHealth);
    void OnHungerChange(int hunger, int maxHunger);
    void OnArmorChange(int armor, int maxArmor);
    void OnOxygenChange(int oxygen, int maxOxygen);
    /// Stores the statistics' total experience, whatever the event says of the level.
    void OnExperienceChange(float inLevel, float toNextLevel);
    void StoreStat(std::atomic<std::int32_t>& stat, std::int32_t value);
    /// A device's copy received statistics: the own player takes them in this copy's next frame.
    void OnPlayerStatsReceived();
    void PushStatsToPlayer();

    // Items (PlayerItemMessages.cpp).
    static std::span<const rpc::NetworkMethodInfo> ItemCommands();
    static std::span<const rpc::NetworkMethodInfo> ItemRpcs();
    /// On the host: the player's backpack, hotbar, hand and armour changes go to the devices.
    void AttachItemSenders();
    // The host's backpack of the player changed: its device's backpack follows, stack by stack.
    void SendRpcAddItem(const ItemPtr& item);
    void SendRpcUpdateItem(const ItemPtr& item);
    void SendRpcRemoveItem(const ItemPtr& item);
    /// Each frame: item messages that arrived before what they name exist are applied when it does.
    void FrameItems();
    void CmdShoot(const NetShootData& shot);
    void RpcShoot(const NetShootData& shot);
    void ShootWith(const NetShootData& shot);
    void RpcTakeItemInHand(const ItemInHandData& data);
    bool ApplyItemInHand(const ItemInHandData& data);
    void RpcPickUpItem(const ItemData& item);
    void RpcAddItemToBackpack(const ItemData& item);
    void RpcUpdateItemInBackpack(const ItemData& item);
    void RpcRemoveItemFromBackpack(const ItemData& item);
    void CmdSetItemInBackpack(const ItemData& item);
    void CmdHotbarHoldFinished(const ItemData& item, float holdDuration);
    void CmdSetItemInHotbar(const ItemData& item, std::int32_t slot);
    void RpcSetItemInHotbar(const ItemData& item, std::int32_t slot);
    void CmdRemoveItemInHotbar(const ItemData& item, std::int32_t slot);
    void RpcRemoveItemInHotbar(const ItemData& item, std::int32_t slot);
    void CmdSetArmor(const ItemData& removed, const ItemData& equipped);
    void RpcSetArmor(const ItemData& removed, const ItemData& equipped);
    void RpcChangeDurability(ItemId itemId, float durability, bool inHand);
    void CmdCraftItem(std::int32_t recipeId);
    void RpcCraftResult(std::int32_t recipeId, bool success);
    void CmdItemBought(const ItemData& item);
    void RpcInitDropItem(std::int32_t networkId, const ItemData& item, const Vector3f& rotation,
                         const Vector3f& meshRotation, bool onGround);
    void RpcReinitDropItem(std::int32_t networkId, const ItemData& item, const Vector3f& rotation,
                           const Vector3f& meshRotation, bool onGround);
    void RpcDisposeDropItem(std::int32_t networkId);
    /// True when the item object was there to take the description.
    bool InitDropItemInternal(std::int32_t networkId, const ItemData& item, const Vector3f& rotation,
                              const Vector3f& meshRotation, bool onGround);
    bool DisposeDropItemInternal(std::int32_t networkId);
    /// The waiting steps of a drop's description and of its removal: applied now when the object is
    /// there and nothing older of it waits, else once per frame until it is, in the host's order.
    void InitDrop(std::int32_t networkId, const ItemData& item, const Vector3f& rotation,
                  const Vector3f& meshRotation, bool onGround);
    void DisposeDrop(std::int32_t networkId);

    /// On the host: the player stood still too long; it is sent away and told why.
    void OnDisconnectByInactivity();
    /// On the own device: the identity took a new nickname; the host and the others learn it.
    void OnNickNameChanged(const std::string& nickName);
    void OnWorldPregeneratedServer();
    void OnWorldPregeneratedClient();
    /// The four armour slots of the stored record, an empty slot as a Void entry.
    std::vector<ItemData> ArmorList() const;
    rpc::NetArgs InitDummyArgs() const;
    /// The game player's scene object, a child of this one.
    engine::SceneObject& MakePlayerObject(const char* name);
    void RegisterRecord();

    std::atomic<std::int32_t> _health{0};
    std::atomic<std::int32_t> _hunger{0};
    std::atomic<std::int32_t> _armor{0};
    std::atomic<std::int32_t> _oxygen{0};
    std::atomic<std::int32_t> _exp{0};
    std::atomic<bool> _statsReceived{false};
    std::vector<engine::Connection> _statHooks;
    engine::Connection _animationStates;
    glm::vec3 _netPosition{0};
    glm::vec3 _netVelocity{0};
    float _netRotation = 0;
    bool _netReceived = false;
    NetLoadWorldData _netWorldData;
    bool _initialized = false;
    bool _connectRequested = false;  // the host took this player's join request
    engine::ObjectId _playerObject;  // the game player's scene object
    std::shared_ptr<IPlayer> _player;
    std::string _playerId;
    /// On the host, the id whose arrival went to the service's event store; its departure goes there too.
    std::string _arrivalReported;
    engine::Connection _worldPregenerated;
    std::vector<engine::Connection> _playerHooks;
    engine::Connection _identityRenamed;  // the own identity's new nickname goes to the host
    // Items.
    std::optional<ItemInHandData> _takeItemCor;  // the hand word retried each frame until the player is there
    PendingItemMessages _pendingDrops;           // descriptions and removals that wait for their items
    std::vector<engine::Connection> _itemHooks;  // to the host's player's items
};

}  // namespace vm
