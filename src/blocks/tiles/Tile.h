#pragma once

#include "core/types/AtlasTile.h"

namespace vm {

/// Width and height of one atlas tile in texture coordinates.
inline constexpr float kTileSize = 0.03125f;
inline constexpr int kAtlasTiles = 32;

}  // namespace vm
