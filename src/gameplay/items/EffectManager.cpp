#include "gameplay/items/EffectManager.h"

#include "core/RandomManager.h"
#include "gameplay/items/Item.h"

namespace vm {

EffectManager::EffectManager(const Item* itemInHand) {
    if (itemInHand == nullptr) return;
    for (const EnchantElement& e : itemInHand->ItemProperties().Enchantment().Enchantments) {
        switch (e.EnchantmentType) {
            case EnchantmentType::Looting:
                _looting = e.Level;
                break;
            case EnchantmentType::Fortune:
                _fortune = e.Level;
                break;
            case EnchantmentType::SilkTouch:
                _silkTouch = true;
                break;
            case EnchantmentType::Power:
                _bowDamage = static_cast<float>(e.Level + 1) * 0.25f;
                break;
            case EnchantmentType::Infinity:
                _infinity = true;
                break;
            default:
                break;
        }
    }
}

float EffectManager::UncommonDrop() const {
    return static_cast<float>(static_cast<double>(_looting) / (_looting + 1.0));
}

int EffectManager::FortuneMultiplyer(RandomManager& random) const {
    if (_fortune < 1 || _fortune > 3) return 1;
    const double f = random.NextFloat();  // the thresholds are compared in double precision
    switch (_fortune) {
        case 1:
            return f <= 0.33 ? 2 : 1;
        case 2:
            return f <= 0.25 ? 3 : f <= 0.5 ? 2 : 1;
        default:
            return f <= 0.2 ? 4 : f <= 0.4 ? 3 : f <= 0.6 ? 2 : 1;
    }
}

}  // namespace vm
