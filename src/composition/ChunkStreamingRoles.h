#pragma once

#include <vector>

namespace vm {

class ChunkSerializer;
class GeneratorClientRemote;
class GeneratorServer;
class SaveManager;
class World;
struct StreamingView;

/// How the chunk streaming of a host and of a joined client meets the player registry, the save
/// manager and the networked players.
namespace chunk_roles {

/// A host: columns are stored through the save manager and sent from the store to the players' devices;
/// a player whose window leaves a column is told to drop it.
void ConnectHost(World& world, SaveManager& saves, GeneratorServer& generator);
/// The windows of the registered players who stand in the world now, each with its record's id. Main
/// thread.
std::vector<StreamingView> PlayerWindows();
/// Every tick on a host, before the streamer's own tick: follows the players and publishes their windows
/// for the chunk sender.
void FollowPlayers(GeneratorServer& generator);
/// A joined client: columns are read from the host's bytes only, judged by the own player's window.
void ConnectRemote(World& world, ChunkSerializer& received, GeneratorClientRemote& generator);

}  // namespace chunk_roles
}  // namespace vm
