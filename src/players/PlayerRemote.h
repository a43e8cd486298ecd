#pragma once

#include "players/PlayerClient.h"

#include <string>
#include <vector>

namespace vm {

class NickNameViewer;

/// The local player of a device that plays a world on a host: the same body, camera, controls and
/// interface as alone, while the host keeps the record and decides the rules' outcomes. Its record,
/// id, nickname and write permission come from the host. Once it stands at its spawn it tells the
/// host it is ready. Made by the device's own networked player; main thread only.
class PlayerRemote final : public PlayerClient {
  public:
    PlayerRemote(World& world, GameSettings* settings, const vm::PlayerData& record);

    /// The id, nickname, gender and write permission as the host sent them.
    void Init(const std::string& id, const std::string& nickName, int gender, bool canWrite) override;

    /// Whether the player may change blocks. Asked without the right in a standing world of the online
    /// service, it asks the owner once a visit, and says so.
    bool IsCanWrite() const override;
    /// The own name over the head, for the outer camera views; none before Init.
    NickNameViewer* NickNameLabel() const { return _nickNameViewer; }
    /// Shows the own name in the outer views and hides it in first person (camera type 0).
    void OnCamTypeChanged(int camType);
    std::string PlayerId() const override { return _id; }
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
    /// Leaves the host for the online world `worldId`: the host is told first, and nothing is saved
    /// here.
    void ReloadWorld(int worldId) override;

  protected:
    void OnFrame() override;

  private:
    void MakeNickNameLabel();

    std::string _id;
    int _gender = 1;
    bool _readySent = false;
    glm::vec3 _lastPosition{0.0f};
    engine::Connection _camTypeChanged;
    engine::Connection _renamed;                // the name over the head follows
    NickNameViewer* _nickNameViewer = nullptr;  // on a child object
    mutable bool _permissionRequsted = false;
    std::vector<engine::Connection> _itemReports;  // hotbar slots and armour, to the host
    engine::Connection _dug;
    engine::Connection _hostBuild;  // the blueprints placed here go to the host
};

}  // namespace vm
