#pragma once

#include "engine/base/Event.h"

#include <memory>
#include <vector>

namespace vm {

class PlayerClient;
class PlayerHUD;
class TileEntityManager;

/// Joins the local player's interface to the tile entities: a used chest or furnace opens its
/// window; the bed panel follows lying down, the
/// refusals and the end of a sleep, and its get-up button cancels the sleep; the sign registry is
/// given the sign window to listen to. Owned by the HUD once the player stands in the world; main thread.
class TileEntityWindows {
  public:
    TileEntityWindows(PlayerHUD& hud, PlayerClient& player, TileEntityManager& tiles);
    ~TileEntityWindows();
    TileEntityWindows(const TileEntityWindows&) = delete;
    TileEntityWindows& operator=(const TileEntityWindows&) = delete;

  private:
    PlayerHUD& _hud;
    PlayerClient& _player;
    TileEntityManager& _tiles;
    std::vector<engine::Connection> _connections;
};

}  // namespace vm
