/*
 * Turns the height of a fall into whole damage points: 10.5 blocks give 7, on hay 1.
 */
#include "physics/DamageController.h"

namespace vm {

int DamageController::FallDamage(float fallen, bool onHayBale) {
    float damage = fallen - FALLING_SAFE_DISTANCE;
    if (damage <= 0) return 0;
    if (onHayBale) damage *= 0.2f;
    return static_cast<int>(damage);  // cut toward zero
}

}  // namespace vm
