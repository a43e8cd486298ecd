/*
 * Works out light as it is drawn, by combining a cell's stored light with the current sky level.
 * The world overload finds the chunk and local position, then passes the stored light to the chunk
 * overload, which takes its sky level from DrawnSkyLevel.
 */
#include "world/light/DrawnLight.h"

#include "core/services/ServiceLocator.h"
#include "engine/render/RenderScene.h"
#include "environment/DayNightTimeManager.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/light/LightController.h"

namespace vm {

float DrawnSkyLevel() {
    IServiceLocator* services = ServiceLocator::Instance();
    if (services == nullptr) return DayNightTimeManager::DaySkyLightLevel;
    // The shader value takes precedence over the clock; if it is unset, the default 1.0 yields
    // MaxSkyLightLevel.
    if (const engine::GlobalShaderValues* globals = services->GetGameComponents().ShaderGlobals)
        return globals->GetFloat("_GlobalSkyLight", 1.0f) * DayNightTimeManager::MaxSkyLightLevel;
    const DayNightTimeManager* clock = services->DayNightTime();
    return clock ? clock->SkyLightLevel() : DayNightTimeManager::DaySkyLightLevel;
}

// Skips the shader value, so it can differ from DrawnSkyLevel while the two disagree.
float ClockSkyLevel() {
    IServiceLocator* services = ServiceLocator::Instance();
    const DayNightTimeManager* clock = services ? services->DayNightTime() : nullptr;
    return clock ? clock->SkyLightLevel() : DayNightTimeManager::DaySkyLightLevel;
}

std::uint8_t DrawnLight(LightData light, const Vector3i& local, const Chunk& chunk) {
    return LightController::GetLightIntensity(light, Direction::None, local, &chunk, Vector3i::Zero,
                                              Vector3i::Zero)
        .Actual(DrawnSkyLevel());
}

std::uint8_t DrawnLight(const World& world, const Vector3i& cell) {
    const Chunk* chunk = world.GetChunk(BlockHelper::WorldToChunkPosition(cell));
    const Vector3i local = BlockHelper::WorldToBlockArrayPos(cell);
    // 255 is the answer when there is no light to read; the range test must precede GetLightData,
    // which is given these coordinates.
    if (chunk == nullptr || chunk->IsCached() || !Chunk::IsInRange(local)) return 255;
    return DrawnLight(chunk->GetLightData(local.x, local.y, local.z), local, *chunk);
}

}  // namespace vm
