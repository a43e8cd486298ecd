/*
 * Turns the tick count and the running time into texture offsets and writes them to the materials.
 * No counter is kept here, so the same inputs give the same picture.
 */
#include "meshing/TextureAnimator.h"

#include "engine/render/Material.h"

namespace vm {

TextureAnimator::TextureAnimator(std::shared_ptr<engine::Material> flowingWater,
                                 std::shared_ptr<engine::Material> fire,
                                 std::shared_ptr<engine::Material> flowingLava)
    : _water(std::move(flowingWater)), _fire(std::move(fire)), _lava(std::move(flowingLava)) {}

glm::vec2 TextureAnimator::FireOffset(std::uint64_t tick) {
    // Tick 13 gives frame 4, which is column 0 of row 1, so the offset is (0, 0.5); rows count
    // down from 0.75.
    const int frame = static_cast<int>(tick % 9);
    const int column = frame % 4, row = frame / 4;
    return {static_cast<float>(column) * 0.25f, 0.75f - static_cast<float>(row) * 0.25f};
}

glm::vec2 TextureAnimator::LiquidOffset(double engineTime) {
    // Grows without bound; the liquid textures repeat.
    return {static_cast<float>(engineTime * ScrollSpeed), 0.0f};
}

void TextureAnimator::OnTick(std::uint64_t tick, double engineTime) {
    Fire(tick);
    Water(engineTime);
}

void TextureAnimator::Fire(std::uint64_t tick) {
    if (!_fire) return;
    _fire->SetTextureScale(FireScale());
    _fire->SetTextureOffset(FireOffset(tick));
}

void TextureAnimator::Water(double engineTime) {
    // One offset serves both liquids, so water and lava scroll in step.
    const glm::vec2 flow = LiquidOffset(engineTime);
    if (_water) _water->SetTextureOffset(flow);
    if (_lava) _lava->SetTextureOffset(flow);
}

}  // namespace vm
