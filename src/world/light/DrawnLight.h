#pragma once

#include "core/math/Vector3i.h"
#include "world/light/LightData.h"

#include <cstdint>

namespace vm {

class Chunk;
class World;

/// The day's sky light level, 0 to 15, as the world is drawn with it: the shader value the day clock
/// publishes (full daylight until the clock first runs), or the clock itself where nothing is drawn.
/// Main thread.
float DrawnSkyLevel();
/// The day's sky level, 0 to 15, as the clock has it (full daylight without one). Any thread.
float ClockSkyLevel();

/// The light, 0 to 255, that tints what stands in a cell of a column (`local`, in the column's cells): the
/// brighter of its block light and its sky light at the day's drawn sky level. Main thread.
std::uint8_t DrawnLight(LightData light, const Vector3i& local, const Chunk& chunk);

/// The same for a cell of the world: full light where its column is not loaded or the cell lies outside
/// the world's height.
std::uint8_t DrawnLight(const World& world, const Vector3i& cell);

}  // namespace vm
