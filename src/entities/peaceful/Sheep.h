#pragma once

#include "core/helpers/Conversions.h"
#include "entities/peaceful/LivingCreatureWithAttraction.h"

#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace vm {

class RandomManager;

/// The sixteen wool colours, indexed by `ColorId`: red, green, blue and alpha, 0 to 1.
class ColorExtra {
  public:
    static const std::array<glm::vec4, 16> ColorMap;
};

/// Wool of one of sixteen colours, shorn with shears (1 to 3 blocks), dyed with dye and grown back
/// 6000 ticks after shearing. Extra values: sheared flag, colour, regrowth countdown.
class Sheep : public LivingCreatureWithAttraction {
  public:
    /// The cells the body fills from its block position, and its head's offset.
    static constexpr Vector3i OCCUPIED_BLOCKS[] = {Vector3i(0, 0, 0), Vector3i(0, 0, 1)};
    static inline const glm::vec3 HEAD_POSITION{0, 0.45f, 0.5f};
    /// Ticks sheared wool takes to grow back.
    static constexpr int _timeToWoolValue = 6000;
    static std::vector<std::int32_t> GetDefaultData(RandomManager& random);

    Sheep() : LivingCreatureWithAttraction(KindOf(EntityId::Sheep)) {}
    void Init(Chunk& chunk, const EntityData& record, bool loaded) override;
    /// The view just bound shows this sheep's wool, not what its last body left on it.
    void InitEntityGo() override;
    void OnTick(std::int64_t tick) override;
    bool TryToUse(const HeldItem* item, IPlayer& player) override;
    void AdditionalDataChanged() override { ChangeAdditionalData(); }
    /// Tints the body, then the wool by its own colour in the same light; a blinking sheep is left alone.
    void SetLight(std::uint8_t value, EntityGo* entityGo) override;
    /// The wool is drawn with the body, whether it has grown or not.
    void SetMeshRendererVisibility(bool value, EntityGo* view, bool first) override;

    bool Wool() const { return _wool; }
    /// The view shows or hides the wool on the main thread's next pass, by the value then held.
    void SetWool(bool wool);
    ColorId WoolColor() const { return _woolColor; }
    /// Refuses (with an error line) a colour outside 0 to 15. The view shows the new colour at its
    /// next light.
    void SetWoolColor(ColorId color);
    int TimeToWool() const { return _timeToWool; }
    void SetTimeToWool(int ticks);

  protected:
    void DoDeathDrop(bool isBurning) override;
    /// A sheep's body and wool blink pure red, each by its own brightness.
    void ShowBlink(bool on) override;

    /// Applies the extra values to the wool: sheared flag, colour, regrowth countdown.
    void ChangeAdditionalData();

  private:
    void ShowWool();
    /// Logs a colour outside 0 to 15, which is not taken.
    void RefuseColour(std::uint32_t color) const;

    // Held by the wool's queued showing, which finds the sheep gone when it is.
    std::shared_ptr<Sheep*> _self = std::make_shared<Sheep*>(this);
    bool _wool = true;
    ColorId _woolColor = ColorId::White;
    int _timeToWool = _timeToWoolValue;
};

}  // namespace vm
