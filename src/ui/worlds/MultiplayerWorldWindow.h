#pragma once

#include "online/ServiceRecords.h"
#include "ui/worlds/WorldWindow.h"

#include <cstdint>
#include <map>
#include <vector>

namespace vm {

class JavaClient;

/// The multiplayer half of the world window: the worlds of the local-network host, or the player's
/// worlds on the online service, asked for each time the list opens. A tap enters the world. Says so
/// when the host or the service cannot be reached. Main thread only.
class MultiplayerWorldWindow final : public WorldWindowBase {
  public:
    MultiplayerWorldWindow(engine::ui::Element* root, JavaClient* lan);

    void Show(GameTypeFilter filter);
    using WorldWindowBase::Show;

    /// The host's answer: rows for the worlds of the chosen game type, in the host's order.
    void OnWorldsFound(const std::vector<InitWorldData>& worlds);

  protected:
    WorldBanerView* InitBanner(const GameData& data) override;
    void OnWorldClicked(const GameData& data) override;

  private:
    void ShowState();

    JavaClient* _lan;
    GameTypeFilter _filter = GameTypeFilter::Both;
    std::map<std::string, WorldBanerView*> _worldBanerViews;
    engine::Connection _found;
    engine::Connection _onlineFound;
};

}  // namespace vm
