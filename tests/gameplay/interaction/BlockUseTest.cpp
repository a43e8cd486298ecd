/*
 * Checks what a tap on a block does for the stack the player holds, from tilling and planting to
 * lighting fires, opening anvils and lying down in beds. Each test builds a UseFixture, writes
 * cells into a flat stone world, puts a stack in the backpack with Hold and then taps. Tap fills a
 * fresh context, runs BlockUse::Use and drains the main-thread queue, which is what fills the list
 * of changes the tests count. The multiplayer and host flags and the tile-entity pointer are
 * copied into that context, so they have to be set before the tap. One test skips Tap and calls
 * Use on the tapped block itself.
 */
#include "gameplay/interaction/BlockUse.h"

#include "blocks/Block.h"
#include "blocks/BlockDatas.h"
#include "core/RandomManager.h"
#include "core/helpers/Helper.h"
#include "core/stage/StageEvents.h"
#include "gameplay/crafting/CraftingTestSupport.h"
#include "gameplay/items/ItemSet.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "physics/bodies/MovementController.h"
#include "players/PlayerBase.h"
#include "players/model/PlayerStats.h"
#include "simulation/explosions/ExplosionManager.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace vm {
namespace BlockUseCases {
namespace {

// The highest stone layer: the fixture's generator fills y <= 10, so kGround + 1 = 11 is the
// lowest layer that starts as air.
constexpr int kGround = 10;

/// A player of the game model standing on the ground, far from the cells tapped.
class UsePlayer final : public PlayerBase {
  public:
    UsePlayer(World& world, GameType type)
        : PlayerBase(world, nullptr), _body(world, MovementBaseData{}, true) {
        test::GameRecipes();
        InitModel(type, vm::PlayerData());
    }
    // Position and CurrentPosWorld have to agree: the point 8.5, 11.41, 8.5 lies in the cell 8,
    // 11, 8. Both are constants and SetPosition does nothing, so no tap can move the player.
    glm::vec3 Position() const override { return {8.5f, kGround + 1.41f, 8.5f}; }
    Vector3i CurrentPosWorld() const override { return {8, kGround + 1, 8}; }
    glm::vec3 HeadPosition() const override { return Position() + glm::vec3(0, 0.72f, 0); }
    Box BodyBox() const override { return _body.BodyBox(Position()); }
    bool IsCanWrite() const override { return true; }
    /// The bed's answer goes to the test's tile entities, as a player's goes to the game's.
    void SleepInBed(const Vector3i& bedPos, SleepingFail fail) override {
        if (tiles != nullptr) tiles->SleepInBed(*this, bedPos, fail, DimensionType::Upper);
    }
    // Not owned, and separate from the pointer in UseFixture. A bed test has to set both: the
    // fixture's goes into the tap's context, while this one receives the sleeping answer, which is
    // dropped silently while it is null.
    TileEntityManager* tiles = nullptr;

  protected:
    bool RaycastMovement(const glm::vec3& p) const override { return _body.Fits(p); }
    void SetPosition(const glm::vec3&) override {}
    glm::vec2 RotationAngle() const override { return {0, 0}; }
    void SetRotationAngle(glm::vec2) override {}
    bool IsFlying() const override { return false; }
    glm::vec3 TrForward() const override { return {0, 0, 1}; }

  private:
    MovementController _body;
};

/// Stone up to the ground with a few cells set by the test, a player holding one stack, and every
/// block change counted.
struct UseFixture {
    // Members are built in the order they are declared, not in the order written here, so the
    // world exists before the player that takes it. StarPool is matched by AbortPool in the
    // destructor's body, which runs before any member is destroyed.
    explicit UseFixture(GameType type = GameType::Survival) : player(fixture.world, type) {
        fixture.threads.StarPool();
        // Entries of cells and news belong together by index, and the old blocks are ignored. One
        // announcement covering three cells adds three entries, so the size of changes counts
        // cells and not announcements. The lambda keeps this, so a fixture must stay where it was
        // built.
        connection = fixture.world.BlockChanged.Subscribe([this](Chunk&, const std::vector<Vector3i>& cells,
                                                                 const std::vector<BlockData>&,
                                                                 const std::vector<BlockData>& news) {
            for (std::size_t i = 0; i < cells.size(); ++i) changes.emplace_back(cells[i], news[i]);
        });
    }

    // The earlier stack leaves the backpack before the new one enters, so a test that changes
    // hands starts counting from the new stack alone. The count is set on the clone before it is
    // added.
    void Hold(ItemId id, std::uint8_t decor = 0, int count = 5) {
        if (held) player.Backpack().RemoveItem(*held, held->StackCount(), true, true);
        ItemPtr item = ItemSet::GetItemClone(id, decor);
        item->SetStackCount(count);
        player.Backpack().AddItem(item, 0, true);
        held = item;
    }
    /// What is left of the held stack in the backpack.
    int HeldCount() const {
        // The count is asked of the backpack by id and decor instead of being read from held, so
        // it shows what the tap really took from the player. An empty hand gives 0.
        return held ? player.Backpack().GetItemCount(held->ItemId(), held->DecorId(), true) : 0;
    }

    // The answer is what Use returned, not whether a cell changed: a tap on an iron trapdoor gives
    // true and changes nothing. Without draining the queue, changes would still be empty when the
    // test looks at it. The default normal stands for the top face.
    bool Tap(const Vector3i& cell, glm::vec3 normal = {0, 1, 0}) {
        const bool used = BlockUse::Use(Context(), cell, normal);
        fixture.threads.RunMainThreadQueue(0.0);  // the block changes are announced there
        return used;
    }
    /// What a tap of the player carries, as the build manager fills it.
    BlockUseContext Context() {
        // Built anew for each tap, so a stack swapped by Hold or a flag set between two taps
        // reaches the next one. When held is null the four Held fields keep their defaults, which
        // is how the tests tap with bare hands.
        BlockUseContext context{player, fixture.world};
        context.Model = &player;
        context.PlayerBackpack = &player.Backpack();
        context.Random = &random;
        context.Explosions = &explosions;
        context.TileEntities = tiles;
        context.Creative = player.IsCreative();
        context.Multiplayer = multiplayer;
        context.Host = host;
        if (held) {
            context.HeldId = held->ItemId();
            context.HeldDecor = held->DecorId();
            context.HeldTool = held->ItemProperties().Tool().ToolType;
            context.HeldSlot = held->BackpackId();
        }
        return context;
    }
    // Cells written this way do not show up in changes: the hoe test writes two cells, taps once
    // and then expects exactly one entry.
    void Set(const Vector3i& cell, const BlockData& block) { fixture.Write(cell.x, cell.y, cell.z, block); }
    BlockData Get(const Vector3i& cell) const { return fixture.world.GetBlock(cell); }

    // Has to stay the first member, because the player and the explosion manager are both built
    // from its world.
    test::WorldFixture fixture{
        [](int, int y, int) { return y <= kGround ? test::Stone() : BlockDatas::AirBlock; }};
    UsePlayer player;
    // A fixed seed makes random growth repeat from run to run. It stands before explosions, which
    // takes it in its initializer.
    RandomManager random = RandomManager::WithSeed(7);
    ExplosionManager explosions{fixture.world, random, nullptr, false};
    ItemPtr held;
    // Not owned. It stays null unless a test sets it, as those for anvils, beds and item frames
    // do.
    TileEntityManager* tiles = nullptr;
    bool multiplayer = false;  // the tapping game is one of a multiplayer world
    bool host = false;         // and it is that world's host
    std::vector<std::pair<Vector3i, BlockData>> changes;
    engine::Connection connection;
    ~UseFixture() { fixture.threads.AbortPool(); }
};

// The soil replaces a cell of the top stone layer at y = 10, so kAbove at y = 11 starts as air and
// can take a plant.
const Vector3i kSoil(2, kGround, 3);
const Vector3i kAbove = kSoil + Vector3i(0, 1, 0);

TEST(BlockUseTest, AHoeTillsSoilAndSeedsPlantOnFarmlandTakingOneOutsideCreative) {
    for (ItemId soil : {ItemId::Dirt, ItemId::Grass_Block, ItemId::Grass_Path}) {
        UseFixture f;
        f.Set(kSoil, BlockData(soil, 0));
        f.Set(kAbove, test::Stone());  // what stands on the soil does not stop the hoe
        f.Hold(ItemId::Wooden_Hoe, 0, 1);
        EXPECT_TRUE(f.Tap(kSoil));
        EXPECT_EQ(f.Get(kSoil).GetItemId(), ItemId::Farmland);
        ASSERT_EQ(f.changes.size(), 1u);
    }
    // Each row gives the seed, the plant and the height the young plant is written with: the two
    // stems start at 1, the other plants at 15.
    const std::tuple<ItemId, ItemId, int> seeds[] = {
        {ItemId::Seeds, ItemId::Crops, 15},
        {ItemId::Pumpkin_Seeds, ItemId::Pumpkin_Stem, 1},
        {ItemId::Melon_Seeds, ItemId::Melon_Stem, 1},
        {ItemId::Carrot_Item, ItemId::Carrot_Block, 15},
        {ItemId::Potato_Item, ItemId::Potato_Block, 15},
        {ItemId::Beetroot_Seeds, ItemId::Beetroot_Block, 15},
    };
    for (const auto& [seed, plant, height] : seeds) {
        UseFixture f;
        f.Set(kSoil, BlockData(ItemId::Farmland, 0));
        f.Hold(seed);
        ASSERT_TRUE(f.Tap(kSoil));
        EXPECT_EQ(f.Get(kAbove).GetItemId(), plant);
        EXPECT_EQ(f.Get(kAbove).GetHeight(), height);
        // One of the five seeds held is used. The refused second tap below must leave the four
        // that remain.
        EXPECT_EQ(f.HeldCount(), 4);
        EXPECT_FALSE(f.Tap(kSoil));  // the cell above is taken now
        EXPECT_EQ(f.HeldCount(), 4);
    }
    UseFixture creative(GameType::Creative);
    creative.Set(kSoil, BlockData(ItemId::Farmland, 0));
    creative.Hold(ItemId::Seeds);
    EXPECT_TRUE(creative.Tap(kSoil));
    EXPECT_EQ(creative.HeldCount(), 5);

    // Farmland in the top layer has nothing above to plant in; bare hands till nothing.
    UseFixture top;
    const Vector3i high(2, Chunk::SIZE_Y - 1, 3);
    top.Set(high, BlockData(ItemId::Farmland, 0));
    top.Hold(ItemId::Seeds);
    EXPECT_FALSE(top.Tap(high));
    top.Set(kSoil, BlockData(ItemId::Dirt, 0));
    // Only the fixture's pointer is cleared. The seeds stay in the backpack, but the context no
    // longer names a held item, so the tap counts as one with bare hands.
    top.held.reset();
    EXPECT_FALSE(top.Tap(kSoil));
    EXPECT_EQ(top.Get(kSoil).GetItemId(), ItemId::Dirt);
}

TEST(BlockUseTest, AnEmptyPotTakesOnePlantAndAFilledPotRefusesTheNext) {
    UseFixture f;
    const Vector3i pot = kAbove;
    // The last argument is the additional data, where 0 marks the empty pot. Planting replaces it
    // with the plant's code, which is 2 for the dandelion below.
    f.Set(pot, BlockData(ItemId::Flower_Pot_Block, 0, Direction::South, 5, 5, Direction::None, 0));
    f.Hold(ItemId::Shrub, 1);
    EXPECT_FALSE(f.Tap(pot));  // grass is no pot plant; only the fern among shrubs is
    f.Hold(ItemId::Dandelion);
    ASSERT_TRUE(f.Tap(pot));
    EXPECT_EQ(f.Get(pot).AdditionalData(), 2);
    EXPECT_EQ(f.HeldCount(), 4);
    // Hold takes out the four dandelions left and adds five flowers, so a count of 5 after the tap
    // means the filled pot took none.
    f.Hold(ItemId::Flower, 0);
    EXPECT_FALSE(f.Tap(pot));  // the dandelion stays in its pot
    EXPECT_EQ(f.Get(pot).AdditionalData(), 2);
    EXPECT_EQ(f.HeldCount(), 5);

    // The code depends on kind and decor together: the shrub of decor 2 has one, while the pot
    // above refused the shrub of decor 1.
    EXPECT_EQ(BlockUse::PlantCode(ItemId::Sapling, 1), 19);
    EXPECT_EQ(BlockUse::PlantCode(ItemId::Flower, 2), 33);
    EXPECT_EQ(BlockUse::PlantCode(ItemId::Shrub, 2), 11);
}

TEST(BlockUseTest, CakeGivesTwoHungerABiteAndGoesAtTheSeventh) {
    UseFixture f;
    f.Set(kAbove, BlockDatas::CakeBlock);
    f.player.PlayerStats().SetHunger(4);
    // Seven taps with an empty hand raise hunger from 4 by 7 × 2 to 18. Each bite writes the cell
    // once, the last time as air, which makes seven changes.
    for (int bite = 1; bite <= 7; ++bite) ASSERT_TRUE(f.Tap(kAbove)) << bite;
    EXPECT_EQ(f.player.PlayerStats().Hunger(), 18);
    EXPECT_EQ(f.Get(kAbove).GetItemId(), ItemId::Air);
    EXPECT_EQ(f.changes.size(), 7u);
}

TEST(BlockUseTest, TrapdoorsAndGatesToggleInTheirCellAndAnIronTrapdoorOnlyTakesTheTap) {
    // The state byte picks the next state; the shape codes, decor and overlay follow from it and the
    // facing stays. An unknown state opens low with the closed decor.
    struct Case {
        std::uint8_t from, to, decor, height, width;
        Direction overlay;
    };
    // States 0 and 1 form one pair, 2 and 3 the other, and a tap swaps within the pair. From 2 the
    // cell becomes 3 with decor 1, height 15, width 2 and an overlay to the south; from 3 it
    // returns to 2 with height 2, width 15 and no overlay.
    const Case cases[] = {
        {0, 1, 1, 15, 2, Direction::South}, {1, 0, 0, 2, 15, Direction::None},
        {2, 3, 1, 15, 2, Direction::South}, {3, 2, 0, 2, 15, Direction::None},
        {7, 1, 0, 15, 2, Direction::South},
    };
    for (const Case& c : cases) {
        UseFixture f;
        // Every case starts with the same closed shape, height 2 and width 15, whatever its state
        // byte says. The expected shape can therefore come only from the state, not from swapping
        // the old height and width.
        f.Set(kAbove,
              BlockData(ItemId::Wooden_Trapdoor, 0, Direction::North, 2, 15, Direction::None, c.from));
        f.Hold(ItemId::Stone, 0, 3);
        ASSERT_TRUE(f.Tap(kAbove)) << int(c.from);
        const BlockData cell = f.Get(kAbove);
        EXPECT_EQ(cell.GetItemId(), ItemId::Wooden_Trapdoor) << int(c.from);
        EXPECT_EQ(cell.AdditionalData(), c.to) << int(c.from);
        EXPECT_EQ(cell.DecorId(), c.decor) << int(c.from);
        EXPECT_EQ(cell.GetHeight(), c.height) << int(c.from);
        EXPECT_EQ(cell.GetWidth(), c.width) << int(c.from);
        EXPECT_EQ(cell.FaceDirection(), Direction::North) << int(c.from);
        EXPECT_EQ(cell.OverlayDirection(), c.overlay) << int(c.from);
        EXPECT_EQ(f.changes.size(), 1u) << int(c.from);
        EXPECT_EQ(f.HeldCount(), 3) << "nothing is placed against it";
    }

    // A gate flips closed (0) and open (1); any other state closes it. The rest of the cell stays.
    for (const auto& [from, to] : {std::pair<int, int>{0, 1}, {1, 0}, {5, 0}}) {
        UseFixture f;
        const BlockData gate(ItemId::Birch_fence_gate, 0, Direction::East, 15, 15, Direction::None,
                             static_cast<std::uint8_t>(from));
        f.Set(kAbove, gate);
        ASSERT_TRUE(f.Tap(kAbove));
        BlockData expected = gate;
        expected.SetAdditionalData(static_cast<std::uint8_t>(to));
        // Comparing the whole word checks every other field at once, since expected differs from
        // the gate only in its additional data.
        EXPECT_EQ(f.Get(kAbove).ToWord(), expected.ToWord()) << from;
        EXPECT_EQ(f.changes.size(), 1u);
    }

    UseFixture iron;
    const BlockData plate(ItemId::Iron_Trapdoor, 0, Direction::West, 2, 15, Direction::None, 0);
    iron.Set(kAbove, plate);
    iron.Hold(ItemId::Stone, 0, 3);
    // True here means that the tap is used up. False would leave it to the placement rules, and
    // the held stone could then be put against the trapdoor.
    EXPECT_TRUE(iron.Tap(kAbove));
    EXPECT_EQ(iron.Get(kAbove).ToWord(), plate.ToWord());
    EXPECT_TRUE(iron.changes.empty());
    EXPECT_EQ(iron.HeldCount(), 3);
}

TEST(BlockUseTest, BoneMealGrowsCropsStemsCanesAndPodsAndIsTakenOnlyWhenSomethingGrew) {
    UseFixture f;
    // Growth is random, so one trial would show little. From stage 0 the result has to lie between
    // 2 and 5 in each of the twenty trials.
    for (int trial = 0; trial < 20; ++trial) {
        f.Set(kAbove, BlockData(ItemId::Crops, 0));
        f.Hold(ItemId::Dye, 15, 1);
        ASSERT_TRUE(f.Tap(kAbove));
        const int stage = f.Get(kAbove).DecorId();
        EXPECT_GE(stage, 2);
        EXPECT_LE(stage, 5);
        EXPECT_EQ(f.HeldCount(), 0);
    }
    f.Set(kAbove, BlockData(ItemId::Crops, 6));
    f.Hold(ItemId::Dye, 15, 2);
    ASSERT_TRUE(f.Tap(kAbove));
    // The smallest gain seen above, 2, would take stage 6 to 8, so growth has to stop at 7, the
    // ripe stage. Of the two bone meals the first tap takes one and the refused tap none.
    EXPECT_EQ(f.Get(kAbove).DecorId(), 7);
    EXPECT_FALSE(f.Tap(kAbove));  // ripe: the bone meal stays
    EXPECT_EQ(f.HeldCount(), 1);
    f.Hold(ItemId::Dye, 0, 1);  // another dye grows nothing
    f.Set(kAbove, BlockData(ItemId::Crops, 0));
    EXPECT_FALSE(f.Tap(kAbove));

    f.Hold(ItemId::Dye, 15, 9);
    // In these rows the height is 2 × stage + 1: 9 at stage 4, 11 at stage 5, 13 at stage 6. The
    // stem at stage 4 grows to 6 and its height has to follow, while the one at stage 5 is
    // refused.
    f.Set(kAbove, BlockData(ItemId::Pumpkin_Stem, 4, 9));
    ASSERT_TRUE(f.Tap(kAbove));
    EXPECT_EQ(f.Get(kAbove).DecorId(), 6);
    EXPECT_EQ(f.Get(kAbove).GetHeight(), 13);
    f.Set(kAbove, BlockData(ItemId::Melon_Stem, 5, 11));
    EXPECT_FALSE(f.Tap(kAbove));

    // A single cane becomes three high; the top of a full column grows no more.
    f.Set(kAbove, BlockData(ItemId::Sugar_Canes, 0));
    // The cane stands at y = 11, so the tap fills 12 and 13 and leaves 14 as air. The second tap
    // aims at the top cane, so the column has to be measured downwards from there.
    ASSERT_TRUE(f.Tap(kAbove));
    EXPECT_EQ(f.Get(kAbove + Vector3i(0, 2, 0)).GetItemId(), ItemId::Sugar_Canes);
    EXPECT_EQ(f.Get(kAbove + Vector3i(0, 3, 0)).GetItemId(), ItemId::Air);
    EXPECT_FALSE(f.Tap(kAbove + Vector3i(0, 2, 0)));

    const Vector3i pod(5, kGround + 1, 5);
    f.Set(pod, BlockData(ItemId::Cocoa, 1, Direction::East, 15, 7, Direction::West, 0));
    ASSERT_TRUE(f.Tap(pod));
    // The pod goes from 1 to 2, its last stage, which is why the next tap is refused. Its facing
    // is checked because growing writes the cell again.
    EXPECT_EQ(f.Get(pod).DecorId(), 2);
    EXPECT_EQ(f.Get(pod).FaceDirection(), Direction::East);
    EXPECT_FALSE(f.Tap(pod));
}

TEST(BlockUseTest, ABucketScoopsASourceAndTheLilyPadOnItIsAnnouncedAsItGoes) {
    UseFixture f;
    const Vector3i water = kAbove;
    const Vector3i pad = water + Vector3i(0, 1, 0);
    f.Set(water, BlockData(ItemId::Flowing_Water, 0));
    f.Set(pad, BlockData(ItemId::Lily_Pad, 0));
    f.Hold(ItemId::Bucket, 0, 1);
    ASSERT_TRUE(f.Tap(water));
    EXPECT_EQ(f.Get(water).GetItemId(), ItemId::Air);
    EXPECT_EQ(f.Get(pad).GetItemId(), ItemId::Air);
    bool padAnnounced = false;
    // The whole list is searched, because the scooped water cell is announced too and the test
    // does not depend on which comes first.
    for (const auto& [cell, now] : f.changes) padAnnounced |= cell == pad && now.GetItemId() == ItemId::Air;
    EXPECT_TRUE(padAnnounced);
    // The bucket is exchanged, not added to: one full bucket appears and the empty one is gone.
    EXPECT_EQ(f.player.Backpack().GetItemCount(ItemId::Water_Bucket, 0, false), 1);
    EXPECT_EQ(f.player.Backpack().GetItemCount(ItemId::Bucket, 0, false), 0);

    // Flowing water (depth above 0) is not scooped.
    const Vector3i flowing(6, kGround + 1, 6);
    f.Set(flowing, BlockData(ItemId::Flowing_Water, 0, 12));
    f.Hold(ItemId::Bucket, 0, 1);
    EXPECT_FALSE(f.Tap(flowing));
    EXPECT_EQ(f.Get(flowing).GetItemId(), ItemId::Flowing_Water);

    // A joined device takes the tap and changes nothing: the host scoops and tells it.
    const Vector3i lava(9, kGround + 1, 9);
    f.Set(lava, BlockData(ItemId::Flowing_Lava, 0));
    // host is still false, and together with multiplayer that makes this a joined device. The list
    // is cleared so that the check below sees this tap alone.
    f.multiplayer = true;
    f.changes.clear();
    EXPECT_TRUE(f.Tap(lava));
    EXPECT_EQ(f.Get(lava).GetItemId(), ItemId::Flowing_Lava);
    EXPECT_TRUE(f.changes.empty());
    EXPECT_EQ(f.player.Backpack().GetItemCount(ItemId::Bucket, 0, false), 1);
    EXPECT_EQ(f.player.Backpack().GetItemCount(ItemId::Lava_Bucket, 0, false), 0);
}

TEST(BlockUseTest, FlintAndSteelLightsFireOnlyWhereFireMayBurn) {
    UseFixture f;
    const Vector3i stone(4, kGround + 1, 4);
    f.Set(stone, test::Stone());
    f.Hold(ItemId::Flint_and_Steel, 0, 1);
    // The cell beside the stone has the ground at y = 10 right under it, so a lack of floor cannot
    // be the reason for the refusal. On a side tap it is the tapped block that has to burn.
    EXPECT_FALSE(f.Tap(stone, {1, 0, 0}));  // stone does not burn: its side takes no fire
    ASSERT_TRUE(f.Tap(stone, {0, 1, 0}));
    EXPECT_EQ(f.Get(stone + Vector3i(0, 1, 0)).GetItemId(), ItemId::Fire);

    const Vector3i planks(6, kGround + 1, 4);
    f.Set(planks, BlockData(ItemId::Wooden_Planks, 0));
    ASSERT_TRUE(f.Tap(planks, {1, 0, 0}));  // planks burn: their side lights the cell beside
    EXPECT_EQ(f.Get(planks + Vector3i(1, 0, 0)).GetItemId(), ItemId::Fire);

    const Vector3i glassTop(8, kGround + 1, 4);
    f.Set(glassTop, BlockData(ItemId::Glass, 0));
    EXPECT_FALSE(f.Tap(glassTop, {0, 1, 0}));  // glass is no floor for fire

    // Blueprint ghosts are air to these tests: a ghost of water above or of glass below lets fire burn.
    auto ghost = [](ItemId id) {
        BlockData cell(id, 0);
        // A ghost keeps the id of the block it stands for, so a check that reads the id alone
        // would take it for real water or glass.
        cell.SetIsBlueprint(true);
        return cell;
    };
    // One layer higher than the blocks above, so that the cell to be lit at y = 12 has a free cell
    // below it for the ghost of glass as well as one above for the ghost of water.
    const Vector3i wall(10, kGround + 2, 4);
    f.Set(wall, BlockData(ItemId::Wooden_Planks, 0));
    f.Set(wall + Vector3i(1, 1, 0), ghost(ItemId::Flowing_Water));
    f.Set(wall + Vector3i(1, -1, 0), ghost(ItemId::Glass));
    ASSERT_TRUE(f.Tap(wall, {1, 0, 0}));
    EXPECT_EQ(f.Get(wall + Vector3i(1, 0, 0)).GetItemId(), ItemId::Fire);
    const Vector3i wet(12, kGround + 2, 4);
    f.Set(wet, BlockData(ItemId::Wooden_Planks, 0));
    f.Set(wet + Vector3i(1, 1, 0), BlockData(ItemId::Flowing_Water, 0));
    EXPECT_FALSE(f.Tap(wet, {1, 0, 0}));  // real water above puts the spark out
}

TEST(BlockUseTest, ATapGoesToTheTappedKindsOwnObjectThroughTheInteractableInterface) {
    // Each kind answers `Use` itself: the base lights a fire, obsidian lights no fire, soil is tilled.
    struct Case {
        BlockData block;
        ItemId held;
        glm::vec3 normal;
        bool used;
        // The first is the id expected in the tapped cell, the second the id in the cell the
        // normal points to.
        ItemId tappedAfter, frontAfter;
        std::uint8_t heldDecor = 0;
    };
    // used and frontAfter are checked apart because they can differ: obsidian takes the tap of
    // flint and steel, yet the cell above it stays air. With planks in hand it refuses the tap, as
    // stone does with a hoe.
    const Case cases[] = {
        {test::Stone(), ItemId::Flint_and_Steel, {0, 1, 0}, true, ItemId::Stone, ItemId::Fire},
        {test::Stone(), ItemId::Wooden_Hoe, {0, 1, 0}, false, ItemId::Stone, ItemId::Air},
        {BlockData(ItemId::Obsidian, 0),
         ItemId::Flint_and_Steel,
         {0, 1, 0},
         true,
         ItemId::Obsidian,
         ItemId::Air},
        {BlockData(ItemId::Obsidian, 0),
         ItemId::Wooden_Planks,
         {0, 1, 0},
         false,
         ItemId::Obsidian,
         ItemId::Air},
        {BlockData(ItemId::Dirt, 0), ItemId::Wooden_Hoe, {0, 1, 0}, true, ItemId::Farmland, ItemId::Air},
        {BlockData(ItemId::Grass_Path, 0),
         ItemId::Flint_and_Steel,
         {0, 1, 0},
         true,
         ItemId::Grass_Path,
         ItemId::Fire},
        {BlockData(ItemId::Wood, 0), ItemId::Flint_and_Steel, {1, 0, 0}, true, ItemId::Wood, ItemId::Fire},
        // Cocoa beans hang on the side of a jungle log; another dye, or another log, takes none.
        {BlockData(ItemId::Wood, 3), ItemId::Dye, {1, 0, 0}, true, ItemId::Wood, ItemId::Cocoa, 3},
        {BlockData(ItemId::Wood, 3), ItemId::Dye, {1, 0, 0}, false, ItemId::Wood, ItemId::Air, 1},
        {BlockData(ItemId::Wood, 0), ItemId::Dye, {1, 0, 0}, false, ItemId::Wood, ItemId::Air, 3},
    };
    for (const Case& c : cases) {
        UseFixture f;
        const Vector3i at(4, kGround + 1, 4);
        f.Set(at, c.block);
        f.Hold(c.held, c.heldDecor, 1);
        // Calling through the interface reaches the override of the tapped kind directly, without
        // BlockUse::Use in between.
        const IInteractable& kind = f.Get(at).GetBlock();
        const std::string label =
            std::string(f.Get(at).GetBlock().Name()) + " " + std::to_string(int(c.held));
        EXPECT_EQ(kind.Use(f.Context(), at, c.normal), c.used) << label;
        // Tap is not used here, so the queue is drained by hand.
        f.fixture.threads.RunMainThreadQueue(0.0);
        // Only x and y are carried over, which is enough because no row taps a face along z.
        const Vector3i front = at + Vector3i(static_cast<int>(c.normal.x), static_cast<int>(c.normal.y), 0);
        EXPECT_EQ(f.Get(at).GetItemId(), c.tappedAfter) << label;
        EXPECT_EQ(f.Get(front).GetItemId(), c.frontAfter) << label;
    }
}

TEST(BlockUseTest, FlintAndSteelOnTntPrimesItWithTheFullFuseInTheLightersName) {
    UseFixture f;
    std::vector<std::tuple<Vector3i, int, std::string>> primed;
    // Stands in for the service that spawns the primed block and records its arguments. It is set
    // on the fixture's own manager, since the context points to that one.
    f.explosions.GetServices().spawnPrimedTnt = [&](const Vector3i& cell, int fuse,
                                                    const std::string& owner) {
        primed.emplace_back(cell, fuse, owner);
        return true;
    };
    const Vector3i tnt(4, kGround + 1, 4);
    f.Set(tnt, BlockDatas::TNTBlock);
    f.changes.clear();
    f.Hold(ItemId::Wooden_Planks);
    EXPECT_FALSE(f.Tap(tnt));  // anything but flint and steel is left to the placement rules
    f.Hold(ItemId::Flint_and_Steel, 0, 1);
    ASSERT_TRUE(f.Tap(tnt, {1, 0, 0}));
    EXPECT_EQ(f.Get(tnt).GetItemId(), ItemId::Air);
    ASSERT_EQ(primed.size(), 1u);
    EXPECT_EQ(primed[0], std::make_tuple(tnt, int{ExplosionManager::TNTFuse}, f.player.PlayerId()));
    // A single change shows that the block itself was lit: a fire set on the tapped side would
    // have added a second cell.
    ASSERT_EQ(f.changes.size(), 1u);
    EXPECT_EQ(f.changes[0].first, tnt);
}

TEST(BlockUseTest, AnAnvilOpensAloneAndOnAHostButAJoinedDeviceOnlyTakesTheTap) {
    struct Case {
        bool multiplayer, host;
        int opened;
    };
    // The rows are a game played alone, a host and a joined device. All three have to take the
    // tap, so that the held stone is not placed, but the joined device must not open the anvil.
    for (const Case& c : {Case{false, false, 1}, Case{true, true, 1}, Case{true, false, 0}}) {
        UseFixture f;
        StageEvents stage;
        // The manager is given the address of stage, so stage is declared first and outlives it.
        TileEntityManager tiles(&f.fixture.world, &stage, &test::GameRecipes());
        f.tiles = &tiles;
        f.multiplayer = c.multiplayer;
        f.host = c.host;
        const Vector3i at(4, kGround + 1, 4);
        f.Set(at, BlockData(ItemId::Anvil, 0));
        int opened = 0;
        auto hook = tiles.AnvilOpened.Subscribe([&](IPlayer&, const Vector3i&) { ++opened; });
        f.Hold(ItemId::Stone, 0, 3);
        EXPECT_TRUE(f.Tap(at)) << c.multiplayer << c.host << ": the tap places nothing";
        EXPECT_EQ(opened, c.opened) << c.multiplayer << c.host;
        EXPECT_EQ(f.HeldCount(), 3);
    }
}

TEST(BlockUseTest, ABedTapOnAJoinedDeviceShowsThePanelAndLeavesTheSleepToTheHost) {
    struct Case {
        bool multiplayer, host;
        int asked;    // the joined device's empty panel
        int decided;  // a refusal or a lying down decided on this device
    };
    for (const Case& c : {Case{false, false, 0, 1}, Case{true, true, 0, 1}, Case{true, false, 1, 0}}) {
        UseFixture f;
        StageEvents stage;
        stage.SetTime(6000);  // midday: the device that decides refuses
        TileEntityManager tiles(&f.fixture.world, &stage, &test::GameRecipes());
        f.tiles = &tiles;
        // The tap finds the manager through the context, and the player passes the bed's answer on
        // through this pointer. Without it neither a refusal nor a lying down would be counted.
        f.player.tiles = &tiles;
        f.multiplayer = c.multiplayer;
        f.host = c.host;
        const Vector3i foot(4, kGround + 1, 4);
        ASSERT_TRUE(tiles.GetBedManager().BuildBed(foot, Direction::North));
        ASSERT_TRUE(tiles.GetBedManager().RegisterEntity(foot));
        int asked = 0, decided = 0;
        auto askedHook = tiles.BedAsked.Subscribe([&](IPlayer& who, const Vector3i& at) {
            // The cast turns the fixture's player into the pointer type the event hands out, so
            // the two addresses can be compared.
            EXPECT_EQ(&who, static_cast<IPlayer*>(&f.player));
            EXPECT_EQ(at, foot);
            ++asked;
        });
        // A refusal and a lying down share one counter, so a count of 1 means that this device
        // gave exactly one answer, and 0 that it left the matter to the host.
        auto refusedHook = tiles.SleepRefused.Subscribe([&](SleepingFail) { ++decided; });
        auto laidHook =
            tiles.PlayerLaidDown.Subscribe([&](IPlayer*, const std::shared_ptr<Bed>&) { ++decided; });
        EXPECT_TRUE(f.Tap(foot)) << c.multiplayer << c.host;
        EXPECT_EQ(asked, c.asked) << c.multiplayer << c.host;
        EXPECT_EQ(decided, c.decided) << c.multiplayer << c.host;
    }
}

TEST(BlockUseTest, AFramedItemTurnsAtATapAndTheTurnMarksItsChunkForSaving) {
    UseFixture f;
    StageEvents stage;
    TileEntityManager tiles(&f.fixture.world, &stage, &test::GameRecipes());
    f.tiles = &tiles;
    const Vector3i at(4, kGround + 1, 4);
    f.Set(at, BlockData(ItemId::Item_Frame, 0, Direction::North));
    // Writing the cell does not create the frame's entity, so it is registered by hand before it
    // can be looked up.
    ASSERT_TRUE(tiles.RegisterTileEntity(ItemId::Item_Frame, at, f.Get(at)));
    auto frame = tiles.GetItemFrame(at);
    ASSERT_TRUE(frame);
    Chunk* chunk = f.fixture.world.GetChunk(at.x, at.z);
    ASSERT_NE(chunk, nullptr);

    // TakeChanged also clears the mark it reports. The call after this line throws its result
    // away, so that the mark left by setting up the frame is not taken for the tap's.
    f.Hold(ItemId::Torch, 0, 2);
    (void)chunk->TakeChanged();
    ASSERT_TRUE(f.Tap(at));
    ASSERT_TRUE(frame->GetItem());
    EXPECT_EQ(frame->GetItem()->ItemId(), ItemId::Torch);
    // The first tap puts one of the two torches into the empty frame. The later taps only turn it,
    // so the count stays at 1.
    EXPECT_EQ(f.HeldCount(), 1);
    EXPECT_TRUE(chunk->TakeChanged());

    // Each further tap turns the item an eighth; the frame's cell is written again, so the chunk
    // holding the turned frame is saved.
    for (int turn = 1; turn <= 8; ++turn) {
        f.changes.clear();
        ASSERT_TRUE(f.Tap(at));
        // The rotation counts from 1 to 7 and the eighth tap brings it back to 8 % 8 = 0.
        EXPECT_EQ(frame->ItemRotation(), turn % 8);
        EXPECT_TRUE(chunk->TakeChanged()) << "turn " << turn;
        ASSERT_EQ(f.changes.size(), 1u);
        EXPECT_EQ(f.changes[0].first, at);
        // The block keeps its id through the turn, yet the cell is still announced, because the
        // write is what marks the chunk.
        EXPECT_EQ(f.changes[0].second.GetItemId(), ItemId::Item_Frame);
    }
    EXPECT_EQ(f.HeldCount(), 1) << "turning takes nothing from the hand";
    tiles.UnregisterTileEntities();
}

}  // namespace
}  // namespace BlockUseCases
}  // namespace vm
