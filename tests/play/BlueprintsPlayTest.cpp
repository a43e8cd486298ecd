#include "play/PlayDriver.h"

#include "core/services/ServiceLocator.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Resources.h"
#include "gameplay/building/BlueprintAssets.h"
#include "gameplay/tileentities/Sign.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "persistence/SaveManager.h"
#include "physics/bodies/MovementController.h"
#include "players/PlayerClient.h"
#include "players/model/Hotbar.h"
#include "ui/hud/PlayerHUD.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <gtest/gtest.h>
#include <glm/trigonometric.hpp>

#include <cmath>

namespace play {
namespace {

using namespace vm;

/// A creative world entered from the menu, with its player standing on the land.
struct CreativeWorld {
    CreativeWorld() {
        driver.Step(3);
        player = driver.EnterWorld(true);
        ready = player != nullptr;
    }

    PlayDriver driver;
    PlayerClient* player = nullptr;
    bool ready = false;
};

void LookAt(PlayerClient& player, glm::vec3 at) {
    const glm::vec3 d = at - player.HeadPosition();
    player.SetLook(glm::degrees(std::atan2(d.x, d.z)), glm::degrees(std::atan2(d.y, std::hypot(d.x, d.z))));
}

// Flowing water is never captured (it would flood), so a built pond comes back as air.
bool ReadsBack(BlockData built, BlockData captured) {
    if (built.GetItemId() == ItemId::Flowing_Water) return captured.GetItemId() == ItemId::Air;
    return built.ToWord() == captured.ToWord();
}

// Each built-in is built at once in a creative world, turned a quarter more than the last, on the same
// spot: what a capture of its box then reads back is its own cells, so its doors, stairs, beds and
// chests went into the world whole and turned with it. The player looks at each from the south-west.
TEST(BlueprintsPlayTest, EveryBuiltInBuildsTurnedIntoACreativeWorldAndReadsBackAsItsCells) {
    CreativeWorld game;
    ASSERT_TRUE(game.ready);
    PlayerClient& player = *game.player;
    ASSERT_TRUE(player.IsCreative());
    World& world = *ServiceLocator::Instance()->World();
    TileEntityManager* tiles = ServiceLocator::Instance()->TileEntityManager();
    const auto builtIns = LoadBlueprintAssets(engine::Resources(engine::ExecutableDirectory() / "assets"));
    ASSERT_EQ(builtIns.size(), 12u);

    const Vector3i feet = player.CurrentPosWorld();
    const Vector3i centre{feet.x, feet.y, feet.z + 16};
    player.Movement().OnFlyStateChangedEvent(true);
    player.GetHotbar().SelectItem(-1);  // an empty hand, which hides nothing of the view
    for (std::size_t i = 0; i < builtIns.size(); ++i) {
        const Blueprint& b = builtIns[i].Blueprint();
        SCOPED_TRACE(b.Name());
        const auto r = static_cast<BlueprintRotation>(i % 4);
        // The start cell that puts the turned box's middle over the spot.
        const Blueprint::WorldBox at = b.Box(centre, r);
        const Vector3i p{centre.x - (at.corner.x + at.size.x / 2 - centre.x), centre.y,
                         centre.z - (at.corner.z + at.size.z / 2 - centre.z)};
        const Blueprint::WorldBox box = b.Box(p, r);
        b.FillBasement(world, p, r);
        EXPECT_EQ(b.BuildInstant(world, tiles, p, r), b.Size().x * b.Size().y * b.Size().z);

        Blueprint captured;
        captured.Take(world, tiles, p, b.Size(), r);
        ASSERT_EQ(captured.Size(), b.Size());
        int differ = 0;
        for (std::size_t c = 0; c < b.Items().size(); ++c)
            if (!ReadsBack(b.Items()[c], captured.Items()[c]) && ++differ == 1)
                ADD_FAILURE() << "cell " << c << " built " << std::hex << b.Items()[c].ToWord() << " reads "
                              << captured.Items()[c].ToWord();
        EXPECT_EQ(differ, 0);
        // A sign says what its source wrote.
        for (int y = 0; y < box.size.y; ++y)
            for (int x = 0; x < box.size.x; ++x)
                for (int z = 0; z < box.size.z; ++z) {
                    const Vector3i w = box.corner + Vector3i{x, y, z};
                    const ItemId id = world.GetBlock(w).GetItemId();
                    if (id != ItemId::Wall_Sign && id != ItemId::Standing_Sign) continue;
                    auto sign = tiles->GetSign(w);
                    ASSERT_TRUE(sign);
                    EXPECT_FALSE(sign->Text().empty());
                }

        const glm::vec3 middle(box.corner.x + box.size.x / 2.0f, box.corner.y + box.size.y / 2.0f,
                               box.corner.z + box.size.z / 2.0f);
        const float away = 8.0f + 1.8f * static_cast<float>(std::max({box.size.x, box.size.y, box.size.z}));
        player.Teleport(middle + glm::vec3(-0.62f, 0.45f, -0.64f) * away);
        LookAt(player, middle);
        game.driver.Step(20);
        game.driver.Screenshot("blueprint-built-" + b.Uid());

        // Cleared again with a box of air, which also lets go of its chests, doors and beds.
        Blueprint air;
        air.SetCells(b.Size(), std::vector<BlockData>(b.Items().size()));
        air.BuildInstant(world, tiles, p, r);
        game.driver.Step(2);
    }
}

}  // namespace
}  // namespace play
