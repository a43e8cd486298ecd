/*
 * Brings the steered body to rest: no movement, no vertical direction, no sneaking.
 */
#include "players/control/ServerInputController.h"

#include "players/control/IControllable.h"

namespace vm {

void ServerInputController::ResetInput() {
    if (_controllee == nullptr) return;
    _controllee->OnMove({0, 0});
    _controllee->OnVertical(0);
    _controllee->OnSneaking(false);
}

}  // namespace vm
