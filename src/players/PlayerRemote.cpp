#include "players/PlayerRemote.h"

#include "net/multiplayer/NetworkServiceLocator.h"

#include <glm/geometric.hpp>

namespace vm {

PlayerRemote::PlayerRemote(World& world, GameSettings* settings, const PlayerData& record)
    : LocalPlayer(world, settings, record) {}

void PlayerRemote::Init(const std::string& id, const std::string& nickName, int gender, bool canWrite) {
    _id = id;
    _nickName = nickName;
    _gender = gender;
    _canWrite = canWrite;
    Record().PlayerId = id;
    // The host's copy holds what this player picks.
    _hotbarPicks = Hotbar().ItemSelected.Subscribe([](const ItemPtr&, int slot) {
        if (NetworkTransport* transport = NetworkServiceLocator::I().Transport())
            transport->SendSelectHotbarSlot(slot);
    });
}

void PlayerRemote::OnFrame() {
    LocalPlayer::OnFrame();
    if (_readySent || WorldLeft()) return;
    // Standing still on its spawn column: the host may count this player in.
    const glm::vec3 now = Position();
    const bool still = glm::distance(now, _lastPosition) < 0.001f;
    _lastPosition = now;
    if (!IsSpawned() || !still) return;
    _readySent = true;
    if (NetworkTransport* transport = NetworkServiceLocator::I().Transport()) transport->SendPlayerReady();
}

}  // namespace vm
