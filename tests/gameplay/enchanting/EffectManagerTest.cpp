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
    EXPECT_EQ(effects.GetEnchantmentProtectionFactor(DamageType::Zombie), 16);
    EXPECT_EQ(effects.GetEnchantmentProtectionFactor(DamageType::Lava), 20);
    EXPECT_EQ(effects.UnderwaterBreathingTime(), 45);
    EXPECT_FLOAT_EQ(effects.UnderwaterVisionDistance(), 30);
    const std::vector<float> thorns = effects.GetThornChances();
    ASSERT_EQ(thorns.size(), 2u);
    EXPECT_FLOAT_EQ(thorns[0], 0.3f);
    EXPECT_FLOAT_EQ(thorns[1], 0.45f);
    // A factor of 20 leaves a fifth of what the armour lets through.
    EXPECT_FLOAT_EQ(DamageCalculator::CalculatePlayerDamageWithArmor(10, 0, 0, 20), 2);
    EXPECT_FLOAT_EQ(DamageCalculator::CalculateDamage(40, 10, 0), 36.8f);
    EXPECT_FLOAT_EQ(DamageCalculator::CalculateDamage(20, 20, 8), 8);
}

TEST(EffectManagerTest, TheHeldItemGivesItsBonusesButABookGivesNone) {
    EffectManager effects;
    effects.UpdateItemInHand(
        Enchanted(ItemId::Diamond_Sword, {{5, E::Sharpness}, {2, E::Smite}, {2, E::FireAspect}}));
    EXPECT_FLOAT_EQ(effects.PureDamage(), 3.0f);
    EXPECT_EQ(effects.FireTicks(), 160);
    EXPECT_FLOAT_EQ(DamageCalculator::CalculateDamageWithArmor(0, 4, &effects, EntityId::Zombie), 4 + 3 + 5);
    EXPECT_FLOAT_EQ(DamageCalculator::CalculateDamageWithArmor(0, 4, &effects, EntityId::Spider), 4 + 3);
    EXPECT_FLOAT_EQ(DamageCalculator::CalculateDamageWithArmor(0, 4, nullptr, EntityId::Zombie), 4);
    effects.UpdateItemInHand(Enchanted(ItemId::Iron_Pickaxe, {{5, E::Efficiency}}));
    EXPECT_EQ(effects.DigMultiplayer(), 26);
    EXPECT_FLOAT_EQ(effects.PureDamage(), 0);
    effects.UpdateItemInHand(Enchanted(ItemId::Enchanted_Book, {{1, E::Sharpness}}));
    EXPECT_FLOAT_EQ(effects.PureDamage(), 0);
    EXPECT_FALSE(EffectManager::CanDrop(*Enchanted(ItemId::Iron_Sword, {{3, E::VanishingCurse}})));
    EXPECT_TRUE(EffectManager::CanDrop(*Enchanted(ItemId::Iron_Sword, {})));
}

TEST(EffectManagerTest, UnbreakingSparesAShareOfTheWear) {
    EffectManager effects;
    const ItemPtr pick = Enchanted(ItemId::Iron_Pickaxe, {{3, E::Unbreaking}});
    effects.UpdateItemInHand(pick);
    EXPECT_FLOAT_EQ(pick->ItemProperties().Tool().UnbreakingChance, 0.75f);
    const std::array<ItemPtr, 4> worn = {Enchanted(ItemId::Iron_Boots, {{1, E::Unbreaking}}), nullptr,
                                         nullptr, nullptr};
    effects.UpdateArmor(worn);
    EXPECT_FLOAT_EQ(worn[0]->ItemProperties().Armor().UnbreakingChance, 0.2f);
    // Three in four digs leave the pickaxe whole, and an unenchanted one wears on every dig.
    RandomManager random = RandomManager::WithSeed(9);
    const float start = pick->ItemProperties().Durability();
    const BlockData stone(ItemId::Stone, 0);
    for (int i = 0; i < 400; ++i) pick->Use(ItemAction::Breaking, &stone, GameType::Survival, random);
    const float worn400 = start - pick->ItemProperties().Durability();
    EXPECT_GT(worn400, 60);
    EXPECT_LT(worn400, 140);
    const ItemPtr plain = test::MakeItem(ItemId::Iron_Pickaxe);
    for (int i = 0; i < 10; ++i) plain->Use(ItemAction::Breaking, &stone, GameType::Survival, random);
    EXPECT_FLOAT_EQ(plain->ItemProperties().Durability(), start - 10);
}

TEST(EffectManagerTest, MendingKeepsArmourAndHandAndStopsAtTheMaximum) {
    EffectManager effects;
    RandomManager random = RandomManager::WithSeed(1);
    EXPECT_FALSE(effects.ApplyMending(random));
    const ItemPtr boots = Enchanted(ItemId::Iron_Boots, {{1, E::Mending}});
    const float max = boots->ItemProperties().MaxDurability();
    boots->ItemProperties().SetDurability(max - 1);
    const std::array<ItemPtr, 4> worn = {boots, nullptr, nullptr, nullptr};
    effects.UpdateArmor(worn);
    // A new item in hand does not take the boots off the list.
    effects.UpdateItemInHand(test::MakeItem(ItemId::Stone));
    EXPECT_TRUE(effects.ApplyMending(random));
    EXPECT_FLOAT_EQ(boots->ItemProperties().Durability(), max);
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
    EXPECT_EQ(effects.FrostWalkerRadius(), 4);
    effects.OnPlayerMoved(fixture.world, {0, 11, 0}, false);
    EXPECT_EQ(fixture.world.GetBlock({4, 10, -4}).GetItemId(), ItemId::Ice);
    EXPECT_EQ(fixture.world.GetBlock({-4, 10, 4}).GetItemId(), ItemId::Ice);
    EXPECT_EQ(fixture.world.GetBlock({5, 10, 0}).GetItemId(), ItemId::Flowing_Water);
    effects.OnPlayerMoved(fixture.world, {20, 11, 0}, true);  // flying freezes nothing
    EXPECT_EQ(fixture.world.GetBlock({20, 10, 0}).GetItemId(), ItemId::Flowing_Water);
}

}  // namespace
}  // namespace vm

namespace vm {
namespace {

/// A creature that only counts the blows it takes.
struct Attacker final : ILivingCreature {
    std::vector<float> blows;
    EntityId Id() const override { return EntityId::Zombie; }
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

TEST(EffectManagerTest, WornThornsHitBackAndWornProtectionEasesTheBlow) {
    test::WorldFixture fixture{
        [](int, int y, int) { return y <= 10 ? test::Stone() : BlockDatas::AirBlock; }};
    test::EnchantingPlayer player(fixture.world);
    player.Backpack().AddItem(Enchanted(ItemId::Iron_Chestplate, {{3, E::Thorns}, {4, E::Protection}}), -1,
                              false);
    player.Armor().EquipArmor(player.Backpack().GetItems()[0].get(), false, false);
    ASSERT_TRUE(player.Effects().IsThorns());
    EXPECT_EQ(player.Effects().GetEnchantmentProtectionFactor(DamageType::Zombie), 4);
    Attacker zombie;
    const int health = player.Stats().Health();
    player.ProduceImpactInternal(10, {1, 0, 0}, nullptr, DamageType::Zombie, nullptr, &zombie);
    ASSERT_EQ(zombie.blows.size(), 1u);  // a blow back every time, 0 when no thorn pricked
    EXPECT_GE(zombie.blows[0], 0);
    EXPECT_LE(zombie.blows[0], 4);
    const int armour = player.Stats().Armor();
    const float expected = DamageCalculator::CalculateDamage(10, armour, 0) * (1 - 4.0f / 25);
    EXPECT_EQ(health - player.Stats().Health(), MathHelper::RoundToInt(expected));
    // Hunger skips the armour and so the thorns.
    player.ProduceImpactInternal(1, {}, nullptr, DamageType::Hunger, nullptr, &zombie);
    EXPECT_EQ(zombie.blows.size(), 1u);
}

}  // namespace
}  // namespace vm
