#include "play/PlayDriver.h"

#include "blocks/Block.h"
#include "core/services/ServiceLocator.h"
#include "core/stage/StageEvents.h"
#include "entities/core/LivingCreature.h"
#include "entities/spawning/EntityKinds.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "gameplay/building/BuildManager.h"
#include "gameplay/drops/DropManager.h"
#include "gameplay/drops/DropableItem.h"
#include "gameplay/tileentities/Chest.h"
#include "gameplay/tileentities/Furnace.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "persistence/SaveManager.h"
#include "physics/bodies/MovementController.h"
#include "physics/bounds/AABBHelper.h"
#include "players/PlayerClient.h"
#include "ui/hud/HudPanels.h"
#include "ui/hud/PlayerHUD.h"
#include "ui/windows/BackpackViewers.h"
#include "ui/windows/ChestWindow.h"
#include "ui/windows/CraftViewer.h"
#include "ui/windows/FurnaceWindow.h"
#include "ui/windows/InventoryWindow.h"
#include "ui/windows/ItemViewer.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace play {
namespace SurvivalPlayCases {
namespace {

using namespace vm;

constexpr const char* kSeed = "20240611";

glm::vec3 Centre(const Vector3i& cell) {
    return {static_cast<float>(cell.x), static_cast<float>(cell.y), static_cast<float>(cell.z)};
}
/// The point a finger aims at to put a block on top of a cell.
glm::vec3 TopOf(const Vector3i& cell) {
    return Centre(cell) + glm::vec3(0, 0.45f, 0);
}
bool IsAir(const Vector3i& cell) {
    const ItemId id = LiveWorld()->GetBlock(cell).GetItemId();
    return !LiveWorld()->GetBlock(cell).GetBlock().IsCollider() && id != ItemId::Flowing_Water &&
           id != ItemId::Flowing_Lava;
}
bool IsGround(const Vector3i& cell) {
    return LiveWorld()->GetBlock(cell).GetBlock().IsCollider();
}

/// The first view of a grid that shows a kind; null for none.
ItemViewer* ViewOf(const BaseBackpackViewer& grid, ItemId id) {
    for (ItemViewer* view : grid.ItemsViewers) {
        if (view->Item() && view->Item()->ItemId() == id) return view;
    }
    return nullptr;
}

/// A ground cell up to four steps from the feet, in sight, with free air over it, for something to go on;
/// none when every one near is taken. The land as generated, where nothing has been built yet.
bool IsNaturalGround(const Vector3i& cell) {
    switch (LiveWorld()->GetBlock(cell).GetItemId()) {
        case ItemId::Grass_Block:
        case ItemId::Dirt:
        case ItemId::Sand:
        case ItemId::Gravel:
        case ItemId::Stone:
        case ItemId::Sandstone:
        case ItemId::Snow_Block:
            return true;
        default:
            return false;
    }
}

/// Whether nothing, not even a plant, stands between the eye and the top of a ground cell.
bool InSight(const glm::vec3& eye, const Vector3i& ground) {
    const glm::vec3 target = TopOf(ground);
    for (float t = 0; t < 1; t += 0.02f) {
        const glm::vec3 p = eye + (target - eye) * t;
        const Vector3i cell{static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)),
                            static_cast<int>(std::lround(p.z))};
        if (cell != ground && LiveWorld()->GetBlock(cell).GetItemId() != ItemId::Air)
            return false;  // plants too
    }
    return true;
}

std::optional<Vector3i> FreeGroundNear(const PlayerClient& player, const std::vector<Vector3i>& taken) {
    const Vector3i feet = player.CurrentPosWorld();
    const glm::vec3 eye = player.HeadPosition();
    for (int ring = 1; ring <= 4; ++ring) {
        for (int dx = -ring; dx <= ring; ++dx) {
            for (int dz = -ring; dz <= ring; ++dz) {
                if (std::max(std::abs(dx), std::abs(dz)) != ring || dx * dx + dz * dz > 16) continue;
                for (int dy = -2; dy <= 0; ++dy) {
                    const Vector3i ground = feet + Vector3i(dx, dy, dz);
                    if (!IsNaturalGround(ground)) continue;
                    if (!IsAir(ground + Vector3i(0, 1, 0)) || !IsAir(ground + Vector3i(0, 2, 0))) continue;
                    if (glm::distance(eye, TopOf(ground)) > 4.5f || !InSight(eye, ground)) continue;
                    if (std::find(taken.begin(), taken.end(), ground) == taken.end()) return ground;
                }
            }
        }
    }
    return std::nullopt;
}

/// A player of the survival game in one data folder, played by taps on the windows and the world.
struct Survivor {
    explicit Survivor(const std::filesystem::path& folder) : driver(folder) { driver.Step(3); }

    PlayerClient& player() { return *driver.Player(); }
    PlayerHUD& hud() { return *driver.Hud(); }
    InventoryWindow& inventory() { return *hud().GetInventoryWindow(); }

    /// Stands the player on the cell above `ground`, which must be solid with two free cells over it.
    void StandOn(const Vector3i& ground) {
        player().Teleport({static_cast<float>(ground.x), ground.y + 1.401f, static_cast<float>(ground.z)});
        driver.StepUntil([&] { return player().Movement().IsGrounded(); }, 60);
        driver.Step(2);
    }
    /// Puts the held block on top of a ground cell by a tap; the cell it went to.
    std::optional<Vector3i> PlaceOn(ItemId id, const Vector3i& ground) {
        if (!driver.TakeInHand(id)) {
            ADD_FAILURE() << "no " << ToString(id) << " on the hotbar";
            return std::nullopt;
        }
        driver.Aim(TopOf(ground));
        driver.Step(2);
        std::optional<Vector3i> placed;
        auto watch = player().Builder().Placed.Subscribe(
            [&](const Vector3i& cell, const BlockData&) { placed = cell; });
        driver.TapMiddle();
        driver.Step(5);
        return placed;
    }
    /// Puts the held block on free ground a few steps from the feet (a bed needs room for its head too).
    std::optional<Vector3i> PlaceNearby(ItemId id) {
        for (int attempt = 0; attempt < 8; ++attempt) {
            const auto ground = FreeGroundNear(player(), taken);
            if (!ground) break;
            taken.push_back(*ground);
            if (const auto placed = PlaceOn(id, *ground)) return placed;
        }
        ADD_FAILURE() << "no free ground near the player took " << ToString(id);
        driver.Screenshot(std::string("survival-not-placed-") + std::string(ToString(id)));
        return std::nullopt;
    }
    /// Whether the middle of the screen points at a cell, within reach.
    bool Aimed(const Vector3i& cell) {
        const ViewRay ray = player().GetCameraRay(glm::vec2(1280, 800) * 0.5f);
        const auto hit =
            AABBHelper::AABBGetNearestHit(*LiveWorld(), ray.Origin, ray.Direction, player().DigDistance());
        return hit && hit->Cell == cell;
    }
    /// Aims at a placed block and taps it, first stepping to where nothing stands in the way.
    void Use(const Vector3i& cell) {
        driver.Aim(Centre(cell));
        driver.Step(2);
        for (int dx = -3; dx <= 3 && !Aimed(cell); ++dx) {
            for (int dz = -3; dz <= 3 && !Aimed(cell); ++dz) {
                const Vector3i ground = cell + Vector3i(dx, 0, dz) - Vector3i(0, 1, 0);
                for (int dy = -1; dy <= 1 && !Aimed(cell); ++dy) {
                    const Vector3i under = ground + Vector3i(0, dy, 0);
                    if (std::abs(dx) + std::abs(dz) < 2 || !IsNaturalGround(under) ||
                        std::find(taken.begin(), taken.end(), under) != taken.end() ||
                        !IsAir(under + Vector3i(0, 1, 0)) || !IsAir(under + Vector3i(0, 2, 0)))
                        continue;
                    StandOn(under);
                    driver.Aim(Centre(cell));
                    driver.Step(2);
                }
            }
        }
        EXPECT_TRUE(Aimed(cell)) << "no place to reach " << ToString(LiveWorld()->GetBlock(cell).GetItemId());
        driver.TapMiddle();
        driver.Step(3);
    }
    /// Digs a cell with what is in hand until it is gone; false if it never goes.
    bool Dig(const Vector3i& cell) {
        for (int attempt = 0; attempt < 6 && !IsAir(cell); ++attempt) {
            driver.Aim(Centre(cell));
            driver.Step(2);
            driver.DigAimed(900);  // whatever is in the way goes first
        }
        return IsAir(cell);
    }
    /// Walks over every thing lying within a few steps of a cell, as a player gathers what it dropped; the
    /// things glide into the backpack as the player comes near.
    void Gather(const Vector3i& around) {
        for (const DropableItemPtr& thing : ServiceLocator::Instance()->DropManager()->Items()) {
            const glm::vec3 at = thing->ItemPosition();
            const Vector3i cell{static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)),
                                static_cast<int>(std::lround(at.z))};
            if (std::abs(cell.x - around.x) > 4 || std::abs(cell.z - around.z) > 4) continue;
            if (!IsGround(cell - Vector3i(0, 1, 0)) || !IsAir(cell) || !IsAir(cell + Vector3i(0, 1, 0)))
                continue;
            StandOn(cell - Vector3i(0, 1, 0));
            driver.Step(10);
        }
    }
    /// Waits until the loot lying within reach has glided into the backpack.
    bool PickUp(ItemId id, int atLeast) {
        return driver.WaitUntil([&] { return driver.Held(id) >= atLeast; }, std::chrono::seconds(60));
    }

    /// Lets go every creature already about that hunts players, once those spawned before are in the
    /// world: a blow of one shuts every window, the crafting one mid-craft among them.
    void LetHuntersGo() {
        SpawnManagerBase& creatures = *Creatures();
        ASSERT_TRUE(driver.WaitUntil([&] { return creatures.PendingCount() == 0; }));
        std::vector<Entity*> hunters;
        for (const auto& entity : creatures.Entities()) {
            const EntityId kind = entity->Id();
            if (!entity->IsCached() &&
                (EntityKinds::IsHostileMob(kind) || EntityKinds::IsAggressiveAnimal(kind) ||
                 kind == EntityId::AggressiveFish))
                hunters.push_back(entity.get());
        }
        for (Entity* hunter : hunters) creatures.DisposeEntity(*hunter, true);
    }
    /// The windows and the player as a failed step left them: a hurt of some kinds or a death shuts
    /// every window.
    std::string State() {
        const DeathViewer* death = hud().GetDeathViewer();
        const InGameMenu* pause = hud().GetInGameMenu();
        std::ostringstream out;
        out << "inventory " << (inventory().IsOpen() ? "open" : "shut") << ", crafting "
            << (inventory().IsCraftOpen() ? "shown" : "hidden") << ", death window "
            << (death && death->IsOpen() ? "open" : "shut") << ", pause menu "
            << (pause && pause->IsOpen() ? "open" : "shut") << ", health " << player().PlayerStats().Health()
            << ", last hurt of kind " << static_cast<int>(player().PlayerStats().LastHitType());
        return out.str();
    }

    ItemViewer* Recipe(ItemId output) {
        for (ItemViewer* view : inventory().GetCraftViewer().RecipeViews()) {
            if (view->Item() && view->Item()->ItemId() == output && view->GetElement().ActiveSelf())
                return view;
        }
        return nullptr;
    }
    void TapView(const ItemViewer& view) {
        driver.Tap(view.GetElement().ScreenRect().Centre());
        driver.Step(2);
    }
    /// Picks the recipe from the open crafting panel and taps the result `times` times.
    void Craft(ItemId output, int times = 1) {
        ItemViewer* recipe = Recipe(output);
        ASSERT_NE(recipe, nullptr) << "no recipe offered for " << ToString(output) << "; " << State();
        TapView(*recipe);
        for (int i = 0; i < times; ++i) {
            ASSERT_TRUE(driver.TapWidget("CraftResult"))
                << "no result to tap for " << ToString(output) << " after " << i << "; " << State();
            driver.Step(2);
        }
    }
    void OpenBackpackCrafting() {
        ASSERT_TRUE(driver.TapWidget("InventoryButton"));
        driver.Step(2);
        ASSERT_TRUE(driver.TapWidget("CraftTab"));
        driver.Step(2);
        ASSERT_TRUE(inventory().IsCraftOpen());
    }
    void Close() {
        driver.Back();
        ASSERT_FALSE(hud().IsAnyWindowOpen()) << State();
    }

    PlayDriver driver;
    std::vector<Vector3i> taken;  // ground already built on or dug
};

/// The nearest tree trunk's lowest log around a place, with a free cell beside it to stand in; of one
/// kind of wood when asked (each wood makes planks of its own).
struct Trunk {
    Vector3i log;
    Vector3i standOn;
    std::uint8_t kind = 0;
};
std::optional<Trunk> NearestTrunk(const Vector3i& around, int radius,
                                  std::optional<std::uint8_t> kind = std::nullopt) {
    std::optional<Trunk> best;
    int bestDistance = 1 << 30;
    for (int x = around.x - radius; x <= around.x + radius; ++x) {
        for (int z = around.z - radius; z <= around.z + radius; ++z) {
            const Chunk* column = LiveWorld()->GetChunk(x, z);
            if (!column || !column->IsBiomeInited()) continue;
            for (int y = Chunk::SIZE_Y - 8; y > 1; --y) {
                const Vector3i cell{x, y, z};
                if (LiveWorld()->GetBlock(cell).GetItemId() != ItemId::Wood) continue;
                if (LiveWorld()->GetBlock({x, y - 1, z}).GetItemId() == ItemId::Wood) continue;
                if (!IsGround({x, y - 1, z})) break;
                const std::uint8_t wood = LiveWorld()->GetBlock(cell).DecorId();
                if (kind && wood != *kind) break;
                const int distance = std::abs(x - around.x) + std::abs(z - around.z);
                if (distance >= bestDistance) break;
                for (const Vector3i side :
                     {Vector3i(1, 0, 0), Vector3i(-1, 0, 0), Vector3i(0, 0, 1), Vector3i(0, 0, -1)}) {
                    const Vector3i feet = cell + side;
                    if (IsGround(feet - Vector3i(0, 1, 0)) && IsAir(feet) &&
                        IsAir(feet + Vector3i(0, 1, 0))) {
                        best = Trunk{cell, feet - Vector3i(0, 1, 0), wood};
                        bestDistance = distance;
                        break;
                    }
                }
                break;
            }
        }
    }
    return best;
}

/// The top solid cell of a column.
int Top(int x, int z) {
    int y = Chunk::SIZE_Y - 2;
    while (y > 0 && !IsGround({x, y, z})) --y;
    return y;
}

/// The middle of the nearest level 7 x 7 patch of bare land under open sky, for a camp.
std::optional<Vector3i> OpenGroundNear(const Vector3i& around, int radius) {
    for (int ring = 0; ring <= radius; ++ring) {
        for (int dx = -ring; dx <= ring; ++dx) {
            for (int dz = -ring; dz <= ring; ++dz) {
                if (std::max(std::abs(dx), std::abs(dz)) != ring) continue;
                const int x = around.x + dx, z = around.z + dz;
                const int y = Top(x, z);
                bool open = true;
                for (int ox = -3; ox <= 3 && open; ++ox) {
                    for (int oz = -3; oz <= 3 && open; ++oz) {
                        const Vector3i cell{x + ox, y, z + oz};
                        open = LiveWorld()->GetChunk(cell.x, cell.z) && Top(cell.x, cell.z) == y &&
                               IsNaturalGround(cell) && IsAir(cell + Vector3i(0, 1, 0));
                    }
                }
                if (open) return Vector3i(x, y, z);
            }
        }
    }
    return std::nullopt;
}

/// What the evening left in the world, to be found again after the restart.
struct Camp {
    Vector3i table, furnace, chest, torch, bed;
    int chestCobblestone = 0;
    int torches = 0;
};

int BlockLight(const Vector3i& p) {
    Chunk* chunk = LiveWorld()->GetChunk(p.x, p.z);
    return chunk ? chunk->GetLightData(p.x & 15, p.y, p.z & 15).BlockLight() : -1;
}

/// From an empty data folder: a new world from the menu, wood felled, planks, a table and a pickaxe
/// crafted, stone mined, a furnace and a chest built and used, a torch placed, a zombie fought at night,
/// a meal, a night's sleep, a death and a respawn; then the game quits and starts again, and the camp is
/// as it was left.
TEST(SurvivalPlayTest, AnEveningFromTheMenuToACampThatOutlivesARestart) {
    const KeptFolder folder;
    Camp camp;
    {
        Survivor s(folder.Path());
        PlayDriver& d = s.driver;
        // The menu's survival worlds: none yet, and a new one with a typed seed.
        ASSERT_TRUE(d.TapWidget("SurvivalSingleplayerSettingsButton"));
        ASSERT_TRUE(d.StepUntil([&] { return d.WidgetCenter("MyWorldsButton").has_value(); }));
        ASSERT_TRUE(d.TapWidget("MyWorldsButton"));
        ASSERT_TRUE(d.StepUntil([&] { return d.WidgetCenter("NewWorldButton").has_value(); }));
        d.Screenshot("survival-no-worlds");
        ASSERT_TRUE(d.TapWidget("NewWorldButton"));
        ASSERT_TRUE(d.StepUntil([&] { return d.WidgetCenter("CreateButton").has_value(); }));
        ASSERT_TRUE(d.TapWidget("AdditionalSettings"));
        ASSERT_TRUE(d.StepUntil([&] { return d.WidgetCenter("SeedField").has_value(); }));
        ASSERT_TRUE(d.TapWidget("SeedField"));
        d.Type(kSeed);
        d.Screenshot("survival-new-world");
        ASSERT_TRUE(d.TapWidget("CreateButton"));
        PlayerClient* player = d.WaitForPlayer();
        ASSERT_NE(player, nullptr);
        ASSERT_FALSE(player->IsCreative());
        EXPECT_EQ(ServiceLocator::Instance()->SaveManager()->Game().WorldData.RandomSeed, std::atoi(kSeed));
        Creatures()->DisableSpawn = true;  // the night's creature is the one this test brings
        s.LetHuntersGo();
        const Vector3i home = player->CurrentPosWorld();

        // Felling: the lowest log of the nearest trunks, by a held finger; the logs glide into the bag.
        // Trees of the first one's kind only, wherever more kinds grow together: the planks recipe
        // picked below turns one wood into planks, six times over.
        std::optional<std::uint8_t> wood;
        while (d.Held(ItemId::Wood) < 7) {
            const auto trunk = NearestTrunk(player->CurrentPosWorld(), 40, wood);
            ASSERT_TRUE(trunk) << "no tree near " << home.x << " " << home.z;
            wood = trunk->kind;
            s.StandOn(trunk->standOn);
            const int before = d.Held(ItemId::Wood);
            for (int up = 0; up < 4; ++up) {
                const Vector3i log = trunk->log + Vector3i(0, up, 0);
                if (LiveWorld()->GetBlock(log).GetItemId() != ItemId::Wood) break;
                ASSERT_TRUE(s.Dig(log)) << "the log at height " << up << " stays";
            }
            ASSERT_TRUE(s.PickUp(ItemId::Wood, before + 1));
            d.Step(30);
        }
        d.Screenshot("survival-felled");
        // The camp goes up on open level ground near by.
        const auto open = OpenGroundNear(player->CurrentPosWorld(), 40);
        ASSERT_TRUE(open) << "no open ground";
        const Vector3i base = *open;
        s.StandOn(base);

        // Planks and sticks in the backpack's 2 x 2 grid, then a table.
        s.OpenBackpackCrafting();
        s.Craft(ItemId::Wooden_Planks, 6);
        EXPECT_EQ(d.Held(ItemId::Wooden_Planks), 24);
        s.Craft(ItemId::Crafting_Table);
        s.Craft(ItemId::Stick);
        EXPECT_EQ(d.Held(ItemId::Crafting_Table), 1);
        EXPECT_EQ(d.Held(ItemId::Stick), 4);
        d.Screenshot("survival-crafted");
        s.Close();

        // The table goes on the ground beside the player; tapped, its 3 x 3 grid makes a pickaxe.
        s.taken.push_back(base);
        std::optional<Vector3i> beside;  // where the player climbs out of the shaft it will dig
        for (const Vector3i side :
             {Vector3i(1, 0, 0), Vector3i(-1, 0, 0), Vector3i(0, 0, 1), Vector3i(0, 0, -1)}) {
            const Vector3i cell = base + side;
            if (!beside && IsNaturalGround(cell) && IsAir(cell + Vector3i(0, 1, 0)) &&
                IsAir(cell + Vector3i(0, 2, 0)))
                beside = cell;
        }
        ASSERT_TRUE(beside) << ToString(LiveWorld()->GetBlock(base).GetItemId()) << " "
                            << ToString(LiveWorld()->GetBlock(base + Vector3i(1, 0, 0)).GetItemId()) << " "
                            << ToString(LiveWorld()->GetBlock(base + Vector3i(1, 1, 0)).GetItemId()) << " "
                            << ToString(LiveWorld()->GetBlock(base + Vector3i(1, 2, 0)).GetItemId()) << " "
                            << base.x << " " << base.y << " " << base.z;
        s.taken.push_back(*beside);
        const auto table = s.PlaceNearby(ItemId::Crafting_Table);
        ASSERT_TRUE(table);
        camp.table = *table;
        s.Use(camp.table);
        ASSERT_TRUE(s.inventory().IsOpen() && s.inventory().IsCraftOpen());
        EXPECT_EQ(s.inventory().GetCraftViewer().TableSize(), 9);
        s.Craft(ItemId::Wooden_Pickaxe);
        s.Craft(ItemId::Chest);
        EXPECT_EQ(d.Held(ItemId::Wooden_Pickaxe), 1);
        EXPECT_EQ(d.Held(ItemId::Chest), 1);
        s.Close();

        // Stone, mined straight down with the pickaxe, until eleven cobblestones are held.
        ASSERT_TRUE(s.driver.TakeInHand(ItemId::Wooden_Pickaxe));
        const Vector3i shaft = player->CurrentPosWorld();
        for (int depth = 1; d.Held(ItemId::Cobblestone) < 11 && depth < 40; ++depth) {
            const Vector3i below = shaft - Vector3i(0, depth, 0);
            ASSERT_TRUE(s.Dig(below))
                << ToString(LiveWorld()->GetBlock(below).GetItemId()) << " at depth " << depth;
            d.StepUntil(
                [&] { return player->Movement().IsGrounded() && player->CurrentPosWorld().y <= below.y; },
                90);
        }
        ASSERT_TRUE(s.PickUp(ItemId::Cobblestone, 11));
        d.Screenshot("survival-mined");
        s.StandOn(*beside);  // out of the shaft

        // The furnace, made at the table, turns a log into charcoal on a plank's fire.
        s.Use(camp.table);
        ASSERT_TRUE(s.inventory().IsCraftOpen());
        s.Craft(ItemId::Furnace);
        EXPECT_EQ(d.Held(ItemId::Furnace), 1);
        s.Close();
        const auto furnaceCell = s.PlaceNearby(ItemId::Furnace);
        ASSERT_TRUE(furnaceCell);
        camp.furnace = *furnaceCell;
        s.Use(camp.furnace);
        FurnaceWindow& furnaceWindow = *s.hud().GetFurnaceWindow();
        ASSERT_TRUE(furnaceWindow.IsOpen());
        ASSERT_TRUE(furnaceWindow.IsIngredientSelected());
        ASSERT_NE(ViewOf(furnaceWindow.Grid(), ItemId::Wood), nullptr);
        const int coal = d.Held(ItemId::Coal);  // the shaft may have cut through some
        s.TapView(*ViewOf(furnaceWindow.Grid(), ItemId::Wood));
        s.TapView(*furnaceWindow.Slots().Fuel()->GetItemViewer());
        ASSERT_TRUE(furnaceWindow.IsFuelSelected());
        ASSERT_NE(ViewOf(furnaceWindow.Grid(), ItemId::Wooden_Planks), nullptr);
        s.TapView(*ViewOf(furnaceWindow.Grid(), ItemId::Wooden_Planks));
        auto furnace = Tiles()->GetFurnace(camp.furnace);
        ASSERT_TRUE(furnace);
        ASSERT_TRUE(d.WaitUntil([&] { return furnace->Product() != nullptr; }))
            << "nothing cooked; fuel " << (furnace->Fuel() ? static_cast<int>(furnace->Fuel()->ItemId()) : -1)
            << ", ingredient "
            << (furnace->Ingredient() ? static_cast<int>(furnace->Ingredient()->ItemId()) : -1)
            << ", burning " << furnace->IsBurning() << " (" << furnace->BurningTick() << "), cooking "
            << furnace->CookingTick();
        d.Screenshot("survival-furnace");
        s.TapView(*furnaceWindow.Slots().Result());
        EXPECT_EQ(d.Held(ItemId::Coal), coal + 1);
        s.Close();

        // Charcoal and a stick make torches; one lights the camp.
        s.OpenBackpackCrafting();
        s.Craft(ItemId::Torch);
        camp.torches = d.Held(ItemId::Torch);
        EXPECT_EQ(camp.torches, 4);
        s.Close();
        const auto torch = s.PlaceNearby(ItemId::Torch);
        ASSERT_TRUE(torch);
        camp.torch = *torch;
        --camp.torches;
        EXPECT_EQ(d.Held(ItemId::Torch), camp.torches);
        ASSERT_TRUE(d.WaitUntil([&] { return BlockLight(camp.torch) == 14; }));

        // A chest beside the furnace takes the spare cobblestone, one tap a stone.
        const auto chestCell = s.PlaceNearby(ItemId::Chest);
        ASSERT_TRUE(chestCell);
        camp.chest = *chestCell;
        s.Use(camp.chest);
        ChestWindow& chestWindow = *s.hud().GetChestWindow();
        ASSERT_TRUE(chestWindow.IsOpen());
        for (int i = 0; i < 3; ++i) {
            ItemViewer* stones = ViewOf(chestWindow.BackpackGrid(), ItemId::Cobblestone);
            ASSERT_NE(stones, nullptr);
            s.TapView(*stones);
        }
        auto chest = Tiles()->GetChest(camp.chest);
        ASSERT_TRUE(chest);
        camp.chestCobblestone = chest->ItemAvailable(ItemId::Cobblestone);
        EXPECT_EQ(camp.chestCobblestone, 3);
        d.Screenshot("survival-chest");
        s.Close();
        d.Screenshot("survival-camp");

        // Night: a zombie comes at the player, who strikes it down with taps. The pickaxe is in hand
        // before the zombie comes, as a blow closes any open window, the backpack's too.
        ASSERT_TRUE(s.driver.TakeInHand(ItemId::Wooden_Pickaxe));
        StageEvents& clock = *ServiceLocator::Instance()->StageEvents();
        const std::int64_t day = clock.Time() / 24000 * 24000;
        clock.SetTime(day + 14000);
        const auto ground = FreeGroundNear(*player, s.taken);
        ASSERT_TRUE(ground);
        const Vector3i spawnAt = *ground + Vector3i(0, 1, 0);
        EntityData record;
        record.SetId(EntityId::Zombie);
        record.SetPos(spawnAt);
        auto* zombie = dynamic_cast<LivingCreature*>(
            Creatures()->ObligateSpawn(*LiveWorld()->GetChunk(spawnAt.x, spawnAt.z), record, false));
        ASSERT_NE(zombie, nullptr);
        // It joins the world from the main thread's queue, which a busy machine works through over several
        // frames; until then it has no health and no place to aim at.
        ASSERT_TRUE(d.WaitUntil([&] { return zombie->CurHealth() > 0; }));
        const bool slain = d.StepUntil(
            [&] {
                if (zombie->IsDead()) return true;
                d.Aim(zombie->TrPositionReal() + glm::vec3(0, zombie->BoxSize().y * 0.5f - 0.5f, 0));
                d.Step();
                d.TapMiddle();
                return false;
            },
            1200);
        ASSERT_TRUE(slain) << "zombie health " << zombie->CurHealth();
        d.Screenshot("survival-fought");
        ASSERT_FALSE(player->IsDead());

        // A meal: bread, held by a resting finger until eaten.
        player->PlayerStats().SetHunger(8);
        d.Give(ItemId::Bread, 2);
        ASSERT_TRUE(s.driver.TakeInHand(ItemId::Bread));
        player->SetLook(player->Yaw(), 70);  // at the sky, where a hold digs nothing
        d.Step(2);
        const int eater = d.Press(glm::vec2(1280, 800) * 0.5f);
        EXPECT_TRUE(d.StepUntil([&] { return player->PlayerStats().Hunger() > 8; }, 150));
        d.Release(eater);
        d.Step(2);
        EXPECT_EQ(d.Held(ItemId::Bread), 1);

        // A bed from the table, three wool and three planks; tapped at night it sleeps until dawn.
        d.Give(ItemId::Wool, 3);
        s.StandOn(*beside);  // back at the camp, wherever the fight took the player
        s.Use(camp.table);
        ASSERT_TRUE(s.inventory().IsCraftOpen());
        s.Craft(ItemId::Bed);
        EXPECT_EQ(d.Held(ItemId::Bed), 1);
        s.Close();
        const auto bed = s.PlaceNearby(ItemId::Bed);
        ASSERT_TRUE(bed);
        camp.bed = *bed;
        clock.SetTime(day + 18000);
        d.Step(5);
        s.Use(camp.bed);
        EXPECT_TRUE(player->InBed());
        d.Screenshot("survival-asleep");
        ASSERT_TRUE(d.StepUntil([&] { return !clock.Paused() && !player->InBed(); }, 400));
        EXPECT_EQ(clock.Time() % 24000, 0) << "woken at dawn";

        // A fall from high above the camp kills; the death window's button brings the player back to
        // the bed, whence the things dropped where it fell are picked up again.
        const int pickaxes = d.Held(ItemId::Wooden_Pickaxe);
        player->Teleport(Centre(*beside) + glm::vec3(0, 40, 0));
        ASSERT_TRUE(d.StepUntil([&] { return player->IsDead(); }, 300));
        ASSERT_TRUE(d.StepUntil([&] { return d.WidgetCenter("RespawnButton").has_value(); }, 60));
        d.Screenshot("survival-died");
        ASSERT_TRUE(d.TapWidget("RespawnButton"));
        ASSERT_TRUE(d.WaitUntil([&] { return player->IsSpawned() && !player->IsDead(); }));
        EXPECT_EQ(player->PlayerStats().Health(), 20);
        const Vector3i woke = player->CurrentPosWorld();
        EXPECT_LE(std::abs(woke.x - camp.bed.x) + std::abs(woke.z - camp.bed.z), 3) << "back at the bed";
        s.Gather(*beside + Vector3i(0, 1, 0));  // strewn about where it fell, some down the shaft
        s.StandOn(*beside);
        EXPECT_TRUE(d.WaitUntil([&] { return d.Held(ItemId::Wooden_Pickaxe) == pickaxes; },
                                std::chrono::seconds(60)));
        EXPECT_TRUE(
            d.WaitUntil([&] { return d.Held(ItemId::Torch) == camp.torches; }, std::chrono::seconds(30)));
        d.Screenshot("survival-respawned");

        // Quit to the menu by the pause window.
        ASSERT_TRUE(d.TapWidget("PauseButton"));
        ASSERT_TRUE(d.StepUntil([&] { return d.WidgetCenter("ToMainMenuButton").has_value(); }));
        ASSERT_TRUE(d.TapWidget("ToMainMenuButton"));
        ASSERT_TRUE(d.WaitUntil([&] { return d.Stage().SceneName() == "menu"; }));
    }

    // The game starts again on the same folder; the menu's survival button enters the world last played.
    Survivor s(folder.Path());
    PlayDriver& d = s.driver;
    ASSERT_TRUE(d.StepUntil([&] { return d.WidgetCenter("SurvivalSingleplayerButton").has_value(); }));
    ASSERT_TRUE(d.TapWidget("SurvivalSingleplayerButton"));
    PlayerClient* player = d.WaitForPlayer();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(d.WaitUntil([&] { return Tiles()->GetChest(camp.chest) != nullptr; }));
    EXPECT_EQ(LiveWorld()->GetBlock(camp.table).GetItemId(), ItemId::Crafting_Table);
    EXPECT_EQ(LiveWorld()->GetBlock(camp.furnace).GetItemId(), ItemId::Furnace);
    EXPECT_EQ(LiveWorld()->GetBlock(camp.bed).GetItemId(), ItemId::Bed);
    EXPECT_EQ(LiveWorld()->GetBlock(camp.torch).GetItemId(), ItemId::Torch);
    EXPECT_EQ(BlockLight(camp.torch), 14);
    EXPECT_EQ(Tiles()->GetChest(camp.chest)->ItemAvailable(ItemId::Cobblestone), camp.chestCobblestone);
    EXPECT_EQ(d.Held(ItemId::Wooden_Pickaxe), 1);
    EXPECT_EQ(d.Held(ItemId::Torch), camp.torches);
    EXPECT_EQ(player->PlayerData().RespawnPosition, camp.bed + Vector3i(0, 1, 0));
    const Vector3i at = player->CurrentPosWorld();
    EXPECT_LE(std::abs(at.x - camp.table.x) + std::abs(at.z - camp.table.z), 8) << "where it was left";
    s.Use(camp.chest);
    EXPECT_TRUE(s.hud().GetChestWindow()->IsOpen());
    d.Screenshot("survival-after-restart");
    s.Close();
    ASSERT_TRUE(d.LeaveWorld());
}

}  // namespace
}  // namespace SurvivalPlayCases
}  // namespace play
