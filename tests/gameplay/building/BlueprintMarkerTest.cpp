/*
 * Drives the blueprint selection box through a small test world: finding the ground below it,
 * sizing and turning it, judging whether its region may be taken or built on, and showing that
 * verdict as a colour. Blocks and players are put in place first, then Init or Place is called,
 * and the result is read back through Valid, CoveredCells or IntSize. Players reach the marker
 * through a shared registry rather than an argument, so they are listed there for one scope at a
 * time. The closing tests cover blueprint names and the path from a captured sign to a finished
 * copy.
 */
#include "../../entities/EntityFixture.h"
#include "../tileentities/TileEntityTestSupport.h"

#include "engine/render/Material.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Shader.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/Stage.h"
#include "gameplay/building/blueprints/BlueprintCamera.h"
#include "gameplay/building/blueprints/BlueprintMarker.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/PlayerManager.h"
#include "ui/hud/BlueprintHUD.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

namespace vm {
namespace {

using test::TileWorld;

// The first open layer above the ground: probes that land on the surface report kGround, while
// boxes resting on it start here.
constexpr int kFloor = test::kGround + 1;

// The window handed to the marker calls below, centred on chunk 0. With a side of 2, x 32 (the
// first cell of chunk column 2) already lies outside, which the out-of-window cases near x 30
// depend on.
BlueprintMarker::Surroundings Around() {
    BlueprintMarker::Surroundings around;
    around.PlayerChunk = {0, 0, 0};
    around.SideSize = 2;
    return around;
}

/// Players standing with their feet in the given cells, listed in the player registry while it lives.
class RegisteredPlayers {
  public:
    explicit RegisteredPlayers(const std::vector<Vector3i>& feet) {
        for (const Vector3i& cell : feet) {
            auto player = std::make_shared<test::StandingPlayer>();
            // The id comes from the count so far, giving standing-0, standing-1 and so on within
            // one object. A second object alive at the same time would reuse these ids, so
            // lifetimes must not overlap.
            player->id = "standing-" + std::to_string(_ids.size());
            player->position = {cell.x + 0.5f, cell.y + 0.5f, cell.z + 0.5f};
            Registry().AddPlayer({player->id, nullptr, player, true});
            _ids.push_back(player->id);
        }
    }
    // The registry outlives the test world, so a player left in it would still stand in the way of
    // later cases.
    ~RegisteredPlayers() {
        for (const std::string& id : _ids) Registry().RemovePlayer(id);
    }

  private:
    static PlayerManager& Registry() { return NetworkServiceLocator::I().PlayerManager(); }
    std::vector<std::string> _ids;
};

TEST(BlueprintGroundProbe, FindsTheGroundUnderOrTheTopOfTheRunAndPassesThroughGhostsAndPlants) {
    TileWorld w;
    World& world = w.fixture.world;
    BlockData ghost(ItemId::Stone, 0);
    ghost.SetIsBlueprint(true);
    // (2, *, 2): a site's ghost stands on the ground; (5, *, 5): a flower; (7, *, 7): a pillar of stone.
    w.fixture.Write(2, kFloor, 2, ghost);
    w.fixture.Write(2, kFloor + 1, 2, ghost);
    w.fixture.Write(5, kFloor, 5, BlockData(ItemId::Dandelion, 0));
    for (int y = kFloor; y < kFloor + 4; ++y) w.fixture.Write(7, y, 7, BlockData(ItemId::Stone, 0));
    // Each row starts a vertical probe at origin and names the block it must end on. The pillar
    // fills kFloor to kFloor + 3, so starting inside it or above it gives the same top, kFloor +
    // 3.
    struct Case {
        Vector3i origin;
        float boxHeight;
        bool found;
        int hitY;
        ItemId block;
    } cases[] = {
        {{2, kFloor + 5, 2}, 1, true, test::kGround, ItemId::Stone},    // ghosts are air
        {{5, kFloor + 5, 5}, 3, true, test::kGround, ItemId::Stone},    // a flower stops nothing
        {{7, kFloor, 7}, 1, true, kFloor + 3, ItemId::Stone},           // inside the pillar: its top
        {{7, kFloor + 6, 7}, 1, true, kFloor + 3, ItemId::Stone},       // above it: its top again
        {{3, 2, 3}, 5, true, test::kGround, ItemId::Stone},             // buried: up to the top of the ground
        {{40, kFloor + 5, 40}, 3, false, kFloor + 5 - 2, ItemId::Air},  // a column not loaded
    };
    for (const Case& c : cases) {
        Vector3i hit;
        BlockData block;
        EXPECT_EQ(BlueprintCamera::VerticalRaycast(world, c.origin, c.boxHeight, hit, block), c.found)
            << c.origin.x;
        // The outputs are checked on a miss too: over the unloaded column, with a box height of 3,
        // the hit is two cells below the origin and the block is air.
        EXPECT_EQ(hit, Vector3i(c.origin.x, c.hitY, c.origin.z)) << c.origin.x;
        EXPECT_EQ(block.GetItemId(), c.block) << c.origin.x;
    }
}

TEST(BlueprintMarker, ABoxCoversTheCellsAroundItsCentreAndKeepsItsSizeWithinBounds) {
    TileWorld w;
    BlueprintMarker box(w.fixture.world);
    box.Init({4, kFloor, 4}, {1, 1, 1}, false, Around());
    EXPECT_EQ(box.CoveredCells(), std::vector<Vector3i>{Vector3i(4, kFloor, 4)});
    EXPECT_TRUE(box.Valid());

    // An even side puts the centre on a cell boundary; the bottom stays at the cell asked for.
    box.Init({4, kFloor, 4}, {2, 2, 2}, false, Around());
    // Marker coordinates have whole numbers at cell centres, so a side of 2 starting at cell 4
    // covers cells 4 and 5 and is centred on 4.5.
    box.Place({4, kFloor, 4}, BlockDatas::AirBlock, 0, Around());
    EXPECT_EQ(box.Position(), glm::vec3(4.5f, kFloor + 0.5f, 4.5f));
    auto cells = box.CoveredCells();
    EXPECT_EQ(cells.size(), 8u);
    // Eight cells with this smallest corner pin down the 2 x 2 x 2 block without relying on the
    // order in which CoveredCells lists them.
    EXPECT_EQ(
        *std::min_element(cells.begin(), cells.end(),
                          [](auto& a, auto& b) { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); }),
        Vector3i(4, kFloor, 4));

    // A height of 36 is the upper bound: one more step up leaves it as it is.
    box.Init({4, kFloor, 4}, {1, 36, 1}, false, Around());
    box.SizeY(1, Around());
    EXPECT_EQ(box.IntSize().y, 36);
    // Horizontal sides stop at 32 and no side drops below 1. The calls try y from 1 to 0, z from
    // 32 to 33 and then x from 1 to 0, and the size stays 1, 1, 32 throughout.
    box.Init({4, kFloor, 4}, {1, 1, 32}, false, Around());
    box.SizeY(-1, Around());
    box.SizeXZ(1, false, 0, Around());
    EXPECT_EQ(box.IntSize(), Vector3i(1, 1, 32));
    box.SizeXZ(-1, true, 0, Around());
    EXPECT_EQ(box.IntSize(), Vector3i(1, 1, 32));
}

TEST(BlueprintMarker, SizeButtonsFollowTheScreenAndATurnInMakeModeKeepsTheRegion) {
    TileWorld w;
    BlueprintMarker box(w.fixture.world);
    box.Init({4, kFloor, 4}, {1, 1, 1}, false, Around());
    box.SizeXZ(1, true, 0, Around());  // looking north, left-right is x
    EXPECT_EQ(box.IntSize(), Vector3i(2, 1, 1));
    box.SizeXZ(1, true, 90, Around());  // looking east, left-right is z
    EXPECT_EQ(box.IntSize(), Vector3i(2, 1, 2));

    box.Init({4, kFloor, 4}, {3, 2, 5}, false, Around());
    auto before = box.CoveredCells();
    // While taking, a turn changes how the region is described, not which cells it holds: the size
    // reads 5, 2, 3 instead of 3, 2, 5, yet the same 30 cells stay covered.
    box.Rotate(Around());
    EXPECT_EQ(box.Rotation(), BlueprintRotation::Degree90);
    EXPECT_EQ(box.IntSize(), Vector3i(5, 2, 3));
    box.Place({4, kFloor, 4}, BlockDatas::AirBlock, 1, Around());
    auto after = box.CoveredCells();
    // Both lists are sorted because a turn may change the order of the cells, and only the set
    // matters here.
    std::sort(before.begin(), before.end(),
              [](auto& a, auto& b) { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); });
    std::sort(after.begin(), after.end(),
              [](auto& a, auto& b) { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); });
    EXPECT_EQ(before, after);
    // At yaw 0 the button still widens the box along world x. After the quarter turn that side is
    // held in the size's z, so z goes from 3 to 4.
    box.SizeXZ(1, true, 0, Around());  // turned, the same button grows the other side of the box
    EXPECT_EQ(box.IntSize(), Vector3i(5, 2, 4));

    // In place mode the footprint itself turns.
    box.ResetRotation();
    box.Init({4, kFloor, 4}, {3, 1, 1}, true, Around());
    box.Rotate(Around());
    // The reverse of take mode: the size keeps its unturned 3, 1, 1 while the covered cells swing
    // round from a row along x to a row along z.
    EXPECT_EQ(box.IntSize(), Vector3i(3, 1, 1));
    // Counting distinct coordinates gives one x and three z for the turned row, whichever column
    // it pivots on.
    std::vector<int> xs, zs;
    for (const Vector3i& c : box.CoveredCells()) xs.push_back(c.x), zs.push_back(c.z);
    EXPECT_EQ(std::set<int>(xs.begin(), xs.end()).size(), 1u);
    EXPECT_EQ(std::set<int>(zs.begin(), zs.end()).size(), 3u);
}

TEST(BlueprintMarker, WhatMakesARegionUnfitToTakeOrToBuildOn) {
    TileWorld w;
    const Vector3i at{4, kFloor, 4};
    struct Case {
        const char* what;
        BlockData inside;
        bool placeMode;
        std::vector<Vector3i> players;
        bool valid;
    };
    // The two modes differ on water and players, which block only a placement; bedrock blocks
    // both. A player fills two cells, so feet one cell below the box still put the head inside it.
    const Case cases[] = {
        {"air, to take", BlockDatas::AirBlock, false, {}, true},
        {"stone is taken and built over", BlockData(ItemId::Stone, 0), true, {}, true},
        {"bedrock, to take", BlockData(ItemId::Bedrock, 0), false, {}, false},
        {"bedrock, to build on", BlockData(ItemId::Bedrock, 0), true, {}, false},
        {"water is taken", BlockData(ItemId::Flowing_Water, 0), false, {}, true},
        {"water is not built over", BlockData(ItemId::Flowing_Water, 0), true, {}, false},
        {"a player does not matter to a capture", BlockDatas::AirBlock, false, {at}, true},
        {"a placement never buries a player", BlockDatas::AirBlock, true, {at}, false},
        {"nor the player's head", BlockDatas::AirBlock, true, {at - Vector3i(0, 1, 0)}, false},
        {"nor the second of two players", BlockDatas::AirBlock, true, {{9, kFloor, 9}, at}, false},
        {"a player beside the box", BlockDatas::AirBlock, true, {at + Vector3i(1, 0, 0)}, true},
    };
    for (const Case& c : cases) {
        w.Put(at, c.inside);
        // Named so that the players stay registered until the end of the iteration; an unnamed
        // temporary would remove them before Init runs.
        const RegisteredPlayers standing(c.players);
        BlueprintMarker box(w.fixture.world);
        box.Init({at.x, at.y, at.z}, {1, 1, 1}, c.placeMode, Around());
        EXPECT_EQ(box.Valid(), c.valid) << c.what;
    }
    w.Put(at, BlockDatas::AirBlock);

    BlockData ghost(ItemId::Stone, 0);
    ghost.SetIsBlueprint(true);
    w.Put(at, ghost);
    BlueprintMarker onSite(w.fixture.world);
    // The ground probe passes through ghosts, but a capture may not include one, even though it
    // accepts air and solid stone.
    onSite.Init({at.x, at.y, at.z}, {1, 1, 1}, false, Around());
    EXPECT_FALSE(onSite.Valid()) << "another blueprint's site";
    w.Put(at, BlockDatas::AirBlock);

    // The top of the world, and a far corner beyond the player's window.
    BlueprintMarker high(w.fixture.world);
    high.Init({4, 127, 4}, {1, 1, 1}, false, Around());
    EXPECT_FALSE(high.Valid());
    BlueprintMarker far(w.fixture.world);
    // With a width of 4 the centre moves to 30.5 and the box covers x 29 to 32, so a single cell
    // falls outside the window and the whole box is refused.
    far.Init({30, kFloor, 4}, {4, 1, 1}, false, Around());
    EXPECT_FALSE(far.Valid()) << "one cell beyond reaches a column outside the window";
}

TEST(BlueprintMarker, ItsRendererShowsTheAnswerWhiteOrRed) {
    TileWorld w;
    // Declared before the stage so that it is destroyed after it, as the renderer created in the
    // stage is built on this scene. The box comes last because it holds a plain pointer to that
    // renderer.
    engine::RenderScene scene;
    engine::Stage stage;
    auto& renderer = stage.CreateObject("BlueprintMarker").AddComponent<engine::MeshRenderer>(scene);
    auto material = engine::Material::Create(engine::Shader::Find("Line"));
    renderer.Drawable().SetMaterials(material);
    BlueprintMarker box(w.fixture.world);
    // Attaching the renderer paints it at once, and a box that has not been checked counts as
    // unfit. The test reads the colour through its own handle to the same material.
    box.SetRenderer(&renderer);
    EXPECT_EQ(material->GetColor(), engine::Color(1, 0, 0, 1)) << "not yet checked";
    box.Init({4, kFloor, 4}, {1, 1, 1}, false, Around());
    ASSERT_TRUE(box.Valid());
    EXPECT_EQ(material->GetColor(), engine::Color(1, 1, 1, 1));
    // The block passed to Place is judged apart from the cells inside the box: the region is still
    // air and water may be captured, yet resting on water is refused. The next Place, given air,
    // turns the box white again.
    box.Place({4, kFloor, 4}, BlockData(ItemId::Flowing_Water, 0), 10.0, Around());
    ASSERT_FALSE(box.Valid());
    EXPECT_EQ(material->GetColor(), engine::Color(1, 0, 0, 1)) << "standing on water";
    box.Place({5, kFloor, 4}, BlockDatas::AirBlock, 10.1, Around());
    EXPECT_EQ(material->GetColor(), engine::Color(1, 1, 1, 1));
    box.Init({4, 127, 4}, {1, 1, 1}, false, Around());
    EXPECT_EQ(material->GetColor(), engine::Color(1, 0, 0, 1)) << "the top of the world";
}

TEST(BlueprintMarker, TheRangeTestWalksAlongItsDirectionUntilBothCornersAreInTheWindow) {
    TileWorld w;
    BlueprintMarker box(w.fixture.world);
    // Sets the width of 4 that the range test uses; the positions tested below are passed in
    // separately.
    box.Init({4, kFloor, 4}, {4, 1, 1}, false, Around());
    ASSERT_TRUE(box.Valid());
    const glm::vec3 outside(30, kFloor, 4);  // its far corner lies one column beyond the window
    struct Case {
        glm::vec3 direction;
        bool inRange;
    } cases[] = {
        {{0, 0, 0}, false},   // every step tests the same place
        {{1, 0, 0}, false},   // further out
        {{-1, 0, 0}, true},   // a few cells back the box fits
        {{-40, 0, 0}, true},  // a long direction is one cell a step all the same
        {{0, -1, 0}, false},  // down through the bottom of the world
    };
    for (const Case& c : cases)
        EXPECT_EQ(box.CheckSelectionInRange(outside, c.direction, Around()), c.inRange) << c.direction.x;
    // The starting place is tested as well, so a zero direction succeeds when the box already fits
    // there.
    EXPECT_TRUE(box.CheckSelectionInRange(glm::vec3(4, kFloor, 4), {0, 0, 0}, Around()));
}

TEST(BlueprintMarker, ContainsTheCellsWithinHalfItsScaleOfItsCentre) {
    TileWorld w;
    BlueprintMarker box(w.fixture.world);
    box.Init({4, kFloor, 4}, {3, 1, 3}, false, Around());
    // Half the scale is 1.5 across and 0.5 up, so x 3 to 5 is inside, while x 6, two cells away,
    // and the layer above, one cell away, are not.
    EXPECT_TRUE(box.Contains({4, kFloor, 4}));
    EXPECT_TRUE(box.Contains({3, kFloor, 5}));
    EXPECT_FALSE(box.Contains({6, kFloor, 4}));
    EXPECT_FALSE(box.Contains({4, kFloor + 1, 4}));
    // Guards the use of absolute distance: a signed difference of -24 would be below 1.5 and
    // wrongly pass.
    EXPECT_FALSE(box.Contains({-20, kFloor - 20, -20})) << "far on the low side is outside too";
}

TEST(BlueprintNames, LettersOfAnyScriptDigitsAndAFewMarksMakeAName) {
    struct Case {
        const char* text;
        bool ok;
    };
    // Spaces around a name are accepted, but spaces alone are not a name. A dot is allowed, while
    // slashes, colons, stars, tabs and bytes that are not valid UTF-8 are refused.
    const Case cases[] = {
        {"House", true},   {"  House 2  ", true}, {"Дом-3", true},  {"小屋_1.0", true},
        {"", false},       {"   ", false},        {"a/b", false},   {"C:house", false},
        {"..\\up", false}, {"tab\there", false},  {"star*", false}, {"\xff\xfe", false},
    };
    for (const Case& c : cases) EXPECT_EQ(BlueprintHUD::IsCorrectBlueprintName(c.text), c.ok) << c.text;
    EXPECT_EQ(BlueprintHUD::Trim("  House 2 "), "House 2");
}

TEST(BlueprintBuilding, AManualSiteGivesItsSignsTheirTextsAndACaptureOf3x2x5Is252Bytes) {
    TileWorld w;
    Blueprint sign;
    sign.SetCells({1, 1, 1}, {BlockData(ItemId::Standing_Sign, 0, Direction::South)});
    const Vector3i source{2, kFloor, 2};
    // The cell is written before its entity is registered, and the text is set last because it
    // belongs to that entity. Take can then record the text along with the block.
    w.Put(source, BlockData(ItemId::Standing_Sign, 0, Direction::South));
    w.tiles.RegisterTileEntity(ItemId::Standing_Sign, source, w.Cell(source));
    w.tiles.GetSignManager().OnSignTextIsReady(source, "Home");
    sign.Take(w.fixture.world, &w.tiles, source, {1, 1, 1}, BlueprintRotation::Degree0);
    ASSERT_TRUE(sign.AdditionalData());

    const Vector3i site{6, kFloor, 6};
    sign.BuildManual(w.fixture.world, &w.tiles, site, BlueprintRotation::Degree0);
    ASSERT_TRUE(w.Cell(site).IsVisibleBlueprint());
    // The null backpack means nothing is paid. Building the ghost must also register a sign entity
    // carrying the captured text, not just change the cell.
    EXPECT_EQ(Blueprint::BuildBlock(w.fixture.world, &w.tiles, nullptr, site), Blueprint::GhostRefusal::None);
    ASSERT_TRUE(w.tiles.GetSign(site));
    EXPECT_EQ(w.tiles.GetSign(site)->Text(), "Home");

    Blueprint box;
    box.Take(w.fixture.world, &w.tiles, {12, kFloor - 1, 12}, {3, 2, 5}, BlueprintRotation::Degree0);
    // 12 bytes for the three sizes plus 8 for each of the 3 x 2 x 5 = 30 cells makes 252. Both
    // signs lie outside this box, so no entity records are added.
    EXPECT_EQ(box.Save().size(), 252u);
}

}  // namespace
}  // namespace vm
