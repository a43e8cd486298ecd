// The building rules for blocks that lose what holds them: falling columns, hanging blocks, fire and
// cocoa around an emptied cell, and fences whose neighbour goes.
#include "gameplay/building/BuildManagerBase.h"
#include "gameplay/building/PaintingController.h"

#include "blocks/Block.h"
#include "blocks/BlockDatas.h"
#include "core/events/EventManager.h"
#include "core/pool/PoolManager.h"
#include "core/services/ServiceLocator.h"
#include "core/types/BlockTypes.h"
#include "gameplay/drops/DropManager.h"
#include "gameplay/items/Item.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "simulation/explosions/FallingGO.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <algorithm>

namespace vm {

namespace {

/// The game's pool of falling blocks when this is the game's world; none for a world of its own (tools
/// and checks), whose falls make their objects.
IPoolManager* FallingPool(const World& world) {
    // A null result is a normal answer and callers test for it. Comparing world addresses keeps a
    // separately created world from borrowing or returning objects in the game's pool.
    IServiceLocator* services = ServiceLocator::Instance();
    if (services == nullptr || services->World() != &world) return nullptr;
    return services->PoolManager();
}

/// A cell one step beside a chunk, read through the chunk's links: the chunk holding it (none when that
/// neighbour is missing) and the position inside it.
struct LinkedCell {
    Chunk* chunk = nullptr;
    Vector3i pos;

    // A missing neighbour chunk reads as the void block, so callers can test the block without
    // checking the chunk first. Writing still needs a non-null chunk.
    BlockData Get() const { return chunk != nullptr ? chunk->GetBlock(pos) : BlockDatas::VoidBlock; }
};

// Resolves a position at most one chunk outside on x and z; y passes through unchecked. The x link
// is followed first and z continues from the chunk reached, so a diagonal step works too. Example:
// x = -1 goes to the Left link with x = 15, and x = 16 goes to the Right link with x = 0. If a
// link is missing the result has a null chunk and its position must not be used.
LinkedCell Across(Chunk* chunk, Vector3i p) {
    if (chunk == nullptr) return {};
    if (p.x >= Chunk::SIZE_X) {
        chunk = chunk->LiveLink(Chunk::Link::Right);
        p.x -= 16;
    } else if (p.x < 0) {
        chunk = chunk->LiveLink(Chunk::Link::Left);
        p.x += 16;
    }
    if (chunk != nullptr && p.z >= Chunk::SIZE_Z) {
        chunk = chunk->LiveLink(Chunk::Link::Forward);
        p.z -= 16;
    } else if (chunk != nullptr && p.z < 0) {
        chunk = chunk->LiveLink(Chunk::Link::Back);
        p.z += 16;
    }
    return {chunk, p};
}

// Only x and z are shifted by the chunk's origin, since y is the same in both systems. The reverse
// step elsewhere is `& 15` on x and z.
Vector3i ToWorld(const Chunk& chunk, const Vector3i& p) {
    return {chunk.Origin().x + p.x, p.y, chunk.Origin().z + p.z};
}

/// The cell the overlay direction of a hanging block names as its support.
std::optional<Vector3i> SupportOffset(Direction overlay) {
    // Up, Down and a zero offset give no support cell, so a vine with such an overlay can be held
    // only by what is above it, never by a side wall.
    if (overlay == Direction::Up || overlay == Direction::Down) return std::nullopt;
    const Vector3i offset = DirectionOffset(overlay);
    if (offset == Vector3i::Zero) return std::nullopt;
    return offset;
}

}  // namespace

BuildManagerBase::BuildManagerBase(World& world) : _world(world) {
    // The block changes are followed once the game is registered (at once when it already is). A world
    // run without a registry, by a tool, is followed from the start.
    if (IServiceLocator* registry = ServiceLocator::Instance())
        _injected =
            registry->ServiceLocatorInjectedGame.Subscribe([this] { OnServiceLocatorInjectedGame(); });
    else
        OnServiceLocatorInjectedGame();
}

// Block changes reach this manager only through this subscription. The handler captures `this`, so
// the connection must not outlive the manager.
void BuildManagerBase::OnServiceLocatorInjectedGame() {
    _blockChanged = _world.AddBlockChanged(
        [this](Chunk&, const std::vector<Vector3i>& positions, const std::vector<BlockData>& oldBlocks,
               const std::vector<BlockData>& newBlocks) { OnBlockChanged(positions, oldBlocks, newBlocks); });
    if (IServiceLocator* registry = ServiceLocator::Instance())
        _ejected = registry->ServiceLocatorEjectedGame.Subscribe([this] { OnServiceLocatorEjectedGame(); });
}

// Stops reacting to the world once the game is ejected. The `_injected` subscription is left alone
// here.
void BuildManagerBase::OnServiceLocatorEjectedGame() {
    _blockChanged.Disconnect();
    _ejected.Disconnect();
}

// A drop manager set on this object wins over the registry's. The registry is asked again on each
// call instead of being cached, and the result may be null, so callers check it.
DropManagerBase* BuildManagerBase::Drops() const {
    if (_drops != nullptr) return _drops;
    IServiceLocator* registry = ServiceLocator::Instance();
    return registry != nullptr ? registry->DropManager() : nullptr;
}

BuildManagerBase::~BuildManagerBase() = default;

// Without a drop manager this does nothing, so a removed block simply leaves no loot. `form`
// decides whether the drop is the block itself or its item.
void BuildManagerBase::DropLoot(const Vector3i& worldPos, ItemId id, std::uint8_t decorId, LootOf form,
                                bool silkTouch, std::uint8_t additionalData) {
    if (DropManagerBase* drops = Drops())
        drops->DropItem(worldPos, id, decorId, form == LootOf::Block, silkTouch, nullptr, additionalData);
}

// Clears the cell before raising the change, so listeners already find air there. `eventOld` is
// reported as given, not read from the cell, so the caller has to fetch it before calling. The
// position goes in local to the chunk and is reported in world coordinates.
void BuildManagerBase::RemoveCell(Chunk& chunk, const Vector3i& p, const BlockData& eventOld) {
    chunk.SetBlock(p, BlockDatas::AirBlock, true);
    _world.RiseOnBlockChanged(chunk, {ToWorld(chunk, p)}, {eventOld}, {BlockDatas::AirBlock});
}

// Collects the column that starts at `blockPos`, the cell above the one that lost its block, and
// hands it over to fall. `positions` must come in empty, because its entries are paired by index
// with the blocks gathered here. `firstStaying` gets the height of the first block that does not
// fall: with blocks falling at y 10 and 11 it becomes 12, and with no fall it stays 10.
bool BuildManagerBase::StartFalls(Chunk& chunk, const Vector3i& blockPos, std::vector<Vector3i>& positions,
                                  int& firstStaying) {
    std::vector<BlockData> blocks;
    int y = blockPos.y;
    BlockData cell = chunk.GetBlock(blockPos.x, y, blockPos.z);
    BlockData under = chunk.GetBlock(blockPos.x, y - 1, blockPos.z);
    // Vines or a torch directly below stop the fall from starting, although neither test in the
    // loop looks at them.
    if (under.GetItemId() != ItemId::Vines && under.GetItemId() != ItemId::Torch) {
        // Each block taken becomes the next one's support, flagged as falling, so a stack falls together.
        for (;;) {
            if (cell.GetBlock().CanLevitate()) break;
            // This can end the loop only on its first pass. From then on `under` is the block just
            // taken, which is flagged as falling, so the climb goes on until a block that can
            // levitate.
            if (under.GetBlock().IsCollider() && !under.IsFalling()) break;
            cell.SetIsFalling(true);
            blocks.push_back(cell);
            positions.emplace_back(blockPos.x, y, blockPos.z);
            under = cell;
            ++y;
            cell = chunk.GetBlock(blockPos.x, y, blockPos.z);
        }
    }
    firstStaying = y;
    if (blocks.empty()) return false;
    // The cells are emptied only now, after the whole column was read, so the climb above never
    // sees a half-removed stack.
    ProcessFallingBlocks(chunk, blocks, positions);
    return true;
}

// `blockPos` is the cell above the emptied one, so the emptied cell lies at `blockPos.y - 1`.
// First the column above falls, then whatever was attached to the emptied cells is broken. Returns
// whether anything fell, not whether an attached block was destroyed.
bool BuildManagerBase::CheckFallingBlock(Chunk& chunk, Vector3i blockPos, bool checkVines) {
    std::vector<Vector3i> positions;
    int y = blockPos.y;
    const bool fell = StartFalls(chunk, blockPos, positions, y);
    // The height is set only when a column really fell. Vines at or above it then cannot count a
    // side wall as their hold; see DestroyAdheredBlock.
    const std::optional<int> fallingDownHeight = fell ? std::optional<int>(blockPos.y - 1) : std::nullopt;
    if (!checkVines) {
        CheckAdheredTrapDoor(chunk, blockPos);
        return fell;
    }
    // The first staying block is added as well, because the cell beneath it has lost its block
    // too. When nothing fell, this is `blockPos` itself and the only entry.
    positions.emplace_back(blockPos.x, y, blockPos.z);
    // Every entry now stands above a cell that was just emptied.
    for (const Vector3i& p : positions) {
        const Vector3i below = p + Vector3i(0, -1, 0);
        // Cheap filter: if none of the six cells around the emptied one holds a vine-like block,
        // the more detailed checks for this entry are skipped.
        if (!CheckAdheredBlock(chunk, below)) continue;
        const BlockData at = chunk.GetBlock(p);
        // A torch with no overlay direction stands on the floor, and that floor was the emptied
        // cell. Wall torches are handled by the side table below.
        if (at.OverlayDirection() == Direction::None && at.GetItemId() == ItemId::Torch)
            DestroyAdheredBlock(chunk, p, fallingDownHeight);
        const Vector3i twoBelow = p + Vector3i(0, -2, 0);
        // A vine that hung under the emptied cell stays if it has a solid wall of its own. The
        // item test is needed as well, since other vine-like blocks can also fail the trunk check.
        if (!VinesHasTrunk(&chunk, twoBelow, false, false) &&
            chunk.GetBlock(twoBelow).GetItemId() == ItemId::Vines)
            DestroyAdheredBlock(chunk, twoBelow, fallingDownHeight);
        struct Side {
            Vector3i offset;
            Direction hangsOn;
        };
        // The offsets go one down because `p` is above the emptied cell. A block to the east is
        // attached to that cell when its overlay points back West, and so on around.
        static constexpr Side kSides[] = {{{1, -1, 0}, Direction::West},
                                          {{-1, -1, 0}, Direction::East},
                                          {{0, -1, 1}, Direction::South},
                                          {{0, -1, -1}, Direction::North}};
        for (const Side& side : kSides) {
            const LinkedCell n = Across(&chunk, p + side.offset);
            if (n.chunk == nullptr) continue;
            if (n.Get().OverlayDirection() == side.hangsOn)
                DestroyAdheredBlock(*n.chunk, n.pos, fallingDownHeight);
        }
    }
    CheckAdheredTrapDoor(chunk, blockPos);
    return fell;
}

// Empties the cells from the bottom up and turns each block into a falling object, or into loot if
// it does not survive a fall. The change is raised once at the end, so listeners see the whole
// column gone and not a partly emptied one. `blocks` and `positions` are matched by index, and
// surplus entries in the longer list are ignored.
void BuildManagerBase::ProcessFallingBlocks(Chunk& chunk, std::vector<BlockData> blocks,
                                            const std::vector<Vector3i>& positions) {
    std::vector<BlockData> newCells;
    std::vector<Vector3i> worldPositions;
    const size_t count = std::min(blocks.size(), positions.size());
    for (size_t i = 0; i < count; ++i) {
        const Vector3i& p = positions[i];
        const BlockData& b = blocks[i];
        const Vector3i w = ToWorld(chunk, p);
        chunk.SetBlock(p, BlockDatas::AirBlock, true);
        // A falling anvil leaves its entity behind (it gets a new one where it lands); a sign or frame
        // that breaks takes its record along, so no text or item stays behind in the emptied cell.
        const ItemId id = b.GetItemId();
        if (id == ItemId::Anvil || id == ItemId::Standing_Sign || id == ItemId::Wall_Sign ||
            id == ItemId::Item_Frame) {
            IServiceLocator* services = ServiceLocator::Instance();
            if (TileEntityManager* tiles = services ? services->TileEntityManager() : nullptr)
                tiles->UnregisterTileEntity(b, w);
        }
        const Block& kind = b.GetBlock();
        // Such a block never becomes a falling object: its loot drops where it stood, at the
        // moment the support goes.
        if (kind.DestroyAfterFall()) {
            if (kind.CanDrop(ToolType::None, WeaponType::None, ItemMaterial::None))
                DropLoot(w, b.GetItemId(), b.DecorId(), LootOf::Block, kind.SilkTouch(), b.AdditionalData());
        } else {
            IPoolManager* pools = FallingPool(_world);
            std::unique_ptr<FallingGO> go = pools ? pools->GetFallingGo() : nullptr;
            // Covers both a world without a pool and a pool that hands out nothing.
            if (!go) go = std::make_unique<FallingGO>(_world);
            FallingGO* raw = go.get();
            // Only an object that starts successfully is kept in `_fallingObjects` and subscribed.
            // `raw` stays valid after the move because the object itself does not change address.
            // On failure it returns to the pool, or is freed at the end of this scope when there
            // is none.
            if (raw->Init(w, b)) {
                _fallingObjects.push_back(std::move(go));
                raw->LandingHandler = raw->FallFinished.Subscribe(
                    [this](Vector3i oldWp, Vector3i landing, BlockData block, FallingGO& self) {
                        OnFallFinished(oldWp, landing, block, self);
                    });
            } else if (pools != nullptr) {
                pools->Put(std::move(go));
            }
        }
        newCells.push_back(BlockDatas::AirBlock);
        worldPositions.push_back(w);
    }
    // The event lists must have equal lengths, so blocks without a matching position are cut off.
    blocks.resize(count);
    _world.RiseOnBlockChanged(chunk, std::move(worldPositions), std::move(blocks), std::move(newCells));
}

// Runs inside the object's own FallFinished event. The object is released first, so the early
// returns below cannot leave it in `_fallingObjects`. After that the block is placed, dropped as
// loot or discarded.
void BuildManagerBase::OnFallFinished(const Vector3i& oldWp, const Vector3i& worldPos, BlockData block,
                                      FallingGO& go) {
    Chunk* chunk =
        worldPos.y >= 0 && worldPos.y < Chunk::SIZE_Y ? _world.GetChunk(worldPos.x, worldPos.z) : nullptr;
    block.SetIsFalling(false);
    // Read before the object is given away, since `go` must not be relied on once the pool or the
    // queue has it.
    const bool unsupported = go.LandedUnsupported();
    // The object goes back to the pool: its handler list is emptied first, it is raising it right now.
    auto it = std::find_if(_fallingObjects.begin(), _fallingObjects.end(),
                           [&](const std::unique_ptr<FallingGO>& g) { return g.get() == &go; });
    if (it != _fallingObjects.end()) {
        std::unique_ptr<FallingGO> held = std::move(*it);
        _fallingObjects.erase(it);
        held->LandingHandler.Disconnect();
        if (IPoolManager* pools = FallingPool(_world)) {
            // The pool keeps every returned fall, so the object outlives this raise.
            pools->Put(std::move(held));
        } else {
            // Freed after this raise has finished with it.
            _world.QueueOnMainThread([dead = std::shared_ptr<FallingGO>(std::move(held))] {});
        }
    }
    // With a landing height outside the world, or a chunk that is absent or only cached, the block
    // is neither placed nor dropped.
    if (chunk == nullptr || chunk->IsCached()) return;
    const Block& kind = block.GetBlock();
    if (kind.DestroyAfterFall()) return;
    if (unsupported) {
        // Put down by a save over a hole to the bottom of the world: kept as loot, not lost.
        DropLoot(worldPos, block.GetItemId(), block.DecorId(), LootOf::Block, false, block.AdditionalData());
        return;
    }
    // `& 15` gives 0 to 15 for negative coordinates as well: world x = -1 becomes 15, where `%`
    // would give -1.
    const Vector3i local{worldPos.x & 15, worldPos.y, worldPos.z & 15};
    // A block landing in a picture's cell takes the whole picture down, so no part of it is left hanging.
    if (const BlockData landing = chunk->GetBlock(local); landing.GetItemId() == ItemId::Painting)
        _paintingController.Remove(worldPos, landing);
    const BlockData under = _world.GetBlock(worldPos + Vector3i(0, -1, 0));
    if (under.GetItemId() == ItemId::Anvil) {
        // A block landing on an anvil becomes loot instead of being placed. The drop runs later,
        // when this manager may already be destroyed, so the weak pointer is tested before `this`
        // is touched.
        _world.QueueOnMainThread([this, alive = std::weak_ptr<bool>(_alive), worldPos, block] {
            if (alive.expired()) return;
            DropLoot(worldPos, block.GetItemId(), block.DecorId(), LootOf::Block, false,
                     block.AdditionalData());
        });
        return;
    }
    // Read again after the picture was removed, so the event reports what the cell holds now.
    const BlockData old = chunk->GetBlock(local);
    // A torch breaks the falling block into loot and stays in place. An anvil, or a block that
    // cannot drop, replaces the torch instead.
    if (block.GetItemId() != ItemId::Anvil && old.GetItemId() == ItemId::Torch &&
        kind.CanDrop(ToolType::None, WeaponType::None, ItemMaterial::None)) {
        DropLoot(worldPos, block.GetItemId(), block.DecorId(), LootOf::Block, false, block.AdditionalData());
        return;
    }
    chunk->SetBlock(local, block, true);
    _world.RiseOnBlockChanged(*chunk, {worldPos}, {old}, {block});
    if (block.GetItemId() == ItemId::Anvil) WearLandedAnvil(oldWp, worldPos, block);
}

void BuildManagerBase::WearLandedAnvil(const Vector3i& oldWp, const Vector3i& worldPos,
                                       const BlockData& block) {
    IServiceLocator* services = ServiceLocator::Instance();
    TileEntityManager* tiles = services ? services->TileEntityManager() : nullptr;
    if (tiles == nullptr) return;
    // The entity has to be registered first, because GetAnvil below looks it up at the landing
    // position.
    tiles->RegisterTileEntity(ItemId::Anvil, worldPos, block);
    // The longer the fall, the likelier the anvil wears: 5 in a hundred for each block beyond the first.
    const int damage = std::clamp(5 * (oldWp.y - worldPos.y) - 5, 0, 100);
    if (auto anvil = tiles->GetAnvil(worldPos)) anvil->ApplyFalling(damage, worldPos);
}

// Settles the falls still in the air. The pointers are copied first because a landing makes
// OnFallFinished erase from `_fallingObjects`, which would invalidate a loop running over that
// vector.
void BuildManagerBase::FinishFalling() {
    std::vector<FallingGO*> inFlight;
    for (const auto& go : _fallingObjects) inFlight.push_back(go.get());
    for (FallingGO* go : inFlight) go->SetFallingBlock();
}

// Tells whether a vine-like block touches the cell on one of its six sides. Neighbours in missing
// chunks are skipped, so they count as not attached.
bool BuildManagerBase::CheckAdheredBlock(Chunk& chunk, const Vector3i& p) const {
    static constexpr Vector3i kOrder[] = {{0, 1, 0},  {0, -1, 0}, {1, 0, 0},
                                          {-1, 0, 0}, {0, 0, 1},  {0, 0, -1}};
    for (const Vector3i& o : kOrder) {
        const LinkedCell n = Across(&chunk, p + o);
        if (n.chunk == nullptr) continue;
        if (n.Get().GetBlock().IsLikeVines()) return true;
    }
    return false;
}

// `vines` chooses what counts as a hold: a vine-like block when true, a solid one when false.
// While the support is falling, or when its chunk is missing, the answer is no.
bool BuildManagerBase::CanBeTrunk(Chunk* chunk, int x, int y, int z, bool vines, bool upIsFalling) const {
    if (chunk == nullptr || upIsFalling) return false;
    const Block& kind = chunk->GetBlock(x, y, z).GetBlock();
    return vines ? kind.IsLikeVines() : kind.IsCollider();
}

// Decides whether a vine may stay. A cell that is not vine-like answers true, meaning there is
// nothing to remove, so true does not prove that a vine is there. With `checkUpper`, a vine
// directly above, or a vine-like block above the support cell, is enough as well.
bool BuildManagerBase::VinesHasTrunk(Chunk* chunk, const Vector3i& p, bool upIsFalling,
                                     bool checkUpper) const {
    if (chunk == nullptr) return false;
    const BlockData cell = chunk->GetBlock(p);
    if (!cell.GetBlock().IsLikeVines()) return true;
    if (checkUpper && chunk->GetBlock(p + Vector3i(0, 1, 0)).GetItemId() == ItemId::Vines) return true;
    const auto offset = SupportOffset(cell.OverlayDirection());
    if (!offset) return false;
    // The support may lie in the next chunk: a vine at x = 0 with a West overlay is held by x = 15
    // of the Left link.
    const LinkedCell support = Across(chunk, p + *offset);
    if (CanBeTrunk(support.chunk, support.pos.x, support.pos.y, support.pos.z, false, upIsFalling))
        return true;
    return checkUpper &&
           CanBeTrunk(support.chunk, support.pos.x, support.pos.y + 1, support.pos.z, true, upIsFalling);
}

// Breaks one attached block according to its kind; kinds not listed are left untouched.
// `fallingDownHeight` matters only to vines, which leave no loot here.
void BuildManagerBase::DestroyAdheredBlock(Chunk& chunk, const Vector3i& pos,
                                           std::optional<int> fallingDownHeight) {
    const BlockData cell = chunk.GetBlock(pos);
    const Vector3i w = ToWorld(chunk, pos);
    const ItemId id = cell.GetItemId();
    switch (id) {
        case ItemId::Torch:
        case ItemId::Ladder:
        case ItemId::Wooden_Trapdoor:
        case ItemId::Iron_Trapdoor:
            RemoveCell(chunk, pos, cell);
            DropLoot(w, id, 0, LootOf::Item, false, 0);
            return;
        case ItemId::Wall_Sign:
        case ItemId::Item_Frame: {
            // A sign's text and a frame's item go with their entity; the frame lets its item fall too.
            std::vector<ItemPtr> contents;
            IServiceLocator* registry = ServiceLocator::Instance();
            // The contents are taken while the entity still exists and dropped after the cell is
            // cleared. Without a tile entity manager the list stays empty and only the sign or
            // frame drops.
            if (TileEntityManager* tiles = registry ? registry->TileEntityManager() : nullptr)
                contents = tiles->UnregisterAndTakeContents(cell, w);
            RemoveCell(chunk, pos, cell);
            DropLoot(w, id, 0, LootOf::Item, false, 0);
            if (DropManagerBase* drops = Drops())
                for (const ItemPtr& item : contents) drops->DropItem(w, item);
            return;
        }
        case ItemId::Painting:
            // The whole picture comes down with the part that lost its wall; it drops once.
            _paintingController.Remove(w, cell);
            DropLoot(w, id, 0, LootOf::Item, false, 0);
            return;
        case ItemId::Vines: {
            Vector3i p = pos;
            bool upIsFalling = false;
            bool stoppedAtVine = false;
            // Walks down the strand until a vine is held by a vine-like block above or a wall
            // beside it. With vines at y 9, 8 and 7 under an emptied cell at 10, and a wall behind
            // 7 alone, 9 and 8 go and 7 stays. Each removal takes the hold from above away from
            // the next vine, which is why the order must be downwards.
            while (chunk.GetBlock(p).GetItemId() == ItemId::Vines) {
                upIsFalling = fallingDownHeight.has_value() && p.y >= *fallingDownHeight;
                if (CanBeTrunk(&chunk, p.x, p.y + 1, p.z, true, false) ||
                    VinesHasTrunk(&chunk, p, upIsFalling, false)) {
                    stoppedAtVine = true;
                    break;
                }
                RemoveCell(chunk, p, cell);
                p.y -= 1;
            }
            // At or above the height of the fall, a vine held from above goes too, since what
            // stopped the walk there does not count as a lasting hold.
            if (stoppedAtVine && upIsFalling) RemoveCell(chunk, p, cell);
            return;
        }
        default:
            return;
    }
}

// Takes the cell above the emptied one, like CheckFallingBlock, hence the -1 in the offsets. A
// trapdoor faces away from the block it hangs on, so the one to the east must face East, the
// opposite of the overlay directions used there.
void BuildManagerBase::CheckAdheredTrapDoor(Chunk& chunk, const Vector3i& blockPosition) {
    struct Side {
        Vector3i offset;
        Direction facing;
    };
    static constexpr Side kSides[] = {{{1, -1, 0}, Direction::East},
                                      {{-1, -1, 0}, Direction::West},
                                      {{0, -1, 1}, Direction::North},
                                      {{0, -1, -1}, Direction::South}};
    for (const Side& side : kSides) {
        const LinkedCell n = Across(&chunk, blockPosition + side.offset);
        if (n.chunk == nullptr) continue;
        const BlockData cell = n.Get();
        if (IsTrapDoorType(cell) && cell.FaceDirection() == side.facing)
            DestroyAdheredBlock(*n.chunk, n.pos, std::nullopt);
    }
}

void BuildManagerBase::CheckLilyPad(Chunk& chunk, const Vector3i& inChunkPosTop, const BlockData& blockTop,
                                    ItemId idToSet) {
    // Ice is the one replacement that leaves the lily pad in place; with any other id the pad
    // comes off and drops as a single item.
    if (idToSet == ItemId::Ice || blockTop.GetItemId() != ItemId::Lily_Pad) return;
    chunk.SetBlock(inChunkPosTop, BlockDatas::AirBlock, true);
    if (DropManagerBase* drops = Drops())
        drops->DropItem(ToWorld(chunk, inChunkPosTop), std::make_shared<Item>(1, ItemId::Lily_Pad, 0, true));
}

// The flower pot is exempt and must be tested before the collider check, which could otherwise
// catch it. A standing sign counts only when it is beside the cactus, not in another position.
bool BuildManagerBase::DestroysCactus(const BlockData& block, bool isSideBlock) {
    const ItemId id = block.GetItemId();
    if (id == ItemId::Flower_Pot_Block) return false;
    if (block.GetBlock().IsCollider()) return true;
    return isSideBlock && id == ItemId::Standing_Sign;
}

void BuildManagerBase::DestroyCactus(Chunk& chunk, const Vector3i& chunkPosition,
                                     const Vector3i& worldPosition, const BlockData& oldData) {
    RemoveCell(chunk, chunkPosition, oldData);
    DropLoot(worldPosition, ItemId::Cactus, 0, LootOf::Block, false, 0);
    // The cell must already be empty here, so that the cactus blocks above find no support and
    // come down in turn.
    CheckFallingBlock(chunk, chunkPosition + Vector3i(0, 1, 0), true);
}

// Cocoa faces away from the block it grows on, so a pod on the +x side belongs to `w` only if it
// faces East. Pods beside `w` that hang on another block are left alone.
void BuildManagerBase::CheckAndRemoveCocoa(const Vector3i& w) {
    struct Side {
        Vector3i offset;
        Direction facing;
    };
    static constexpr Side kSides[] = {{{0, 0, 1}, Direction::North},
                                      {{0, 0, -1}, Direction::South},
                                      {{1, 0, 0}, Direction::East},
                                      {{-1, 0, 0}, Direction::West}};
    for (const Side& side : kSides) {
        const Vector3i p = w + side.offset;
        const BlockData cell = _world.GetBlock(p);
        if (cell.GetItemId() == ItemId::Cocoa && cell.FaceDirection() == side.facing) RemoveCocoa(p, cell);
    }
}

void BuildManagerBase::RemoveCocoa(const Vector3i& w, const BlockData& old) {
    Chunk* chunk = _world.GetChunk(w.x, w.z);
    // Cocoa in an absent or cached chunk, or outside the world's height, is neither removed nor
    // dropped.
    if (chunk == nullptr || chunk->IsCached() || w.y < 0 || w.y >= Chunk::SIZE_Y) return;
    RemoveCell(*chunk, {w.x & 15, w.y, w.z & 15}, old);
    DropLoot(w, ItemId::Cocoa, old.DecorId(), LootOf::Block, old.GetBlock().SilkTouch(), 0);
}

// Emptying `w` may have taken away what fed or carried a neighbouring fire, so RemoveFire judges
// each burning neighbour afresh.
void BuildManagerBase::CheckAndRemoveFire(const Vector3i& w) {
    static constexpr Vector3i kOrder[] = {{0, 1, 0},  {0, -1, 0}, {0, 0, 1},
                                          {0, 0, -1}, {1, 0, 0},  {-1, 0, 0}};
    for (const Vector3i& o : kOrder) {
        if (_world.GetBlock(w + o).GetItemId() == ItemId::Fire) RemoveFire(w + o);
    }
}

// Fire stays while there is a flammable block above or beside it, or anything but air below. The
// cell itself is not checked: the caller must know that it holds fire, because whatever is there
// gets cleared and reported as fire.
void BuildManagerBase::RemoveFire(const Vector3i& w) {
    if (_world.GetBlock(w + Vector3i(0, 1, 0)).GetBlock().Flammability() > 0) return;
    if (_world.GetBlock(w + Vector3i(0, -1, 0)).GetItemId() != ItemId::Air) return;
    static constexpr Vector3i kSides[] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}};
    for (const Vector3i& o : kSides) {
        if (_world.GetBlock(w + o).GetBlock().Flammability() > 0) return;
    }
    Chunk* chunk = _world.GetChunk(w.x, w.z);
    if (chunk == nullptr || chunk->IsCached() || w.y < 0 || w.y >= Chunk::SIZE_Y) return;
    RemoveCell(*chunk, {w.x & 15, w.y, w.z & 15}, BlockDatas::FireBlock);
}

// Unlinks the neighbouring fences from `w`, then empties `w` and lets what stood on it fall.
void BuildManagerBase::RemoveFence(const Vector3i& w) {
    struct Side {
        Vector3i offset;
        std::uint8_t bitTowardUs;  // the neighbour's side bit that points back at w
    };
    // Side bits: West 1, North 2, East 4, South 8.
    static constexpr Side kSides[] = {{{1, 0, 0}, 1}, {{-1, 0, 0}, 4}, {{0, 0, -1}, 2}, {{0, 0, 1}, 8}};
    for (const Side& side : kSides) {
        const Vector3i p = w + side.offset;
        Chunk* chunk = p.y >= 0 && p.y < Chunk::SIZE_Y ? _world.GetChunk(p.x, p.z) : nullptr;
        if (chunk == nullptr) continue;
        const Vector3i local{p.x & 15, p.y, p.z & 15};
        const BlockData cell = chunk->GetBlock(local);
        if (!BuildManagerBase::IsFenceWall(cell.GetItemId())) continue;
        BlockData fresh(cell.GetItemId(), cell.DecorId());
        // An eastern neighbour with value 5 (West 1 + East 4) loses its West bit and keeps 4. Bits
        // that are already clear stay clear. The block is rebuilt from id, decor and these bits,
        // so other state of the old cell is not carried over.
        fresh.SetAdditionalData(static_cast<std::uint8_t>(cell.AdditionalData() & ~side.bitTowardUs));
        chunk->SetBlock(local, fresh, true);
    }
    Chunk* chunk = w.y >= 0 && w.y < Chunk::SIZE_Y ? _world.GetChunk(w.x, w.z) : nullptr;
    if (chunk == nullptr) return;
    const Vector3i local{w.x & 15, w.y, w.z & 15};
    chunk->SetBlock(local, BlockDatas::AirBlock, true);
    // Comes after the cell is emptied, since the check reads the cell below to decide whether the
    // column is still held.
    CheckFallingBlock(*chunk, local + Vector3i(0, 1, 0), true);
}

}  // namespace vm
