#include "play/PlayDriver.h"

#include "blocks/BlockDatas.h"
#include "core/services/ServiceLocator.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace play {
namespace {

using namespace vm;

constexpr Vector3i kCell{3, 120, 5};  // high in the air of the column, where no terrain reaches

World* LiveWorld() {
    ServiceLocatorInstance* services = ServiceLocator::Instance();
    return services ? services->World() : nullptr;
}

/// A populated column of the world being played: only populated columns are saved.
Chunk* PopulatedColumn(PlayDriver& driver) {
    Chunk* found = nullptr;
    driver.StepUntil(
        [&] {
            World* world = LiveWorld();
            if (world == nullptr) return false;
            for (Chunk* chunk : world->GetAllChunks()) {
                if (chunk->IsBiomeInited()) found = chunk;
            }
            return found != nullptr;
        },
        20000);
    return found;
}

TEST(PersistencePlayTest, AnEditedWorldIsBackAfterLeavingAndEnteringAgain) {
    PlayDriver driver;
    driver.App().EnterWorld();
    Chunk* chunk = PopulatedColumn(driver);
    ASSERT_NE(chunk, nullptr);
    const Vector2i origin = chunk->Origin();
    chunk->SetBlock(kCell, BlockDatas::BedrockBlock, true);

    bool left = false;
    ServiceLocator::Instance()->UnloadComponents(false, [&] {
        left = true;
        driver.Stage().LoadScene("menu");
    });
    ASSERT_TRUE(driver.StepUntil([&] { return left && driver.Stage().SceneName() == "menu"; }, 3000));
    const auto store = driver.DataFolder() / "saves" / "World" /
                       ("c." + std::to_string(origin.x) + "." + std::to_string(origin.z) + ".rcs");
    EXPECT_TRUE(std::filesystem::exists(store)) << store;
    // The new world's header was written on entering, and again with its backup on leaving.
    EXPECT_TRUE(std::filesystem::exists(store.parent_path() / "level"));
    EXPECT_TRUE(std::filesystem::exists(store.parent_path() / "level_buff"));

    driver.App().EnterWorld();
    ASSERT_TRUE(driver.StepUntil(
        [&] {
            World* world = LiveWorld();
            return world != nullptr && world->GetChunk(origin) != nullptr;
        },
        20000));
    EXPECT_EQ(LiveWorld()->GetChunk(origin)->GetBlock(kCell).GetItemId(), ItemId::Bedrock);
}

}  // namespace
}  // namespace play
