/*
 * Turns gameplay's calls into commands of the local networked player. Each send first checks the
 * facade's fixed multiplayer flag, then asks the locator for the player and hands the arguments
 * over unchanged. Nothing is queued or reported back, so an action made while no player is
 * registered is lost. Entering the world and leaving the host take other routes: the stage and the
 * network manager.
 */
#include "net/multiplayer/NetworkTransport.h"

#include "core/services/ServiceLocator.h"
#include "engine/scene/Stage.h"
#include "net/multiplayer/INetworkBehaviour.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/rpc/OrvikNetworkManager.h"

namespace vm {

void NetworkTransport::SendPlayerReady() const {
    if (!_isMultiplayer) return;
    // The player is looked up on every call and not kept, because the locator's pointer changes as
    // the player comes and goes; a stored one could dangle.
    if (INetworkBehaviour* player = NetworkServiceLocator::I().LocalPlayer()) player->SendCommandReady();
}

void NetworkTransport::SendDigToBuildManager(const NetDigData& digData) const {
    if (!_isMultiplayer) return;
    if (INetworkBehaviour* player = NetworkServiceLocator::I().LocalPlayer()) player->SendCommandDig(digData);
}

// The block goes unused, so a null one does no harm; the use record alone must tell the host what
// was used.
void NetworkTransport::SendUseToBuildManager(const IInteractable* /*block*/, const NetUseData& use) const {
    if (!_isMultiplayer) return;
    if (INetworkBehaviour* player = NetworkServiceLocator::I().LocalPlayer()) player->SendCommandUse(use);
}

void NetworkTransport::SendEatToBuildManager() const {
    if (!_isMultiplayer) return;
    if (INetworkBehaviour* player = NetworkServiceLocator::I().LocalPlayer()) player->SendCommandEat();
}

void NetworkTransport::SendFallingDamage(float damage) const {
    if (!_isMultiplayer) return;
    if (INetworkBehaviour* player = NetworkServiceLocator::I().LocalPlayer())
        player->SendCommandFallingDamage(damage);
}

void NetworkTransport::SendHitPlayer(const NetHitData& hit) const {
    if (!_isMultiplayer) return;
    if (INetworkBehaviour* player = NetworkServiceLocator::I().LocalPlayer()) player->SendHitToPlayer(hit);
}

// The slot is not range-checked here: -1 would be passed on as -1.
void NetworkTransport::SendSelectHotbarSlot(int slot) const {
    if (!_isMultiplayer) return;
    if (INetworkBehaviour* player = NetworkServiceLocator::I().LocalPlayer())
        player->SendCommandSelectHotbarSlot(slot);
}

void NetworkTransport::SendWorldSizeChange(int previousSize, int newSize) const {
    if (!_isMultiplayer) return;
    if (INetworkBehaviour* player = NetworkServiceLocator::I().LocalPlayer())
        player->SendWorldSizeChangeCommand(previousSize, newSize);
}

void NetworkTransport::SendCloseChest(const Vector3i& pos) const {
    if (!_isMultiplayer) return;
    if (INetworkBehaviour* player = NetworkServiceLocator::I().LocalPlayer())
        player->SendCommandCloseChest(pos);
}

// The text is copied into a string of its own, so the caller's buffer need only last for this
// call.
void NetworkTransport::SendSignText(const Vector3i& pos, std::string_view text) const {
    if (!_isMultiplayer) return;
    if (INetworkBehaviour* player = NetworkServiceLocator::I().LocalPlayer())
        player->SendSignText(pos, std::string(text));
}

void NetworkTransport::SendShootToBuildManager(const NetShootData& shootData) const {
    if (!_isMultiplayer) return;
    if (INetworkBehaviour* player = NetworkServiceLocator::I().LocalPlayer())
        player->SendCommandShoot(shootData);
}

// A null item is passed on, not filtered out, because it carries a meaning of its own: clear the
// slot.
void NetworkTransport::SendSetItemInBackpack(const Item* item) const {
    if (!_isMultiplayer) return;
    if (INetworkBehaviour* player = NetworkServiceLocator::I().LocalPlayer())
        player->SendCommandSetItemInBackpack(item);
}

void NetworkTransport::SendHotbarHoldFinished(const Item& item, float holdDuration) const {
    if (!_isMultiplayer) return;
    if (INetworkBehaviour* player = NetworkServiceLocator::I().LocalPlayer())
        player->SendCommandHotbarHoldFinished(item, holdDuration);
}

// The chosen world is ignored, and without a service locator the call does nothing.
void NetworkTransport::ConnectToServer(const WorldData& /*world*/) const {
    if (!_isMultiplayer) return;
    if (auto* services = ServiceLocator::Instance()) services->GetStage().LoadScene("world");
}

void NetworkTransport::SendPlayerDisconnected(const std::function<void()>& onComplete) const {
    // In single player the manager is not even asked for, so both that case and a multiplayer game
    // without a manager take the immediate path below.
    rpc::OrvikNetworkManager* manager = _isMultiplayer ? rpc::OrvikNetworkManager::I() : nullptr;
    if (manager == nullptr) {
        // Runs before this method returns, so callers must be ready for it; an empty function is
        // skipped because calling one throws std::bad_function_call.
        if (onComplete) onComplete();
        return;
    }
    // At once when the client never started; refused on a host, whose manager says so.
    manager->Disconnect(onComplete);
}

}  // namespace vm
