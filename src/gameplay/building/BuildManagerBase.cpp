#include "gameplay/building/BuildManagerBase.h"

#include "core/RandomManager.h"
#include "core/services/GameServices.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "gameplay/building/Blueprint.h"
#include "gameplay/building/PaintingController.h"
#include "gameplay/building/SpawnEgg.h"
#include "players/PlayerBase.h"
#include "players/model/Backpack.h"
#include "players/model/StackMatch.h"
#include "world/BlockHelper.h"

#include "blocks/Block.h"
#include "blocks/BlockDatas.h"
#include "core/events/EventManager.h"
#include "core/services/NetworkRole.h"
#include "core/services/ServiceLocator.h"
#include "engine/base/Log.h"
#include "environment/sound/SoundManager.h"
#include "environment/weather/WeatherController.h"
#include "gameplay/drops/DropManager.h"
#include "gameplay/portals/PortalManager.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "net/multiplayer/TileEntityMessages.h"
#include "persistence/world/GameData.h"
#include "physics/bounds/AABBHelper.h"
#include "physics/geometry/BlockShapes.h"
#include "players/IPlayer.h"
#include "services/GameAnalyticsController.h"
#include "world/Chunk.h"
#include "world/World.h"

namespace vm {

bool BuildManagerBase::IsReplaceable(const BlockData& cell) const {
    // Whatever does not stop bodies gives way to a placed block (water, grass, a snow layer), except
    // the fixtures that hold on to their cell.
    if (cell.GetBlock().IsCollider()) return false;
    switch (cell.GetItemId()) {
        case ItemId::Ladder:
        case ItemId::Torch:
        case ItemId::Sapling:
        case ItemId::Painting:
        case ItemId::Item_Frame:
            return false;
        default:
            return true;
    }
}

namespace {

/// The other cell a two-cell block takes: a bed's head one step along the builder's look, a door's
/// upper half; the target itself for every other block.
Vector3i SecondCell(ItemId id, const Vector3i& target, Direction look) {
    if (id == ItemId::Bed) return target + DirectionOffset(look);
    if (id == ItemId::Wooden_door || id == ItemId::Iron_Door) return target + Vector3i(0, 1, 0);
    return target;
}

TileEntityManager* TileEntities() {
    auto* services = ServiceLocator::Instance();
    return services ? services->TileEntityManager() : nullptr;
}

/// The cells beside `cell` in the order the cactus rule reads them: x - 1, x + 1, z - 1, z + 1.
std::array<BlockData, 4> FourSides(const World& world, const Vector3i& cell) {
    return {world.GetBlock(cell + Vector3i(-1, 0, 0)), world.GetBlock(cell + Vector3i(1, 0, 0)),
            world.GetBlock(cell + Vector3i(0, 0, -1)), world.GetBlock(cell + Vector3i(0, 0, 1))};
}

}  // namespace

bool BuildManagerBase::Use(const Vector3i& /*pos*/, IPlayer& /*player*/, const glm::vec3& /*normal*/) {
    return false;
}

bool BuildManagerBase::IsPlacedItem(ItemId id) {
    switch (id) {
        case ItemId::Water_Bucket:
        case ItemId::Lava_Bucket:
        case ItemId::Painting:
        case ItemId::Brown_Mushroom:
        case ItemId::Red_Mushroom:
        case ItemId::Bed:
        case ItemId::Item_Frame:
            return true;
        default:
            return false;
    }
}

NetBuildResult BuildManagerBase::Build(const AABBRaycastResult& hit, IPlayer& player, Direction lookDirection,
                                       Direction oppositeDirection, ItemId itemId, std::uint8_t decorId,
                                       bool isBlock, const ItemPtr& item) {
    if (!player.IsCanWrite()) {
        ShowAlert(player, "CanNotEdit");
        return {};
    }
    // A tap on a ghost of a blueprint site builds that ghost, whatever is in hand.
    if (_world.GetBlock(hit.Cell).IsBlueprint()) {
        if (!_world.CanChangeBlock(hit.Cell)) {
            ShowAlert(player, "CanNotBuild");
            return {};
        }
        if (IsDummyPlayerPosition(hit.Cell)) {
            ShowAlert(player, "CanNotMurePlayer");
            return {};
        }
        return BuildGhost(hit.Cell, player);
    }
    const Vector3i target = hit.Adjacent();
    if (_world.GetBlock(target).IsBlueprint()) return {};
    if (itemId == ItemId::Void || itemId == ItemId::Air) return {};
    // Only what is held is placed.
    if (!item || item->ItemId() != itemId) return {false, target, BlockData{}};
    // The ground round a shared world's spawn stays as it is.
    if (!_world.CanChangeBlock(target)) {
        ShowAlert(player, "CanNotBuild");
        return {};
    }
    // Nor into another player's body, with either cell of a bed or a door.
    if (IsDummyPlayerPosition(target) || IsDummyPlayerPosition(SecondCell(itemId, target, lookDirection))) {
        ShowAlert(player, "CanNotMurePlayer");
        return {};
    }
    // Nothing, not even poured water or a hatched creature, goes into the player's own feet or head.
    const Vector3i feet = player.CurrentPosWorld();
    if (target.x == feet.x && target.z == feet.z && (target.y == feet.y || target.y == feet.y + 1))
        return {false, target, _world.GetBlock(target)};
    if (itemId == ItemId::Painting) return Scored(BuildPainting(hit), itemId);
    if (itemId == ItemId::Spawn_Egg) {
        HatchEgg(target, player, decorId, item);
        return {};  // the egg goes once the creature stands
    }
    if (itemId == ItemId::Water_Bucket || itemId == ItemId::Lava_Bucket)
        return Scored(Pour(target, player, itemId, decorId, oppositeDirection), itemId);
    if (!isBlock && !IsPlacedItem(itemId)) return {};
    return Scored(BuildInternal(hit, player, lookDirection, itemId, decorId, oppositeDirection, target),
                  itemId);
}

bool BuildManagerBase::IsDummyPlayerPosition(const Vector3i& cell) const {
    return _world.IsDummyPlayerPosition(cell);
}

NetBuildResult BuildManagerBase::Scored(const NetBuildResult& result, ItemId itemId) {
    // A door or a bed stands, but it counts for nothing on the builders' board.
    const bool twoCells =
        itemId == ItemId::Bed || itemId == ItemId::Wooden_door || itemId == ItemId::Iron_Door;
    if (result.Success && !twoCells) ReportBlockBuilt();
    return result;
}

NetBuildResult BuildManagerBase::BuildInternal(const AABBRaycastResult& hit, const IPlayer& player,
                                               Direction lookDirection, ItemId itemId, std::uint8_t decorId,
                                               Direction oppositeDirection, const Vector3i& target) {
    const BlockData current = _world.GetBlock(target);
    NetBuildResult result{false, target, current};
    if (!IsReplaceable(current)) {
        engine::LogInfo("return buildRes;");
        return result;
    }
    if (target.y < 0 || target.y > kHighestBuildY) return result;
    const BlockData under = _world.GetBlock(target - Vector3i(0, 1, 0));
    const BlockData above = _world.GetBlock(target + Vector3i(0, 1, 0));
    // Only a sign goes into a sign's cell; nothing goes onto a cake, and each kind has its own needs of
    // the cell and what is below it.
    if ((current.GetItemId() == ItemId::Standing_Sign || current.GetItemId() == ItemId::Wall_Sign) &&
        itemId != ItemId::Sign_item)
        return result;
    if (under.GetItemId() == ItemId::Cake_Block) return result;
    if (PlacementRefused(itemId, decorId, current, under, target)) return result;
    auto aroundOf = [this](const Vector3i& cell) { return FourSides(_world, cell); };
    const std::array<BlockData, 4> around = aroundOf(target);
    if (itemId == ItemId::Sign_item) {
        const std::optional<NetBuildResult> sign = PlaceSign(hit, player, current, target, oppositeDirection);
        if (!sign) return result;
        if (sign->WorldPos == target) {
            FinishPlacement(target, itemId, above, around, false);
        } else {
            // Stood on top of another sign.
            const Vector3i at = sign->WorldPos;
            FinishPlacement(at, itemId, _world.GetBlock(at + Vector3i(0, 1, 0)), aroundOf(at), false);
        }
        return *sign;
    }
    // Snow thrown into the hot lower world is spent without a trace.
    if (itemId == ItemId::Snow) {
        const Chunk* chunk = _world.GetChunk(target.x, target.z);
        if (chunk != nullptr && chunk->WorldPos().Dimension == DimensionType::Nether) {
            IServiceLocator* services = ServiceLocator::Instance();
            if (SoundManager* sounds = services ? services->Sounds() : nullptr) sounds->PlayPoorWater();
            return {true, target, BlockData()};
        }
    }

    TileEntityManager* tiles = TileEntities();
    // A frame goes only into an empty cell; the frame registry hangs it on the struck side, facing away.
    if (itemId == ItemId::Item_Frame) {
        if (current.GetItemId() != ItemId::Air || tiles == nullptr) return result;
        const Direction toWall = BlockHelper::GetDirectionFromNormal(
            glm::vec3(static_cast<float>(hit.Normal.x), static_cast<float>(hit.Normal.y),
                      static_cast<float>(hit.Normal.z)),
            true);
        std::optional<EvolvedBlocks> updated;
        if (!tiles->GetItemFrameManager().BuildItemFrame(
                current, target, BlockHelper::GetOppositeDirection(toWall), toWall, updated))
            return result;
        _world.RaiseUpdatedBlockEvents(updated);
        FinishPlacement(target, itemId, above, around, false);
        return {true, target, _world.GetBlock(target)};
    }
    // Blocks face the player who placed them.
    const BlockData placed = PlacedCell(itemId, decorId, oppositeDirection);
    if (auto box = BlockShapes::Collision(placed, target); box && box->Overlaps(player.BodyBox()))
        return result;
    // Two-cell blocks write both halves themselves, and register once both stand.
    if (tiles != nullptr && (itemId == ItemId::Wooden_door || itemId == ItemId::Iron_Door)) {
        if (!tiles->GetDoorManager().BuildDoor(itemId, target, oppositeDirection)) return result;
        tiles->GetDoorManager().RegisterEntity(target);
        // A door is two cells high: the lily pad that pops off is the one over its top half.
        if (Chunk* chunk = _world.GetChunk(target.x, target.z); chunk && target.y + 2 < Chunk::SIZE_Y) {
            CheckLilyPad(*chunk, {target.x & 15, target.y + 2, target.z & 15},
                         _world.GetBlock(target + Vector3i(0, 2, 0)), itemId);
        }
        FinishPlacement(target, itemId, BlockDatas::AirBlock, around, false);
        return {true, target, _world.GetBlock(target)};
    }
    if (tiles != nullptr && itemId == ItemId::Bed) {
        if (!tiles->GetBedManager().BuildBed(target, lookDirection)) return result;
        tiles->GetBedManager().RegisterEntity(target);
        FinishPlacement(target, itemId, BlockDatas::AirBlock, around, false);
        return {true, target, _world.GetBlock(target)};
    }
    std::optional<EvolvedBlocks> updated;
    bool loose = false;  // written as itself, with no support rule of its own: it may fall
    if (const std::optional<bool> shaped =
            BuildShaped(hit, target, oppositeDirection, itemId, decorId, updated)) {
        if (!*shaped) return result;
    } else {
        if (!Write(target, placed)) return result;
        loose = itemId == ItemId::Anvil || !HasPlacementRule(itemId, decorId);
    }
    const BlockData now = _world.GetBlock(target);
    // A new wall for a fence to reach to; its own neighbours were joined by the shape rule already.
    if (now.GetBlock().IsCollider()) TryUpdateNeighbors(target, updated);
    World::RaiseUpdatedBlockEvents(updated);
    if (tiles != nullptr) tiles->RegisterTileEntity(itemId, target, now);
    FinishPlacement(target, itemId, above, around, loose);
    return {true, target, now};
}

NetBuildResult BuildManagerBase::BuildGhost(const Vector3i& cell, const IPlayer& player) {
    return Blueprint::BuildBlock(*this, player, cell, _world.GetBlock(cell));
}

NetBuildResult BuildManagerBase::Pour(const Vector3i& cell, const IPlayer& player, ItemId bucket,
                                      std::uint8_t decorId, Direction face) {
    const BlockData current = _world.GetBlock(cell);
    NetBuildResult result{false, cell, current};
    if (cell.y < 0 || cell.y > kHighestBuildY || !IsReplaceable(current)) return result;
    // A sign keeps its cell, and nothing is poured onto a cake.
    const ItemId here = current.GetItemId();
    if (here == ItemId::Standing_Sign || here == ItemId::Wall_Sign) return result;
    if (_world.GetBlock(cell - Vector3i(0, 1, 0)).GetItemId() == ItemId::Cake_Block) return result;
    Chunk* chunk = _world.GetChunk(cell.x, cell.z);
    if (chunk == nullptr || chunk->IsCached() || !chunk->IsBiomeInited()) return result;
    const BlockData above = _world.GetBlock(cell + Vector3i(0, 1, 0));
    const std::array<BlockData, 4> around = FourSides(_world, cell);
    const bool water = bucket == ItemId::Water_Bucket;
    if (!water || chunk->WorldPos().Dimension != DimensionType::Nether) {
        const BlockData liquid(water ? ItemId::Flowing_Water : ItemId::Flowing_Lava, decorId, face);
        if (!Write(cell, liquid)) return result;
        result.Block = liquid;
    }
    IServiceLocator* services = ServiceLocator::Instance();
    // A plant, a snow layer or a fire the liquid took the place of is washed away without loot.
    if (here != ItemId::Air && here != ItemId::Flowing_Water && here != ItemId::Flowing_Lava)
        if (EventManager* events = services ? services->EventManager() : nullptr)
            events->RaiseNonSolidBlockDestroyedByWater(cell, current, false);
    if (SoundManager* sounds = services ? services->Sounds() : nullptr) sounds->PlayPoorWater();
    // The full bucket in hand becomes an empty one (in survival); the placing player then finds no
    // full bucket left to take.
    const_cast<IPlayer&>(player).UseItemInHand(true, ItemAction::None, &BlockDatas::AirBlock);
    // A pour ends as every placement does: a lily pad over the cell pops off, fires without fuel go out.
    FinishPlacement(cell, bucket, above, around, false);
    result.Success = true;
    return result;
}

NetBuildResult BuildManagerBase::BuildPainting(const AABBRaycastResult& hit) {
    const Vector3i target = hit.Adjacent();
    NetBuildResult result{false, target, _world.GetBlock(target)};
    if (target.y < 0 || target.y > kHighestBuildY || result.Block.GetItemId() != ItemId::Air) return result;
    IServiceLocator* services = ServiceLocator::Instance();
    RandomManager* shared = services ? services->RandomManager() : nullptr;
    static RandomManager fallback;
    const Direction towardWall = BlockHelper::GetDirectionToBlock(target, hit.Cell, true);
    const BlockData above = _world.GetBlock(target + Vector3i(0, 1, 0));
    const std::array<BlockData, 4> around = FourSides(_world, target);
    std::optional<EvolvedBlocks> updated;
    if (!_paintingController.Build(target, towardWall, shared ? *shared : fallback, updated)) return result;
    World::RaiseUpdatedBlockEvents(updated);
    FinishPlacement(target, ItemId::Painting, above, around, false);
    return {true, target, _world.GetBlock(target)};
}

void BuildManagerBase::HatchEgg(const Vector3i& cell, IPlayer& player, std::uint8_t decorId,
                                const ItemPtr& item) {
    IServiceLocator* services = ServiceLocator::Instance();
    SpawnManagerBase* spawns = services ? services->SpawnManager() : nullptr;
    if (spawns == nullptr || cell.y < 0 || cell.y >= Chunk::SIZE_Y) return;
    if (!IsReplaceable(_world.GetBlock(cell))) return;
    std::weak_ptr<bool> alive = _alive;
    SpawnEgg::EggSpawn(decorId, cell, [this, owner = &player, egg = item, alive] {
        if (!alive.expired() && egg) RemoveItem(*owner, *egg);
    });
}

void BuildManagerBase::RemoveItem(IPlayer& player, const Item& item) {
    if (player.IsCreative()) return;
    player.Backpack().RemoveItem(item, 1, StackMatch::kOwnSlot, StackMatch::kOwnVariant);
}

bool BuildManagerBase::Dig(const Vector3i& cell, const IPlayer& player) {
    if (!player.IsCanWrite()) return false;
    if (!_world.CanChangeBlock(cell)) {
        ShowAlert(player, "CanNotDig");
        return false;
    }
    const BlockDataPosition blockData = BlockHelper::GetBlockDataPosition(_world, cell);
    const BlockData old = _world.GetBlock(cell);
    const ItemId id = old.GetItemId();
    if (id == ItemId::Air || id == ItemId::Void || id == ItemId::Flowing_Water ||
        id == ItemId::Flowing_Lava || id == ItemId::Portal) {
        return false;
    }
    // Bedrock stays, in creative too, and gives nothing: refused before anything is dropped.
    if (id == ItemId::Bedrock) {
        NoteBedrockAttempt(&player);
        return false;
    }
    if (!old.GetBlock().IsDestroyable()) return false;
    // A frame that holds an item gives the item first and stays on its wall.
    BlockData next = BlockDatas::AirBlock;
    bool setAir = true;
    if (TileEntityManager* tiles = TileEntities(); id == ItemId::Item_Frame && tiles != nullptr) {
        if (auto frame = tiles->GetItemFrame(cell); frame && frame->GetItem()) {
            next = old;
            setAir = false;
        }
    }
    std::optional<EvolvedBlocks> updated;
    if (!ProcessDestroy(blockData, old, cell, &player, setAir, updated, true)) return false;
    // The dug cell and every cell its rules wrote are announced together; a frame that stays is
    // announced as it is, so that it is drawn and saved empty.
    if (!setAir) World::AddUpdatedBlock(updated, *blockData.Chunk, cell, old, next);
    World::RaiseUpdatedBlockEvents(updated);
    ReportBlockDug();
    return true;
}

void BuildManagerBase::NoteBedrockAttempt(const IPlayer* player) {
    IServiceLocator* services = ServiceLocator::Instance();
    const GameType gameType = services ? services->GameData().WorldData.GameType : GameType::Survival;
    ToolType tool = ToolType::None;
    WeaponType weapon = WeaponType::None;
    if (const ItemPtr& hand = player ? player->ItemInHand() : nullptr) {
        tool = hand->ItemProperties().Tool().ToolType;
        weapon = hand->ItemProperties().Weapon().WeaponType;
    }
    // Refused like any block that stays; a note, since a player's tap is no fault of the game.
    engine::LogInfo("Attempt to dig bedrock. Game type {0}, Tool type {1}, Weapon type {2}",
                    ToString(gameType), ToString(tool), ToString(weapon));
}

bool BuildManagerBase::ProcessDestroy(const BlockDataPosition& blockData, const BlockData& block,
                                      const Vector3i& worldBlockPos, const IPlayer* player, bool setAir,
                                      std::optional<EvolvedBlocks>& updated, bool drop) {
    Chunk* chunk = blockData.Chunk;
    if (chunk == nullptr || chunk->IsCached()) return false;
    const Vector3i& cell = worldBlockPos;
    const ItemId id = block.GetItemId();
    IServiceLocator* services = ServiceLocator::Instance();
    TileEntityManager* tiles = TileEntities();
    DropManagerBase* loot = services ? services->DropManager() : nullptr;

    // The tile entity and the loot. A frame that holds an item, taken by a player, gives the item and
    // stays; any other entity goes, and what a chest, furnace or frame held drops whatever the hand
    // (nothing a player stored is lost), before the block's own loot.
    bool frameStays = false;
    if (id == ItemId::Item_Frame && player != nullptr && tiles != nullptr) {
        if (auto frame = tiles->GetItemFrame(cell); frame && frame->GetItem()) {
            const ItemPtr item = frame->GetItem();
            frame->SetItem(nullptr);
            if (NetworkRole().IsMultiplayer()) TileEntityMessages::ItemFrameChanged(*player, cell, nullptr);
            if (DropManagerBase* drops = Drops()) drops->DropItem(cell, item);
            frameStays = true;
        }
    }
    std::vector<ItemPtr> contents;
    if (!frameStays) {
        if (tiles != nullptr) contents = tiles->UnregisterAndTakeContents(block, cell);
        if (loot != nullptr) {
            for (const ItemPtr& item : contents) loot->DropItem(cell, item);
            if (drop) loot->DropBlockLoot(cell, block, player);
        }
        // Diamond ore counts when it gives its diamond for the tool used.
        if (drop && id == ItemId::Diamond_Ore && DropManagerBase::MayDrop(block, player)) ReportDiamondDug();
    }

    // The rules of the kind.
    const bool fence = IsFenceWall(id);
    if (id == ItemId::Painting) {
        _paintingController.Remove(cell, block);  // every part of the picture goes with this one
    } else if (id == ItemId::Melon_block || id == ItemId::Pumpkin) {
        RemoveMelonOrPumpkin(cell, id);
    } else if (fence) {
        if (!chunk->IsBiomeInited()) return false;
        // Its neighbours' arms are redrawn with their chunklets; the cell itself is recorded here.
        RemoveFence(cell);
        World::AddUpdatedBlock(updated, *chunk, cell, block, BlockDatas::AirBlock);
    } else if (BlockHelper::IsFenceGate(block)) {
        if (!WriteShaped(cell, BlockDatas::AirBlock, updated)) return false;
        CheckFenceNearFenceGate(cell, updated);  // the gate's fences draw their arms back
    } else if (IsStairs(id)) {
        if (!WriteShaped(cell, BlockDatas::AirBlock, updated)) return false;
        UpdateStairsNeighbours(cell, updated);  // the stairs beside take their shapes again
    } else if (id == ItemId::Obsidian || id == ItemId::Portal) {
        // A frame or a portal cell that goes takes the portal it belonged to with it.
        if (services && services->PortalManager()) services->PortalManager()->RemovePortal(cell);
    } else if (id == ItemId::Fire) {
        // A dug fire is no longer one for the rain to put out.
        if (services && services->WeatherController())
            services->WeatherController()->RemoveFireToProcess(cell);
    }
    if (id == ItemId::Ice) {
        // Dug ice turns into air, not water, whatever `setAir` says: a lily pad resting on it goes too,
        // as an item.
        const Vector3i above = cell + Vector3i(0, 1, 0);
        if (_world.GetBlock(above).GetItemId() == ItemId::Lily_Pad &&
            WriteShaped(above, BlockDatas::AirBlock, updated)) {
            if (DropManagerBase* drops = Drops())
                drops->DropItem(above, std::make_shared<Item>(1, ItemId::Lily_Pad, 0, true));
        }
        if (!WriteShaped(cell, BlockDatas::AirBlock, updated)) return false;
    } else {
        if (id == ItemId::Snow) UncoverSnowyGrass(cell, updated);
        if (id == ItemId::Bedrock) {
            NoteBedrockAttempt(player);
            return false;
        }
        // (A gate or stairs were written above, and removing a bed or a door took both halves away.)
        if (setAir && _world.GetBlock(cell).GetItemId() != ItemId::Air &&
            !WriteShaped(cell, BlockDatas::AirBlock, updated))
            return false;
    }

    // The neighbours. Ice goes through them too: what stood on it falls and fences beside it draw back.
    CheckAndRemoveFire(cell);
    if (id == ItemId::Wood && block.DecorId() == 3) CheckAndRemoveCocoa(cell);
    if (!fence) CheckFallingBlock(*chunk, blockData.InChunkPos + Vector3i(0, 1, 0), true);
    if (block.GetBlock().IsCollider()) TryUpdateNeighbors(cell, updated);  // fences that reached to it
    if (!contents.empty()) ContentsReleased.Raise(cell, contents);
    if (player != nullptr && setAir && drop && IsOre(id) && services &&
        services->GameData().WorldData.GameType == GameType::Survival)
        GameAnalyticsController::Instance().SendOreIsMined(id);
    return true;
}

bool BuildManagerBase::IsOre(ItemId id) {
    switch (id) {
        case ItemId::Gold_Ore:
        case ItemId::Iron_Ore:
        case ItemId::Coal_Ore:
        case ItemId::Lapis_Lazuli_Ore:
        case ItemId::Diamond_Ore:
        case ItemId::Emerald_Ore:
        case ItemId::Nether_Quartz_Ore:
            return true;
        default:
            return false;
    }
}

void BuildManagerBase::RemoveMelonOrPumpkin(const Vector3i& worldPos, ItemId id) {
    const ItemId stem = id == ItemId::Pumpkin ? ItemId::Pumpkin_Stem : ItemId::Melon_Stem;
    static constexpr Vector3i kSides[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
    for (const Vector3i& side : kSides) {
        const Vector3i at = worldPos + side;
        const BlockData cell = _world.GetBlock(at);
        if (cell.GetItemId() != stem || cell.DecorId() != 8) continue;
        // A grown stem faces one past the side its fruit hangs on: 1 South, 2 East, 3 North, else West.
        const int face = static_cast<int>(cell.FaceDirection());
        const Direction bend = face >= 1 && face <= 3 ? static_cast<Direction>(face - 1) : Direction::West;
        if (bend != BlockHelper::GetDirectionToBlock(at, worldPos, false)) continue;
        Write(at, BlockData(stem, 6, Direction::South, 13, 15, Direction::None, 0));
        return;
    }
}

void BuildManagerBase::UncoverSnowyGrass(const Vector3i& snowPos, std::optional<EvolvedBlocks>& updated) {
    const Vector3i below = snowPos - Vector3i(0, 1, 0);
    const BlockData ground = _world.GetBlock(below);
    if (ground.GetItemId() == ItemId::Grass_Block && ground.DecorId() == 1)
        WriteShaped(below, BlockDatas::GrassBlock, updated);
}

bool BuildManagerBase::Write(const Vector3i& cell, const BlockData& block) {
    if (cell.y < 0 || cell.y >= Chunk::SIZE_Y) return false;
    Chunk* chunk = _world.GetChunk(cell.x, cell.z);
    if (chunk == nullptr || chunk->IsCached() || !chunk->IsBiomeInited()) return false;
    const BlockData old = chunk->GetBlock(cell.x & 15, cell.y, cell.z & 15);
    chunk->SetBlock(cell.x & 15, cell.y, cell.z & 15, block, true);
    // Announced so that what watches cells (flowing liquids, the host's journal) sees the change.
    _world.RiseOnBlockChanged(*chunk, {cell}, {old}, {block});
    return true;
}

}  // namespace vm
