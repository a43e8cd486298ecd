#pragma once

#include "engine/base/Event.h"
#include "engine/scene/Component.h"
#include "entities/core/EntityId.h"
#include "players/PlayerBase.h"
#include "players/control/ServerInputController.h"
#include "players/model/BreatheController.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vm {

class ServerPlayerController;
class INetworkBehaviour;
struct StreamingView;

/// A player of another device as the host simulates it: its statistics, damage, death, chunk window
/// and items are decided here, while its body only follows the positions that device sends (they move
/// the networked player's object, this object's parent). No camera, touch input or interface. It
/// disconnects a player who has not changed block for five minutes. Made by the networked player on
/// the host; main thread only.
class PlayerServer final : public engine::Component, public PlayerBase {
  public:
    /// Seconds in one block without playing (no digging, building, use, craft or chat, no chest or
    /// furnace held open, not lying dead) before the host drops the player.
    static constexpr float DISCONNECT_TIME = 300.0f;

    /// `record` is the player's stored record on the host.
    PlayerServer(World& world, GameSettings* settings, const vm::PlayerData& record);
    ~PlayerServer() override;

    /// The player's id, nickname and gender as its device sent them, and whether it may build.
    void Init(const std::string& id, const std::string& nickName, int gender, bool canWrite) override;

    // IPlayer.
    glm::vec3 Position() const override { return _position; }
    Vector3i CurrentPosWorld() const override;
    glm::vec3 HeadPosition() const override;
    Box BodyBox() const override;
    std::string PlayerId() const override { return _id; }
    bool IsReady() const override { return _isReady; }
    engine::SceneObject* PlayerGameObject() const override { return &Object(); }
    bool IsDead() const override { return PlayerStats().IsDead(); }
    bool IsBurning() const override;

    /// Set when the device reports its world built around it; on becoming ready the player is
    /// registered with the event hub, from which chunk streaming learns of it.
    void SetIsReady(bool ready) override;
    /// Who dealt a hit: the kind of hit, the attacking player's id or the attacking creature's kind, and
    /// the attacker's item in hand.
    struct Attacker {
        DamageType Type = DamageType::None;
        std::string PlayerId;
        EntityId Kind = EntityId::NotSet;
        std::optional<ItemId> Item;
    };
    /// Who a death of a cause is put down to: the dealer of the last hit when that hit was of the cause,
    /// nobody otherwise.
    Attacker KillerOf(DamageType causeOfDeath) const;
    int Gender() const { return _gender; }
    float Yaw() const { return _yaw; }

    /// The device changed its view distance: from the next tick the streamer keeps the new window,
    /// sending the columns that enter it and dropping those that leave. Nothing when equal.
    void ChangeWorldSize(int prev, int curr) override;
    /// The window the host keeps around the player's column.
    StreamingView StreamedView() const;

    /// Whether a stack is something to eat: it has food points.
    static bool IsFood(const ItemPtr& stack);
    /// The device finished a meal: the food in hand goes into hunger and one of it out of the backpack.
    void FinishEat() override;
    /// Back from death at `position` with full health and hunger; the networked object moves there too
    /// and forgets the last place the device sent, so the body stands at the new place until the
    /// device speaks again. False (and nothing changes) for a player who is alive.
    bool Resurrect(const glm::vec3& position) override;
    /// The base's step, then the device hears what its player now holds: the stack's kind, variant and
    /// slot, or no item, variant 0 and slot 0 for an empty hand.
    void TakeItemInHand(const ItemPtr& item) override;
    /// Takes the stack of a hotbar slot in hand; false (and nothing changes) for a slot the hotbar
    /// does not have.
    bool SelectHotbarSlot(int slot);

    /// The body as the host keeps it: hazards, breathing and damage over time.
    ServerPlayerController& Controller() { return *_controller; }
    const ServerPlayerController& Controller() const { return *_controller; }
    IPlayerController* PlayerController() const override;
    /// The player's breathing under water, made with the player and run each frame from how deep its
    /// body stands in water; none without a stage clock.
    BreatheController* BreathController() { return _breathController.get(); }
    /// The input source of the body, which produces none.
    ServerInputController& InputController() { return _input; }

    /// A multiplayer world has one dimension: a portal the player steps into goes out, and nobody
    /// travels.
    void OnNetherPortalEntered() override;
    /// The device hears the bed's answer first ("RpcPutInBed"), then the bed rules run here.
    void SleepInBed(const Vector3i& bedPos, SleepingFail fail) override;

    /// The device said where it stands the player (its first position since the join or the last
    /// comeback). Until then the body stands where the record left it and nothing there harms it.
    bool IsPlacedByDevice() const { return _placedByDevice; }
    void SetPlacedByDevice(bool placed) { _placedByDevice = placed; }

    /// The player did something on the host that is play (digging, building, using, crafting,
    /// speaking): the inactivity clock starts again.
    void MarkActive();
    /// While this answers true (the player holds a chest or furnace open), the player is not idle.
    void SetBusyCheck(std::function<bool()> busy) { _busy = std::move(busy); }
    /// Seconds of the inactivity clock so far; 0 while it is off.
    double IdleSeconds() const { return _positionChangedTime > 0 ? Now() - _positionChangedTime : 0; }

  protected:
    /// The host keeps no creative inventory for a joined player: its picks arrive one by one.
    void InitCreativeBackpack() override {}
    /// The device hears of every wear of what its player holds and wears.
    void OnHandDurabilityChanged(Item& obj) override;
    void OnArmorDurabilityChanged(Item& obj) override;
    /// The base's step; armour that changes here (a piece worn out) is then told to the device.
    void OnArmorEquiped(const ItemPtr& removed, const ItemPtr& equiped, bool fromSave, bool send) override;
    bool RaycastMovement(const glm::vec3& position) const override;
    void SetPosition(const glm::vec3& position) override { _position = position; }
    glm::vec2 RotationAngle() const override { return {_yaw, _pitch}; }
    void SetRotationAngle(glm::vec2 yawPitch) override;
    bool IsFlying() const override { return false; }
    glm::vec3 TrForward() const override;
    /// The host decides the death: armour off, the experience dropped as an orb, the backpack thrown
    /// out, and the record written.
    void OnDeath(DamageType causeOfDeath) override;
    /// Blows between players do nothing in a world its access level marks bad.
    bool IgnoresImpact(DamageType damageType) const override;
    /// Every device shows the hit; the attacker is kept for the record of a death.
    void OnImpactTaken(DamageType damageType, IPlayer* playerAttacker, ILivingCreature* entityAttacker,
                       const Item* item) override;

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

  private:
    /// The tick follows the player while it lives: the periodic save, the body and the statistics.
    void OnTick(std::int64_t tick);
    void SubscribeTick();
    /// The player reached another block: the idle check counts from now.
    void OnPlayerWorldPosChanged(Vector3i from, Vector3i to);
    /// This player's networked copy on the host; none once it has left.
    INetworkBehaviour* Networked() const;
    double Now() const;

    std::unique_ptr<BreatheController> _breathController;
    std::unique_ptr<ServerPlayerController> _controller;
    ServerInputController _input;
    std::string _id;
    int _gender = 1;
    bool _isReady = false;
    bool _placedByDevice = false;
    glm::vec3 _position{0.0f};
    float _yaw = 0;
    float _pitch = 0;
    double _positionChangedTime = 0;  // 0: the inactivity check is off
    std::function<bool()> _busy;
    // Who dealt the last hit, for the record of a death.
    Attacker _lastAttacker;
    std::vector<engine::Connection> _connections;
    engine::Connection _tick;
};

}  // namespace vm
