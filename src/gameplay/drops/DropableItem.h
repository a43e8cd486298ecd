#pragma once

#include "core/math/Vector3i.h"
#include "engine/base/Event.h"
#include "engine/scene/ObjectId.h"
#include "gameplay/items/Item.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vm {

class Chunk;
class IPlayer;
class ItemGO;
struct BlockData;
struct DropableItemCfg;

/// An item stack that lies or moves in the world: loot, a thrown item, an experience orb, an arrow
/// stuck in a block. It falls to the first collider below it, follows changes of the cells at and under
/// it, ages out after 6000 ticks or at once in lava, and glides into the backpack of a player who comes
/// within reach. Held by the drop manager, which ticks it, and by the item list of the chunk it lies
/// in, through which it is saved; shared by both (and by callbacks, which keep it alive while they
/// run). Main thread, except that a chunk's saver reads its saved state under `StateLock`.
class DropableItem : public Item, public std::enable_shared_from_this<DropableItem> {
  public:
    /// Ticks a drop lives.
    static constexpr std::int16_t kLifeTicks = 6000;
    /// Squared distance within which a player draws items in.
    static constexpr float kPickupReachSquared = 5.0f;

    /// Where the ground search came to rest.
    struct BlockUnderData {
        bool IsOk = false;
        glm::vec3 Position{0.0f};
    };

    /// An empty stack, filled by `Init` as a chunk's stored items are read.
    DropableItem();
    /// A copy of the stack at `pos`, in the world's chunk there; on the ground.
    DropableItem(glm::vec3 pos, const Item& item, std::int16_t age);
    DropableItem(glm::vec3 pos, glm::vec3 rot, glm::vec3 meshRot, bool onGround, const Item& item,
                 std::int16_t age);
    ~DropableItem() override;

    /// Fills an empty item from its stored records: the stack from the item record (`Item::Init`), then
    /// where it lies, how it and its model are turned, its age and whether it rests on the ground (any
    /// non-zero byte). Its chunk is found when it is dropped.
    void Init(ItemCfg& i_cfg, std::optional<std::string> name, EnchantProperties enchantments,
              const DropableItemCfg& d_cfg);

    /// Guards every chunk's item list and the saved state (stack, position, rotations, age, ground flag)
    /// of the items in them: the main thread changes them under it, a chunk's saver reads them under it.
    /// A leaf: nothing else is taken while it is held.
    static std::mutex& StateLock();

    std::int16_t Age() const { return _age; }
    glm::vec3 ItemPosition() const { return _position; }
    glm::vec3 ItemRotation() const { return _rotation; }
    glm::vec3 ItemMeshRotation() const { return _mesh_rotation; }
    glm::vec3 ItemMeshScale() const { return _meshScale; }
    void SetItemMeshScale(glm::vec3 scale) { _meshScale = scale; }
    bool OnGround() const { return _onGround; }
    /// The scene object, while it is out of the pool.
    ItemGO* GetItemGO() const;
    /// The chunk whose item list holds the item, while that chunk still holds the same column.
    Chunk* LiveChunk() const;
    Vector3i Cell() const;

    /// Puts the item into the world: its scene object, its chunk's list and its fall.
    void Drop(bool randomPos);
    void OnTick(std::int64_t tickCount);
    void OnBlockChanged(Chunk& chunk, const std::vector<Vector3i>& worldBlockPos,
                        const std::vector<BlockData>& oldData, const std::vector<BlockData>& newData);
    void OnPlayerPositionChanged(IPlayer& player, const Vector3i& cur);
    /// Starts a glide to the player when the player is in reach and has room; true when it started.
    bool CheckIfCanPickup(IPlayer& player, glm::vec3 playerPos);
    /// Takes `count` from the stack for a player; what is left stays where it is.
    void Pickup(int count, const std::string& playerId);
    /// Takes the item out of the drop manager and gives its scene object back; the chunk's list is the
    /// caller's.
    void Dispose();
    /// Sets the stack count under the state lock and marks the chunk changed, so the count is saved.
    void ChangeStackCount(int count);

    engine::Event<DropableItem&, const std::string&> OnPickUp;
    engine::Event<DropableItem&> MovementFinished;

  protected:
    BlockUnderData CheckBlockUnder(const Vector3i& blockPos);
    void SetItemPosition(glm::vec3 position);
    void SetItemRotation(glm::vec3 rotation);
    void SetItemMeshRotation(glm::vec3 rotation);
    void SetOnGround(bool onGround);
    void SetChunk(Chunk* chunk);
    void SetItemGO(ItemGO* itemGO);
    /// Takes a scene object from the pool; null when none can be had (nothing is drawn).
    ItemGO* TakeItemGO();
    /// The chunk at the column of a cell, when it is live.
    static Chunk* ChunkAt(const Vector3i& cell);

  private:
    void OnSingleBlockChanged(Chunk& chunk, const Vector3i& worldBlockPos, const BlockData& newData);
    void RemoveItem();
    void LeaveChunk();
    void MoveGO(glm::vec3 target);
    void OnItemPositionChanged();
    void OnItemMovemenFinished();

    std::int16_t _age = 0;
    glm::vec3 _position{0.0f};
    glm::vec3 _rotation{0.0f};
    glm::vec3 _mesh_rotation{0.0f};
    glm::vec3 _meshScale{1.0f};
    bool _onGround = true;
    Chunk* _chunk = nullptr;
    std::uint32_t _chunkGeneration = 0;
    engine::ObjectId _itemGO;
    bool _disposed = false;
};

using DropableItemPtr = std::shared_ptr<DropableItem>;

}  // namespace vm
