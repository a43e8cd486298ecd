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
class IPoolManager;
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

    /// How far a sign's text stands from its cell's corner toward the board, across and up.
    static constexpr float WALL_SIGN_XZ_OFFSET = 0.399f;
    static constexpr float WALL_SIGN_Y_OFFSET = 0.1f;
    static constexpr float STANDING_SIGN_XZ_OFFSET = 0.051f;
    static constexpr float STANDING_SIGN_Y_OFFSET = 0.2f;

    /// Where a sign's text stands relative to its cell, and how the board and the text on it are
    /// turned (Euler angles in degrees).
    static glm::vec3 SignOffset(ItemId id, Direction face);
    static glm::vec3 GetSignRotation(Direction face);
    static glm::vec3 GetSignTextRotation(Direction face);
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
    /// Takes a text view from the pool for a sign with its text and puts it on the board.
    void SetSignGo(const Vector3i& cell, const std::shared_ptr<Sign>& sign, IPoolManager& pools);
    void FollowFrames();
    void TintSigns();
    void DropSignViews();
    /// Back to the game's sign pool (freed when the pool has gone).
    static void PutSignGO(std::unique_ptr<SignGO> go);
    void DropFrameView(FrameView& view);
    /// Takes an item view from the pool for a frame's item and hangs it in the frame.
    std::unique_ptr<FrameView> SetItemGo(const Vector3i& cell, const std::shared_ptr<ItemFrame>& frame,
                                         IPoolManager* pools);
    /// Turns the framed item to the frame's rotation when it changed; nothing without a view.
    void UpdateRotation(FrameView& view, int turn);

    World* _world = nullptr;
    TileEntityManager* _tiles = nullptr;
    std::unordered_map<Vector3i, std::unique_ptr<SignView>> _signs;
    std::unordered_map<Vector3i, std::unique_ptr<FrameView>> _frames;
    int _frame = 0;
};

}  // namespace vm
