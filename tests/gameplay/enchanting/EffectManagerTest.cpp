/*
 * Checks how enchantments on worn and held items turn into numbers, and how those numbers act on
 * wear, water, thorns and damage. The first tests feed an effect manager directly through its
 * armour and hand updates, which must run before a bonus is read because the bonuses come from the
 * items last given. The later ones give players gear and send blows through the damage formulas,
 * with a recording creature as attacker or victim. Expected values are worked out from levels,
 * armour points and toughness, so a changed formula shows up as a wrong number.
 */
#include "gameplay/items/EffectManager.h"

#include "EnchantingTestSupport.h"
#include "core/RandomManager.h"
#include "core/math/MathHelper.h"
#include "entities/core/ILivingCreature.h"
#include "gameplay/items/DamageCalculator.h"

#include <gtest/gtest.h>

#include <array>

namespace vm {
namespace {

using test::Enchanted;
using E = EnchantmentType;

TEST(EffectManagerTest, WornProtectionSumsPerKindAndStopsAtTwenty) {
    EffectManager effects;
    const std::array<ItemPtr, 4> worn = {
        Enchanted(ItemId::Iron_Boots, {{4, E::Protection}, {4, E::FireProtection}}),
        Enchanted(ItemId::Iron_Leggings, {{4, E::Protection}}),
        Enchanted(ItemId::Iron_Chestplate, {{4, E::Protection}, {2, E::Thorns}}),
        Enchanted(ItemId::Iron_Helmet, {{4, E::Protection}, {5, E::Respiration}, {3, E::Thorns}}),
    };
    effects.UpdateArmor(worn);
    // Four pieces of Protection 4 give 4 * 4 = 16 against a zombie. Lava also counts the boots'
    // Fire Protection, and the sum stops at 20.
    EXPECT_EQ(effects.GetEnchantmentProtectionFactor(DamageType::Zombie), 16);
    EXPECT_EQ(effects.GetEnchantmentProtectionFactor(DamageType::Lava), 20);
    EXPECT_EQ(effects.UnderwaterBreathingTime(), 45);
    EXPECT_FLOAT_EQ(effects.UnderwaterVisionDistance(), 30);
    // Thorns are not summed: each piece that has them keeps its own chance of 0.15 a level, in the
    // order of the array, so 2 gives 0.3 and 3 gives 0.45.
    const std::vector<float> thorns = effects.GetThornChances();
    ASSERT_EQ(thorns.size(), 2u);
    EXPECT_FLOAT_EQ(thorns[0], 0.3f);
    EXPECT_FLOAT_EQ(thorns[1], 0.45f);
}

TEST(EffectManagerTest, TheHeldItemGivesItsBonusesButABookGivesNone) {
    EffectManager effects;
    effects.UpdateItemInHand(
        Enchanted(ItemId::Diamond_Sword, {{5, E::Sharpness}, {2, E::Smite}, {2, E::FireAspect}}));
    // Sharpness 5 gives 5 * 0.5 + 0.5 = 3. Smite is left out because it depends on the creature
    // hit, which is not known here.
    EXPECT_FLOAT_EQ(effects.PureDamage(), 3.0f);
    // Fire Aspect burns for 80 ticks a level, so level 2 gives 160.
    EXPECT_EQ(effects.FireTicks(), 160);
    effects.UpdateItemInHand(Enchanted(ItemId::Iron_Pickaxe, {{5, E::Efficiency}}));
    // Efficiency 5 gives 5 * 5 + 1 = 26. The update replaces the sword's bonuses, so the pure
    // damage falls back to 0.
    EXPECT_EQ(effects.DigMultiplayer(), 26);
    EXPECT_FLOAT_EQ(effects.PureDamage(), 0);
    effects.UpdateItemInHand(Enchanted(ItemId::Enchanted_Book, {{1, E::Sharpness}}));
    EXPECT_FLOAT_EQ(effects.PureDamage(), 0);
    // An item under the vanishing curse must not be dropped; one with an empty enchantment list
    // may be.
    EXPECT_FALSE(EffectManager::CanDrop(*Enchanted(ItemId::Iron_Sword, {{3, E::VanishingCurse}})));
    EXPECT_TRUE(EffectManager::CanDrop(*Enchanted(ItemId::Iron_Sword, {})));
}

TEST(EffectManagerTest, UnbreakingSparesAShareOfTheWear) {
    EffectManager effects;
    const ItemPtr pick = Enchanted(ItemId::Iron_Pickaxe, {{3, E::Unbreaking}});
    effects.UpdateItemInHand(pick);
    // The update writes the chance into the item itself, where Use can find it. A tool of level 3
    // gets 3 / (3 + 1) = 0.75.
    EXPECT_FLOAT_EQ(pick->ItemProperties().Tool().UnbreakingChance, 0.75f);
    const std::array<ItemPtr, 4> worn = {Enchanted(ItemId::Iron_Boots, {{1, E::Unbreaking}}), nullptr,
                                         nullptr, nullptr};
    effects.UpdateArmor(worn);
    // Armour is spared far less often than a tool: level 1 gives 0.2.
    EXPECT_FLOAT_EQ(worn[0]->ItemProperties().Armor().UnbreakingChance, 0.2f);
    // Three in four digs leave the pickaxe whole, and an unenchanted one wears on every dig.
    RandomManager random = RandomManager::WithSeed(9);
    // Serves both halves of the test: the plain pickaxe below is expected to start from the same
    // durability as the enchanted one.
    const float start = pick->ItemProperties().Durability();
    const BlockData stone(ItemId::Stone, 0);
    for (int i = 0; i < 400; ++i) pick->Use(ItemAction::Breaking, &stone, GameType::Survival, random);
    const float worn400 = start - pick->ItemProperties().Durability();
    // A quarter of 400 digs should wear the tool, about 100. The band of 40 either side is over
    // four standard deviations wide, and the fixed seed makes the run repeatable.
    EXPECT_GT(worn400, 60);
    EXPECT_LT(worn400, 140);
    const ItemPtr plain = test::MakeItem(ItemId::Iron_Pickaxe);
    for (int i = 0; i < 10; ++i) plain->Use(ItemAction::Breaking, &stone, GameType::Survival, random);
    EXPECT_FLOAT_EQ(plain->ItemProperties().Durability(), start - 10);
}

TEST(EffectManagerTest, MendingKeepsArmourAndHandAndStopsAtTheMaximum) {
    EffectManager effects;
    RandomManager random = RandomManager::WithSeed(1);
    // With nothing worn or held there is nothing to mend, and the call reports that by returning
    // false.
    EXPECT_FALSE(effects.ApplyMending(random));
    const ItemPtr boots = Enchanted(ItemId::Iron_Boots, {{1, E::Mending}});
    const float max = boots->ItemProperties().MaxDurability();
    // One point short of the maximum, so the repair must fill exactly that point and not run past
    // it.
    boots->ItemProperties().SetDurability(max - 1);
    const std::array<ItemPtr, 4> worn = {boots, nullptr, nullptr, nullptr};
    effects.UpdateArmor(worn);
    // A new item in hand does not take the boots off the list.
    effects.UpdateItemInHand(test::MakeItem(ItemId::Stone));
    EXPECT_TRUE(effects.ApplyMending(random));
    EXPECT_FLOAT_EQ(boots->ItemProperties().Durability(), max);
    // The boots are whole again, so although they are still enchanted the call finds no work.
    EXPECT_FALSE(effects.ApplyMending(random));
}

TEST(EffectManagerTest, FrostWalkerFreezesTheSquareUnderTheFeet) {
    test::WorldFixture fixture{[](int, int y, int) {
        if (y < 10) return test::Stone();
        return y == 10 ? BlockData(ItemId::Flowing_Water, 0) : BlockDatas::AirBlock;
    }};
    EffectManager effects;
    const std::array<ItemPtr, 4> worn = {Enchanted(ItemId::Iron_Boots, {{2, E::FrostWalker}}), nullptr,
                                         nullptr, nullptr};
    effects.UpdateArmor(worn);
    // The radius is the level plus 2: level 2 gives 4.
    EXPECT_EQ(effects.FrostWalkerRadius(), 4);
    effects.OnPlayerMoved(fixture.world, {0, 11, 0}, false);
    // The corners of the area lie 4 away on both axes and still freeze, so the shape is a square
    // and not a circle. The water is one cell below the player's 11, and x 5 is just outside.
    EXPECT_EQ(fixture.world.GetBlock({4, 10, -4}).GetItemId(), ItemId::Ice);
    EXPECT_EQ(fixture.world.GetBlock({-4, 10, 4}).GetItemId(), ItemId::Ice);
    EXPECT_EQ(fixture.world.GetBlock({5, 10, 0}).GetItemId(), ItemId::Flowing_Water);
    // At x 20 the cell lies beyond the first square, so any ice there could come from this call
    // alone.
    effects.OnPlayerMoved(fixture.world, {20, 11, 0}, true);  // flying freezes nothing
    EXPECT_EQ(fixture.world.GetBlock({20, 10, 0}).GetItemId(), ItemId::Flowing_Water);
}

}  // namespace
}  // namespace vm

namespace vm {
namespace {

/// A creature that only counts the blows it takes.
struct Attacker final : ILivingCreature {
    // The kind is settable because weapon bonuses depend on it; the zombie default suits the tests
    // about being attacked.
    explicit Attacker(EntityId kind = EntityId::Zombie) : kind(kind) {}
    EntityId kind;
    // Damage of each blow in order of arrival. The size tells how often thorns answered, including
    // the times they answered with 0.
    std::vector<float> blows;
    EntityId Id() const override { return kind; }
    bool IsDead() const override { return false; }
    void ProduceImpact(float damage, glm::vec3, const HeldItem*, DamageType, IPlayer*,
                       ILivingCreature*) override {
        blows.push_back(damage);
    }
    glm::vec3 TrPosition() const override { return {}; }
    Vector3i NearestPosition() const override { return {}; }
    Vector3i Position() const override { return {}; }
    Box RotatedBoundBox() const override { return Box::Around({}, {1, 1, 1}); }
    glm::vec3 Forward() const override { return {0, 0, 1}; }
};

// Follows one blow of 10 through the player: thorns answer the attacker, then armour and
// protection cut the damage before health is lost. The attacker has to be passed in, as it is the
// one hit back.
TEST(EffectManagerTest, WornThornsHitBackAndWornProtectionEasesTheBlow) {
    test::WorldFixture fixture{
        [](int, int y, int) { return y <= 10 ? test::Stone() : BlockDatas::AirBlock; }};
    test::EnchantingPlayer player(fixture.world);
    player.Backpack().AddItem(Enchanted(ItemId::Iron_Chestplate, {{3, E::Thorns}, {4, E::Protection}}), -1,
                              false);
    // Equipping fills both the armour points and the effects, so the test makes no separate armour
    // update.
    player.Armor().EquipArmor(player.Backpack().GetItems()[0].get(), false, false);
    ASSERT_TRUE(player.Effects()->IsThorns());
    EXPECT_EQ(player.Effects()->GetEnchantmentProtectionFactor(DamageType::Zombie), 4);
    Attacker zombie;
    const int health = player.PlayerStats().Health();
    player.ProduceImpactInternal(10, {1, 0, 0}, nullptr, DamageType::Zombie, nullptr, &zombie);
    ASSERT_EQ(zombie.blows.size(), 1u);  // a blow back every time, 0 when no thorn pricked
    EXPECT_GE(zombie.blows[0], 0);
    EXPECT_LE(zombie.blows[0], 4);
    const int armour = player.PlayerStats().Armor();
    // Iron has no toughness: the creature's formula with the same points, then the factor of 4.
    const float expected =
        DamageCalculator::CalculateDamageWithArmor(armour, 10, DamageType::Zombie, nullptr, zombie) *
        (1 - 4.0f / 25);
    // Health is a whole number, so the expected loss is rounded before the two are compared.
    EXPECT_EQ(health - player.PlayerStats().Health(), MathHelper::RoundToInt(expected));
    // Hunger skips the armour and so the thorns.
    player.ProduceImpactInternal(1, {}, nullptr, DamageType::Hunger, nullptr, &zombie);
    EXPECT_EQ(zombie.blows.size(), 1u);
}

TEST(EffectManagerTest, ArmourAndEnchantmentsShareOutTheBlow) {
    test::WorldFixture fixture{
        [](int, int y, int) { return y <= 10 ? test::Stone() : BlockDatas::AirBlock; }};
    const Attacker zombie, spider(EntityId::Spider), cow(EntityId::Cow);
    // The creature's armour formula, with no attacking player.
    EXPECT_FLOAT_EQ(DamageCalculator::CalculateDamageWithArmor(0, 10, DamageType::Player, nullptr, cow), 10);
    // The share stopped is max(points / 5, points - damage / 2) / 25. Here 20 - 5 = 15, so 15 / 25
    // is stopped and 4 of 10 remain.
    EXPECT_FLOAT_EQ(DamageCalculator::CalculateDamageWithArmor(20, 10, DamageType::Player, nullptr, cow), 4);
    // A weak blow is stopped better: 20 - 1 = 19, which leaves 2 * 6 / 25 = 0.48.
    EXPECT_FLOAT_EQ(DamageCalculator::CalculateDamageWithArmor(20, 2, DamageType::Player, nullptr, cow),
                    0.48f);
    // A heavy blow meets the lower bound: 10 - 20 is negative, so 10 / 5 = 2 counts and 40 * 23 /
    // 25 = 36.8 gets through.
    EXPECT_FLOAT_EQ(DamageCalculator::CalculateDamageWithArmor(10, 40, DamageType::Player, nullptr, cow),
                    36.8f);

    // The attacker's weapon adds its bonuses after the armour, by the creature's kind.
    test::EnchantingPlayer hitter(fixture.world);
    // Sharpness 5 adds 3 against any of these creatures; Smite 2 adds 2.5 a level, so 5, against
    // the zombie but not the spider.
    hitter.Effects()->UpdateItemInHand(Enchanted(ItemId::Diamond_Sword, {{5, E::Sharpness}, {2, E::Smite}}));
    EXPECT_FLOAT_EQ(DamageCalculator::CalculateDamageWithArmor(0, 4, DamageType::Player, &hitter, zombie),
                    4 + 3 + 5);
    EXPECT_FLOAT_EQ(DamageCalculator::CalculateDamageWithArmor(0, 4, DamageType::Player, &hitter, spider),
                    4 + 3);
    // The armour turns 10 into 4 and then 3 is added. Adding the bonus first would send 13 through
    // the armour and leave about 5.98 instead of 7.
    EXPECT_FLOAT_EQ(DamageCalculator::CalculateDamageWithArmor(20, 10, DamageType::Player, &hitter, cow),
                    4 + 3);

    // A player in full diamond has 20 points and toughness 8: a blow of 20 leaves 8.
    test::EnchantingPlayer wearer(fixture.world);
    for (ItemId piece : {ItemId::Diamond_Helmet, ItemId::Diamond_Chestplate, ItemId::Diamond_Leggings,
                         ItemId::Diamond_Boots}) {
        const ItemPtr worn = wearer.Give(piece, 1);
        wearer.Armor().EquipArmor(worn.get(), false, false);
    }
    ASSERT_EQ(wearer.PlayerStats().Armor(), 20);
    // Toughness softens the effect of heavy blows: the divisor is 2 + 8 / 4 = 4 instead of 2, so
    // 20 - 20 / 4 = 15 points count and 20 * 10 / 25 = 8.
    EXPECT_FLOAT_EQ(DamageCalculator::CalculatePlayerDamageWithArmor(wearer, 20, DamageType::Zombie), 8);

    // A protection factor of 20 leaves a fifth of what the armour lets through.
    test::EnchantingPlayer bare(fixture.world);
    const std::array<ItemPtr, 4> enchanted = {
        Enchanted(ItemId::Iron_Boots, {{4, E::Protection}, {4, E::FireProtection}}),
        Enchanted(ItemId::Iron_Leggings, {{4, E::Protection}}),
        Enchanted(ItemId::Iron_Chestplate, {{4, E::Protection}}),
        Enchanted(ItemId::Iron_Helmet, {{4, E::Protection}}),
    };
    // Only the effects are told of these pieces; the player does not wear them. Armour points stay
    // 0, which leaves the protection factor to act alone.
    bare.Effects()->UpdateArmor(enchanted);
    ASSERT_EQ(bare.PlayerStats().Armor(), 0);
    // No armour lets all 10 through, and the factor then leaves 10 * (1 - 20 / 25) = 2.
    EXPECT_FLOAT_EQ(DamageCalculator::CalculatePlayerDamageWithArmor(bare, 10, DamageType::Lava), 2);
}

}  // namespace
}  // namespace vm
