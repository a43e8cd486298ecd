#pragma once

#include "blocks/BlockData.h"
#include "core/ItemId.h"
#include "core/math/Direction.h"
#include "core/math/Vector3i.h"
#include "engine/base/Event.h"
#include "gameplay/building/IBuildManager.h"
#include "gameplay/building/PaintingController.h"
#include "gameplay/items/Item.h"

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace vm {

class Chunk;
class DropManagerBase;
class FallingGO;
class IPlayer;
class World;
enum class EntityId : std::int32_t;
struct AABBRaycastResult;
struct EvolvedBlocks;

/// The outcome of a placement: whether it happened, the cell it was for and what that cell holds.
struct NetBuildResult {
    bool Success = false;
    Vector3i WorldPos;
    BlockData Block;
};

/// The game's rules for changing blocks: placing a block into the world and digging one out. It
/// changes the local world at once; the input side decides what was aimed at. One per game, for every
/// player, who is passed in. Main thread only.
class BuildManagerBase : public IBuildManager {
  public:
    /// Nothing goes into the top layer, so a block placed there always has air above it.
    static constexpr int kHighestBuildY = 126;

    explicit BuildManagerBase(World& world);
    ~BuildManagerBase() override;
    BuildManagerBase(const BuildManagerBase&) = delete;
    BuildManagerBase& operator=(const BuildManagerBase&) = delete;

    /// Offers a tap on the block at `pos` to the block rules of this role: true when they took it. On a
    /// device the tap reaches the block's use handler through the build input instead, so this answers
    /// false.
    virtual bool Use(const Vector3i& pos, IPlayer& player, const glm::vec3& normal);
    /// Places the item against the face that was hit. `item` is the stack the player holds, which must
    /// be of kind `itemId`; a tap on a blueprint's ghost builds the ghost whatever is held.
    NetBuildResult Build(const AABBRaycastResult& hit, IPlayer& player, Direction lookDirection,
                         Direction oppositeDirection, ItemId itemId, std::uint8_t decorId, bool isBlock,
                         const ItemPtr& item) override;
    /// Removes the block in the cell; false when there is nothing there that may be dug.
    bool Dig(const Vector3i& cell, const IPlayer& player) final;
    /// The destroy step of a dig: lets go of the cell's tile entity and drops what it held (a frame
    /// that holds an item, dug by a player, only gives the item and stays), drops the block's loot
    /// (with `drop`; what a chest or furnace held drops either way), runs the rules of pictures, stems,
    /// fences, gates, stairs, portals, tracked fires, ice and snow, writes air (with `setAir`) and then
    /// the neighbour rules: fire and cocoa, falling blocks, fences that reached to it. `block` is the
    /// cell of `blockData` (at `worldBlockPos`) as read before. Every cell written here is recorded in
    /// `updated`, for the caller to announce; cells the shaped rules rewrite (fence arms, stems,
    /// pictures, falls) are announced by those rules. False when the cell could not be written (its
    /// column is not loaded) or holds bedrock, which never goes.
    bool ProcessDestroy(const BlockDataPosition& blockData, const BlockData& block,
                        const Vector3i& worldBlockPos, const IPlayer* player, bool setAir,
                        std::optional<EvolvedBlocks>& updated, bool drop) final;
    /// A placement took one of `item` from the player's backpack, in survival.
    virtual void RemoveItem(IPlayer& player, const Item& item);

    /// Whether a block can go into the cell: anything that does not stop bodies but a ladder, a torch,
    /// a sapling, a picture or a frame.
    bool IsReplaceable(const BlockData& cell) const;

    /// A placement or dig was refused for a reason the player is told: the player whose it was, the
    /// interface text's key and the block it was about. Only that player's own screen shows it.
    engine::Event<const IPlayer&, std::string_view, ItemId, std::uint8_t> Refused;
    /// Tells `player` why a placement or dig was refused: the interface text `uiElement`, with the block
    /// `id` (of variant `decorId`) named after it unless it is air. Only that player's own screen
    /// shows it (through `Refused`); other players are told nothing.
    void ShowAlert(const IPlayer& player, std::string_view uiElement, ItemId id = ItemId::Air,
                   std::uint8_t decorId = 0) {
        Refused.Raise(player, uiElement, id, decorId);
    }
    /// What a dug chest, furnace or frame held, to be dropped at the cell.
    engine::Event<const Vector3i&, const std::vector<ItemPtr>&> ContentsReleased;
    /// Whether a player's body stands in the cell, so that nothing may be built there (the world's
    /// answer); the builder's own body is kept clear apart from this.
    bool IsDummyPlayerPosition(const Vector3i& cell) const;
    /// The world whose blocks these rules change.
    World& GameWorld() const { return _world; }
    /// Where loot goes instead of the registry's drop manager. It must outlive this manager's use of it.
    void SetDropManager(DropManagerBase* drops) { _drops = drops; }

    // Falling blocks.
    /// Starts the falls of the unsupported column at and above `blockPos` (inside `chunk`) and, with
    /// `checkVines`, removes the hanging blocks that lost their hold there; true when something fell.
    bool CheckFallingBlock(Chunk& chunk, Vector3i blockPos, bool checkVines) final;
    /// Starts the falls of the unsupported column at and above `blockPos` alone, with nothing else
    /// checked; `positions` gets the cells that fell, `firstStaying` the height of the first that stayed.
    bool StartFalls(Chunk& chunk, const Vector3i& blockPos, std::vector<Vector3i>& positions,
                    int& firstStaying);
    /// Empties the listed cells (in-chunk positions) and starts their falls in one block change.
    void ProcessFallingBlocks(Chunk& chunk, std::vector<BlockData> blocks,
                              const std::vector<Vector3i>& positions);
    /// A falling block that started at `oldWp` came to rest at `worldPos`.
    void OnFallFinished(const Vector3i& oldWp, const Vector3i& worldPos, BlockData block, FallingGO& go);
    /// A falling anvil came down at `worldPos` from `oldWp`: its tile entity takes the fall.
    void WearLandedAnvil(const Vector3i& oldWp, const Vector3i& worldPos, const BlockData& block);
    /// Lands every block in flight at once; the world's save calls it first, so no block is saved falling.
    void FinishFalling();
    /// The blocks in flight, in the order their falls started.
    const std::vector<std::unique_ptr<FallingGO>>& FallingObjects() const { return _fallingObjects; }

    // Hanging and supported blocks.
    /// Whether a block that hangs like a vine touches the cell.
    bool CheckAdheredBlock(Chunk& chunk, const Vector3i& inChunkPos) const;
    /// Removes the hanging block at the cell with its loot; vines walk down their column.
    void DestroyAdheredBlock(Chunk& chunk, const Vector3i& pos, std::optional<int> fallingDownHeight);
    /// Whether the vine-like block at the cell still has a hold.
    bool VinesHasTrunk(Chunk* chunk, const Vector3i& inChunkPos, bool upIsFalling,
                       bool checkUpper) const final;
    bool CanBeTrunk(Chunk* chunk, int x, int y, int z, bool vines, bool upIsFalling) const;
    /// Breaks the trapdoors hinged on the cell below `blockPosition`.
    void CheckAdheredTrapDoor(Chunk& chunk, const Vector3i& blockPosition);
    /// A lily pad above a cell being filled with anything but ice pops off as an item.
    void CheckLilyPad(Chunk& chunk, const Vector3i& inChunkPosTop, const BlockData& blockTop, ItemId idToSet);
    /// Whether placing `block` beside a cactus breaks the cactus.
    static bool DestroysCactus(const BlockData& block, bool isSideBlock);
    void DestroyCactus(Chunk& chunk, const Vector3i& chunkPosition, const Vector3i& worldPosition,
                       const BlockData& oldData);
    /// A jungle log at the cell went: the pods hung on it drop.
    void CheckAndRemoveCocoa(const Vector3i& worldPos);
    void RemoveCocoa(const Vector3i& worldPos, const BlockData& old);
    /// A cell was destroyed or placed: fires around it with nothing left to burn or stand on go out.
    void CheckAndRemoveFire(const Vector3i& worldPos);
    void RemoveFire(const Vector3i& worldPos);

    // Shapes that follow their neighbours.
    /// A fence or wall at the cell goes: its neighbours drop their arms toward it, the cell becomes air and
    /// what stood on it falls.
    void RemoveFence(const Vector3i& worldPos);

    /// The shaped placements: each writes its cell (and the neighbours that join it) through the chunks and
    /// records every write in `updated`; true when it placed the block.
    bool BuildFence(ItemId id, std::uint8_t decorId, const Vector3i& worldPos, bool fence,
                    std::optional<EvolvedBlocks>& updated);
    bool BuildGlassPaneOrIronBars(std::uint8_t decorId, const Vector3i& worldPos,
                                  std::optional<EvolvedBlocks>& updated, ItemId itemId);
    /// A ladder or vine on the side its overlay direction names; announced at once, not batched.
    bool BuildAdheredBlock(const Vector3i& worldPos, const BlockData& block);
    /// Down stands the torch on the floor; a side hangs it on that wall.
    bool BuildTorch(const Vector3i& worldPos, Direction direction, std::optional<EvolvedBlocks>& updated);
    /// Hinged on the side `direction` points to, in the upper or lower half of the cell.
    bool BuildTrapDoor(const Vector3i& worldPos, Direction direction, ItemId item, bool isUp,
                       std::optional<EvolvedBlocks>& updated);
    bool BuildFenceGate(const Vector3i& worldPos, Direction faceDirection, ItemId itemId,
                        std::uint8_t decorId, std::optional<EvolvedBlocks>& updated);
    /// Straight or a corner by the matching stairs behind and ahead; `checkNeighbours` reshapes the stairs
    /// beside it too.
    bool BuildStairs(const Vector3i& worldPos, Direction faceDirection, ItemId itemId, bool up,
                     bool checkNeighbours, std::optional<EvolvedBlocks>& updated);
    /// On ice into the cell itself; on still full water into the cell above it.
    bool BuildLilyPad(const Vector3i& worldPos, std::optional<EvolvedBlocks>& updated);

    /// The fences and walls beside a gate that came or went rejoin.
    void CheckFenceNearFenceGate(const Vector3i& gateData, std::optional<EvolvedBlocks>& updated);
    /// A collider came or went: the fences, walls and gates beside it rejoin.
    void TryUpdateNeighbors(const Vector3i& worldPos, std::optional<EvolvedBlocks>& updated);
    /// The stairs beside a cell take their shape again (without spreading further).
    void UpdateStairsNeighbours(const Vector3i& worldPos, std::optional<EvolvedBlocks>& updated);
    /// Whether a pane or iron bars beside this cell joins it.
    static bool ChangesPane(const BlockData& block);
    static bool IsStairs(ItemId id);
    /// Whether stairs with this additional data sit in the half that `up` names: the upper half's shapes
    /// are 5 and above.
    static bool IsStairsCompatible(bool up, std::uint8_t additionalData);
    /// A quarter turn back through South, East, North, West (South becomes West); None counts as South,
    /// Up and Down stay as they are.
    static Direction RotateDirection(Direction direction);
    /// How many such turns take `dir2` to `dir1`: 0 when they are equal or either is Up or Down, None
    /// counting as South.
    static int DirectionAngle(Direction dir1, Direction dir2);
    /// The fences and the cobblestone wall; the same three join as panes do (`IsFenceWallPane`).
    static bool IsFenceWall(ItemId id);
    static bool IsFenceWallPane(ItemId id) { return IsFenceWall(id); }
    /// The two fences, without the wall.
    static bool IsFence(ItemId id);
    /// A fence, the wall or a fence gate below a cell.
    static bool IsFenceOrWallUnder(const BlockData& under);
    static bool IsTrapDoorType(const BlockData& cell);
    /// The ores whose mining in a survival world is reported to analytics.
    static bool IsOre(ItemId id);

  protected:
    /// The game is registered: from now on the world's block changes are followed.
    void OnServiceLocatorInjectedGame();
    /// The world is being left: its block changes are no longer followed.
    void OnServiceLocatorEjectedGame();
    /// The kinds that are placed although they are items, not blocks.
    static bool IsPlacedItem(ItemId id);
    /// The placement rules of the kinds whose cell follows their surroundings; none for every other kind.
    std::optional<bool> BuildShaped(const AABBRaycastResult& hit, const Vector3i& target,
                                    Direction oppositeDirection, ItemId itemId, std::uint8_t decorId,
                                    std::optional<EvolvedBlocks>& updated);
    /// The world's block-changed handler: panes and bars beside changed cells redraw their joins, and,
    /// for the registry's general build manager, a removed portal cell takes its portal with it or a
    /// fire lit beside obsidian tries to open a portal.
    void OnBlockChanged(const std::vector<Vector3i>& worldBlockPositions,
                        const std::vector<BlockData>& oldBlocks, const std::vector<BlockData>& newBlocks);
    bool WriteShaped(const Vector3i& cell, const BlockData& block, std::optional<EvolvedBlocks>& updated);
    bool BuildJoined(ItemId id, std::uint8_t decorId, const Vector3i& worldPos,
                     std::optional<EvolvedBlocks>& updated, bool (*joins)(const BlockData&, bool), bool fence,
                     bool (*rewrites)(ItemId, bool));
    /// Places a block of kind `itemId` into `target`, the cell before the struck face, by the rules of
    /// its kind.
    NetBuildResult BuildInternal(const AABBRaycastResult& hit, const IPlayer& player, Direction lookDirection,
                                 ItemId itemId, std::uint8_t decorId, Direction oppositeDirection,
                                 const Vector3i& target);
    /// Each block placed counts on the builders' board (in a world that was never creative).
    static NetBuildResult Scored(const NetBuildResult& result, ItemId itemId);
    /// A picture hangs on the wall that was hit, over as many free cells as it takes.
    NetBuildResult BuildPainting(const AABBRaycastResult& hit);
    /// Turns a shown ghost of a blueprint site into its block, paid from the backpack in survival.
    NetBuildResult BuildGhost(const Vector3i& cell, const IPlayer& player);
    /// A full bucket empties into the cell: water (which boils away in the lower world) or lava, and
    /// the player keeps the empty bucket.
    NetBuildResult Pour(const Vector3i& cell, const IPlayer& player, ItemId bucket, std::uint8_t decorId,
                        Direction face);
    /// A spawn egg hatches its creature in the cell; the egg (`item`) is used up once it has.
    void HatchEgg(const Vector3i& cell, IPlayer& player, std::uint8_t decorId, const ItemPtr& item);
    bool Write(const Vector3i& cell, const BlockData& block);
    /// Whether the kind may not go into `target` over `under` (plants need soil, a pot a solid top).
    bool PlacementRefused(ItemId id, std::uint8_t decorId, const BlockData& current, const BlockData& under,
                          const Vector3i& target) const;
    /// Whether the kind has a placement rule of its own; the others are written as they are and may fall.
    static bool HasPlacementRule(ItemId id, std::uint8_t decorId);
    /// The creatures a placed spawner may be set to: any but the one that blows up. Made on first use.
    static const std::function<bool(EntityId)>& SpawnerKinds();
    /// The cell a plainly placed kind is written as, facing `facing`.
    BlockData PlacedCell(ItemId id, std::uint8_t decorId, Direction facing) const;
    /// A sign on the top of a block stands facing `facing`; on a side it hangs on that wall (the sign
    /// registry places it); none when it cannot go there. Hung on a cactus, it breaks the cactus and
    /// drops as an item instead.
    std::optional<NetBuildResult> PlaceSign(const AABBRaycastResult& hit, const IPlayer& player,
                                            const BlockData& current, const Vector3i& target,
                                            Direction facing);
    /// The steps that end a placement: a lily pad above pops off, fires with nothing left to burn go out,
    /// with `fallCheck` a loose block over air falls, and a solid block breaks the cactuses beside it
    /// (`around`: the neighbours before the placement, -x, +x, -z, +z).
    void FinishPlacement(const Vector3i& target, ItemId itemId, const BlockData& above,
                         const std::array<BlockData, 4>& around, bool fallCheck);
    /// A melon or pumpkin went: the grown stem that bent toward it starts to grow the next one.
    void RemoveMelonOrPumpkin(const Vector3i& worldPos, ItemId id);
    /// A snow layer went: the snowy grass under it turns green again, recorded in `updated`.
    void UncoverSnowyGrass(const Vector3i& snowPos, std::optional<EvolvedBlocks>& updated);
    /// Bedrock is never dug: the attempt is noted with the game type and what the player held.
    static void NoteBedrockAttempt(const IPlayer* player);
    /// Removes a cell: air through its chunk and one block change for it.
    void RemoveCell(Chunk& chunk, const Vector3i& inChunkPos, const BlockData& eventOld);
    /// Whether the loot of a cell is worked out as a block's (its own drop rules) or as a plain item's.
    enum class LootOf : bool { Item, Block };
    void DropLoot(const Vector3i& worldPos, ItemId id, std::uint8_t decorId, LootOf form, bool silkTouch,
                  std::uint8_t additionalData);

    /// The drop manager set here, or else the registry's.
    DropManagerBase* Drops() const;

    World& _world;
    PaintingController _paintingController{_world};  // hangs and takes down the pictures
    DropManagerBase* _drops = nullptr;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);  // tasks queued for later check it
    std::vector<std::unique_ptr<FallingGO>> _fallingObjects;
    engine::Connection _blockChanged;
    engine::Connection _injected;
    engine::Connection _ejected;
};

}  // namespace vm
