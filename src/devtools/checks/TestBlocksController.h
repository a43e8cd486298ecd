#pragma once

#include "blocks/BlockData.h"
#include "core/math/Vector3i.h"
#include "core/types/GameEnums.h"
#include "engine/scene/Component.h"

#include <string>
#include <vector>

namespace vm {
class World;
}

namespace vm::devtools {

/// Places a range of block kinds and variants side by side on the column at the world origin: every
/// pair of kind and variant has a running number, and the range from `StartIndex` up to (not including)
/// `EndIndex` goes onto a grid of 8 x 8 places two cells apart, one cell above the ground. Its controls
/// show only in flat and editor worlds. Main thread.
class TestBlocksController final : public engine::Component {
  public:
    static constexpr int kMaxPlacements = 64;

    TestBlocksController(World& world, WorldType worldType) : _world(&world), _worldType(worldType) {}
    TestBlocksController(const TestBlocksController&) = default;

    bool ControlsShown() const { return _worldType == WorldType::Flat || _worldType == WorldType::Editor; }
    int StartIndex() const { return _sIndex; }
    int EndIndex() const { return _eIndex; }
    /// The fields' texts: a whole number is taken, anything else leaves the index as it was.
    void SetStartText(const std::string& text) { Parse(text, _sIndex); }
    void SetEndText(const std::string& text) { Parse(text, _eIndex); }
    /// The "Generate blocks" button: widens the range by one and places it again from its start.
    void GenerateBlocks();

    /// The cells the range places, as in-chunk positions of the origin column and cells. A range of
    /// more than 64 places (more than the grid holds) is refused: an error line and nothing.
    bool Plan(std::vector<Vector3i>& positions, std::vector<BlockData>& cells) const;

  private:
    static void Parse(const std::string& text, int& index);
    engine::Routine Place();
    World* _world;
    WorldType _worldType;
    int _sIndex = 0;
    int _eIndex = 1;
    engine::RoutineHandle _running;
};

}  // namespace vm::devtools
