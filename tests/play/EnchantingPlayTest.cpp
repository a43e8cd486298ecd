/*
 * Plays the enchanting table and the anvil through their windows, with touches on a running game.
 * A shared fixture enters a world, fills the backpack, places blocks and taps views; both tests
 * must check its ready flag before they use the player or the HUD. The first test walks one fixed
 * path at two screen sizes: place, open, fill the slots, take the result, then compare levels and
 * items with what was read before. The second drives both windows with seeded random input and
 * recounts the units as it goes, so an item made or lost shows up at the step that did it.
 */
#include "play/PlayDriver.h"
#include "play/ShotLanguages.h"

#include "core/services/ServiceLocator.h"
#include "engine/input/Input.h"
#include "engine/ui/Element.h"
#include "engine/ui/InputField.h"
#include "gameplay/building/BuildManager.h"
#include "gameplay/drops/DropManager.h"
#include "gameplay/enchanting/Anvil.h"
#include "gameplay/enchanting/EnchantmentTable.h"
#include "gameplay/items/ItemSet.h"
#include "physics/bodies/MovementController.h"
#include "players/PlayerClient.h"
#include "ui/hud/HudPanels.h"
#include "ui/hud/PlayerHUD.h"
#include "ui/localization/LocalizationController.h"
#include "ui/windows/AnvilWindow.h"
#include "ui/windows/BackpackViewers.h"
#include "ui/windows/EnchantWindow.h"
#include "ui/windows/ItemViewer.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>

namespace play {
namespace {

using vm::ItemId;

/// A survival world entered from the menu, with its player standing and its HUD up.
struct Workshop {
    // Fatal gtest assertions cannot be used in a constructor, so failure to enter the world is
    // only recorded in `ready`. In the initialiser list `size` is the parameter, so the driver can
    // be built before the member of that name is set.
    explicit Workshop(glm::ivec2 size) : driver(size), size(size) {
        driver.Step(3);
        player = driver.EnterWorld();
        hud = driver.Hud();
        ready = player && hud;
    }
    // A negative durability leaves the clone as it came; zero or more overrides it, so 0 is a real
    // value here and not "unset".
    vm::ItemPtr Give(ItemId id, int count, std::uint8_t variant = 0, float durability = -1) {
        auto stack = vm::ItemSet::GetItemClone(id, variant);
        stack->SetStackCount(count);
        if (durability >= 0) stack->ItemProperties().SetDurability(durability);
        player->GetBackpack().AddItem(stack, -1, true);
        return stack;
    }
    int Held(ItemId id) const { return driver.Held(id); }
    /// Puts the block held in the hotbar in front of the player, looking `yaw` degrees aside.
    std::optional<vm::Vector3i> Place(ItemId block, float yaw) {
        vm::Hotbar& hotbar = player->GetHotbar();
        // The loop does not stop at a match, so with several stacks of the kind the last slot
        // wins. If the hotbar holds none, the selection stays as it was and the tap uses whatever
        // is held, so the block must be in the hotbar first.
        for (int slot = 0; slot < vm::Hotbar::kSlots; ++slot) {
            if (auto item = hotbar.GetItemInSlot(slot); item && item->ItemId() == block)
                hotbar.SelectItem(slot);
        }
        player->SetLook(yaw, -40);
        driver.Step(2);
        // Stays empty unless the builder reports a placement during the tap or the ten steps after
        // it, which is how a failed placement reaches the caller. The handler has to be in place
        // before the tap.
        std::optional<vm::Vector3i> placed;
        auto watch = player->Builder().Placed.Subscribe(
            [&](const vm::Vector3i& cell, const vm::BlockData&) { placed = cell; });
        driver.Tap(glm::vec2(size) * 0.5f);
        driver.Step(10);
        return placed;
    }
    // Uses whatever the player looks at. Place leaves the look where it aimed, so calling this
    // straight after it taps the block just set down.
    void TapMiddle() {
        driver.Tap(glm::vec2(size) * 0.5f);
        driver.Step(4);
    }
    void TapView(const vm::ItemViewer& view) {
        driver.Tap(view.GetElement().ScreenRect().Centre());
        driver.Step(2);
    }
    /// The grid's view of the first stack of a kind.
    vm::ItemViewer* InGrid(vm::BaseBackpackViewer& grid, ItemId id) {
        // Views without an item are skipped, and null means the grid does not list the kind at
        // present. Callers look a view up anew for each tap, since a tap can change what the grid
        // lists.
        for (vm::ItemViewer* view : grid.ItemsViewers) {
            if (view->Item() && view->Item()->ItemId() == id) return view;
        }
        return nullptr;
    }
    // Raises the input event directly instead of pressing a key, then gives the game two steps to
    // act on it.
    void Back() {
        driver.Engine().GetInput().BackPressed.Raise();
        driver.Step(2);
    }
    void Shot(const std::string& name) {
        driver.Step(2);
        // The size in the name, as in "enchant-offer-1280x800", keeps the runs at different screen
        // sizes from writing over each other's pictures.
        driver.Screenshot(name + "-" + std::to_string(size.x) + "x" + std::to_string(size.y));
    }

    // Declared first, so it is built before the other members and destroyed after them; `player`
    // and `hud` are plain pointers obtained from it and own nothing.
    PlayDriver driver;
    glm::ivec2 size;
    vm::PlayerClient* player = nullptr;
    vm::PlayerHUD* hud = nullptr;
    bool ready = false;
};

class EnchantingPlayTest : public ::testing::TestWithParam<glm::ivec2> {};

TEST_P(EnchantingPlayTest, ATappedTableEnchantsASwordAndATappedAnvilMergesTwo) {
    Workshop w(GetParam());
    ASSERT_TRUE(w.ready);
    w.Give(ItemId::Enchantment_Table, 1);
    w.Give(ItemId::Anvil, 1);
    w.Give(ItemId::Diamond_Sword, 1);
    w.Give(ItemId::Dye, 10, 4);
    // Both the offer taken below and the anvil's merge are paid from the levels this gives.
    w.player->PlayerStats().ChangeExperience(5000);
    const float yaw = w.player->Yaw();
    ASSERT_TRUE(w.Place(ItemId::Enchantment_Table, yaw).has_value());

    // A tap on the table opens its window on the item slot, listing what can be enchanted.
    w.TapMiddle();
    vm::EnchantWindow& table = *w.hud->GetEnchantWindow();
    ASSERT_TRUE(table.IsOpen());
    EXPECT_TRUE(w.hud->IsAnyWindowOpen());
    ASSERT_NE(w.InGrid(table.Grid(), ItemId::Diamond_Sword), nullptr);
    // With the item slot chosen the grid leaves the dye out; it appears once the sacrifice slot is
    // tapped. The slot tapped last therefore decides what the grid lists and where a tapped stack
    // goes.
    EXPECT_EQ(w.InGrid(table.Grid(), ItemId::Dye), nullptr);
    w.TapView(*w.InGrid(table.Grid(), ItemId::Diamond_Sword));
    EXPECT_EQ(w.Held(ItemId::Diamond_Sword), 0);
    ASSERT_TRUE(table.Table()->Enchants()[0].has_value());
    // Two lapis: of the offers the table made, the first two can be chosen, the third cannot.
    w.TapView(*table.SacrificeSlot()->GetItemViewer());
    ASSERT_NE(w.InGrid(table.Grid(), ItemId::Dye), nullptr);
    // One tap moves one unit, so two taps put two of the ten in the slot.
    w.TapView(*w.InGrid(table.Grid(), ItemId::Dye));
    w.TapView(*w.InGrid(table.Grid(), ItemId::Dye));
    EXPECT_EQ(table.Table()->SupplyItem()->StackCount(), 2);
    for (int i = 0; i < 3; ++i) {
        // An offer can be absent, or present with no enchantments; neither counts as made. With
        // two units in the slot, index 0 and 1 are usable if made, and index 2 is not, made or
        // not.
        const auto& offer = table.Table()->Enchants()[static_cast<std::size_t>(i)];
        const bool made = offer && !offer->Enchantments.empty();  // a later offer's choice may fail
        EXPECT_EQ(table.Offer(i).IsUsable(), made && i < 2) << i;
    }
    EXPECT_TRUE(table.Offer(0).IsUsable());  // Sharpness I always fits the first offer of a sword
    const vm::EnchantRecord& first = *table.Table()->Enchants()[0];
    const std::string kind(ToString(first.Enchantments.front().EnchantmentType));
    for (const Language& language : kLanguages) {
        auto& texts = vm::LocalizationController::Instance();
        texts.ChangeLanguage(language.code);
        // The offer names its enchantment in the language chosen.
        const std::string name = vm::EnchantItemViewer::GetEnchantName(first);
        // Searching backwards from position 0 can only match at the start, so this asks whether
        // the name begins with the translated description; whatever follows it is left open.
        EXPECT_EQ(name.rfind(texts.GetEnchantmentDescription(kind), 0), 0u) << language.name << " " << name;
        // English is left out because there the translated text may well contain the kind's own
        // name; in the other languages finding it would mean an untranslated name.
        if (language.code != vm::LocalizationController::kEnglish) {
            EXPECT_EQ(name.find(kind), std::string::npos) << language.name << " " << name;
        }
        w.Shot(std::string("enchant-") + language.name);
    }
    // The controller is one shared instance, so the language must be put back: the anvil's name
    // field is compared with English text further down.
    vm::LocalizationController::Instance().ChangeLanguage(vm::LocalizationController::kEnglish);
    // A tap on the result with no offer chosen changes nothing.
    w.TapView(*table.ResultSlot());
    EXPECT_TRUE(table.Table()->SourceItem());
    // Level and price are read before the purchase, because taking the result spends the levels
    // and empties the table that holds the offers.
    const int level = w.player->PlayerStats().Level();
    const int required = table.Table()->Enchants()[0]->EnchantmentRequiredLevel;
    // Widget names count from 1 while offers count from 0, so "Offer1" is the offer at index 0.
    ASSERT_TRUE(w.driver.TapWidget("Offer1"));
    w.driver.Step(2);
    ASSERT_TRUE(table.ResultSlot()->Item());
    w.Shot("enchant-offer");
    w.TapView(*table.ResultSlot());
    EXPECT_EQ(w.player->PlayerStats().Level(), level - required);
    // Ten were given and two put in, leaving eight; the enchantment uses one and the other
    // returns, which makes nine.
    EXPECT_EQ(w.player->GetBackpack().GetItemCount(ItemId::Dye, 4, true), 9);  // one taken, one back
    EXPECT_EQ(w.Held(ItemId::Diamond_Sword), 1);
    EXPECT_FALSE(table.Table()->SourceItem());
    w.Back();
    EXPECT_FALSE(table.IsOpen());
    EXPECT_FALSE(w.hud->IsAnyWindowOpen());

    // An anvil beside it merges two worn iron swords.
    w.Give(ItemId::Iron_Sword, 1, 0, 100);
    w.Give(ItemId::Iron_Sword, 1, 0, 100);
    // Turning 50 degrees aside keeps the anvil off the spot the table already takes.
    ASSERT_TRUE(w.Place(ItemId::Anvil, yaw + 50).has_value());
    w.TapMiddle();
    vm::AnvilWindow& anvil = *w.hud->GetAnvilWindow();
    ASSERT_TRUE(anvil.IsOpen());
    w.TapView(*w.InGrid(anvil.Grid(), ItemId::Iron_Sword));
    ASSERT_TRUE(anvil.GetAnvil()->TargetItem());
    EXPECT_EQ(anvil.NameField()->GetText(), "Iron Sword");
    w.TapView(*anvil.SacrificeSlot()->GetItemViewer());
    w.TapView(*w.InGrid(anvil.Grid(), ItemId::Iron_Sword));
    ASSERT_TRUE(anvil.ResultSlot()->Item());
    // The two swords bring 100 each, and the merge adds 12 on top of their sum.
    EXPECT_FLOAT_EQ(anvil.ResultSlot()->Item()->ItemProperties().Durability(), 212);
    EXPECT_EQ(anvil.Cost(), 2);
    for (const Language& language : kLanguages) {
        vm::LocalizationController::Instance().ChangeLanguage(language.code);
        w.Shot(std::string("anvil-") + language.name);
    }
    vm::LocalizationController::Instance().ChangeLanguage(vm::LocalizationController::kEnglish);
    const int before = w.player->PlayerStats().Level();
    w.TapView(*anvil.ResultSlot());
    EXPECT_EQ(w.player->PlayerStats().Level(), before - 2);
    EXPECT_EQ(w.Held(ItemId::Iron_Sword), 1);
    // The test does not count on the window staying open after a merge. If it has closed, the
    // repair is skipped and only the closing checks after this block apply.
    if (anvil.IsOpen()) {
        // A hold of more material prices the repair anew at once.
        w.Give(ItemId::Golden_Sword, 1, 0, 10);
        w.Give(ItemId::Gold_Ingot, 3);
        w.TapView(*anvil.TargetSlot()->GetItemViewer());
        w.TapView(*w.InGrid(anvil.Grid(), ItemId::Golden_Sword));
        w.TapView(*anvil.SacrificeSlot()->GetItemViewer());
        w.TapView(*w.InGrid(anvil.Grid(), ItemId::Gold_Ingot));
        // One ingot went in with the tap, at a price of one level. The hold below adds the other
        // two, so the stack and the price both reach 3.
        EXPECT_EQ(anvil.Cost(), 1);
        const int finger =
            w.driver.Press(w.InGrid(anvil.Grid(), ItemId::Gold_Ingot)->GetElement().ScreenRect().Centre());
        // At the driver's 30 steps a second this is a hold of a second and a half, long enough to
        // move the whole remaining stack where a tap moves one unit.
        w.driver.Step(45);
        w.driver.Release(finger);
        w.driver.Step(2);
        EXPECT_EQ(w.Held(ItemId::Gold_Ingot), 0);
        ASSERT_TRUE(anvil.GetAnvil()->SacrificeItem());
        EXPECT_EQ(anvil.GetAnvil()->SacrificeItem()->StackCount(), 3);
        EXPECT_EQ(anvil.Cost(), 3);
        // Closing with something in the anvil drops it beside the anvil rather than keeping it.
        ASSERT_TRUE(w.driver.TapWidget("CloseWindowButton"));
        w.driver.Step(2);
    }
    EXPECT_FALSE(anvil.IsOpen());
    EXPECT_FALSE(w.hud->IsAnyWindowOpen());
}

/// Units by kind and variant in the backpack, on the ground and in the slots of a table and an anvil.
std::map<std::pair<ItemId, int>, int> Totals(vm::PlayerClient& player, const vm::EnchantmentTable* table,
                                             const vm::Anvil* anvil) {
    // Moving a unit between backpack, ground and slot leaves its sum unchanged: 20 in the
    // backpack, or 17 there and 3 in a slot, both give 20. The result slot is not counted, since
    // it shows an item before anything has been paid or used up. A null table or anvil adds
    // nothing.
    std::map<std::pair<ItemId, int>, int> totals;
    auto count = [&totals](const vm::ItemPtr& item) {
        if (item) totals[{item->ItemId(), item->DecorId()}] += item->StackCount();
    };
    for (const vm::ItemPtr& item : player.GetBackpack().GetItems()) count(item);
    if (vm::IServiceLocator* services = vm::ServiceLocator::Instance(); services && services->DropManager()) {
        for (const vm::DropableItemPtr& dropped : services->DropManager()->Items()) {
            if (dropped) totals[{dropped->ItemId(), dropped->DecorId()}] += dropped->StackCount();
        }
    }
    if (table) {
        count(table->SourceItem());
        count(table->SupplyItem());
    }
    if (anvil) {
        count(anvil->TargetItem());
        count(anvil->SacrificeItem());
    }
    return totals;
}

/// Random taps and holds on both windows, with no levels to pay anything: nothing is made or lost.
TEST(EnchantingRandomPlayTest, NoSequenceOfTapsAndHoldsMakesOrLosesAnItem) {
    Workshop w({640, 400});
    ASSERT_TRUE(w.ready);
    w.Give(ItemId::Enchantment_Table, 1);
    w.Give(ItemId::Anvil, 1);
    const float yaw = w.player->Yaw();
    const auto tableCell = w.Place(ItemId::Enchantment_Table, yaw);
    const auto anvilCell = w.Place(ItemId::Anvil, yaw + 50);
    ASSERT_TRUE(tableCell && anvilCell);
    w.Give(ItemId::Dye, 20, 4);
    w.Give(ItemId::Dye, 7, 4);
    w.Give(ItemId::Iron_Sword, 1, 0, 120);
    w.Give(ItemId::Iron_Sword, 1, 0, 40);
    w.Give(ItemId::Book, 3);
    w.Give(ItemId::Iron_Ingot, 9);
    w.Give(ItemId::Stone, 30);
    // Only the kinds and variants handed out count. A creature that dies nearby leaves its own loot on the
    // ground (a dye of another colour among it), and may have left some before a round began.
    const std::set<std::pair<ItemId, int>> handed{{ItemId::Dye, 4},
                                                  {ItemId::Iron_Sword, 0},
                                                  {ItemId::Book, 0},
                                                  {ItemId::Iron_Ingot, 0},
                                                  {ItemId::Stone, 0}};
    // Works on its own copy and drops foreign entries. A handed-out kind that vanished altogether
    // has no entry at all, so the comparison of maps still fails.
    auto HandedOut = [&handed](std::map<std::pair<ItemId, int>, int> totals) {
        std::erase_if(totals, [&handed](const auto& entry) { return !handed.contains(entry.first); });
        return totals;
    };
    // The fixed seed makes the generator give the same numbers on each run, which helps in
    // repeating a failure from its round and step.
    std::mt19937 random(20261229);
    // Draws from 0 to n - 1. n must not be 0, as the unsigned subtraction would wrap; the slot
    // list meets this because three views are added to it at each step.
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    for (int round = 0; round < 2; ++round) {
        const bool anvilRound = round == 1;
        if (anvilRound) {
            w.hud->ShowAnvil(*anvilCell);
        } else {
            w.hud->ShowEnchantmentTable(*tableCell);
        }
        w.driver.Step(2);
        vm::EnchantWindow& table = *w.hud->GetEnchantWindow();
        vm::AnvilWindow& anvil = *w.hud->GetAnvilWindow();
        ASSERT_TRUE(anvilRound ? anvil.IsOpen() : table.IsOpen());
        // Borrowed for the whole round and read after the steps, so the entity must outlive them.
        // The one not under test stays null, and Totals skips it.
        const vm::EnchantmentTable* tableEntity = anvilRound ? nullptr : table.Table().get();
        const vm::Anvil* anvilEntity = anvilRound ? anvil.GetAnvil().get() : nullptr;
        // Taken anew in each round, with the window open, so what the first round left on the
        // ground is part of the second round's starting count.
        const auto before = HandedOut(Totals(*w.player, tableEntity, anvilEntity));
        for (int step = 0; step < 120; ++step) {
            // A copy, so adding the slots does not touch the grid's own list, and made afresh each
            // step because the last one may have changed the grid.
            std::vector<vm::ItemViewer*> slots =
                anvilRound ? anvil.Grid().ItemsViewers : table.Grid().ItemsViewers;
            if (anvilRound) {
                slots.push_back(anvil.TargetSlot()->GetItemViewer());
                slots.push_back(anvil.SacrificeSlot()->GetItemViewer());
                slots.push_back(anvil.ResultSlot());
            } else {
                slots.push_back(table.TargetSlot()->GetItemViewer());
                slots.push_back(table.SacrificeSlot()->GetItemViewer());
                slots.push_back(table.ResultSlot());
            }
            // Of eight equal draws, 0 picks an offer or renames the item, 1 to 3 give a one-step
            // tap, and 4 to 7 hold for 1 to 40 steps.
            const std::size_t kind = pick(8);
            if (kind == 0 && !anvilRound) {
                w.driver.TapWidget("Offer" + std::to_string(pick(3) + 1));
                w.driver.Step(2);
            } else if (kind == 0) {
                anvil.NameField()->SetText(pick(2) ? "Keeper" : "");
                anvil.OnNameChanged(anvil.NameField()->GetText());
            } else {
                vm::ItemViewer* slot = slots[pick(slots.size())];
                // A hidden view cannot be touched; the step ends here without a recount, as
                // nothing was done.
                if (!slot->GetElement().ActiveInHierarchy()) continue;
                const int finger = w.driver.Press(slot->GetElement().ScreenRect().Centre());
                w.driver.Step(kind < 4 ? 1 : static_cast<int>(pick(40)) + 1);
                w.driver.Release(finger);
                w.driver.Step(2);
            }
            // Stops at the first difference, so the step reported is the one that caused it and
            // not a later one.
            ASSERT_EQ(HandedOut(Totals(*w.player, tableEntity, anvilEntity)), before)
                << "round " << round << " step " << step;
        }
        // Closing hands nothing back: what lies on the block goes into the world beside it. The back key
        // closes the window, or opens the pause menu when a step had closed it already.
        if (anvilRound ? anvil.IsOpen() : table.IsOpen()) w.Back();
        EXPECT_FALSE(anvilRound ? anvil.IsOpen() : table.IsOpen()) << "round " << round;
        // The pause menu has to go before the next round opens its window, and before the check
        // that none is left open.
        if (w.hud->GetInGameMenu()->IsOpen()) w.driver.TapWidget("BackToGameButton");
        w.driver.Step(2);
        EXPECT_FALSE(w.hud->IsAnyWindowOpen()) << "round " << round;
    }
}

// gtest allows only letters, digits and underscores in these names, so the size is joined with an
// "x", as in "1280x800".
INSTANTIATE_TEST_SUITE_P(Screens, EnchantingPlayTest,
                         ::testing::Values(glm::ivec2(1280, 800), glm::ivec2(1920, 900)),
                         [](const auto& info) {
                             return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

}  // namespace
}  // namespace play
