/*
 * Checks creatures that look different but count as an existing kind: each reports that kind's id
 * while its box, head and occupied cells are its own. The first half compares a table of looks
 * that no world has seen. The second half puts one of them into the fixture's world by hand and
 * follows its action from roaming to panic.
 */
#include <gtest/gtest.h>

#include "entities/EntityFixture.h"
#include "entities/actions/CreatureActions.h"
#include "entities/reskins/EditionReskins.h"

namespace vm::test {
namespace {

TEST(ReskinTest, ALookKeepsItsKindsNumberHealthAndBehaviourWithItsOwnMeasures) {
    EntityFixture f;
    struct Case {
        std::unique_ptr<LivingCreature> look;
        EntityId kind;
        glm::vec3 box;
        glm::vec3 head;
        std::size_t cells;
    };
    Case cases[] = {
        {std::make_unique<Hog>(), EntityId::Pig, {1, 1.3f, 2}, {0, 0.25f, 0.9f}, 2},
        {std::make_unique<Dodo>(), EntityId::Chicken, {0.4f, 1, 0.9f}, {0, 0.6f, 0.2f}, 1},
        {std::make_unique<Arahnion>(), EntityId::Spider, {1, 2, 2}, {0, 0.85f, 0.85f}, 4},
        {std::make_unique<Campu>(), EntityId::Creeper, {1.3f, 2, 0.8f}, {0, 0.25f, 0}, 1},
        {std::make_unique<Soricido>(), EntityId::GrizzlyBear, {1.5f, 1.4f, 2}, {0, 0.4f, 0.65f}, 2},
    };
    // None of these looks has been attached or initialised, so their measures must be ready from
    // construction.
    for (Case& c : cases) {
        LivingCreature& look = *c.look;
        EXPECT_EQ(look.Id(), c.kind);
        EXPECT_EQ(look.BoxSize(), c.box) << ToString(c.kind);
        EXPECT_EQ(look.BoundBox().Size(), c.box) << ToString(c.kind);
        EXPECT_EQ(look.HeadPosition(), c.head);
        EXPECT_EQ(look.OccupiedBlocks().size(), c.cells);
    }
    const auto arahnion = cases[2].look->OccupiedBlocks();
    // A box of 1 by 2 by 2 fills four cells, counted from the base cell. The last is one up and
    // one along z, the far corner.
    EXPECT_EQ(arahnion[3], Vector3i(0, 1, 1));

    // Made by hand into the world, a look lives as its kind: it roams, takes a blow and dies.
    auto hog = std::make_unique<Hog>();
    // Attach hands over the manager and the world, and Init then places the body in its column.
    // Both have to come before the first tick.
    hog->Attach(f.manager, f.land.world);
    EntityData record;
    record.SetId(EntityId::Pig);
    record.SetPos({3, 11, 3});
    hog->Init(f.land.At(3, 3), record, false);
    EXPECT_FLOAT_EQ(hog->CurHealth(), LivingCreatureWithAttraction::KindOf(EntityId::Pig).MaxHealth);
    hog->OnTick(f.tick + 1);
    EXPECT_NE(dynamic_cast<RoamCreatureAction*>(hog->ActiveAction()), nullptr);
    hog->ProduceImpact(4, {1, 0, 0}, nullptr, DamageType::Player);
    EXPECT_NE(dynamic_cast<PanicCreatureAction*>(hog->ActiveAction()), nullptr);
    hog->ReleaseAction();
    f.Tick();  // the registry delivers and forgets the hand-made body's reports before it goes
}

}  // namespace
}  // namespace vm::test
