/*
 * Limits how often a kind of block may be placed, a kind being an item id plus a decor id.
 * CanBuild lets survival play and a null item through, then asks GetCooldown, and only a kind with
 * a positive cooldown reaches the table of last placements. The first allowed placement adds an
 * entry and each later one renews its time, so a yes already counts as a placement.
 */
#include "gameplay/building/BuildProtector.h"

#include "blocks/Block.h"
#include "blocks/BlockSet.h"
#include "core/services/ServiceLocator.h"
#include "gameplay/items/Item.h"
#include "persistence/world/GameData.h"

#include <algorithm>

namespace vm {

namespace {

constexpr float kBucketCooldown = 300.0f;

// Without a service locator the answer is survival, under which CanBuild allows everything.
GameType PlayedGameType() {
    IServiceLocator* services = ServiceLocator::Instance();
    return services ? services->GameData().WorldData.GameType : GameType::Survival;
}

}  // namespace

BuildProtector::BuildProtector(ClockSource now, GameTypeSource gameType)
    : _now(now ? std::move(now) : ClockSource([] { return Clock::now(); })),
      _gameType(gameType ? std::move(gameType) : GameTypeSource(PlayedGameType)) {}

float BuildProtector::GetCooldown(ItemId itemId, std::uint8_t decorId) {
    // An id outside 0 to 254 never reaches the block lookup.
    if (static_cast<int>(itemId) >= 0 && static_cast<int>(itemId) < 255)
        return BlockSet::GetBlock(itemId, decorId).BuildCooldown();
    return itemId == ItemId::Water_Bucket || itemId == ItemId::Lava_Bucket ? kBucketCooldown : 0.0f;
}

bool BuildProtector::CanBuild(const Item* item, std::chrono::duration<double>& protectionTime) {
    protectionTime = std::chrono::duration<double>::zero();
    // The guard keeps creative builders from flooding a shared world; survival pays for every block.
    if (_gameType() == GameType::Survival || item == nullptr) return true;
    const float cooldown = GetCooldown(item->ItemId(), item->DecorId());
    if (cooldown <= 0.0f) return true;
    const auto found = std::find_if(
        _protectedBlocks.begin(), _protectedBlocks.end(),
        [&](const ProtectedBlock& p) { return p.ItemId == item->ItemId() && p.DecorId == item->DecorId(); });
    if (found == _protectedBlocks.end()) {
        _protectedBlocks.push_back({item->ItemId(), item->DecorId(), _now(), cooldown});
        return true;
    }
    const std::chrono::duration<double> elapsed = _now() - found->BuildTime;
    // With a cooldown of 300, an attempt after 120 seconds is refused with about 180 left; one
    // after 301 passes and restarts the wait.
    if (elapsed.count() > found->Cooldown) {
        found->BuildTime = _now();
        return true;
    }
    // A refused attempt leaves the last placement's time as it was, so it does not lengthen the wait.
    protectionTime = std::chrono::duration<double>(found->Cooldown) - (_now() - found->BuildTime);
    return false;
}

}  // namespace vm
