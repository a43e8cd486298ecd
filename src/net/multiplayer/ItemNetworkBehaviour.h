#pragma once

#include "core/math/Vector2i.h"
#include "core/math/Vector3f.h"
#include "engine/base/Event.h"
#include "gameplay/drops/DropableItem.h"
#include "net/rpc/OrvikNetworkSpawnableObject.h"

#include <glm/vec3.hpp>

#include <string_view>
#include <utility>

namespace vm {

class DropManagerServer;
class PlayerNetworkBehaviour;

/// One item lying in a multiplayer world, as the host and every joined device share it. The host's
/// drop manager binds a pooled object to each dropped item it makes or takes in, and the object carries
/// the item's place to the devices as a sync variable, while the networked player of the first player
/// describes what lies there ("RpcInitDropItem") and when it goes ("RpcDisposeDropItem"). On a device
/// the object shows its own copy of the item where the host says, but only while the column it lies in
/// is loaded there. A device never decides anything about an item: it is picked up, merged and aged on
/// the host alone. Made by the network layer; main thread.
class ItemNetworkBehaviour final : public rpc::OrvikNetworkSpawnableObject {
  public:
    static constexpr std::string_view kTypeName = "VMark.Multiplayer.ItemNetworkBehaviour";
    /// Where a released object stands: out of the world.
    static constexpr glm::vec3 kReleasedPosition{0.0f, -1.0f, 0.0f};

    std::string_view TypeName() const override { return kTypeName; }

    Vector3f Position() const { return {_position.x, _position.y, _position.z}; }
    /// On a device, an item being shown glides to the new place.
    void SetPosition(Vector3f position);
    /// The item carried; null when none.
    const DropableItemPtr& DropableItem() const { return _item; }
    void SetDropableItem(DropableItemPtr item) { _item = std::move(item); }
    /// Released and waiting in the host's pool.
    bool IsReleased() const { return _released; }
    void SetReleased(bool released) { _released = released; }

    // Host.
    /// A new dropped item made from `item` at `position`, dropped through `drops`.
    DropableItemPtr InitNetworkItem(DropManagerServer& drops, glm::vec3 position, const vm::Item& item);
    /// An item that exists already (a loaded column's, a landed arrow); dropped in place with `drop`.
    void RegisterItem(DropManagerServer& drops, const DropableItemPtr& item, bool drop);
    /// The item left the world: the devices are told, the object forgets it and is released.
    void DisposeNetworkItem();
    /// The item changed (its count): the devices that were told of it are told again, and each shows
    /// the new description in place of the old.
    void AnnounceAgain();
    /// Describes the item carried to a player who joins, with every replicated value sent again. From
    /// then on its removal is told to every device, even when nobody played as it fell.
    void DescribeTo(PlayerNetworkBehaviour& player);
    /// Raised when the object is released, for the pool.
    engine::Event<ItemNetworkBehaviour&> Disabled;

    // Device.
    /// The host described the item: a copy is made at the current replicated place and shown once its
    /// column is loaded.
    void InitClientItem(const vm::Item& item, glm::vec3 rotation, glm::vec3 meshRotation, bool onGround);
    /// The host removed the item: the copy goes.
    void Dispose();

  protected:
    std::span<const rpc::OrvikSyncVarAttribute> SyncVars() const override;
    void OnFrame() override;
    void OnStart() override;
    void OnDestroy() override;

  private:
    /// The host side of putting an item into the world: follow it and announce it.
    void AfterDrop();
    /// A device puts its copy into the world again where the host last said.
    void DropItem();
    /// The object forgets its item; a device's copy leaves the world with it.
    void DisposeItem();
    /// A device hides its copy while the column is gone, keeping the item for its return.
    void DisableItemOnClient();
    /// The host's item moved: the place the devices follow.
    void OnPositionChanged();
    bool IsClientCopy() const;
    /// The host's pick-up: the player who took it hears which stack it went to.
    void OnPickUp(const std::string& playerId);

    glm::vec3 _position = kReleasedPosition;
    DropableItemPtr _item;
    // A device's description of the item, from which its copy is made again whenever its column
    // returns.
    ItemPtr _shownItem;
    glm::vec3 _rotation{0.0f};
    glm::vec3 _meshRotation{0.0f};
    bool _onGround = true;
    Vector2i _chunkPos{0, 0};
    bool _released = false;
    bool _announced = false;  // the devices were told of the item now carried
    bool _hadObject = false;  // a device's copy got a scene object when shown
    engine::Connection _pickUp;
};

}  // namespace vm
