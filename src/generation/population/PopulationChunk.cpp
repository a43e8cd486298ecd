/*
 * Turns away population writes that fall outside the column and logs those whose linear index
 * leaves the cell array.
 */
#include "generation/population/PopulationChunk.h"

#include "engine/base/Log.h"

namespace vm::gen {

bool RefusesWrite(int x, int y, int z) {
    if (InChunk(x, y, z)) return false;
    // The cast wraps a negative index to a huge value, which is logged; x = 16, y = 0, z = 0 gives
    // 256 and is refused silently.
    const unsigned index = static_cast<unsigned>(y * 256 + x * 16 + z);
    if (index > 32767u) engine::LogError("!!! Block is out of range [0, 65535] - {0}", index);
    return true;
}

}  // namespace vm::gen
