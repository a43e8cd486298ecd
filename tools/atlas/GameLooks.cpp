/*
 * Serves the atlas's table of looks by passing on the reference from InterimLooks.
 */
#include "atlas/Looks.h"

namespace atlas {

const std::vector<Look>& GameLooks() {
    return InterimLooks();
}

}  // namespace atlas
