#pragma once

#include "core/math/Vector3i.h"
#include "engine/scene/Component.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace vm {

class Sign;
class World;

/// The frame driver of what the tile entities show in the world. Signs and item frames make and free
/// their own views (a sign's line of text on its board, the item in a frame); this keeps the shown sign
/// texts lit by the light around their boards and their meshes up to date. It looks the signs up again
/// a few times a second. One per world scene, on its own scene object; main thread only.
class TileEntityViews final : public engine::Component {
  public:
    /// Frames between two look-ups of the shown signs.
    static constexpr int kFollowFrames = 5;

    TileEntityViews();
    ~TileEntityViews() override;
    TileEntityViews(const TileEntityViews&) = delete;
    TileEntityViews& operator=(const TileEntityViews&) = delete;

    /// Looks the shown signs up now rather than at the next turn.
    void Follow();

    /// Signs and frames of the world that show a view now.
    std::size_t SignViewCount() const;
    std::size_t FrameViewCount() const;
    /// The text shown on the sign at a cell; empty for none.
    std::string SignTextAt(const Vector3i& cell) const;
    /// The item view's turn about its facing axis, in degrees, for the frame at a cell; -1 for none.
    float FrameTurnAt(const Vector3i& cell) const;

  protected:
    void OnFrame() override;

  private:
    std::vector<std::weak_ptr<Sign>> _shown;  // the signs that had a view at the last look-up
    int _frame = 0;
};

}  // namespace vm
