#include "gameplay/interaction/BlockUse.h"

#include "blocks/Block.h"
#include "core/helpers/BlockHelper.h"
#include "gameplay/portals/PortalManager.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "net/NetworkServiceLocator.h"
#include "players/Backpack.h"
#include "players/IPlayer.h"
#include "simulation/explosions/ExplosionManager.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <cmath>

namespace vm {

namespace {

DimensionType DimensionAt(const World& world, const Vector3i& pos) {
    const Chunk* chunk = world.GetChunk(pos.x, pos.z);
    return chunk ? chunk->WorldPos().Dimension : DimensionType::Upper;
}

Direction Opposite(Direction d) {
    return BlockHelper::GetOppositeDirection(d);
}

}  // namespace

void BlockUse::WriteCell(World& world, const Vector3i& pos, const BlockData& cell) {
    if (pos.y < 0 || pos.y >= Chunk::SIZE_Y) return;
    Chunk* chunk = world.GetChunk(pos.x, pos.z);
    if (chunk == nullptr || chunk->IsCached()) return;
    const Vector3i local = BlockHelper::WorldToBlockArrayPos(pos);
    const BlockData old = chunk->GetBlock(local);
    chunk->SetBlock(local, cell, true, false);
    world.RiseOnBlockChanged(*chunk, {pos}, {old}, {cell});
}

void BlockUse::SetRoles(BlockUseContext& context) {
    auto& network = NetworkServiceLocator::I();
    context.Multiplayer = network.IsMultiplayer();
    context.Host = network.IsServer();
}

bool BlockUse::Use(const BlockUseContext& c, const Vector3i& pos, const glm::vec3& normal) {
    const BlockData cell = c.GameWorld.GetBlock(pos);
    switch (cell.GetItemId()) {
        case ItemId::Chest:
            return UseChest(c, pos);
        case ItemId::Furnace:
        case ItemId::Burning_Furnace:
            return UseFurnace(c, pos);
        case ItemId::Crafting_Table:
            return UseCraftingTable(c, pos);
        case ItemId::Bed:
            return UseBed(c, pos);
        case ItemId::Wooden_door:
        case ItemId::Iron_Door:
            return UseDoor(c, pos);
        case ItemId::Wooden_Trapdoor:
            return UseTrapdoor(c, pos);
        case ItemId::Iron_Trapdoor:
            return true;
        case ItemId::Oak_fence_gate:
        case ItemId::Spruce_fence_gate:
        case ItemId::Birch_fence_gate:
        case ItemId::Jungle_fence_gate:
        case ItemId::Dark_Oak_fence_gate:
        case ItemId::Acacia_fence_gate:
            return UseFenceGate(c, pos);
        case ItemId::Item_Frame:
            return UseItemFrame(c, pos);
        case ItemId::TNT:
            return UseTnt(c, pos);
        default:
            return Ignite(c, pos, normal);
    }
}

bool BlockUse::UseTnt(const BlockUseContext& c, const Vector3i& pos) {
    if (c.HeldId != ItemId::Flint_and_Steel || c.Explosions == nullptr) return false;
    c.Explosions->IgniteTNT(pos, &c.Player);
    return true;
}

bool BlockUse::UseChest(const BlockUseContext& c, const Vector3i& pos) {
    if (c.Creative || c.TileEntities == nullptr) return false;
    auto chest = c.TileEntities->GetChest(pos);
    if (!chest) return false;
    chest->CheckNeighbour();
    if (!c.Multiplayer) {
        c.TileEntities->ChestOpened.Raise(chest);
        return true;
    }
    if (c.Host) {
        auto other = chest->DupleNeighbor();
        return chest->IsPrimary() ? chest->Lock(&c.Player) : (other && other->Lock(&c.Player));
    }
    return true;
}

bool BlockUse::UseFurnace(const BlockUseContext& c, const Vector3i& pos) {
    if (c.Creative || c.TileEntities == nullptr) return false;
    auto furnace = c.TileEntities->GetFurnace(pos);
    if (!furnace) return false;
    const bool success = furnace->Lock(&c.Player);
    if (!c.Multiplayer) {
        // One player: the window opens whatever the claim answered.
        c.TileEntities->FurnaceOpened.Raise(furnace);
        return true;
    }
    return c.Host ? success : true;
}

bool BlockUse::UseCraftingTable(const BlockUseContext& c, const Vector3i& pos) {
    if (c.Creative || c.TileEntities == nullptr) return false;
    auto table = c.TileEntities->GetCraftingTable(pos);
    if (!table) return false;
    if (!c.Multiplayer) c.TileEntities->CraftingTableOpened.Raise(pos);
    return true;
}

bool BlockUse::UseBed(const BlockUseContext& c, const Vector3i& pos) {
    if (c.TileEntities == nullptr) return false;
    auto bed = c.TileEntities->GetBed(pos);
    if (!bed) return false;
    const SleepingFail fail = c.TileEntities->GetBedManager().TryToLieOnBed(c.Player, pos);
    if (!c.Multiplayer || c.Host)
        c.TileEntities->SleepInBed(c.Player, pos, fail, DimensionAt(c.GameWorld, pos));
    return true;
}

bool BlockUse::UseDoor(const BlockUseContext& c, const Vector3i& pos) {
    if (c.TileEntities == nullptr) return false;
    auto door = c.TileEntities->GetDoor(pos);
    if (!door) return false;
    door->TryOpenCloseDoor();
    return true;
}

bool BlockUse::UseTrapdoor(const BlockUseContext& c, const Vector3i& pos) {
    const BlockData old = c.GameWorld.GetBlock(pos);
    const Direction face = old.FaceDirection();
    std::uint8_t state = 1;
    switch (old.AdditionalData()) {
        case 0:
            state = 1;
            break;
        case 1:
            state = 0;
            break;
        case 2:
            state = 3;
            break;
        case 3:
            state = 2;
            break;
        default:
            state = 1;
            break;
    }
    const bool open = state == 1 || state == 3;
    const BlockData cell = open ? BlockData(old.GetInnerItemId(), 1, face, 15, 2, Opposite(face), state)
                                : BlockData(old.GetInnerItemId(), 0, face, 2, 15, Direction::None, state);
    WriteCell(c.GameWorld, pos, cell);
    return true;
}

bool BlockUse::UseFenceGate(const BlockUseContext& c, const Vector3i& pos) {
    BlockData cell = c.GameWorld.GetBlock(pos);
    cell.SetAdditionalData(cell.AdditionalData() == 0 ? 1 : 0);
    WriteCell(c.GameWorld, pos, cell);
    return true;
}

bool BlockUse::UseItemFrame(const BlockUseContext& c, const Vector3i& pos) {
    if (c.TileEntities == nullptr) return false;
    auto frame = c.TileEntities->GetItemFrame(pos);
    if (!frame) return false;
    if (c.Multiplayer && !c.Host) return true;
    if (frame->GetItem()) {
        frame->IncreaseRotation();
        WriteCell(c.GameWorld, pos, c.GameWorld.GetBlock(pos));
        return true;
    }
    if (c.PlayerBackpack == nullptr || c.HeldId == ItemId::Air) return true;
    ItemPtr held;
    for (const ItemPtr& item : c.PlayerBackpack->GetItems()) {
        if (item->BackpackId() == c.HeldSlot && item->ItemId() == c.HeldId && item->DecorId() == c.HeldDecor)
            held = item;
    }
    if (!held || held->StackCount() < 1) return true;
    frame->SetItem(held);
    if (!c.Creative) c.PlayerBackpack->RemoveItem(*held, 1, true, true);
    WriteCell(c.GameWorld, pos, c.GameWorld.GetBlock(pos));
    return true;
}

bool BlockUse::Ignite(const BlockUseContext& c, const Vector3i& pos, const glm::vec3& normal) {
    if (c.HeldId != ItemId::Flint_and_Steel) return false;
    const Vector3i front =
        pos + Vector3i{static_cast<int>(std::lround(normal.x)), static_cast<int>(std::lround(normal.y)),
                       static_cast<int>(std::lround(normal.z))};
    if (c.GameWorld.GetBlock(pos).GetItemId() == ItemId::Obsidian && c.Portals != nullptr) {
        c.Portals->CreateNetherPortal(front);
        return true;
    }
    if (c.GameWorld.GetBlock(front).GetItemId() != ItemId::Air) return false;
    WriteCell(c.GameWorld, front, BlockData(ItemId::Fire, 0));
    return true;
}

}  // namespace vm
