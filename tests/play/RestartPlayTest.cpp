/*
 * Plays a real world through PlayDriver, fills it with state worth keeping, leaves it, enters it
 * again and compares what came back with what was put in. One shared routine does this across two
 * drivers on the same data folder and serves both the default storage and a loop over two other
 * storage settings. A further test stays within one driver and makes a single column so large that
 * it has to come back from its region file. In all of them the game runs on only while the driver
 * steps or waits, so effects that take time are polled for before they are checked.
 */
#include "play/PlayDriver.h"

#include "blocks/BlockData.h"
#include "core/services/ServiceLocator.h"
#include "entities/peaceful/LivingCreatureWithAttraction.h"
#include "entities/peaceful/Sheep.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "gameplay/drops/DropManager.h"
#include "gameplay/items/Item.h"
#include "gameplay/tileentities/Chest.h"
#include "gameplay/tileentities/Furnace.h"
#include "gameplay/tileentities/Sign.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "persistence/StorageSwitches.h"
#include "persistence/chunks/ChunkSerializer.h"
#include "players/PlayerClient.h"
#include "players/model/Backpack.h"
#include "players/model/Hotbar.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>

namespace play {
namespace RestartPlayCases {
namespace {

using namespace vm;

// Takes world coordinates: the mask with 15 gives the cell within the chunk and holds for
// negatives too, so x = -3 becomes 13. The -1 for a chunk that is not loaded equals no real light
// level, so a wait for 14 simply goes on.
int BlockLight(const Vector3i& p) {
    Chunk* chunk = LiveWorld()->GetChunk(p.x, p.z);
    return chunk ? chunk->GetLightData(p.x & 15, p.y, p.z & 15).BlockLight() : -1;
}

/// What the first run leaves behind for the second to find.
struct Kept {
    // World positions, all worked out in the first run, so the second looks in the same cells
    // wherever its player appears. The two counts are read from the live game and serve as the
    // yardstick after the restart.
    Vector3i feet, chestA, chestB, furnace, sign, frame, torch, drop;
    int smelted = 0, framed = 0;
};

const std::string kSignText = "Grüße aus Köln, 東京 ✓";
const std::string kSwordName = "Zornklinge";

/// Plays a world full of what it keeps, restarts the game and finds it all again; the folder is the
/// data folder of both runs.
void EverythingIsBackAfterARestart(const KeptFolder& folder) {
    // Declared outside the block below because it must outlive the first driver. The block's end
    // destroys that driver and every local handle into its world before the second driver is
    // built.
    Kept kept;
    {
        PlayDriver driver(folder.Path());
        PlayerClient* player = driver.EnterWorld();
        ASSERT_NE(player, nullptr);
        Creatures()->DisableSpawn = true;
        TileEntityManager& tiles = *Tiles();
        const Vector3i f = kept.feet = driver.ClearStage(6, 1, 8, 6);

        // A named sword of sharpness III in a double chest.
        kept.chestA = {f.x - 3, f.y, f.z + 4};
        kept.chestB = {f.x - 2, f.y, f.z + 4};
        // Two chests in neighbouring cells, facing the same way, are what makes a double one. The
        // steps that follow let the game run before the pair is checked.
        Place(kept.chestA, BlockData(ItemId::Chest, 0, Direction::South));
        Place(kept.chestB, BlockData(ItemId::Chest, 0, Direction::South));
        driver.Step(5);
        auto chest = tiles.GetChest(kept.chestA);
        ASSERT_TRUE(chest && chest->IsDuple());
        // A loose backpack, not the player's: it only supplies the items moved into the chest and
        // the furnace, so the player's own inventory holds nothing but what is added further down.
        Backpack bag([] { return GameType::Survival; });
        ItemPtr sword = Put(bag, ItemId::Diamond_Sword, 1);
        sword->SetItemName(kSwordName);
        // The level comes first and the type second; the second run reads the same 3 back as
        // Level.
        sword->ItemProperties().Enchantment().Enchantments.push_back({3, EnchantmentType::Sharpness});
        chest->PutToChest(bag, *sword, chest, 1);
        ASSERT_EQ(chest->ItemAvailable(ItemId::Diamond_Sword), 1);

        // A sign with text beyond ASCII, and a framed apple turned three steps.
        kept.sign = {f.x - 1, f.y, f.z + 5};
        Place(kept.sign, BlockData(ItemId::Standing_Sign, 0, Direction::South));
        tiles.GetSignManager().OnSignTextIsReady(kept.sign, kSignText);
        kept.frame = {f.x + 1, f.y + 1, f.z + 7};
        // The backing stone at z + 8 goes in before the frame at z + 7 that hangs against it.
        Place({f.x + 1, f.y + 1, f.z + 8}, BlockData(ItemId::Stone, 0));
        Place(kept.frame, BlockData(ItemId::Item_Frame, 0, Direction::South));
        auto frame = tiles.GetItemFrame(kept.frame);
        ASSERT_TRUE(frame);
        frame->SetItem(Stack(ItemId::Apple, 1));
        for (int i = 0; i < 3; ++i) frame->IncreaseRotation();
        // The rotation is read back from the frame instead of being assumed. It must be above
        // zero, or a frame restored with its turn forgotten would still compare equal.
        kept.framed = frame->ItemRotation();
        ASSERT_GT(kept.framed, 0);

        // A torch on the floor lights the cells around it.
        kept.torch = {f.x - 5, f.y, f.z + 2};
        Place(kept.torch, BlockData(ItemId::Torch, 0));
        ASSERT_TRUE(driver.WaitUntil([&] { return BlockLight(kept.torch) == 14; }));

        // A red sheep, sheared.
        Chunk* pen = LiveWorld()->GetChunk(f.x + 4, f.z + 2);
        ASSERT_NE(pen, nullptr);
        EntityData record;
        record.SetId(EntityId::Sheep);
        record.SetPos({f.x + 4, f.y, f.z + 2});
        // The world may have sheep of its own from before spawning was turned off: this one is ours, set
        // up once it has joined the creatures.
        const Entity* spawned = Creatures()->ObligateSpawn(*pen, record, false);
        ASSERT_NE(spawned, nullptr);
        Sheep* sheep = nullptr;
        // The pointer from the spawn call is only compared by address with the entities in the
        // list, and the sheep is used once it is found there. Another kind of entity would fail
        // the cast, leave the result null and let the wait run on.
        ASSERT_TRUE(driver.WaitUntil([&] {
            for (const auto& entity : Creatures()->Entities()) {
                if (entity.get() == spawned) sheep = dynamic_cast<Sheep*>(entity.get());
            }
            return sheep != nullptr;
        }));
        sheep->SetWoolColor(vm::ColorId::Red);
        sheep->SetWool(false);
        // Wool grows back 6000 ticks after shearing, and a slow machine lets that many pass before the
        // restart: this sheep's wool waits far longer.
        sheep->SetTimeToWool(Sheep::_timeToWoolValue * 100);

        // Seven bricks dropped on the floor.
        kept.drop = {f.x + 3, f.y, f.z + 1};
        ServiceLocator::Instance()->DropManager()->DropItem(kept.drop, Stack(ItemId::Bricks, 7));
        // Waits for the drop to show up in the manager's list, so the world is not left before the
        // bricks are part of it.
        ASSERT_TRUE(driver.WaitUntil([&] {
            for (const auto& item : ServiceLocator::Instance()->DropManager()->Items())
                if (item->ItemId() == ItemId::Bricks) return true;
            return false;
        }));

        // Torches on the third quick slot, an iron helmet worn.
        player->GetBackpack().AddItem(Stack(ItemId::Torch, 12), -1, false);
        // The stack just added is taken from the end of the item list. Slots count from zero, so 2
        // is the third one, and the check after it compares pointers: the slot must hold this very
        // stack, not one like it.
        const ItemPtr torches = player->GetBackpack().GetItems().back();
        player->GetHotbar().SetItem(*torches, 2, false);
        ASSERT_EQ(player->GetHotbar().GetItemInSlot(2), torches);
        player->Armor().EquipArmor(Stack(ItemId::Iron_Helmet, 1).get(), false, false);
        ASSERT_TRUE(player->Armor().IsHelemtEquiped());

        // A smelt stopped half-way: some stone made, cobblestone still waiting, the fire burning.
        kept.furnace = {f.x + 2, f.y, f.z + 4};
        Place(kept.furnace, BlockData(ItemId::Furnace, 0, Direction::South));
        auto furnace = tiles.GetFurnace(kept.furnace);
        ASSERT_TRUE(furnace);
        // One coal smelts eight of them: the rest waits, whatever time the second run lets pass.
        ASSERT_TRUE(furnace->AddIngredient(bag, *Put(bag, ItemId::Cobblestone, 64), 64));
        ASSERT_TRUE(furnace->AddFuel(bag, *Put(bag, ItemId::Coal, 1), 1));
        // Both halves matter: a product proves that one smelt has finished, and a cooking tick
        // above zero that another is under way, so the furnace is saved in the middle of its work.
        ASSERT_TRUE(driver.WaitUntil([&] {
            return furnace->Product() && furnace->Product()->StackCount() >= 1 && furnace->CookingTick() > 0;
        }));

        driver.Screenshot("restart-before");
        // Read as late as possible, just before leaving. The furnace may still finish another
        // piece after this, which is why the second run asks for at least this many and not
        // exactly as many.
        kept.smelted = furnace->Product()->StackCount();
        ASSERT_TRUE(driver.LeaveWorld());
    }

    // A new game process on the same data folder.
    PlayDriver driver(folder.Path());
    PlayerClient* player = driver.EnterWorld();
    ASSERT_NE(player, nullptr);
    // The furnace, sign, frame and torch are looked up after this wait with no wait of their own.
    // Sheep, drops and hotbar each get a separate one further down.
    ASSERT_TRUE(driver.WaitUntil([&] { return Tiles()->GetChest(kept.chestA) != nullptr; }));

    auto chest = Tiles()->GetChest(kept.chestA);
    ASSERT_TRUE(chest->IsDuple());
    ItemPtr sword;
    for (const ItemPtr& item : chest->GetItems())
        if (item && item->ItemId() == ItemId::Diamond_Sword) sword = item;
    ASSERT_TRUE(sword);
    EXPECT_EQ(sword->ItemName(), kSwordName);
    // Stops the test before index 0 is read from an empty list, and also catches an enchantment
    // that was written or read twice.
    ASSERT_EQ(sword->ItemProperties().Enchantment().Enchantments.size(), 1u);
    EXPECT_EQ(sword->ItemProperties().Enchantment().Enchantments[0].EnchantmentType,
              EnchantmentType::Sharpness);
    EXPECT_EQ(sword->ItemProperties().Enchantment().Enchantments[0].Level, 3);

    auto furnace = Tiles()->GetFurnace(kept.furnace);
    ASSERT_TRUE(furnace && furnace->Product() && furnace->Ingredient())
        << (furnace ? "furnace without its stacks" : "no furnace") << ", " << kept.smelted << " made before";
    // It smelts on from where it stopped: nothing made is lost, nothing waiting is lost.
    EXPECT_GE(furnace->Product()->StackCount(), kept.smelted);
    // Each piece smelted moves one from the ingredient to the product, so the sum stays at the 64
    // put in, for example 3 made and 61 waiting. With one coal for eight pieces at least 56 still
    // wait, so the ingredient stack cannot have run out.
    EXPECT_EQ(furnace->Product()->StackCount() + furnace->Ingredient()->StackCount(), 64);

    auto sign = Tiles()->GetSign(kept.sign);
    ASSERT_TRUE(sign);
    EXPECT_EQ(sign->Text(), kSignText);
    auto frame = Tiles()->GetItemFrame(kept.frame);
    ASSERT_TRUE(frame && frame->GetItem());
    EXPECT_EQ(frame->GetItem()->ItemId(), ItemId::Apple);
    EXPECT_EQ(frame->ItemRotation(), kept.framed);

    EXPECT_EQ(LiveWorld()->GetBlock(kept.torch).GetItemId(), ItemId::Torch);
    EXPECT_EQ(BlockLight(kept.torch), 14);
    // Light drops by one per cell, so the neighbour of a torch at 14 has 13. This checks that the
    // spread light is back too, not just the torch's own cell.
    EXPECT_EQ(BlockLight({kept.torch.x + 1, kept.torch.y, kept.torch.z}), 13);

    // Among whatever sheep the world has of its own, the red one is back sheared, its wool still waiting.
    std::string seen;
    EXPECT_TRUE(driver.WaitUntil([&] {
        // Emptied on each poll, so a failure lists the sheep of the last look only and not the
        // same ones over and over.
        seen.clear();
        for (const auto& entity : Creatures()->Entities()) {
            const auto* sheep = dynamic_cast<const Sheep*>(entity.get());
            if (sheep == nullptr) continue;
            // The timer was saved at 100 times this value, so a restored one is still far above
            // it, while one started afresh at the usual value would not pass.
            if (!sheep->Wool() && sheep->WoolColor() == vm::ColorId::Red &&
                sheep->TimeToWool() > Sheep::_timeToWoolValue)
                return true;
            seen += " (colour " + std::to_string(static_cast<int>(sheep->WoolColor())) +
                    (sheep->Wool() ? ", wool" : ", sheared") + ", wool in " +
                    std::to_string(sheep->TimeToWool()) + ")";
        }
        return false;
    })) << "sheep seen:"
        << seen;

    int bricks = 0;
    ASSERT_TRUE(driver.WaitUntil([&] {
        bricks = 0;
        // Adds up all brick stacks, so 7 is right whether they lie in one drop or several, and a
        // drop restored twice shows up as 14.
        for (const auto& item : ServiceLocator::Instance()->DropManager()->Items())
            if (item->ItemId() == ItemId::Bricks) bricks += item->StackCount();
        return bricks > 0;
    }));
    EXPECT_EQ(bricks, 7);

    ASSERT_TRUE(driver.WaitUntil([&] { return player->GetHotbar().GetItemInSlot(2) != nullptr; }));
    EXPECT_EQ(player->GetHotbar().GetItemInSlot(2)->ItemId(), ItemId::Torch);
    EXPECT_EQ(player->GetHotbar().GetItemInSlot(2)->StackCount(), 12);
    ASSERT_TRUE(player->Armor().IsHelemtEquiped());
    EXPECT_EQ(player->Armor().ArmorItems()[3]->ItemId(), ItemId::Iron_Helmet);

    player->Teleport(
        {static_cast<float>(kept.feet.x), kept.feet.y + 0.401f, static_cast<float>(kept.feet.z)});
    player->SetLook(0, 10);
    driver.Step(20);
    driver.Screenshot("restart-after");
    ASSERT_TRUE(driver.LeaveWorld());
}

TEST(RestartPlayTest, EverythingAWorldKeepsIsBackAfterTheGameIsRestarted) {
    const KeptFolder folder;
    EverythingIsBackAfterARestart(folder);
}

TEST(RestartPlayTest, EverythingIsBackAlsoFromTheNbtChunkFormatInFilesAndInRegions) {
    struct Case {
        const vm::test::Storage& storage;
        std::regex columnFile;
    };
    // The first pattern takes names such as c.-1.2.gz or cn.3.-4.gz, the second r.0.-1.gz. The
    // whole name has to match, so a longer name that merely contains one is not counted.
    const Case cases[] = {{vm::test::kStorages[1], std::regex(R"(cn?\.-?\d+\.-?\d+\.gz)")},
                          {vm::test::kStorages[4], std::regex(R"(r\.-?\d+\.-?\d+\.gz)")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storage.name);
        // Set before the folder and both drivers are made, so the world is written and read back
        // under the same storage.
        vm::test::StorageSwitches switches(c.storage);
        const KeptFolder folder;
        // An ASSERT inside the routine only returns from the routine. This wrapper ends the test
        // as well, so files are not counted after a run that broke off.
        ASSERT_NO_FATAL_FAILURE(EverythingIsBackAfterARestart(folder));
        int columns = 0, stores = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path() / "saves" / "World")) {
            const std::string name = entry.path().filename().string();
            columns += std::regex_match(name, c.columnFile) ? 1 : 0;
            stores += entry.path().extension() == ".rcs" ? 1 : 0;
        }
        EXPECT_GT(columns, 0);
        // No .rcs store may be there, which shows that the columns really went through the format
        // under test and not through the other one.
        EXPECT_EQ(stores, 0);
    }
}

// Text no compressor can squeeze: signs enough of it make their column too large for its store, so the
// column is kept in the NBT form of its region.
std::string Scribble(int seed, std::size_t length) {
    // The same seed and length give the same text each time, so the test can build the expected
    // text again after loading instead of keeping it. The unsigned arithmetic wraps by definition,
    // and the seed makes each sign's text differ.
    std::string text;
    std::uint32_t h = 2166136261u ^ static_cast<std::uint32_t>(seed);
    while (text.size() < length) {
        h = h * 16777619u ^ static_cast<std::uint32_t>(text.size());
        // The remainder is 0 to 89, which gives '!' up to 'z': printable ASCII without spaces, one
        // byte per character.
        text.push_back(static_cast<char>('!' + (h >> 8) % 90));
    }
    return text;
}

TEST(RestartPlayTest, AColumnTooLargeForItsStoreComesBackFromItsRegionWithItsTileEntities) {
    PlayDriver driver;
    PlayerClient* player = driver.EnterWorld();
    ASSERT_NE(player, nullptr);
    TileEntityManager& tiles = *Tiles();
    const Vector3i f = player->CurrentPosWorld();
    // Clearing the low four bits rounds down to the column's corner, for negatives as well: 37
    // becomes 32 and -5 becomes -16. Offsets from 0 to 15 therefore stay inside this one column.
    const Vector3i origin{f.x & ~15, f.y, f.z & ~15};
    // The column the player stands in, above the ground: a double chest, a framed apple, signs.
    const Vector3i chestA = origin + Vector3i(2, 3, 2), chestB = origin + Vector3i(3, 3, 2);
    const Vector3i frame = origin + Vector3i(6, 3, 2);
    // A full stone floor at height 2 carries everything placed at height 3.
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z) Place(origin + Vector3i(x, 2, z), BlockData(ItemId::Stone, 0));
    Place(chestA, BlockData(ItemId::Chest, 0, Direction::South));
    Place(chestB, BlockData(ItemId::Chest, 0, Direction::South));
    Place(origin + Vector3i(6, 3, 3), BlockData(ItemId::Stone, 0));
    Place(frame, BlockData(ItemId::Item_Frame, 0, Direction::South));
    driver.Step(5);
    auto chest = tiles.GetChest(chestA);
    ASSERT_TRUE(chest && chest->IsDuple());
    Backpack bag([] { return GameType::Survival; });
    ItemPtr sword = Put(bag, ItemId::Diamond_Sword, 1);
    sword->SetItemName(kSwordName);
    sword->ItemProperties().Enchantment().Enchantments.push_back({3, EnchantmentType::Sharpness});
    chest->PutToChest(bag, *sword, chest, 1);
    tiles.GetItemFrame(frame)->SetItem(Stack(ItemId::Apple, 1));
    for (int i = 0; i < 5; ++i) tiles.GetItemFrame(frame)->IncreaseRotation();
    std::vector<Vector3i> signs;
    for (int i = 0; i < 5; ++i) {
        // The signs stand at x offsets 9 to 13, all in the same column, which so gets 5 times
        // 40000 characters, 200000 in all.
        signs.push_back(origin + Vector3i(9 + i, 3, 9));
        Place(signs.back(), BlockData(ItemId::Standing_Sign, 0, Direction::South));
        tiles.GetSignManager().OnSignTextIsReady(signs.back(), Scribble(i, 40000));
    }
    ASSERT_TRUE(driver.LeaveWorld());

    const auto folder = driver.DataFolder() / "saves" / "World";
    const Chunk2i column(Vector2i(origin.x, origin.z), DimensionType::Upper);
    // Checked before the world is entered again: with no store for the column and its region file
    // present, what loads below can only have come by way of the region.
    EXPECT_FALSE(std::filesystem::exists(folder / (ChunkSerializer::ChunkName(column) + ".rcs")));
    const Vector2i region = ChunkSerializer::Region(column);
    // The second component of the region holds z, as the column was built from x and z, so region
    // (0, -1) is the file r.0.-1.
    ASSERT_TRUE(
        std::filesystem::exists(folder / ("r." + std::to_string(region.x) + "." + std::to_string(region.z))));

    player = driver.EnterWorld();
    ASSERT_NE(player, nullptr);
    // Tile entities are fetched anew through Tiles() from here on, since the world has been left
    // and entered again.
    ASSERT_TRUE(driver.WaitUntil([&] { return Tiles()->GetChest(chestA) != nullptr; }));
    chest = Tiles()->GetChest(chestA);
    EXPECT_TRUE(chest->IsDuple());
    ItemPtr back;
    for (const ItemPtr& item : chest->GetItems())
        if (item && item->ItemId() == ItemId::Diamond_Sword) back = item;
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ItemName(), kSwordName);
    ASSERT_EQ(back->ItemProperties().Enchantment().Enchantments.size(), 1u);
    auto framed = Tiles()->GetItemFrame(frame);
    ASSERT_TRUE(framed && framed->GetItem());
    EXPECT_EQ(framed->GetItem()->ItemId(), ItemId::Apple);
    EXPECT_EQ(framed->ItemRotation(), 5);
    for (int i = 0; i < 5; ++i) {
        auto sign = Tiles()->GetSign(signs[static_cast<std::size_t>(i)]);
        ASSERT_TRUE(sign);
        EXPECT_EQ(sign->Text(), Scribble(i, 40000));
    }
    ASSERT_TRUE(driver.LeaveWorld());
}

}  // namespace
}  // namespace RestartPlayCases
}  // namespace play
