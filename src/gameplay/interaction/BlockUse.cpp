#include "gameplay/interaction/BlockUse.h"

#include "blocks/Block.h"
#include "core/helpers/Conversions.h"
#include "core/services/NetworkRole.h"
#include "core/services/ServiceLocator.h"
#include "environment/sound/SoundManager.h"
#include "environment/weather/WeatherController.h"
#include "gameplay/portals/PortalManager.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "net/multiplayer/TileEntityMessages.h"
#include "players/IPlayer.h"
#include "players/PlayerBase.h"
#include "players/model/Backpack.h"
#include "players/model/StackMatch.h"
#include "simulation/explosions/ExplosionController.h"
#include "simulation/explosions/ExplosionManager.h"
#include "simulation/explosions/FireExtinguishController.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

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

void BlockUse::WriteCell(IWorld& world, const Vector3i& pos, const BlockData& cell) {
    if (pos.y < 0 || pos.y >= Chunk::SIZE_Y) return;
    Chunk* chunk = world.GetChunk(pos.x, pos.z);
    if (chunk == nullptr || chunk->IsCached()) return;
    const Vector3i local = BlockHelper::WorldToBlockArrayPos(pos);
    const BlockData old = chunk->GetBlock(local);
    chunk->SetBlockInPlay(local, cell);
    world.RiseOnBlockChanged(*chunk, {pos}, {old}, {cell});
}

void BlockUse::SetServices(BlockUseContext& context) {
    IServiceLocator* services = ServiceLocator::Instance();
    if (services == nullptr) return;
    context.TileEntities = services->TileEntityManager();
    context.Portals = services->PortalManager();
    context.Drops = services->DropManager();
    context.Spawns = services->SpawnManager();
    context.Explosions = services->ExplosionManager();
    context.Features = services->FeatureGenManager();
    context.Fires = services->FireExtinguish();
    context.Random = services->RandomManager();
}

void BlockUse::Consume(const BlockUseContext& c) {
    if (c.Creative || c.PlayerBackpack == nullptr) return;
    // From the stack in hand, which another stack of the kind may precede in the backpack.
    for (const ItemPtr& item : std::vector<ItemPtr>(c.PlayerBackpack->GetItems())) {
        if (item->ItemId() == c.HeldId && item->DecorId() == c.HeldDecor &&
            (c.HeldSlot < 0 || item->BackpackId() == c.HeldSlot)) {
            c.PlayerBackpack->RemoveItem(*item, 1, StackMatch::kOwnSlot, StackMatch::kOwnVariant);
            return;
        }
    }
}

void BlockUse::SetRoles(BlockUseContext& context) {
    const INetworkRole& network = NetworkRole();
    context.Multiplayer = network.IsMultiplayer();
    context.Host = network.IsServer();
}

bool BlockUse::Use(const BlockUseContext& c, const Vector3i& pos, const glm::vec3& normal) {
    return c.GameWorld.GetBlock(pos).GetBlock().Use(c, pos, normal);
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
    // A chest another player holds is refused (the player's chat says so) and still takes the tap: the
    // player's device took it and placed nothing, so the host places nothing against the chest either.
    if (c.Host) TileEntityMessages::SendRpcOpenChest(c.Player, chest);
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
    // A furnace another player holds is still sent, with the refusal, and takes the tap as a chest does.
    if (c.Host) TileEntityMessages::SendRpcOpenFurnace(c.Player, furnace, success);
    return true;
}

bool BlockUse::UseCraftingTable(const BlockUseContext& c, const Vector3i& pos) {
    if (c.Creative || c.TileEntities == nullptr) return false;
    auto table = c.TileEntities->GetCraftingTable(pos);
    if (!table) return false;
    if (!c.Multiplayer) c.TileEntities->CraftingTableOpened.Raise(pos);
    if (c.Multiplayer && c.Host) TileEntityMessages::SendRpcOpenCraftingTable(c.Player, pos);
    return true;
}

bool BlockUse::UseEnchantmentTable(const BlockUseContext& c, const Vector3i& pos) {
    if (c.Creative || c.TileEntities == nullptr) return false;
    if (!c.Multiplayer) {
        c.TileEntities->EnchantmentTableOpened.Raise(c.Player, pos);
        return true;
    }
    if (c.Host) {
        auto table = c.TileEntities->GetEnchantmentTable(pos);
        return table ? table->Lock(&c.Player) : true;
    }
    return true;
}

bool BlockUse::UseAnvil(const BlockUseContext& c, const Vector3i& pos) {
    if (c.Creative || c.TileEntities == nullptr) return false;
    // A joined device does not repair or rename: what the anvil takes and gives is kept by the host,
    // which hears nothing of it. The tap is taken all the same, as at an enchantment table.
    if (c.Multiplayer && !c.Host) return true;
    // Every other role works on its own anvil object: the window opens for the local player.
    c.TileEntities->AnvilOpened.Raise(c.Player, pos);
    return true;
}

bool BlockUse::UseBed(const BlockUseContext& c, const Vector3i& pos) {
    if (c.TileEntities == nullptr) return false;
    auto bed = c.TileEntities->GetBed(pos);
    if (!bed) return false;
    const SleepingFail fail = c.TileEntities->GetBedManager().TryToLieOnBed(c.Player, pos);
    if (!c.Multiplayer || c.Host) {
        c.Player.SleepInBed(pos, fail);
    } else if (DimensionAt(c.GameWorld, pos) == DimensionType::Upper) {
        // The host decides and answers; meanwhile the panel shows that the tap was taken. A bed of the
        // lower world gets no answer: it blows up.
        c.TileEntities->BedAsked.Raise(c.Player, pos);
    }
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
    // A cell of an unknown state is put right, opened low with the closed decor, without a sound.
    const bool known = old.AdditionalData() < 4;
    if (IServiceLocator* services = ServiceLocator::Instance(); services && known) {
        if (SoundManager* sounds = services->Sounds())
            open ? sounds->PlayDoorOpen() : sounds->PlayDoorClose();
    }
    const std::uint8_t openDecor = known ? 1 : 0;
    const BlockData cell = open ? BlockData(old.InnerItemId(), openDecor, face, 15, 2, Opposite(face), state)
                                : BlockData(old.InnerItemId(), 0, face, 2, 15, Direction::None, state);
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
        if (c.Multiplayer) TileEntityMessages::ItemFrameChanged(c.Player, pos, frame->GetItem());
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
    if (c.Multiplayer) TileEntityMessages::ItemFrameChanged(c.Player, pos, frame->GetItem());
    if (!c.Creative) c.PlayerBackpack->RemoveItem(*held, 1, StackMatch::kOwnSlot, StackMatch::kOwnVariant);
    WriteCell(c.GameWorld, pos, c.GameWorld.GetBlock(pos));
    return true;
}

}  // namespace vm
