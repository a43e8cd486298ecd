#include "play/PlayDriver.h"
#include "play/ShotLanguages.h"

#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "engine/input/Input.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Scroll.h"
#include "gameplay/building/BuildManager.h"
#include "gameplay/items/ItemSet.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "online/JavaAdapterClient.h"
#include "persistence/SaveManager.h"
#include "physics/bodies/MovementController.h"
#include "players/PlayerClient.h"
#include "ui/hud/HudPanels.h"
#include "ui/hud/PlayerHUD.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MenuParts.h"
#include "ui/menu/NotificationManager.h"
#include "ui/settings/GameSettingsWindow.h"
#include "ui/windows/ArmorWindow.h"
#include "ui/windows/BackpackViewers.h"
#include "ui/windows/ChestWindow.h"
#include "ui/windows/CraftViewer.h"
#include "ui/windows/FurnaceWindow.h"
#include "ui/windows/InventoryWindow.h"
#include "ui/windows/ItemViewer.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <gtest/gtest.h>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>

namespace play {
namespace WindowsPlayCases {
namespace {

using vm::ItemId;

/// A world entered from the menu and its player and HUD, once the player stands on the land.
struct Game {
    explicit Game(glm::ivec2 size, bool creative = false) : driver(size), _size(size) {
        driver.Step(3);
        player = driver.EnterWorld(creative);
        hud = driver.Hud();
        ready = player && hud;
        // The windows are the subject here: no creature comes to kill the player in the middle of them
        // (its death would empty the backpack the cases count).
        if (ready) PlayDriver::KeepThePeace(true);
    }
    vm::InventoryWindow& Inventory() { return *hud->GetInventoryWindow(); }
    vm::CraftViewer& Craft() { return Inventory().GetCraftViewer(); }

    void Give(ItemId id, int count, std::uint8_t variant = 0) { driver.Give(id, count, variant); }
    int Held(ItemId id) const { return driver.Held(id); }

    void TapView(const vm::ItemViewer& view) {
        driver.Tap(view.GetElement().ScreenRect().Centre());
        driver.Step(2);
    }
    /// The recipe view that makes `output`; null when the panel does not list it.
    vm::ItemViewer* Recipe(ItemId output) {
        for (vm::ItemViewer* view : Craft().RecipeViews()) {
            if (view->Item() && view->Item()->ItemId() == output && view->GetElement().ActiveSelf())
                return view;
        }
        return nullptr;
    }
    /// Selects the recipe and taps the result slot.
    void CraftOnce(ItemId output) {
        vm::ItemViewer* recipe = Recipe(output);
        ASSERT_NE(recipe, nullptr) << "no recipe for " << static_cast<int>(output);
        TapView(*recipe);
        ASSERT_TRUE(driver.TapWidget("CraftResult"));
        driver.Step(2);
    }
    void Back() {
        driver.Engine().GetInput().BackPressed.Raise();
        driver.Step(2);
    }
    void Shot(const std::string& name) {
        driver.Step(2);
        driver.Screenshot(name + "-" + std::to_string(size().x) + "x" + std::to_string(size().y));
    }
    glm::ivec2 size() const { return _size; }

    PlayDriver driver;
    vm::PlayerClient* player = nullptr;
    vm::PlayerHUD* hud = nullptr;
    bool ready = false;

  private:
    glm::ivec2 _size;
};

class WindowsPlayTest : public ::testing::TestWithParam<glm::ivec2> {};

TEST_P(WindowsPlayTest, PlanksAndATableInTheBackpackThenAPickaxeAtThePlacedTable) {
    Game game(GetParam());
    ASSERT_TRUE(game.ready);
    ASSERT_FALSE(game.player->IsCreative());
    game.Give(ItemId::Wood, 3);

    ASSERT_TRUE(game.driver.TapWidget("InventoryButton"));
    game.driver.Step(2);
    ASSERT_TRUE(game.Inventory().IsOpen());
    EXPECT_TRUE(game.hud->IsAnyWindowOpen());
    EXPECT_FALSE(game.driver.WidgetCenter("ForwardButton").has_value());  // the pad hides under a window
    ASSERT_TRUE(game.driver.TapWidget("CraftTab"));
    game.driver.Step(2);
    ASSERT_TRUE(game.Inventory().IsCraftOpen());
    EXPECT_EQ(game.Craft().TableSize(), 4);

    // One wood gives four planks; four planks a crafting table.
    game.CraftOnce(ItemId::Wooden_Planks);
    EXPECT_EQ(game.Held(ItemId::Wood), 2);
    EXPECT_EQ(game.Held(ItemId::Wooden_Planks), 4);
    game.CraftOnce(ItemId::Wooden_Planks);
    game.CraftOnce(ItemId::Wooden_Planks);
    EXPECT_EQ(game.Held(ItemId::Wooden_Planks), 12);
    game.CraftOnce(ItemId::Crafting_Table);
    EXPECT_EQ(game.Held(ItemId::Crafting_Table), 1);
    EXPECT_EQ(game.Held(ItemId::Wooden_Planks), 8);
    game.CraftOnce(ItemId::Stick);
    EXPECT_EQ(game.Held(ItemId::Stick), 4);
    // Planks and sticks are held, but the pickaxe needs the 3 x 3 grid of a table.
    game.Inventory().OpenCloseInventory();
    ASSERT_TRUE(game.driver.TapWidget("InventoryButton"));
    ASSERT_TRUE(game.driver.TapWidget("CraftTab"));
    game.driver.Step(2);
    EXPECT_EQ(game.Recipe(ItemId::Wooden_Pickaxe), nullptr);
    game.Shot("inventory-crafting");

    // The back key closes the window; the table goes on the ground in front of the player.
    game.Back();
    EXPECT_FALSE(game.Inventory().IsOpen());
    EXPECT_TRUE(game.driver.WidgetCenter("ForwardButton").has_value());
    vm::Hotbar& hotbar = game.player->GetHotbar();
    for (int slot = 0; slot < vm::Hotbar::kSlots; ++slot) {
        if (auto item = hotbar.GetItemInSlot(slot); item && item->ItemId() == ItemId::Crafting_Table)
            hotbar.SelectItem(slot);
    }
    ASSERT_TRUE(hotbar.GetSelected() && hotbar.GetSelected()->ItemId() == ItemId::Crafting_Table);
    game.player->SetLook(game.player->Yaw(), -40);
    game.driver.Step(2);
    std::optional<vm::Vector3i> table;
    auto placed = game.player->Builder().Placed.Subscribe(
        [&](const vm::Vector3i& cell, const vm::BlockData&) { table = cell; });
    const glm::vec2 middle = glm::vec2(game.size()) * 0.5f;
    game.driver.Tap(middle);
    game.driver.Step(10);
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(game.Held(ItemId::Crafting_Table), 0);

    // Tapping the placed table opens the inventory on its 3 x 3 grid, where the pickaxe is offered.
    game.driver.Tap(middle);
    game.driver.Step(4);
    ASSERT_TRUE(game.Inventory().IsOpen());
    ASSERT_TRUE(game.Inventory().IsCraftOpen());
    EXPECT_EQ(game.Craft().TableSize(), 9);
    // The table knows who works at it until the inventory closes.
    auto* tiles = vm::ServiceLocator::Instance()->TileEntityManager();
    const auto workbench = tiles->GetCraftingTableManager().GetEntity(*table);
    ASSERT_NE(workbench, nullptr);
    EXPECT_EQ(workbench->InteractPlayer(), game.player);
    game.CraftOnce(ItemId::Wooden_Pickaxe);
    auto shown = [&] {
        std::string cells;
        for (vm::ItemViewer* slot : game.Craft().Slots())
            cells += !slot->Item() ? '.' : slot->Item()->ItemId() == ItemId::Stick ? '|' : '#';
        return cells;
    };
    EXPECT_EQ(shown(), "###.|..|.");  // the pattern as drawn, row by row
    EXPECT_EQ(game.Held(ItemId::Wooden_Pickaxe), 1);
    EXPECT_EQ(game.Held(ItemId::Wooden_Planks), 3);
    EXPECT_EQ(game.Held(ItemId::Stick), 2);
    game.Shot("crafting-table");
    // A 2 x 2 pattern sits in the top-left corner of the 3 x 3 grid.
    ASSERT_NE(game.Recipe(ItemId::Crafting_Table), nullptr);
    game.TapView(*game.Recipe(ItemId::Crafting_Table));
    EXPECT_EQ(shown(), "##.##....");
    // So does the sticks' 2 x 2 pattern, its planks in the right-hand column.
    ASSERT_NE(game.Recipe(ItemId::Stick), nullptr);
    game.TapView(*game.Recipe(ItemId::Stick));
    EXPECT_EQ(shown(), ".#..#....");
    game.Shot("crafting-table-sticks");
    ASSERT_TRUE(game.driver.TapWidget("CloseInventoryButton"));
    game.driver.Step(2);
    EXPECT_FALSE(game.Inventory().IsOpen());
    EXPECT_FALSE(game.hud->IsAnyWindowOpen());
    EXPECT_EQ(workbench->InteractPlayer(), nullptr);
}

/// Every window of the HUD in each language, each left by its button or the back key.
TEST_P(WindowsPlayTest, EveryWindowInEveryLanguage) {
    Game game(GetParam());
    ASSERT_TRUE(game.ready);
    game.Give(ItemId::Wood, 5);
    game.Give(ItemId::Wooden_Planks, 20);
    game.Give(ItemId::Iron_Helmet, 1);
    game.Give(ItemId::Iron_Boots, 1);
    game.Give(ItemId::Wooden_Pickaxe, 1);
    // A tool shows its wear in the hotbar once it is worn, under its own slot.
    game.driver.Step(2);
    EXPECT_FALSE(game.driver.WidgetCenter("Durability").has_value()) << "a new pickaxe shows no wear";
    for (const vm::ItemPtr& item : game.player->GetBackpack().GetItems()) {
        if (item->ItemId() == ItemId::Wooden_Pickaxe)
            item->ItemProperties().SetDurability(item->ItemProperties().MaxDurability() / 2);
    }
    game.driver.Step(2);
    const auto wear = game.driver.WidgetCenter("Durability");
    const auto pickaxe = game.driver.WidgetCenter("HotbarSlot5");
    ASSERT_TRUE(wear.has_value() && pickaxe.has_value());
    EXPECT_NEAR(wear->x, pickaxe->x, 2.0f);
    EXPECT_LT(wear->y, pickaxe->y) << "along the foot of the slot";
    auto& texts = vm::LocalizationController::Instance();
    for (const Language& language : kLanguages) {
        texts.ChangeLanguage(language.code);
        game.driver.Step(2);
        const std::string lang = language.name;
        game.Shot("hud-" + lang);

        ASSERT_TRUE(game.driver.TapWidget("InventoryButton"));
        game.Shot("inventory-backpack-" + lang);
        ASSERT_TRUE(game.driver.TapWidget("CraftTab"));
        game.Shot("inventory-craft-" + lang);
        ASSERT_TRUE(game.driver.TapWidget("ArmorTab"));
        game.driver.Step(2);
        ASSERT_TRUE(game.Inventory().IsArmorOpen());
        // The helmet goes on from the backpack grid and comes off from its slot.
        vm::ArmorWindow& armour = game.Inventory().GetArmorWindow();
        ASSERT_FALSE(armour.GetArmorViewer().ItemsViewers.empty());
        for (vm::ItemViewer* view : armour.GetArmorViewer().ItemsViewers) {
            if (view->Item() && view->Item()->ItemId() == ItemId::Iron_Helmet) {
                game.TapView(*view);
                break;
            }
        }
        EXPECT_TRUE(game.player->Armor().IsHelemtEquiped());
        EXPECT_EQ(armour.PictureArmour(3), "ArmourIronHelmet") << "the picture wears the helmet";
        game.Shot("inventory-armour-" + lang);
        game.TapView(*armour.GetArmorSlots().Slot(3));
        EXPECT_FALSE(game.player->Armor().IsHelemtEquiped());
        EXPECT_EQ(armour.PictureArmour(3), "");
        EXPECT_EQ(game.Held(ItemId::Iron_Helmet), 1);
        game.Back();
        EXPECT_FALSE(game.Inventory().IsOpen());

        // A table window opens only on a table that is there.
        vm::ServiceLocator::Instance()->TileEntityManager()->RegisterTileEntity(
            ItemId::Crafting_Table, {0, 0, 0}, vm::BlockData(ItemId::Crafting_Table, 0));
        game.hud->OpenCraftTable({0, 0, 0});
        game.Shot("crafting-table-" + lang);
        ASSERT_TRUE(game.driver.TapWidget("CloseInventoryButton"));
        game.driver.Step(2);
        // On a joined device the host's answer to a tap on the table opens it, as a tap does alone.
        vm::ServiceLocator::Instance()->TileEntityManager()->CraftingTableOpened.Raise({0, 0, 0});
        game.driver.Step(2);
        EXPECT_TRUE(game.Inventory().IsOpen() && game.Inventory().TableSize() == 9) << "the host's answer";
        ASSERT_TRUE(game.driver.TapWidget("CloseInventoryButton"));
        game.driver.Step(2);
        EXPECT_FALSE(game.Inventory().IsOpen());

        ASSERT_TRUE(game.driver.TapWidget("PauseButton"));
        game.Shot("pause-" + lang);
        ASSERT_TRUE(game.driver.TapWidget("SettingsButton"));
        game.Shot("settings-" + lang);
        ASSERT_NE(game.hud->GetGameSettingsWindow(), nullptr);
        const auto* level = game.hud->GetGameSettingsWindow()->Root()->Find(
            "Frame/GameSettingsPanel/DifficultyRow/DifficultyName");
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->GetComponent<engine::ui::Text>()->GetText(), texts.GetDescription("Easy"))
            << "the level's name is in the language chosen";
        ASSERT_TRUE(game.driver.TapWidget("ControlSettings"));
        game.Shot("settings-controls-" + lang);
        ASSERT_TRUE(game.driver.TapWidget("BackButton"));
        game.driver.Step(2);
        ASSERT_TRUE(game.driver.TapWidget("BackToGameButton"));
        game.driver.Step(2);
        EXPECT_FALSE(game.hud->IsAnyWindowOpen());

        game.hud->ShowSignWindow({1, 70, 1});
        game.Shot("sign-" + lang);
        game.Back();
        EXPECT_FALSE(game.hud->GetSignWindow()->IsOpen());

        game.hud->ShowBed(vm::SleepingFail::None);
        game.Shot("bed-" + lang);
        ASSERT_TRUE(game.driver.TapWidget("CancelSleepButton"));
        game.driver.Step(2);
        EXPECT_FALSE(game.hud->GetBedViewer()->IsOpen());
        game.hud->ShowBed(vm::SleepingFail::Enemies);
        game.Shot("bed-message-" + lang);
        // Up for long enough to be read on a slow device, and gone after.
        game.driver.Step(30);
        EXPECT_TRUE(game.driver.WidgetCenter("BedMessage").has_value()) << "a second after the refusal";
        game.driver.Step(45);
        EXPECT_FALSE(game.driver.WidgetCenter("BedMessage").has_value());

        game.hud->OpenDeathMenu(vm::DamageType::Zombie, "");
        game.Shot("death-" + lang);
        game.Back();  // the back key does nothing on the death window
        EXPECT_TRUE(game.hud->GetDeathViewer()->IsOpen());
        ASSERT_TRUE(game.driver.TapWidget("RespawnButton"));
        game.driver.Step(4);
        EXPECT_FALSE(game.hud->GetDeathViewer()->IsOpen());
        // The respawn builds the world again behind the loading screen; the next language starts once
        // the player stands on it and the screen is gone.
        ASSERT_TRUE(game.driver.WaitUntil([&] {
            return game.player->Movement().IsGrounded() &&
                   !game.driver.WidgetCenter("LoadingScreen").has_value();
        }));
    }
    texts.ChangeLanguage(vm::LocalizationController::kEnglish);

    // The armour picture shows the character chosen, as the body in the world does: 1 is the man.
    vm::GameSettings* gender = vm::ServiceLocator::Instance()->GameSettings();
    ASSERT_NE(gender, nullptr);
    for (const int chosen : {0, 1}) {
        gender->SetGender(chosen);
        ASSERT_TRUE(game.driver.TapWidget("InventoryButton"));
        ASSERT_TRUE(game.driver.TapWidget("ArmorTab"));
        game.driver.Step(2);
        EXPECT_EQ(game.Inventory().GetArmorWindow().Look(), chosen == 1 ? "Man00" : "Woman00");
        game.Back();
    }

    // The left-hand setting puts the move pad on the right and the jump buttons on the left.
    vm::GameSettings* settings = vm::ServiceLocator::Instance()->GameSettings();
    ASSERT_NE(settings, nullptr);
    const auto pad = game.driver.WidgetCenter("ForwardButton");
    settings->SetLeftHand(true);
    game.driver.Step(2);
    const float middle = game.size().x * 0.5f;
    EXPECT_GT(game.driver.WidgetCenter("ForwardButton")->x, middle);
    EXPECT_LT(game.driver.WidgetCenter("JumpButton")->x, middle);
    EXPECT_LT(game.driver.WidgetCenter("InventoryButton")->x, middle);
    // All of the pad shows, on either hand.
    const engine::ui::Rect padRect = game.hud->MovementButtons()->ScreenRect();
    const engine::ui::Rect screen{{0, 0}, glm::vec2(game.size())};
    EXPECT_TRUE(padRect.Intersect(screen).Size() == padRect.Size()) << "the move pad runs off the screen";
    game.Shot("hud-left-handed");
    settings->SetLeftHand(false);
    game.driver.Step(2);
    EXPECT_EQ(game.driver.WidgetCenter("ForwardButton"), pad);
}

TEST_P(WindowsPlayTest, TheCreativeCatalogueTabsPutAFullStackInHand) {
    Game game(GetParam(), true);
    ASSERT_TRUE(game.ready);
    ASSERT_TRUE(game.player->IsCreative());
    auto& texts = vm::LocalizationController::Instance();
    for (const Language& language : kLanguages) {
        texts.ChangeLanguage(language.code);
        ASSERT_TRUE(game.driver.TapWidget("InventoryButton"));
        game.driver.Step(2);
        EXPECT_TRUE(game.Inventory().IsCreativeBackpackOpen());
        game.Shot(std::string("creative-building-") + language.name);
        for (const char* tab : {"DecorativeTab", "ToolTab", "NormalItemTab"}) {
            ASSERT_TRUE(game.driver.TapWidget(tab));
            game.driver.Step(2);
        }
        game.Shot(std::string("creative-items-") + language.name);
        ASSERT_TRUE(game.driver.TapWidget("ToolTab"));
        game.driver.Step(2);
        auto& catalogue = *game.Inventory().GetCreativeBackpackViewer();
        ASSERT_FALSE(catalogue.ItemsViewers.empty());
        const ItemId first = catalogue.ItemsViewers.front()->Item()->ItemId();
        game.TapView(*catalogue.ItemsViewers.front());
        ASSERT_TRUE(game.player->GetHotbar().GetSelected());
        EXPECT_EQ(game.player->GetHotbar().GetSelected()->ItemId(), first);
        game.Back();
        EXPECT_FALSE(game.Inventory().IsOpen());
    }
    texts.ChangeLanguage(vm::LocalizationController::kEnglish);
}

/// What the player owns, by kind: the backpack and the worn armour.
std::map<ItemId, int> Totals(vm::PlayerClient& player) {
    std::map<ItemId, int> totals;
    for (const vm::ItemPtr& item : player.GetBackpack().GetItems())
        totals[item->ItemId()] += item->StackCount();
    for (const vm::ItemPtr& worn : player.Armor().ArmorItems()) {
        if (worn) totals[worn->ItemId()] += worn->StackCount();
    }
    return totals;
}

TEST(WindowsRandomPlayTest, NoSequenceOfTapsAndHoldsMakesOrLosesAnItem) {
    Game game({640, 400});  // a small screen: many frames, little drawing
    ASSERT_TRUE(game.ready);
    game.Give(ItemId::Wood, 5);
    game.Give(ItemId::Wooden_Planks, 20);
    game.Give(ItemId::Cobblestone, 64);
    game.Give(ItemId::Dirt, 30);
    game.Give(ItemId::Stick, 3);
    game.Give(ItemId::Iron_Helmet, 1);
    game.Give(ItemId::Iron_Boots, 1);
    game.Give(ItemId::Iron_Chestplate, 1);
    game.Give(ItemId::Wooden_Pickaxe, 1);
    const auto before = Totals(*game.player);

    std::mt19937 random(20261228);
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    // The back key may open the pause menu, whose button leads back.
    const char* widgets[] = {"InventoryButton", "BackpackTab",          "CraftTab",
                             "ArmorTab",        "CloseInventoryButton", "BackToGameButton"};
    const char* hotbar[] = {"HotbarSlot1", "HotbarSlot3", "HotbarSlot6"};
    int actions = 0;
    for (int step = 0; step < 260; ++step) {
        // The slots of whatever the window shows now.
        std::vector<vm::ItemViewer*> slots;
        vm::InventoryWindow& inventory = game.Inventory();
        if (inventory.IsOpen()) {
            if (auto* grid = inventory.SurvivalBackpackViewer(); grid && inventory.IsBackpackOpen())
                slots = grid->ItemsViewers;
            if (inventory.IsArmorOpen()) {
                slots = inventory.GetArmorWindow().GetArmorViewer().ItemsViewers;
                for (int i = 0; i < 4; ++i)
                    slots.push_back(inventory.GetArmorWindow().GetArmorSlots().Slot(i));
            }
            if (inventory.IsCraftOpen()) {
                slots = game.Craft().RecipeViews();
                for (vm::ItemViewer* cell : game.Craft().Slots()) slots.push_back(cell);
            }
        }
        if (!inventory.IsOpen() && pick(5) != 0) {
            if (game.hud->GetInGameMenu()->IsOpen()) game.driver.TapWidget("BackToGameButton");
            game.driver.Step(2);
            if (game.driver.TapWidget("InventoryButton")) ++actions;
            game.driver.Step(2);
            continue;
        }
        // The hotbar's slots, also held: a hold there drops from the stack, but not while the
        // inventory is open.
        for (const char* name : hotbar) {
            if (auto at = game.driver.WidgetCenter(name); at && inventory.IsOpen()) slots.push_back(nullptr);
        }
        const std::size_t kind = pick(slots.empty() ? 3 : 7);
        if (kind == 0) {
            if (game.driver.TapWidget(widgets[pick(std::size(widgets))])) ++actions;
            game.driver.Step(2);
        } else if (kind == 1) {
            game.Back();
        } else if (kind == 2) {
            game.driver.Step(1);
        } else {
            vm::ItemViewer* slot = slots[pick(slots.size())];
            if (slot && !slot->GetElement().ActiveInHierarchy()) continue;
            const glm::vec2 at = slot ? slot->GetElement().ScreenRect().Centre()
                                      : *game.driver.WidgetCenter(hotbar[pick(std::size(hotbar))]);
            const int finger = game.driver.Press(at);
            game.driver.Step(kind == 3 ? 1 : static_cast<int>(pick(40)) + 1);  // taps and holds of any length
            game.driver.Release(finger);
            game.driver.Step(2);
            ++actions;
        }
        ASSERT_EQ(Totals(*game.player), before) << "after step " << step;
    }
    EXPECT_GT(actions, 150);  // most steps did something to a window

    // A full hold on every hotbar slot while the inventory is open drops nothing.
    if (game.hud->GetInGameMenu()->IsOpen()) game.driver.TapWidget("BackToGameButton");
    game.driver.Step(2);
    if (!game.Inventory().IsOpen()) game.Inventory().OpenCloseInventory();
    for (int slot = 1; slot <= vm::Hotbar::kSlots; ++slot) {
        const auto at = game.driver.WidgetCenter("HotbarSlot" + std::to_string(slot));
        ASSERT_TRUE(at);
        const int finger = game.driver.Press(*at);
        game.driver.Step(40);
        game.driver.Release(finger);
        game.driver.Step(2);
    }
    EXPECT_EQ(Totals(*game.player), before);
}

/// Writes a cell as a player's edit would and registers the tile entity its block carries.
void PlaceCell(const vm::Vector3i& p, const vm::BlockData& cell) {
    vm::IServiceLocator* services = vm::ServiceLocator::Instance();
    vm::World* world = services->World();
    vm::Chunk* chunk = world->GetChunk(p.x, p.z);
    ASSERT_NE(chunk, nullptr);
    const vm::BlockData old = chunk->GetBlock(p.x & 15, p.y, p.z & 15);
    chunk->SetBlock(p.x & 15, p.y, p.z & 15, cell, true);
    world->RiseOnBlockChanged(*chunk, {p}, {old}, {cell});
    services->TileEntityManager()->RegisterTileEntity(cell.GetItemId(), p, cell);
}

/// Turns the player to look at the middle of a cell and taps the centre of the screen.
void TapCell(Game& game, const vm::Vector3i& cell) {
    const glm::vec3 eye = game.player->HeadPosition();
    const glm::vec3 target{static_cast<float>(cell.x), static_cast<float>(cell.y),
                           static_cast<float>(cell.z)};
    game.player->SetLook(
        glm::degrees(std::atan2(target.x - eye.x, target.z - eye.z)),
        glm::degrees(std::atan2(target.y - eye.y, std::hypot(target.x - eye.x, target.z - eye.z))));
    game.driver.Step(2);
    game.driver.Tap(glm::vec2(game.size()) * 0.5f);
    game.driver.Step(3);
}

/// The first view of a grid that shows a kind; null for none.
vm::ItemViewer* ViewOf(const vm::BaseBackpackViewer& grid, ItemId id) {
    for (vm::ItemViewer* view : grid.ItemsViewers) {
        if (view->Item() && view->Item()->ItemId() == id) return view;
    }
    return nullptr;
}

/// A double chest and a furnace beside the player, used by tapping them: a tap moves one item, a
/// hold of 1.25 s a whole stack; the windows close by their button and the back key, and at once
/// when their block is destroyed.
TEST_P(WindowsPlayTest, ChestAndFurnaceWindowsInEveryLanguage) {
    Game game(GetParam());
    ASSERT_TRUE(game.ready);
    vm::TileEntityManager& tiles = *vm::ServiceLocator::Instance()->TileEntityManager();
    const vm::Vector3i feet = game.player->CurrentPosWorld();
    for (int x = feet.x - 3; x <= feet.x + 3; ++x) {
        for (int z = feet.z - 1; z <= feet.z + 4; ++z) {
            PlaceCell({x, feet.y - 1, z}, vm::BlockData(ItemId::Stone, 0));
            for (int y = feet.y; y <= feet.y + 3; ++y) PlaceCell({x, y, z}, vm::BlockData(ItemId::Air, 0));
        }
    }
    game.player->Teleport({static_cast<float>(feet.x), feet.y + 0.401f, static_cast<float>(feet.z)});
    game.driver.Step(10);
    const vm::Vector3i chestA{feet.x - 1, feet.y, feet.z + 2};
    const vm::Vector3i chestB{feet.x, feet.y, feet.z + 2};
    const vm::Vector3i furnacePos{feet.x + 2, feet.y, feet.z + 2};
    PlaceCell(chestA, vm::BlockData(ItemId::Chest, 0, vm::Direction::South));
    PlaceCell(chestB, vm::BlockData(ItemId::Chest, 0, vm::Direction::South));
    PlaceCell(furnacePos, vm::BlockData(ItemId::Furnace, 0, vm::Direction::South));
    game.driver.Step(5);
    auto chest = tiles.GetChest(chestA);
    ASSERT_TRUE(chest && chest->IsDuple());
    game.Give(ItemId::Cobblestone, 64);
    game.Give(ItemId::Cobblestone, 20);
    game.Give(ItemId::Coal, 10);
    game.Give(ItemId::Wooden_Planks, 30);
    game.Give(ItemId::Diamond, 12);
    vm::ChestWindow& chestWindow = *game.hud->GetChestWindow();
    vm::FurnaceWindow& furnaceWindow = *game.hud->GetFurnaceWindow();

    TapCell(game, chestB);  // the secondary half: stacks still go into the primary half first
    ASSERT_TRUE(chestWindow.IsOpen());
    EXPECT_EQ(chestWindow.ChestGrid().ItemsViewers.size(), 32u);
    vm::ItemViewer* diamonds = ViewOf(chestWindow.BackpackGrid(), ItemId::Diamond);
    ASSERT_NE(diamonds, nullptr);
    diamonds->Item()->SetItemName("Shiny");
    game.TapView(*diamonds);
    EXPECT_EQ(chest->ItemAvailable(ItemId::Diamond), 1);
    EXPECT_EQ(game.Held(ItemId::Diamond), 11);
    // A move names the kind moved, whatever the stack was called.
    EXPECT_EQ(chestWindow.Root()->Find("ChestAlert")->GetComponent<engine::ui::Text>()->GetText(),
              vm::LocalizationController::Instance().GetItemDescription("Diamond"));
    vm::ItemViewer* stones = ViewOf(chestWindow.BackpackGrid(), ItemId::Cobblestone);
    ASSERT_NE(stones, nullptr);
    ASSERT_EQ(stones->Item()->StackCount(), 64);
    const int finger = game.driver.Press(stones->GetElement().ScreenRect().Centre());
    game.driver.Step(38);  // 1.25 s
    game.driver.Release(finger);
    game.driver.Step(2);
    EXPECT_EQ(chest->ItemAvailable(ItemId::Cobblestone), 64);
    EXPECT_EQ(game.Held(ItemId::Cobblestone), 20);
    ASSERT_NE(ViewOf(chestWindow.ChestGrid(), ItemId::Diamond), nullptr);
    game.TapView(*ViewOf(chestWindow.ChestGrid(), ItemId::Diamond));
    EXPECT_EQ(chest->ItemAvailable(ItemId::Diamond), 0);
    EXPECT_EQ(game.Held(ItemId::Diamond), 12);
    game.Back();
    EXPECT_FALSE(chestWindow.IsOpen());
    EXPECT_FALSE(game.hud->IsAnyWindowOpen());

    TapCell(game, furnacePos);
    ASSERT_TRUE(furnaceWindow.IsOpen());
    EXPECT_TRUE(furnaceWindow.IsIngredientSelected());
    EXPECT_EQ(ViewOf(furnaceWindow.Grid(), ItemId::Coal), nullptr);  // fuel, not an ingredient
    vm::ItemViewer* toSmelt = ViewOf(furnaceWindow.Grid(), ItemId::Cobblestone);
    ASSERT_NE(toSmelt, nullptr);
    game.TapView(*toSmelt);
    auto furnace = tiles.GetFurnace(furnacePos);
    ASSERT_TRUE(furnace && furnace->Ingredient());
    EXPECT_EQ(furnace->Ingredient()->StackCount(), 1);
    game.TapView(*furnaceWindow.Slots().Fuel()->GetItemViewer());
    EXPECT_TRUE(furnaceWindow.IsFuelSelected());
    EXPECT_EQ(ViewOf(furnaceWindow.Grid(), ItemId::Cobblestone), nullptr);
    ASSERT_NE(ViewOf(furnaceWindow.Grid(), ItemId::Coal), nullptr);
    game.TapView(*ViewOf(furnaceWindow.Grid(), ItemId::Coal));
    EXPECT_TRUE(furnace->Fuel());
    ASSERT_TRUE(game.driver.TapWidget("CloseFurnaceButton"));
    game.driver.Step(2);
    EXPECT_FALSE(furnaceWindow.IsOpen());
    EXPECT_FALSE(game.hud->IsAnyWindowOpen());

    auto& texts = vm::LocalizationController::Instance();
    for (const Language& language : kLanguages) {
        texts.ChangeLanguage(language.code);
        game.driver.Step(2);
        TapCell(game, chestA);
        ASSERT_TRUE(chestWindow.IsOpen());
        game.TapView(*ViewOf(chestWindow.BackpackGrid(), ItemId::Diamond));
        game.Shot(std::string("chest-") + language.name);
        ASSERT_TRUE(game.driver.TapWidget("CloseChestButton"));
        game.driver.Step(2);
        EXPECT_FALSE(chestWindow.IsOpen());
        TapCell(game, furnacePos);
        ASSERT_TRUE(furnaceWindow.IsOpen());
        game.driver.Step(40);  // the flame burns down, the arrow fills
        game.Shot(std::string("furnace-") + language.name);
        game.Back();
        EXPECT_FALSE(furnaceWindow.IsOpen());
    }
    texts.ChangeLanguage(vm::LocalizationController::kEnglish);

    // Destroying the open chest's other half closes the window: nothing more goes into a chest that
    // is gone.
    TapCell(game, chestA);
    ASSERT_TRUE(chestWindow.IsOpen());
    tiles.UnregisterTileEntity(vm::BlockData(ItemId::Chest, 2, vm::Direction::South), chestB);
    game.driver.Step(2);
    EXPECT_FALSE(chestWindow.IsOpen());
    EXPECT_FALSE(game.hud->IsAnyWindowOpen());
    TapCell(game, furnacePos);
    ASSERT_TRUE(furnaceWindow.IsOpen());
    tiles.UnregisterTileEntity(vm::BlockData(ItemId::Furnace, 0), furnacePos);
    game.driver.Step(2);
    EXPECT_FALSE(furnaceWindow.IsOpen());
    EXPECT_FALSE(game.hud->IsAnyWindowOpen());
}

/// Random taps and holds in the chest and furnace windows move stacks around but never make or lose
/// one: the backpack, both chest halves and the furnace's slots keep their totals. Nothing burns, so
/// nothing is used up.
TEST(WindowsRandomPlayTest, NoSequenceInTheChestOrFurnaceWindowMakesOrLosesAnItem) {
    Game game({640, 400});
    ASSERT_TRUE(game.ready);
    vm::TileEntityManager& tiles = *vm::ServiceLocator::Instance()->TileEntityManager();
    const vm::Vector3i feet = game.player->CurrentPosWorld();
    const vm::Vector3i chestA{feet.x - 1, feet.y + 3, feet.z + 2};
    const vm::Vector3i chestB{feet.x, feet.y + 3, feet.z + 2};
    const vm::Vector3i furnacePos{feet.x + 2, feet.y + 3, feet.z + 2};
    PlaceCell(chestA, vm::BlockData(ItemId::Chest, 0, vm::Direction::South));
    PlaceCell(chestB, vm::BlockData(ItemId::Chest, 0, vm::Direction::South));
    PlaceCell(furnacePos, vm::BlockData(ItemId::Furnace, 0, vm::Direction::South));
    auto chest = tiles.GetChest(chestA);
    auto furnace = tiles.GetFurnace(furnacePos);
    ASSERT_TRUE(chest && chest->IsDuple() && furnace);
    game.Give(ItemId::Cobblestone, 64);
    game.Give(ItemId::Cobblestone, 30);
    game.Give(ItemId::Iron_Ore, 12);
    game.Give(ItemId::Diamond, 7);
    game.Give(ItemId::Dirt, 64);
    game.Give(ItemId::Sand, 40);
    auto totals = [&] {
        std::map<ItemId, int> all = Totals(*game.player);
        for (const vm::ItemPtr& item : chest->AllChestItems()) all[item->ItemId()] += item->StackCount();
        for (const vm::ItemPtr& slot : {furnace->Ingredient(), furnace->Fuel(), furnace->Product()}) {
            if (slot) all[slot->ItemId()] += slot->StackCount();
        }
        std::erase_if(all, [](const auto& entry) { return entry.second == 0; });
        return all;
    };
    const auto before = totals();

    std::mt19937 random(20261229);
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    vm::ChestWindow& chestWindow = *game.hud->GetChestWindow();
    vm::FurnaceWindow& furnaceWindow = *game.hud->GetFurnaceWindow();
    int moves = 0;
    for (int step = 0; step < 200; ++step) {
        if (!chestWindow.IsOpen() && !furnaceWindow.IsOpen()) {
            if (pick(2) == 0) {
                game.hud->ShowChest(pick(2) == 0 ? chestA : chestB);
            } else {
                game.hud->ShowFurnace(furnacePos);
            }
            game.driver.Step(2);
            continue;
        }
        std::vector<vm::ItemViewer*> slots;
        if (chestWindow.IsOpen()) {
            slots = chestWindow.BackpackGrid().ItemsViewers;
            for (vm::ItemViewer* view : chestWindow.ChestGrid().ItemsViewers) slots.push_back(view);
        } else {
            slots = furnaceWindow.Grid().ItemsViewers;
            slots.push_back(furnaceWindow.Slots().Ingredient()->GetItemViewer());
            slots.push_back(furnaceWindow.Slots().Fuel()->GetItemViewer());
            slots.push_back(furnaceWindow.Slots().Result());
        }
        const std::size_t kind = pick(10);
        if (kind == 0 || slots.empty()) {
            game.Back();
        } else {
            vm::ItemViewer* slot = slots[pick(slots.size())];
            if (!slot->GetElement().ActiveInHierarchy()) continue;
            const int finger = game.driver.Press(slot->GetElement().ScreenRect().Centre());
            game.driver.Step(kind < 5 ? 1 : static_cast<int>(pick(40)) + 1);
            game.driver.Release(finger);
            game.driver.Step(2);
            ++moves;
        }
        ASSERT_EQ(totals(), before) << "after step " << step;
    }
    EXPECT_GT(moves, 120);
    EXPECT_GT(chest->AllChestItems().size() + (furnace->Ingredient() ? 1 : 0), 0u);  // things did move
}

TEST(CraftingPlayTest, TheGridShowsTheWoodHeldAndAResultThatCannotBeMadeIsFaint) {
    Game game({1280, 800});
    ASSERT_TRUE(game.ready);
    constexpr std::uint8_t kBirch = 2;
    game.Give(ItemId::Wood, 1, kBirch);
    ASSERT_TRUE(game.driver.TapWidget("InventoryButton"));
    game.driver.Step(2);
    ASSERT_TRUE(game.driver.TapWidget("CraftTab"));
    game.driver.Step(2);
    game.CraftOnce(ItemId::Wooden_Planks);
    ASSERT_EQ(game.player->GetBackpack().GetItemCount(ItemId::Wooden_Planks, kBirch, true), 4);

    // Sticks take planks of any wood: the grid shows the birch planks that will be used.
    vm::ItemViewer* sticks = game.Recipe(ItemId::Stick);
    ASSERT_NE(sticks, nullptr);
    game.TapView(*sticks);
    int planks = 0;
    for (vm::ItemViewer* slot : game.Craft().Slots()) {
        if (!slot->Item() || slot->Item()->ItemId() != ItemId::Wooden_Planks) continue;
        ++planks;
        EXPECT_EQ(slot->Item()->DecorId(), kBirch);
        EXPECT_FLOAT_EQ(slot->IconAlpha(), 1.0f);
    }
    EXPECT_EQ(planks, 2);
    // On the 2 x 2 grid input i lies in slot i: the right-hand column.
    EXPECT_TRUE(game.Craft().Slots()[1]->Item() && game.Craft().Slots()[3]->Item());
    vm::ItemViewer* result = game.Craft().ResultSlot();
    ASSERT_NE(result, nullptr);
    EXPECT_FLOAT_EQ(result->IconAlpha(), 1.0f);
    game.Shot("crafting-birch-sticks");

    // Once the planks are used up the result stays, faint like the ingredients it lacks.
    game.CraftOnce(ItemId::Stick);
    game.CraftOnce(ItemId::Stick);
    EXPECT_EQ(game.Held(ItemId::Wooden_Planks), 0);
    ASSERT_TRUE(result->GetElement().ActiveSelf());
    EXPECT_LT(result->IconAlpha(), 1.0f);
}

// The owner plays in its world when a player asks to join it: the button over the world counts it, and
// its list answers it there, as the menu's does.
TEST_P(WindowsPlayTest, ANoticeThatComesInAWorldIsCountedOnItsButtonAndAnsweredFromItsList) {
    Game game(GetParam());
    ASSERT_TRUE(game.ready);
    vm::NotificationManager* notices = game.hud->GetNotificationManager();
    ASSERT_NE(notices, nullptr);
    vm::NotificationWindow& list = *notices->GetNotificationWindow();
    engine::ui::Element* button = notices->ButtonContainer();
    ASSERT_NE(button, nullptr);
    engine::ui::Element* dot = button->Find("RedDot");
    auto count = [&] { return vm::FindPart<engine::ui::Text>(dot, "MessagesCount")->GetText(); };
    ASSERT_TRUE(button->ActiveInHierarchy());
    EXPECT_FALSE(dot->ActiveSelf());
    // It stands on the side of the move pad, clear of it, on either hand.
    auto clearOfThePad = [&] {
        game.driver.Step(1);
        const engine::ui::Rect pad = game.hud->MovementButtons()->ScreenRect();
        const engine::ui::Rect own = button->ScreenRect();
        const engine::ui::Rect screen{{0, 0}, glm::vec2(game.size())};
        return own.Intersect(pad).Empty() && own.Intersect(screen).Size() == own.Size() &&
               (own.Centre().x < screen.Centre().x) == (pad.Centre().x < screen.Centre().x);
    };
    EXPECT_TRUE(clearOfThePad());
    vm::GameSettings& settings = *vm::ServiceLocator::Instance()->GameSettings();
    settings.SetLeftHand(true);
    EXPECT_TRUE(clearOfThePad()) << "left-handed";
    settings.SetLeftHand(false);
    EXPECT_TRUE(clearOfThePad());

    vm::NotificationData asked;
    asked.NotificationAction = vm::NotificationAction::AccessRequest;
    asked.WorldId = 12;
    asked.WorldName = "Pine";
    asked.PlayerName = "Ann";
    asked.PlayerPublicKey = "k1";
    vm::NetworkServiceLocator::I().JavaAdapterClient().RaiseNotificationReceived(asked);
    EXPECT_TRUE(dot->ActiveSelf());
    EXPECT_EQ(count(), "1");

    // The list covers the world like any window: the pad and the toolbars step aside, and the back
    // key closes it before anything else.
    ASSERT_TRUE(game.driver.TapWidget("NotificationButton"));
    game.driver.Step(2);
    ASSERT_TRUE(list.IsOpen());
    EXPECT_TRUE(game.hud->IsAnyWindowOpen());
    EXPECT_FALSE(game.driver.WidgetCenter("ForwardButton").has_value());
    EXPECT_TRUE(game.hud->ToolbarsHidden());
    game.Shot("notifications");
    game.Back();
    EXPECT_FALSE(list.IsOpen());
    EXPECT_FALSE(game.hud->GetInGameMenu()->IsOpen());
    EXPECT_FALSE(game.hud->ToolbarsHidden());
    EXPECT_TRUE(game.driver.WidgetCenter("ForwardButton").has_value());

    // The settings take the button away and give it back with the pause menu.
    game.Back();
    ASSERT_TRUE(game.hud->GetInGameMenu()->IsOpen());
    EXPECT_TRUE(button->ActiveInHierarchy());
    ASSERT_TRUE(game.driver.TapWidget("SettingsButton"));
    game.driver.Step(2);
    ASSERT_TRUE(game.hud->GetGameSettingsWindow()->IsOpen());
    EXPECT_FALSE(button->ActiveInHierarchy());
    game.Back();
    EXPECT_TRUE(game.hud->GetInGameMenu()->IsOpen());
    EXPECT_TRUE(button->ActiveInHierarchy());
    game.Back();
    ASSERT_FALSE(game.hud->IsAnyWindowOpen());

    // Declined from the list: the banner goes, the list with it, and the count with both.
    ASSERT_TRUE(game.driver.TapWidget("NotificationButton"));
    game.driver.Step(2);
    ASSERT_TRUE(list.IsOpen());
    engine::ui::Element* decline = nullptr;
    for (const auto& row :
         vm::FindPart<engine::ui::ScrollRect>(list.Root(), "Frame/Banners")->Content()->Children())
        if (row->ActiveSelf() && !row->IsDestroyed()) decline = row->Find("Buttons/RightButton");
    ASSERT_NE(decline, nullptr);
    game.driver.Tap(decline->ScreenRect().Centre());
    game.driver.Step(2);
    EXPECT_EQ(list.GetMessagesCount(), 0u);
    EXPECT_FALSE(list.IsOpen());
    EXPECT_FALSE(game.hud->IsAnyWindowOpen());
    EXPECT_FALSE(dot->ActiveSelf());
    EXPECT_TRUE(game.driver.WidgetCenter("ForwardButton").has_value());
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowsPlayTest,
                         ::testing::Values(glm::ivec2(1280, 800), glm::ivec2(1920, 900)),
                         [](const auto& info) {
                             return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

}  // namespace
}  // namespace WindowsPlayCases
}  // namespace play
