/*
 * Checks how world columns travel from a host to a player's device, with no connection involved.
 * The first two tests take the receiving side: a record is screened and queued for building, and
 * its bytes are then decoded into a chunk only if they belong to that column. The last two take
 * the host's side, where a PlayerManager is given a list of windows and answers which players hold
 * a column and whether it is still needed. Publishing replaces the whole list, so each expectation
 * rests on the latest publish.
 */
#include "net/multiplayer/ChunkTransfer.h"

#include "net/multiplayer/PlayerManager.h"
#include "net/transport/TransportTestSupport.h"
#include "persistence/GZipHelper.h"
#include "persistence/chunks/ChunkNbt.h"
#include "persistence/chunks/ChunkSerializer.h"
#include "persistence/nbt/Nbt.h"
#include "world/WorldFixture.h"
#include "world/streaming/GeneratorBase.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vm::test {
namespace ChunkTransferCases {
namespace {

// Stone fills every height below 40, so a cell at height 10 that stays air proves that nothing was
// copied.
BlockData Ground(int, int y, int) {
    return y < 40 ? Stone() : BlockDatas::AirBlock;
}

TEST(ChunkTransferTest, ARecordIsBuiltOnlyWhenItIsTheOwnPlayersColumnOfAColumnsLength) {
    struct Case {
        const char* what;
        std::string player;
        Vector2i pos;
        std::size_t length;
        bool built;
    };
    // Origins lie on a grid of 16 blocks: -32 and 48 fit, 8 does not. 1 << 28 is a multiple of 16
    // too, so that row is refused for its distance alone.
    const Case cases[] = {
        {"a store", "424242", {-32, 48}, 4000, true},
        {"the smallest column", "424242", {0, 0}, ChunkTransfer::kMinChunkBytes, true},
        {"another player's", "424243", {0, 0}, 4000, false},
        {"between two origins", "424242", {8, 0}, 4000, false},
        {"beyond the world", "424242", {1 << 28, 0}, 4000, false},
        {"too short", "424242", {0, 0}, ChunkTransfer::kMinChunkBytes - 1, false},
        {"too long", "424242", {0, 0}, ChunkTransfer::kMaxChunkBytes + 1, false},
    };
    ThreadProcessor threads;
    World world{threads};
    GeneratorClientRemote streamer{world, threads};
    std::size_t queued = 0;
    for (const Case& c : cases) {
        // Every byte is 7, which is no real column: acceptance here depends on player, position
        // and length, and the content is not judged until it is decoded.
        rpc::NetChunkData record{c.player, c.pos, std::vector<std::uint8_t>(c.length, 7)};
        EXPECT_EQ(ChunkTransfer::Refusal(record, "424242").empty(), c.built) << c.what;
        EXPECT_EQ(ChunkTransfer::BuildChunk(record, "424242", streamer), c.built) << c.what;
        if (c.built) ++queued;
        // Nothing in the loop runs the queued builds, so the count only grows, and a refused
        // record must leave it as it was.
        EXPECT_EQ(streamer.PendingBuilds(), queued) << c.what;
    }
    // A column the host drops before it is built is not built at all; a position off the grid is no order.
    EXPECT_FALSE(ChunkTransfer::DestroyChunk({8, 8}, streamer));
    EXPECT_TRUE(ChunkTransfer::DestroyChunk({-32, 48}, streamer));
    // Two rows were accepted, so one build is left after the drop.
    EXPECT_EQ(streamer.PendingBuilds(), queued - 1);
}

TEST(ChunkTransferTest, BytesOfAnotherColumnOrThatInflatePastTheLimitLoadNothing) {
    WorldFixture w(Ground, 0);
    Chunk& chunk = w.At(0, 0);
    ChunkSerializer reader{std::filesystem::path()};
    const std::vector<std::uint8_t> store = reader.EncodeStore(chunk, 1);
    const std::vector<std::uint8_t> nbtFile =
        GZipHelper::Compress(nbt::Write(chunk_nbt::WriteFile(chunk, 1, 3, "c.0.0")));
    // Three mebibytes of zeros pack into a few kilobytes, so the size of the packed bytes gives no
    // hint of what they inflate to.
    const std::vector<std::uint8_t> bomb = GZipHelper::Compress(std::vector<std::uint8_t>(3 << 20, 0));
    for (const auto* bytes : {&store, &nbtFile}) {
        Chunk& right = w.world.TakeChunk(Chunk2i(0, 0, DimensionType::Upper));
        EXPECT_TRUE(reader.Deserialize(right, bytes));
        w.world.ReturnChunk(right);
        // The bytes were written from the column at (0, 0), so its neighbour at (16, 0) must
        // refuse them in either format.
        Chunk& wrong = w.world.TakeChunk(Chunk2i(16, 0, DimensionType::Upper));
        EXPECT_FALSE(reader.Deserialize(wrong, bytes));
        EXPECT_EQ(wrong.GetBlock(3, 10, 3).GetItemId(), ItemId::Air);  // nothing of the other column
        w.world.ReturnChunk(wrong);
    }
    Chunk& fresh = w.world.TakeChunk(Chunk2i(0, 0, DimensionType::Upper));
    EXPECT_FALSE(reader.Deserialize(fresh, &bomb));
    w.world.ReturnChunk(fresh);
}

TEST(ChunkTransferTest, AWindowHoldsTheColumnsOfItsViewDistanceOnItsGrid) {
    PlayerManager players;
    // A view distance of 5 reaches two columns each way, from -32 to 32 around "a"; 4 reaches only
    // one, from 48 to 80 around "b".
    players.PublishChunkInterest({{"a", {0, 0}, 5}, {"b", {64, 0}, 4}});
    struct Case {
        Vector2i pos;
        std::vector<std::string> holders;
    };
    const Case cases[] = {
        {{-32, 32}, {"a"}}, {{32, 0}, {"a"}}, {{48, 0}, {"b"}}, {{80, 16}, {"b"}},
        {{96, 0}, {}},      {{8, 0}, {}},     {{-48, 0}, {}},   {{0, 0}, {"a"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> found;
        for (const ChunkInterest& window : players.GetPlayersByChunkPos(c.pos)) found.push_back(window.Id);
        EXPECT_EQ(found, c.holders) << c.pos.x << "," << c.pos.z;
    }
    // The id names the player to leave out of the question. Only "a" holds (32, 0), so the column
    // is needed without "b" and not needed without "a".
    EXPECT_TRUE(players.IsChunkNeeded({32, 0}, "b"));
    EXPECT_FALSE(players.IsChunkNeeded({32, 0}, "a"));
    // A snapshot taken before a change stays as it was.
    const auto before = players.ChunkInterestSnapshot();
    players.PublishChunkInterest({});
    EXPECT_EQ(before->size(), 2u);
    EXPECT_FALSE(players.IsChunkNeeded({0, 0}, ""));
}

TEST(ChunkTransferTest, NewWindowsAndTheNeedOfAColumnAreJudgedAsEachSays) {
    PlayerManager players;
    // "a" has just stepped from (0, 0) to (16, 0); "b" stands still.
    players.PublishChunkInterest({{"a", {0, 0}, 5, {16, 0}}, {"b", {64, 0}, 4, {64, 0}}});
    struct Case {
        Vector2i pos;
        std::vector<std::string> byNewWindow;
    };
    // Judged from its new origin, "a" spans -16 to 48: it gains (48, 0), which "b" holds as well,
    // and loses (-32, 0). (8, 0) lies inside the span but off the grid.
    const Case cases[] = {
        {{48, 0}, {"a", "b"}}, {{-32, 0}, {}}, {{-16, 0}, {"a"}}, {{80, 16}, {"b"}}, {{8, 0}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> found;
        for (const ChunkInterest& window : players.GetPlayersByChunkPos2(c.pos)) found.push_back(window.Id);
        EXPECT_EQ(found, c.byNewWindow) << c.pos.ToString();
    }

    // The need of a column looks at the bounds of the current window alone, not at its grid.
    LogCapture log;
    EXPECT_TRUE(players.IsChunkNeeded({8, 0}, "b"));
    EXPECT_TRUE(log.Has("Chunk pos [8,0], left -32, right 32, forward 32, backward -32")) << log.All();
    // With "b" left out only the window of "a" counts, and it still ends at 32 because its step to
    // (16, 0) is not used here.
    EXPECT_FALSE(players.IsChunkNeeded({50, 0}, "b"));
    EXPECT_TRUE(players.IsChunkNeeded({50, 0}, "a")) << "b's window reaches from 48 to 80";
    EXPECT_FALSE(PlayerManager().IsChunkNeeded({0, 0}, "")) << "an empty registry needs nothing";
}

}  // namespace
}  // namespace ChunkTransferCases
}  // namespace vm::test
