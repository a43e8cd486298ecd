#pragma once

#include <optional>

#include "world/streaming/GeneratorBase.h"

namespace vm {

/// A player whose window of columns a host keeps loaded: where the window stands now. The host's
/// streamer reads it once a tick on the main thread and follows every move, change of view distance and
/// change of world itself.
class IStreamingPlayer {
  public:
    virtual ~IStreamingPlayer() = default;
    /// The window around the column the player stands in now, with the player's view distance and world;
    /// none while the player is not in the world yet.
    virtual std::optional<StreamingView> CurrentView() const = 0;
};

}  // namespace vm
