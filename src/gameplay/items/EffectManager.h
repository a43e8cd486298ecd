#pragma once

#include <cstdint>

namespace vm {

class Item;
class RandomManager;

/// What the enchantments of the item in a player's hand do: the loot of what that player breaks
/// (looting chances, silk touch and fortune) and the bow's shots (power and infinity). Recomputed from the
/// held item on construction; a plain value, any thread.
class EffectManager {
  public:
    /// No item gives no effect.
    explicit EffectManager(const Item* itemInHand = nullptr);

    /// The looting level L.
    int CommonDrop() const { return _looting; }
    /// L / (L + 1).
    float UncommonDrop() const;
    /// L x 0.01.
    float RareDrop() const { return static_cast<float>(_looting) * 0.01f; }
    float EquipmentDrop() const { return static_cast<float>(_looting) * 0.01f; }
    bool SilkTouchEnabled() const { return _silkTouch; }
    int FortuneLvl() const { return _fortune; }
    /// How many times a fortune roll multiplies a count: one draw for levels 1 to 3, none otherwise.
    int FortuneMultiplyer(RandomManager& random) const;
    /// A bow shot keeps its arrow in the backpack.
    bool InfinityEnabled() const { return _infinity; }
    /// Extra arrow damage as a share of the shot's damage: (L + 1) x 0.25 for power L, else 0.
    float BowDamage() const { return _bowDamage; }

  private:
    int _looting = 0;
    int _fortune = 0;
    bool _silkTouch = false;
    bool _infinity = false;
    float _bowDamage = 0;
};

}  // namespace vm
