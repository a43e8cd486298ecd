/*
 * Runs one player's game twice against a host process that is also started twice on the same data
 * folder. In the first run the player walks off and leaves, and the host is stopped. The test then
 * opens the saved world itself and puts a stack into the player's record. The second run must
 * bring the player back under the same id, at the same place and with that stack. The folders, the
 * id and the place left are declared outside the driver scopes because both runs need them.
 */
#include "play/LanGames.h"

#include "core/records/ItemData.h"
#include "engine/scene/Stage.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "persistence/world/GameData.h"
#include "persistence/world/PlayerSerializer.h"
#include "persistence/world/WorldSerializer.h"
#include "physics/bodies/MovementController.h"
#include "players/PlayerRemote.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <filesystem>
#include <string>

namespace play {
namespace {

/// The one world folder on the host's disk.
std::filesystem::path HostWorld(const std::filesystem::path& hostData) {
    // Takes the first folder that holds the primary header file, so it relies on the host having
    // made a single world. The iterator throws if "saves" does not exist.
    for (const auto& entry : std::filesystem::directory_iterator(hostData / "saves"))
        if (entry.is_directory() && std::filesystem::exists(entry.path() / vm::WorldSerializer::PRIMARY))
            return entry.path();
    return {};
}

TEST(LanReturnPlayTest, APlayerWhoRestartsItsGameComesBackToItsPlaceWithWhatTheHostKeptForIt) {
    KeptFolder hostData;
    KeptFolder playerData;
    std::string id;
    glm::vec3 left(0);
    const LanPorts firstPorts;
    std::unique_ptr<ChildGame> firstHost = StartLanHost(firstPorts, hostData.Path());
    ASSERT_TRUE(firstHost);
    {
        vm::NetworkServiceLocator::ResetForTest();
        PlayDriver driver(playerData.Path(), PlayerOptions(firstPorts));
        id = vm::NetworkServiceLocator::I().OwnPlayerId();
        OpenHostWorlds(driver);
        CreateHostWorld(driver, true);
        ASSERT_FALSE(HasFatalFailure()) << firstHost->Output();
        vm::PlayerRemote& own = *OwnPlayer();
        EXPECT_EQ(own.PlayerId(), id);

        // A walk away from the spawn, by the pad.
        const glm::vec3 spawn = own.Position();
        const int walker = driver.Press(*driver.WidgetCenter("ForwardButton"));
        StepInRealTime(driver, 40);
        driver.Release(walker);
        // The place is noted only once the body is on the ground: a height taken in mid-jump would
        // not match where the player stands on its return.
        ASSERT_TRUE(WaitWithinFrames(
            driver, [&] { return own.Movement().IsGrounded(); }, 300));
        StepInRealTime(driver, 10);
        left = own.Position();
        // Keeps the later checks meaningful. They allow 1.5 flat and 1.1 in height, at most about
        // 1.9 together, so a player put back at the spawn, more than 3 away, fails them.
        ASSERT_GT(glm::distance(left, spawn), 3.0f);
        // The game is closed.
    }
    vm::NetworkServiceLocator::ResetForTest();
    // The host takes the player out, keeps its record and, stopped, stores its world.
    EXPECT_TRUE(firstHost->WaitForOutput("Player " + id + " disconnected")) << firstHost->Output();
    firstHost->Terminate();
    // The host process must have ended before its world files are read and rewritten below.
    ASSERT_EQ(firstHost->Wait(), 0) << firstHost->Output();

    // While the host is down its world's record of the player is given a stack, as the host's own play
    // (a dig, a chest) would leave it.
    const std::filesystem::path world = HostWorld(hostData.Path());
    ASSERT_FALSE(world.empty());
    {
        vm::GameData game;
        vm::WorldSerializer headers;
        ASSERT_EQ(headers.Deserialize(world, world.filename().string(), game).status,
                  vm::HeaderRead::Status::Read);
        std::optional<vm::PlayerData> record = vm::PlayerSerializer::GetPlayerData(game, id, true);
        ASSERT_TRUE(record) << "the host keeps the player's record under its id";
        EXPECT_LT(
            glm::distance(
                glm::vec3(record->SpawnPosition.x, record->SpawnPosition.y, record->SpawnPosition.z), left),
            1.5f)
            << "and the place it left";
        vm::ItemData torches;
        torches.ItemId = vm::ItemId::Torch;
        torches.StackCount = 12;
        torches.BackpackId = 0;
        torches.IsBlock = true;
        // Replaces the whole list, so the twelve torches are all the record holds. The hotbar's
        // first slot then gets 0, the stack's BackpackId.
        record->InventoryItems = {torches};
        record->HotbarIds[0] = 0;
        vm::PlayerSerializer::SetPlayerData(game, *record, true, id);
        // SetPlayerData changes only the loaded game; this call writes it to the folder the second
        // host reads.
        ASSERT_TRUE(headers.Serialize(world, game, std::nullopt));
    }

    // The host comes back; so does the player, in a game started afresh on the same data folder.
    const LanPorts ports;
    std::unique_ptr<ChildGame> host = StartLanHost(ports, hostData.Path());
    ASSERT_TRUE(host);
    {
        PlayDriver driver(playerData.Path(), PlayerOptions(ports));
        EXPECT_EQ(vm::NetworkServiceLocator::I().OwnPlayerId(), id) << "the id is kept with the settings";
        OpenHostWorlds(driver);
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return driver.WidgetCenter("WorldName").has_value(); }, std::chrono::seconds(60)));
        // Enters the listed world; CreateHostWorld would make a new one without the record.
        ASSERT_TRUE(driver.TapWidget("WorldName"));
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return StandsInTheWorld(driver); }, std::chrono::seconds(240)))
            << host->Output();
        vm::PlayerRemote& own = *OwnPlayer();
        EXPECT_LT(glm::distance(glm::vec2(own.Position().x, own.Position().z), glm::vec2(left.x, left.z)),
                  1.5f);
        EXPECT_LT(std::abs(own.Position().y - left.y), 1.1f);
        EXPECT_EQ(driver.Held(vm::ItemId::Torch), 12);
        driver.Screenshot("lan-return-back-with-torches");
    }
    host->Terminate();
    EXPECT_EQ(host->Wait(), 0) << host->Output();
    vm::NetworkServiceLocator::ResetForTest();
}

}  // namespace
}  // namespace play
