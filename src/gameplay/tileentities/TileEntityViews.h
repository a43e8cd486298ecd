#pragma once

#include "core/ItemId.h"
#include "core/math/Direction.h"
#include "core/math/Vector3i.h"
#include "engine/scene/Component.h"
#include "engine/scene/Stage.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace vm {

class Item;
class ItemFrame;
class Sign;
class SignGO;
class TileEntityManager;
class World;

/// What the tile entities show in the world: a sign's line of text on its board, and the item in a
/// frame, turned in steps of 45°. It follows the sign and frame registries a few times a second, so
/// views come and go with their entities however those are made or removed (placing, loading,
/// unloading, digging, blasts). Sign texts come from the game's sign pool and are tinted by the light
/// of their cell; framed items come from the item objects' pool. One per world scene, on its own scene
/// object; main thread only.
class TileEntityViews final : public engine::Component {
  public:
    /// World units per text pixel: a 100-pixel line is one block wide.
    static constexpr float kTextScale = 0.01f;
    /// Frames between two walks of the registries.
    static constexpr int kFollowFrames = 5;

    TileEntityViews();
    ~TileEntityViews() override;
    TileEntityViews(const TileEntityViews&) = delete;
    TileEntityViews& operator=(const TileEntityViews&) = delete;

    /// Walks the registries now rather than at the next turn.
    void Follow();

    std::size_t SignViewCount() const { return _signs.size(); }
    std::size_t FrameViewCount() const { return _frames.size(); }
    /// The text shown on the sign at a cell; empty for none.
    std::string SignTextAt(const Vector3i& cell) const;
    /// The item view's turn about its facing axis, in degrees, for the frame at a cell; -1 for none.
    float FrameTurnAt(const Vector3i& cell) const;

    /// Where a sign's text stands relative to its cell, and how the board and text are turned.
    static glm::vec3 SignOffset(ItemId id, Direction face);
    static float SignYaw(Direction face);
    static float SignTextYaw(Direction face);
    /// Where a framed item sits (7/16 of a block toward the supporting block) and its Euler angles.
    static glm::vec3 GetPositionOffset(Direction face);
    static glm::vec3 GetRotation(Direction face, int turn);

  protected:
    void OnFrame() override;
    void OnDestroy() override;

  private:
    struct SignView;
    struct FrameView;
    void FollowSigns();
    void FollowFrames();
    void TintSigns();
    void DropSignViews();
    /// Back to the game's sign pool (freed when the pool has gone).
    static void PutSignGO(std::unique_ptr<SignGO> go);
    void DropFrameView(FrameView& view);

    World* _world = nullptr;
    TileEntityManager* _tiles = nullptr;
    std::unordered_map<Vector3i, std::unique_ptr<SignView>> _signs;
    std::unordered_map<Vector3i, std::unique_ptr<FrameView>> _frames;
    int _frame = 0;
};

}  // namespace vm
