#pragma once

#include "players/LocalPlayer.h"

#include <string>
#include <vector>

namespace vm {

/// The local player of a device that plays a world on a host: the same body, camera, controls and
/// interface as alone, while the host keeps the record and decides the rules' outcomes. Its record,
/// id, nickname and write permission come from the host. Once it stands at its spawn it tells the
/// host it is ready. Made by the device's own networked player; main thread only.
class PlayerRemote final : public LocalPlayer {
  public:
    PlayerRemote(World& world, GameSettings* settings, const PlayerData& record);

    /// The id, nickname, gender and write permission as the host sent them.
    void Init(const std::string& id, const std::string& nickName, int gender, bool canWrite);

    bool IsCanWrite() const override { return _canWrite; }
    void SetCanWrite(bool canWrite) { _canWrite = canWrite; }
    std::string PlayerId() const override { return _id; }
    const std::string& NickName() const { return _nickName; }
    int Gender() const { return _gender; }
    /// Sends the blueprint to the host (its bytes once per name) and asks it to build there.
    bool BuildsOnHost(const Blueprint& blueprint, const Vector3i& start, BlueprintRotation rotation,
                      bool instant) override;
    /// The host has been told that the world stands around this player.
    bool IsReadySent() const { return _readySent; }

    // The host keeps the items: these ask it and change nothing here, and what it changes comes back.
    /// Asks the host for a kind of the creative inventory.
    void SelectItemInCreativeBackpack(const Item* item) override;
    /// Tells the host of a long press on a hotbar slot.
    void OnHoldHotbarFinished(const ItemPtr& item, float holdTime) override;

  protected:
    void OnFrame() override;

  private:
    std::string _id;
    std::string _nickName;
    int _gender = 1;
    bool _canWrite = false;
    bool _readySent = false;
    glm::vec3 _lastPosition{0.0f};
    engine::Connection _hotbarPicks;
    std::vector<engine::Connection> _itemReports;  // hotbar slots and armour, to the host
    engine::Connection _dug;
};

}  // namespace vm
