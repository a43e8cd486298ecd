// A real host, in this process as the headless host runs it, with an item that fell while nobody
// played: the players who join later are told of it, and of its removal.

#include "HostedWorld.h"

#include "core/services/ServiceLocator.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "gameplay/drops/DropManagerServer.h"
#include "gameplay/drops/DropableItem.h"
#include "gameplay/items/ItemSet.h"
#include "net/multiplayer/ItemNetworkBehaviour.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using rpc::test::RawPlayer;
using test::CallsOf;

class DropsBeforeAnyone : public test::HostedWorld {
  protected:
    void BeforePlayers() override {
        ASSERT_TRUE(Run([] {
            return dynamic_cast<DropManagerServer*>(ServiceLocator::Instance()->DropManager()) != nullptr;
        }));
        if (SpawnManagerBase* creatures = ServiceLocator::Instance()->SpawnManager())
            creatures->DisableSpawn = true;
        // Far beyond every player's window, where no column is loaded: it stays where it fell.
        ItemPtr sticks = ItemSet::GetItemClone(ItemId::Stick, 0);
        sticks->SetStackCount(3);
        lying = Drops().Drop(glm::vec3(400.5f, 12.0f, 400.5f), *sticks);
        ASSERT_TRUE(lying);
        for (ItemNetworkBehaviour* carrier : Drops().NetworkItems())
            if (carrier->DropableItem() == lying) networkId = carrier->NetworkId();
        ASSERT_NE(networkId, 0) << "the host shares the item through an object";
    }

    static DropManagerServer& Drops() {
        return *dynamic_cast<DropManagerServer*>(ServiceLocator::Instance()->DropManager());
    }

    /// Whether the player heard that call for the item's object.
    bool Heard(const RawPlayer& raw, std::string_view name) const {
        for (const test::HostCall& call : CallsOf(raw, name)) {
            const auto* id = call.args.empty() ? nullptr : rpc::ArgAs<std::int32_t>(call.args[0]);
            if (id != nullptr && *id == networkId) return true;
        }
        return false;
    }

    DropableItemPtr lying;
    std::int32_t networkId = 0;
};

TEST_F(DropsBeforeAnyone, PlayersWhoJoinSeeTheItemAndHearWhenItGoes) {
    ASSERT_TRUE(Run([&] { return Heard(a, "RpcReinitDropItem") && Heard(b, "RpcReinitDropItem"); }))
        << "each newcomer is told what lies in the world";
    EXPECT_FALSE(Heard(a, "RpcInitDropItem")) << "nobody played as it fell";
    Drops().DisposeItem(*lying);
    EXPECT_TRUE(Run([&] { return Heard(a, "RpcDisposeDropItem") && Heard(b, "RpcDisposeDropItem"); }))
        << "an item shown on the devices leaves them with the host's";
}

}  // namespace
}  // namespace vm
