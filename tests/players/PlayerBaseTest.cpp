/*
 * Tests the player's rules for damage, death, items and saved records on a real body in a small
 * stone world. TestPlayer supplies what the base class leaves open: a position, a look, a body
 * that is tested against the world, and a list that catches drops. A call such as a blow, a throw
 * or a craft runs through the base class, comes back through these overrides, and is then judged
 * by the position, the stats, the backpack and the caught drops. Items come from Clone, which
 * prepares the recipes first, as the player's constructor does.
 */
#include "players/PlayerBase.h"

#include "blocks/BlockDatas.h"
#include "core/RandomManager.h"
#include "core/helpers/Helper.h"
#include "gameplay/crafting/CraftingTestSupport.h"
#include "gameplay/items/EffectManager.h"
#include "gameplay/items/ItemSet.h"
#include "physics/bodies/MovementController.h"
#include "simulation/explosions/ExplosionManager.h"
#include "ui/windows/PlayerCraftingBackpack.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <string>
#include <utility>
#include <vector>

namespace vm {
namespace {

/// A player on a stone floor at y 10, with a wall along x = 3: a real body over the real world, and
/// drops caught where the drop manager would take them.
class TestPlayer final : public PlayerBase {
  public:
    // InitModel runs in this body rather than in the base constructor, so the members below exist
    // by then and virtual calls reach the overrides of this class. GameRecipes is called before it
    // for its effect alone.
    TestPlayer(World& world, GameType type, vm::PlayerData record = vm::PlayerData())
        : PlayerBase(world, nullptr), _body(world, MovementBaseData{}, true) {
        test::GameRecipes();
        InitModel(type, record);
        _position = {0.5f, 11.41f, 0.5f};  // the record put the body at its spawn cell
    }

    glm::vec3 Position() const override { return _position; }
    // Measured from the bottom of the body box, half a block up, so this is the cell of the feet
    // and not that of the higher position. On the floor at y 10 it is y 11.
    Vector3i CurrentPosWorld() const override {
        return Helper::GetPlayerWorldPosition({_position.x, BodyBox().Min.y + 0.5f, _position.z});
    }
    glm::vec3 HeadPosition() const override { return _position + glm::vec3(0, 0.72f, 0); }
    Box BodyBox() const override { return _body.BodyBox(_position); }
    bool IsCanWrite() const override { return true; }

    void Stand(glm::vec3 at) { _position = at; }
    void StartMeal() { _isEatingInProgress = true; }
    std::vector<std::pair<Vector3i, ItemPtr>> drops;

  protected:
    // True means the body fits at that place, so true is a free way and not a hit.
    bool RaycastMovement(const glm::vec3& p) const override { return _body.Fits(p); }
    // Takes any place without a check; a move is kept out of walls only by asking RaycastMovement
    // first.
    void SetPosition(const glm::vec3& p) override { _position = p; }
    glm::vec2 RotationAngle() const override { return _look; }
    void SetRotationAngle(glm::vec2 look) override { _look = look; }
    bool IsFlying() const override { return false; }
    // Fixed along +z whatever the look angle is, so tests of things thrown ahead can simply
    // compare z.
    glm::vec3 TrForward() const override { return {0, 0, 1}; }
    void DropAt(const Vector3i& cell, const ItemPtr& item) override { drops.emplace_back(cell, item); }
    ExplosionManager* Explosions() const override { return explosions; }

  public:
    // Borrowed, not owned, and null until a test sets it.
    ExplosionManager* explosions = nullptr;

  private:
    MovementController _body;
    glm::vec3 _position{0.0f};
    glm::vec2 _look{0.0f};
};

struct Floor {
    // Stone up to y 10 everywhere, plus a wall four blocks high, y 11 to 14, running the whole
    // length of z at x 3.
    test::WorldFixture fixture{[](int x, int y, int) {
        if (y <= 10 || (x == 3 && y <= 14)) return test::Stone();
        return BlockDatas::AirBlock;
    }};
};

ItemPtr Clone(ItemId id, int count = 1, std::uint8_t decor = 0) {
    test::GameRecipes();
    ItemPtr item = ItemSet::GetItemClone(id, decor);
    item->SetStackCount(count);
    return item;
}

TEST(PlayerIdentityTest, EveryNicknameSetIsToldAndTheStoredRightIsReadAsItIs) {
    Floor floor;
    TestPlayer player(floor.fixture.world, GameType::Survival);
    std::vector<std::string> told;
    const engine::Connection hook =
        player.NicknameChanged.Subscribe([&](const std::string& name) { told.push_back(name); });
    player.SetNickname("Ash");
    player.SetNickname("Ash");  // a label made since still hears the name
    EXPECT_EQ(told, (std::vector<std::string>{"Ash", "Ash"}));
    EXPECT_EQ(player.Nickname(), "Ash");

    // Reads the stored right, because this class overrides IsCanWrite to be true regardless of it.
    EXPECT_FALSE(player.IsCanWriteBase());
    player.SetCanWrite(true);
    EXPECT_TRUE(player.IsCanWriteBase());
}

TEST(PlayerPositionTest, TheColumnIsFlooredAndTheWindowIsMeasuredFromItsWidth) {
    Floor floor;
    TestPlayer player(floor.fixture.world, GameType::Survival);
    IPlayer& seen = player;  // what the rest of the game reads
    // Columns are rounded down to a multiple of 16, with y at 0. At x -0.5 that is -16, where
    // cutting towards zero would give 0; 31.9 still belongs to 16.
    const struct {
        glm::vec3 at;
        Vector3i column;
    } places[] = {
        {{-0.5f, 64.5f, 15.9f}, {-16, 0, 0}},
        {{16.0f, 11.0f, -16.0f}, {16, 0, -16}},
        {{31.9f, 11.0f, -0.1f}, {16, 0, -16}},
    };
    for (const auto& place : places) {
        player.Stand(place.at);
        seen.UpdateCurrentPosition();
        EXPECT_EQ(seen.CurrentPosChunk(), place.column) << place.at.x << " " << place.at.z;
    }
    // The expected border is always 16 * (side + 1): a width of 5 has side 2 and border 48, while
    // widths up to 2 have side 0 and border 16.
    const struct { int width, side, border; } windows[] = {{0, 0, 16}, {1, 0, 16}, {2, 0, 16}, {5, 2, 48}};
    for (const auto& window : windows) {
        seen.SetWorldSize(window.width);
        EXPECT_EQ(seen.SideSize(), window.side) << window.width;
        EXPECT_EQ(seen.BorderSize(), window.border) << window.width;
    }
}

TEST(PlayerDamageTest, ArmourKindsWearAndEaseTheBlowOthersGoStraightThrough) {
    Floor floor;
    TestPlayer player(floor.fixture.world, GameType::Survival);
    player.Backpack().AddItem(Clone(ItemId::Iron_Chestplate), -1, false);
    // EquipArmor takes a raw pointer to a stack the backpack holds at that moment, and moves it
    // out of there.
    player.Armor().EquipArmor(player.Backpack().GetItems()[0].get(), false, false);
    ASSERT_TRUE(player.Backpack().GetItems().empty());  // the worn piece left the backpack
    const int points = player.PlayerStats().Armor();
    ASSERT_GT(points, 0);
    const float before = player.Armor().ArmorItems()[2]->ItemProperties().Durability();

    // A fall of 10 takes exactly 10 of the 20 health and leaves the chestplate unworn, so armour
    // played no part.
    player.ProduceImpactInternal(10, {0, 0, 0}, nullptr, DamageType::Falling);
    EXPECT_EQ(player.PlayerStats().Health(), 10);
    EXPECT_EQ(player.Armor().ArmorItems()[2]->ItemProperties().Durability(), before);
    player.ProduceImpactInternal(5, {0, 0, 0}, nullptr, DamageType::Zombie);
    // Without armour the blow of 5 would leave 10 - 5 = 5, so anything above that is the
    // chestplate's share.
    EXPECT_GT(player.PlayerStats().Health(), 5);  // eased by the chestplate
    EXPECT_LT(player.Armor().ArmorItems()[2]->ItemProperties().Durability(), before);
}

TEST(PlayerDamageTest, KnockBackPushesBackAndUpButNeverThroughAWall) {
    Floor floor;
    TestPlayer player(floor.fixture.world, GameType::Creative);
    // The direction points along -x, so the body should end near x 0.5 - 3.35 = -2.85 and be
    // lifted to about y 12.11.
    player.ProduceImpactInternal(5, {-1, 0, 0}, nullptr, DamageType::Mob);
    EXPECT_EQ(player.PlayerStats().Health(), 20);  // creative: pushed, not hurt
    EXPECT_NEAR(player.Position().x, 0.5f - 3.35f, 0.1f);
    EXPECT_NEAR(player.Position().y, 11.41f + 0.7f, 0.11f);

    player.Stand({2.1f, 11.41f, 0.5f});  // against the wall at x 3
    player.ProduceImpactInternal(5, {1, 0, 0}, nullptr, DamageType::Mob);
    // Cells are centred on whole numbers, so the near face of the wall at x 3 lies at 2.5; the
    // small allowance is for float rounding.
    EXPECT_LE(player.BodyBox().Max.x, 2.5f + 1e-4f);
}

TEST(PlayerDamageTest, ABlastOnHeavyArmourPushesNoCloserToIt) {
    Floor floor;
    TestPlayer player(floor.fixture.world, GameType::Creative);
    player.PlayerStats().SetArmor(20);
    player.ProduceImpactInternal(0, {1, 0, 0}, nullptr, DamageType::Blast);
    // Compared exactly: at armour 20 even a slight push along x, or a lift, would fail.
    EXPECT_EQ(player.Position(), glm::vec3(0.5f, 11.41f, 0.5f));
}

TEST(PlayerDeathTest, TheBackpackScattersOverFiveByFiveAndCursedStacksVanish) {
    Floor floor;
    TestPlayer player(floor.fixture.world, GameType::Survival);
    for (int i = 0; i < 30; ++i) {
        auto stack = Clone(ItemId::Dirt, 1);
        stack->SetItemName("n" + std::to_string(i));  // thirty stacks that do not merge
        player.Backpack().AddItem(stack, -1, false);
    }
    player.Backpack().GetItems()[3]->ItemProperties().Enchantment().Enchantments = {
        {1, EnchantmentType::VanishingCurse}};
    // A copy of the list, not a reference, so it stays whole while ThrowItems empties the
    // backpack.
    const auto items = player.Backpack().GetItems();
    player.ThrowItems(items);
    EXPECT_TRUE(player.Backpack().GetItems().empty());
    // Thirty stacks less the cursed one.
    ASSERT_EQ(player.drops.size(), 29u);
    const Vector3i centre = player.CurrentPosWorld();
    for (const auto& [cell, item] : player.drops) {
        EXPECT_LE(std::abs(cell.x - centre.x), 2);
        EXPECT_LE(std::abs(cell.z - centre.z), 2);
        EXPECT_EQ(cell.y, 11);
    }
    // The square is filled from its corner at -2, -2.
    EXPECT_EQ(player.drops[0].first, centre + Vector3i(-2, 0, -2));
    // The cursed stack at index 3 drops nothing but still uses up its cell. Drop 24 is therefore
    // the stack at index 25, and 25 cells on, the square begins again.
    EXPECT_EQ(player.drops[24].first, player.drops[0].first);  // stack 26 starts the square again
    // The values fit seven per level up to a ceiling of 100: level 3 gives 21, while level 20
    // would give 140 and is held at 100.
    EXPECT_EQ(TestPlayer::DeathOrbExperience(20), 100);
    EXPECT_EQ(TestPlayer::DeathOrbExperience(3), 21);
    EXPECT_EQ(TestPlayer::DeathOrbExperience(0), 0);
}

TEST(PlayerItemTest, TheHandFollowsTheSelectionAndLetsGoOfWhatLeaves) {
    Floor floor;
    TestPlayer player(floor.fixture.world, GameType::Survival);
    // With true as the last argument the stack also gets a hotbar slot: the sword lands in slot 0,
    // which is selected from the start, and the pickaxe in slot 1.
    player.Backpack().AddItem(Clone(ItemId::Iron_Sword), -1, true);
    player.Backpack().AddItem(Clone(ItemId::Stone_Pickaxe), -1, true);
    EXPECT_EQ(player.ItemInHand()->ItemId(), ItemId::Iron_Sword);
    const float sword = player.PlayerStats().Damage();
    EXPECT_GT(sword, 1);
    player.Hotbar().SelectItem(1);
    EXPECT_NE(player.PlayerStats().Damage(), sword);
    player.Hotbar().SelectItem(2);
    EXPECT_EQ(player.ItemInHand(), nullptr);
    // An empty hand deals 1, the same value expected below once the sword has been removed.
    EXPECT_EQ(player.PlayerStats().Damage(), 1);

    player.Hotbar().SelectItem(0);
    player.Backpack().RemoveItem(*player.ItemInHand(), 1, true, true);
    EXPECT_EQ(player.ItemInHand(), nullptr);
    EXPECT_EQ(player.PlayerStats().Damage(), 1);
}

TEST(PlayerItemTest, ABowShotUsesAnArrowUnlessInfinitePowerAddsItsShareAndFlameSetsOffTnt) {
    // Power 1 adds half the shot's damage, the half rounded to even: 5 deals 7, 7 deals 11.
    struct Case {
        int damage;
        float share;
        float dealt;
    };
    // In the last case 9 * 0.75 = 6.75 rounds to 7 and gives 16; a share of 0 leaves the damage as
    // it was.
    for (const Case c : {Case{5, 0.5f, 7}, Case{7, 0.5f, 11}, Case{9, 0.0f, 9}, Case{9, 0.75f, 16}})
        EXPECT_EQ(PlayerBase::BowShotDamage(c.damage, c.share), c.dealt) << c.damage << " " << c.share;

    Floor floor;
    TestPlayer player(floor.fixture.world, GameType::Survival);
    ItemPtr bow = Clone(ItemId::Bow);
    player.Backpack().AddItem(bow, -1, true);
    player.Backpack().AddItem(Clone(ItemId::Arrow, 3), -1, true);
    // Compares pointers: the backpack keeps this very object, so enchantments written through bow
    // later on reach the item in hand.
    ASSERT_EQ(player.ItemInHand(), bow);
    const auto shoot = [&] { player.ShootFromBow({0.5f, 12, 0.5f}, 30, {0, 0, 0}, 9, {0, 0, 1}, {0, 0, 1}); };
    shoot();
    EXPECT_EQ(player.Backpack().ItemAvailable(ItemId::Arrow), 2);

    // A bow of power 1 and infinity: half again as strong, and the arrow stays in the backpack.
    bow->ItemProperties().Enchantment().Enchantments = {{1, EnchantmentType::Power},
                                                        {1, EnchantmentType::Infinity}};
    // Writing the enchantments directly tells nobody, so the effects have to be worked out again
    // before they are read.
    player.Effects()->UpdateItemInHand(bow);
    EXPECT_FLOAT_EQ(player.Effects()->BowDamage(), 0.5f);
    EXPECT_TRUE(player.Effects()->InfinityEnabled());
    shoot();
    EXPECT_EQ(player.Backpack().ItemAvailable(ItemId::Arrow), 2);

    // A shot that lands on TNT sets it off only while a flaming bow is in hand: the world's explosions
    // prime it with the full fuse, in no one's name.
    RandomManager random;
    ExplosionManager explosions(floor.fixture.world, random, nullptr, false);
    struct Primed {
        Vector3i cell;
        int fuse;
        std::string owner;
    };
    std::vector<Primed> primed;
    // Stands in for the spawning of lit TNT and only records the request. The list is captured by
    // reference, so it must outlive every call to the manager.
    explosions.GetServices().spawnPrimedTnt = [&](const Vector3i& cell, int fuse, const std::string& owner) {
        primed.push_back({cell, fuse, owner});
        return true;
    };
    player.explosions = &explosions;
    const Vector3i tnt(1, 11, 1);
    Chunk* chunk = floor.fixture.world.GetChunk(tnt.x, tnt.z);
    ASSERT_NE(chunk, nullptr);
    chunk->SetBlock(tnt, BlockDatas::TNTBlock, false);
    // The bow in hand has no flame yet, so the landing leaves the block in place and asks for
    // nothing.
    player.OnFlyFinish(nullptr, 9, {0, 0, 1}, tnt);
    EXPECT_EQ(floor.fixture.world.GetBlock(tnt).GetItemId(), ItemId::TNT);
    EXPECT_TRUE(primed.empty());
    // Flame is added without another UpdateItemInHand, and the next landing must still see it.
    bow->ItemProperties().Enchantment().Enchantments.push_back({1, EnchantmentType::Flame});
    player.OnFlyFinish(nullptr, 9, {0, 0, 1}, tnt);
    // Lighting replaces the block with air as well as asking for the primed one, which is why the
    // third landing finds nothing.
    EXPECT_EQ(floor.fixture.world.GetBlock(tnt).GetItemId(), ItemId::Air);
    ASSERT_EQ(primed.size(), 1u);
    EXPECT_EQ(primed[0].cell, tnt);
    EXPECT_EQ(primed[0].fuse, ExplosionManager::TNTFuse);
    EXPECT_EQ(primed[0].owner, "");
    // A second arrow finds no TNT left to light.
    player.OnFlyFinish(nullptr, 9, {0, 0, 1}, tnt);
    EXPECT_EQ(primed.size(), 1u);

    // A throw takes one of its kind in survival, none in creative.
    player.Backpack().AddItem(Clone(ItemId::Snowball, 4), -1, true);
    player.Shoot(ItemId::Snowball, {0.5f, 12, 0.5f}, 33.75f, {0, 0, 0}, 0, {0, 0, 1});
    EXPECT_EQ(player.Backpack().ItemAvailable(ItemId::Snowball), 3);
    TestPlayer builder(floor.fixture.world, GameType::Creative);
    builder.Backpack().AddItem(Clone(ItemId::Snowball, 4), -1, true);
    builder.Shoot(ItemId::Snowball, {0.5f, 12, 0.5f}, 33.75f, {0, 0, 0}, 0, {0, 0, 1});
    EXPECT_EQ(builder.Backpack().ItemAvailable(ItemId::Snowball), 4);
}

TEST(PlayerItemTest, EatingNeedsHungerAndAMealEndsWithTheFoodThatBeganIt) {
    Floor floor;
    TestPlayer player(floor.fixture.world, GameType::Survival);
    player.Backpack().AddItem(Clone(ItemId::Apple, 3), -1, true);
    EXPECT_FALSE(player.CanEat());  // not hungry
    player.PlayerStats().SetHunger(10);
    EXPECT_TRUE(player.CanEat());
    // Called with no meal begun; it must not leave one under way.
    player.FinishEat();
    EXPECT_FALSE(player.IsEating());

    // Another item taken in hand, or none, cancels the meal under way.
    player.StartMeal();
    // Slot 3 is empty, so this is the case of taking nothing in hand.
    player.Hotbar().SelectItem(3);
    EXPECT_FALSE(player.IsEating());
}

TEST(PlayerItemTest, AHotbarHoldDropsItsShareOfTheStack) {
    Floor floor;
    TestPlayer player(floor.fixture.world, GameType::Survival);
    player.Backpack().AddItem(Clone(ItemId::Dirt, 10), -1, true);
    player.Backpack().AddItem(Clone(ItemId::Stone, 1), -1, true);
    // The hold time acts as the share of the stack: half of 1 is less than one whole item, so
    // nothing leaves.
    player.OnHoldHotbarFinished(player.Hotbar().GetItemInSlot(1), 0.5f);
    EXPECT_TRUE(player.drops.empty());  // a short hold on a single item drops nothing
    player.OnHoldHotbarFinished(player.Hotbar().GetItemInSlot(0), 0.5f);
    ASSERT_EQ(player.drops.size(), 1u);
    // Half of 10; the other 5 stay in the backpack.
    EXPECT_EQ(player.drops[0].second->StackCount(), 5);
    EXPECT_EQ(player.Backpack().GetItemCount(ItemId::Dirt, 0, true), 5);
    EXPECT_GE(player.drops[0].first.z, 3);  // three blocks ahead
    // A hold longer than a second throws the whole stack and no more: nothing is made out of nothing.
    player.OnHoldHotbarFinished(player.Hotbar().GetItemInSlot(0), 3.0f);
    ASSERT_EQ(player.drops.size(), 2u);
    // Three times the remaining 5 would be 15, but the share stops at the whole stack.
    EXPECT_EQ(player.drops[1].second->StackCount(), 5);
    EXPECT_EQ(player.Backpack().GetItemCount(ItemId::Dirt, 0, true), 0);
}

TEST(PlayerItemTest, ACraftedResultThatDoesNotFitIsThrownAheadOfThePlayer) {
    Floor floor;
    TestPlayer player(floor.fixture.world, GameType::Survival);
    // Two pieces, of which the recipe uses one: the stack survives with one left, so crafting
    // frees no slot for the planks.
    player.Backpack().AddItem(Clone(ItemId::Wood, 2), -1, false);
    // Fills every other slot with dirt. The names differ, so each stack needs a slot of its own
    // and none merge.
    while (static_cast<int>(player.Backpack().GetItems().size()) < player.Backpack().Size()) {
        auto stack = Clone(ItemId::Dirt, 64);
        stack->SetItemName("full" + std::to_string(player.Backpack().GetItems().size()));
        player.Backpack().AddItem(stack, -1, false);
    }
    PlayerCraftingBackpack crafting(player);
    const ShapedRecipes* planks = test::GameRecipes().GetRecipe(43);
    // Pins down which recipe the number stands for, so a change in the recipe list fails here and
    // not in the counts below.
    ASSERT_EQ(planks->GetOutputItem()->ItemId(), ItemId::Wooden_Planks);
    ASSERT_TRUE(test::GameRecipes().Craft(crafting, planks));
    EXPECT_EQ(player.Backpack().GetItemCount(ItemId::Wood, 0, true), 1);
    EXPECT_EQ(player.Backpack().GetItemCount(ItemId::Wooden_Planks, 0, true), 0);
    ASSERT_EQ(player.drops.size(), 1u);
    EXPECT_EQ(player.drops[0].second->ItemId(), ItemId::Wooden_Planks);
    EXPECT_EQ(player.drops[0].second->StackCount(), 4);
    EXPECT_GE(player.drops[0].first.z, 3);  // three blocks ahead
}

TEST(PlayerItemTest, AnOrbMendsTheHeldItemAndStaysUntilNothingIsLeftToMend) {
    Floor floor;
    TestPlayer player(floor.fixture.world, GameType::Survival);
    ItemPtr pick = Clone(ItemId::Iron_Pickaxe);
    pick->ItemProperties().Enchantment().Enchantments = {{1, EnchantmentType::Mending}};
    const float max = pick->ItemProperties().MaxDurability();
    // Three points short while an orb mends two, so the second pickup has only one point to
    // restore and must stop at the maximum.
    pick->ItemProperties().SetDurability(max - 3);
    player.Backpack().AddItem(pick, -1, true);
    ASSERT_EQ(player.ItemInHand(), pick);
    ItemPtr orb = Clone(ItemId::XpOrb);
    orb->SetExperienceCount(5);

    // The return value is how many were taken: 0 leaves the orb for another pickup.
    EXPECT_EQ(player.PickUp(*orb), 0);  // mends by 2, stays
    EXPECT_FLOAT_EQ(pick->ItemProperties().Durability(), max - 1);
    EXPECT_EQ(player.PickUp(*orb), 0);  // mends the rest, stays
    EXPECT_FLOAT_EQ(pick->ItemProperties().Durability(), max);
    EXPECT_EQ(player.PlayerStats().TotalExperience(), 0);
    EXPECT_EQ(player.PickUp(*orb), 1);  // nothing to mend: taken for its experience
    // All 5 points arrive, so the two mending pickups used up none of the orb's experience.
    EXPECT_EQ(player.PlayerStats().TotalExperience(), 5);
}

TEST(PlayerRecordTest, TheRecordKeepsStacksSlotsArmourAndStats) {
    Floor floor;
    // Outlives the block below, so the first player is gone before the second is built and only
    // the record links them.
    vm::PlayerData written;
    {
        TestPlayer player(floor.fixture.world, GameType::Survival);
        player.Backpack().AddItem(Clone(ItemId::Dirt, 12), -1, true);
        player.Backpack().AddItem(Clone(ItemId::Monster_Spawner, 1), -1, true);
        // Asks for backpack slot 20 by number, where -1 leaves the choice to the backpack.
        player.Backpack().AddItem(Clone(ItemId::Stone, 7), 20, false);
        player.Backpack().AddItem(Clone(ItemId::Iron_Helmet), -1, false);
        player.Armor().EquipArmor(player.Backpack().GetItems().back().get(), false, false);
        // Index 2 is the stone, third in after the dirt and the spawner; the helmet has already
        // left the list.
        player.Hotbar().SetItem(*player.Backpack().GetItems()[2], 5, false);
        player.Hotbar().SelectItem(5);
        player.PlayerStats().SetHunger(13);
        player.PlayerStats().ChangeExperience(300);
        // Brings the record up to date with the live state, so it has to come before the record is
        // copied.
        player.WritePlayerData();
        written = player.PlayerData();
    }
    // The hotbar is saved as backpack slot numbers, so slot 5 holds 20, where the stone lies, and
    // not an index into the list.
    EXPECT_EQ(written.HotbarIds[5], 20);
    EXPECT_EQ(written.SelectedId, 5);
    // Armour places are fixed, with the helmet at 3; a bare place is written as Void.
    EXPECT_EQ(written.ArmorItems[3].ItemId, ItemId::Iron_Helmet);
    EXPECT_EQ(written.ArmorItems[0].ItemId, ItemId::Void);

    TestPlayer back(floor.fixture.world, GameType::Survival, written);
    EXPECT_EQ(back.Backpack().GetItems().size(), 2u);  // the spawner does not survive a survival load
    // The record held by the loaded player is trimmed too, so the spawner cannot return with a
    // later save.
    EXPECT_EQ(back.PlayerData().InventoryItems.size(), 2u);
    EXPECT_EQ(back.ItemInHand()->ItemId(), ItemId::Stone);
    EXPECT_EQ(back.ItemInHand()->BackpackId(), 20);
    EXPECT_EQ(back.PlayerStats().Hunger(), 13);
    EXPECT_EQ(back.PlayerStats().TotalExperience(), 300);
    EXPECT_EQ(back.PlayerStats().Armor(), written.ArmorLevel);
    ASSERT_NE(back.Armor().ArmorItems()[3], nullptr);

    // Slot numbers and selections from a damaged record are kept in range.
    written.InventoryItems[0].BackpackId = 5000;
    written.InventoryItems[1].BackpackId = -7;
    written.SelectedId = 40;
    // Zero health makes the load start the stats afresh: hunger comes back as 20 too, though 13
    // was saved.
    written.HealthLevel = 0;
    TestPlayer mended(floor.fixture.world, GameType::Survival, written);
    for (const ItemPtr& stack : mended.Backpack().GetItems()) {
        EXPECT_GE(stack->BackpackId(), 0);
        EXPECT_LT(stack->BackpackId(), 36);
    }
    // A selection out of range falls back to the first slot and is not clamped to the last.
    EXPECT_EQ(mended.Hotbar().SelectedSlot(), 0);
    EXPECT_EQ(mended.PlayerStats().Health(), 20);
    EXPECT_EQ(mended.PlayerStats().Hunger(), 20);
}

TEST(PlayerRecordTest, ExperienceRoundsHalfToEvenAndADeadPlayerIsSavedAtItsRespawnPoint) {
    Floor floor;
    vm::PlayerData record;
    record.HealthLevel = 20;
    record.FoodLevel = 20;
    record.OxygenLevel = 20;
    record.TotalExperience = 1234.5f;
    record.RespawnPosition = Vector3i(7, 30, 9);
    TestPlayer player(floor.fixture.world, GameType::Survival, record);
    // 1234.5 lies halfway and goes to the even 1234; rounding halves up would give 1235.
    EXPECT_EQ(player.PlayerStats().TotalExperience(), 1234);
    // More than the full 20 health, so the player is dead when the record is written.
    player.PlayerStats().ReceiveDamage(50, DamageType::Mob);
    player.WritePlayerData();
    // The respawn point is saved as the place to start from, not the spot where the body fell.
    EXPECT_EQ(player.PlayerData().SpawnPosition, Vector3i(7, 30, 9));
    EXPECT_EQ(player.PlayerData().PlayerRotation.x, 0);
}

}  // namespace
}  // namespace vm
