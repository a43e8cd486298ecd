#include "gameplay/enchanting/Workbench.h"

#include "core/RandomManager.h"
#include "core/services/ServiceLocator.h"
#include "players/PlayerBase.h"

namespace vm {

Workbench::Workbench(const Vector3i& worldPos, World* world, RandomManager* random)
    : LockableTileEntity(worldPos), _world(world), _random(random) {}

PlayerBase* Workbench::Holder() const {
    return dynamic_cast<PlayerBase*>(_interactPlayer);
}

RandomManager& Workbench::Random() const {
    if (_random) return *_random;
    IServiceLocator* services = ServiceLocator::Instance();
    if (services && services->RandomManager()) return *services->RandomManager();
    // Outside a game (a tool, a test without one) the draws still come from a generator of their own.
    static RandomManager fallback = RandomManager::WithSeed(7);
    return fallback;
}

int Workbench::HeldInSlot(const Backpack& backpack, const Item& item) {
    for (const ItemPtr& stack : backpack.GetItems()) {
        if (stack->BackpackId() == item.BackpackId() && stack->ItemId() == item.ItemId() &&
            stack->DecorId() == item.DecorId())
            return stack->StackCount();
    }
    return 0;
}

}  // namespace vm
