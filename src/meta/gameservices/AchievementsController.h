#pragma once

#include "core/Enum.h"
#include "core/ItemId.h"
#include "engine/base/Event.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vm {

class IGameServicesPlugin;

#define VM_ACHIEVEMENT_IDS(X) \
    X(CollectWood, 0)         \
    X(CreateCraftTable, 1)    \
    X(CreateAxe, 2)           \
    X(CreatePickaxe, 3)       \
    X(DigDiamond, 4)
VM_ENUM(AchievementId, std::int32_t, VM_ACHIEVEMENT_IDS)

/// The achievement that crafting this item earns: the crafting table, any axe, any pickaxe.
std::optional<AchievementId> AchievementForCrafting(ItemId output);

/// One achievement and its identifiers at the two kinds of game service; an incremental one is
/// advanced by steps instead of unlocked.
struct Achievement {
    vm::AchievementId AchievementId;
    std::string AndroidId;
    std::string AppleId;
    bool Incremental = false;
};

/// The game's five achievements: each qualifying happening in a world that was never creative asks
/// the game services to unlock it, once the achievements have been loaded for the signed-in player.
/// Nothing is remembered here: the services keep what was unlocked. Owned by the game-services
/// controller; main thread only.
class AchievementsController {
  public:
    /// `wasCreative` tells whether the world being played was ever creative; none reads the current
    /// world of the registry.
    explicit AchievementsController(IGameServicesPlugin& services, std::function<bool()> wasCreative = {});
    AchievementsController(const AchievementsController&) = delete;
    AchievementsController& operator=(const AchievementsController&) = delete;

    /// Loads the achievements once per connection.
    void Init();
    void Reset() { _initialized = false; }
    /// Grants one achievement; every caller passes an increment of 0.
    void UnlockAchievement(vm::AchievementId achievementId, int increment);
    /// The services' achievements screen.
    void Show();

    bool Initialized() const { return _initialized; }
    const std::array<Achievement, 5>& Achievements() const { return _achievements; }

  private:
    IGameServicesPlugin& _services;
    std::function<bool()> _wasCreative;
    std::array<Achievement, 5> _achievements;
    bool _initialized = false;
    engine::Connection _loaded;
};

}  // namespace vm
