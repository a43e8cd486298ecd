#pragma once

#include <cstdint>
#include <memory>

#include <glm/vec2.hpp>

namespace engine {
class Material;
}

namespace vm {

/// Moves flowing water and lava and makes fire flicker by changing the texture transform of three
/// chunklet materials every game tick; the meshes themselves never change. Owned by whoever owns the
/// chunklet materials; main thread, once per tick.
class TextureAnimator {
  public:
    static constexpr float ScrollSpeed = 0.15f;  // texture widths per second

    /// Any material may be null; it is then left alone.
    TextureAnimator(std::shared_ptr<engine::Material> flowingWater, std::shared_ptr<engine::Material> fire,
                    std::shared_ptr<engine::Material> flowingLava);

    /// `engineTime` in seconds since the start: `Fire`, then `Water`.
    void OnTick(std::uint64_t tick, double engineTime);
    /// The fire material shows the tick's frame.
    void Fire(std::uint64_t tick);
    /// The flowing water and lava materials scroll with the running time.
    void Water(double engineTime);

    /// The fire sheet holds nine frames, four a row; one frame a tick.
    static glm::vec2 FireOffset(std::uint64_t tick);
    static glm::vec2 FireScale() { return {1.0f, 0.25f}; }
    static glm::vec2 LiquidOffset(double engineTime);

  private:
    std::shared_ptr<engine::Material> _water, _fire, _lava;
};

}  // namespace vm
