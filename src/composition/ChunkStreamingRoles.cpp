#include "composition/ChunkStreamingRoles.h"

#include "core/config/Constants.h"

#include "net/multiplayer/INetworkBehaviour.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/PlayerManager.h"
#include "persistence/SaveManager.h"
#include "players/IPlayer.h"
#include "players/PlayerClient.h"
#include "players/PlayerServer.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/streaming/GeneratorBase.h"
#include "world/streaming/IStreamingPlayer.h"

#include <algorithm>

namespace vm::chunk_roles {

namespace {

constexpr int kMaxMultiplayerWorldSize = 9;

/// The window a player's streaming keeps now: a player of the host's or the own device's.
std::optional<StreamingView> ViewOf(const IPlayer* player) {
    if (const auto* streamed = dynamic_cast<const IStreamingPlayer*>(player)) return streamed->CurrentView();
    if (const auto* local = dynamic_cast<const PlayerClient*>(player); local && local->IsStreaming())
        return local->StreamedView();
    // A joined player as the host simulates it: its window is kept from the moment it is registered,
    // since its device needs the columns to get ready.
    if (const auto* remote = dynamic_cast<const PlayerServer*>(player)) return remote->StreamedView();
    return std::nullopt;
}

}  // namespace

void ConnectHost(World& world, SaveManager& saves, GeneratorServer& generator) {
    HostChunkStore store;
    store.isSaved = [&saves](const Chunk2i& pos) { return saves.IsChunkSaved(pos); };
    store.save = [&saves, &world](Chunk& chunk) { return saves.SerializeChunk(chunk, world.GameTick()); };
    store.send = [&saves](const Chunk2i& pos, const std::string& playerId) {
        saves.SendChunk(pos, playerId);
    };
    world.SetHostChunkStore(std::move(store));
    generator.SetDropNotice([](const std::string& playerId, const Vector2i& pos) {
        const NetPlayer* record = NetworkServiceLocator::I().PlayerManager().GetNetPlayer(playerId);
        if (record != nullptr && record->NetworkPlayer != nullptr)
            record->NetworkPlayer->SendDestroyChunk(pos);
    });
}

std::vector<StreamingView> PlayerWindows() {
    std::vector<StreamingView> windows;
    for (const NetPlayer& record : NetworkServiceLocator::I().PlayerManager().GetNetPlayers()) {
        std::optional<StreamingView> view = ViewOf(record.Player.get());
        if (!view) continue;
        view->PlayerId = record.Id;
        // A device asks for its own view distance: a host keeps at most the multiplayer window, odd.
        view->WorldSize = std::clamp(view->WorldSize, Constants::MinWorldSize, kMaxMultiplayerWorldSize) | 1;
        windows.push_back(std::move(*view));
    }
    return windows;
}

void FollowPlayers(GeneratorServer& generator) {
    generator.FollowPlayers(PlayerWindows());
    std::vector<ChunkInterest> interest;
    for (const StreamingView& view : generator.FollowedWindows())
        interest.push_back({view.PlayerId, view.CurrentPosChunk, view.WorldSize, view.CurrentPosChunk});
    NetworkServiceLocator::I().PlayerManager().PublishChunkInterest(std::move(interest));
}

void ConnectRemote(World& world, ChunkSerializer& received, GeneratorClientRemote& generator) {
    world.SetIsRemote(true);
    // Nothing is stored here: every column comes as bytes from the host.
    generator.SetChunkStore([](const Chunk2i&) { return false; },
                            [&received](Chunk& chunk, const ChunkData& request) {
                                return request.Data && received.Deserialize(chunk, &*request.Data);
                            });
    generator.SetViewSource([]() -> std::optional<StreamingView> {
        return ViewOf(NetworkServiceLocator::I().PlayerManager().GetPlayer("").get());
    });
}

}  // namespace vm::chunk_roles
