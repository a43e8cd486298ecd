#pragma once

#include "core/records/ServiceRecords.h"
#include "engine/base/Event.h"
#include "persistence/world/GameData.h"
#include "ui/windows/BaseWindow.h"
#include "ui/worlds/WorldBanerView.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::ui {
class InputField;
}

namespace vm {

class ButtonDisabler;
class JavaAdapterClient;
class JavaClient;

/// The search for online worlds: the player types a world's name or its id, the online service
/// answers with the worlds it found, and a tap on one asks its owner for access. Typing in one field
/// empties the other when editing ends. Rows stay until the next search, answer or opening. The
/// search button is usable only while a connection exists. The clients must outlive the window.
/// Main thread only.
class AddWorldWindow final : public BaseWindow {
  public:
    /// `lan`, the local-network world service's client, may be null.
    AddWorldWindow(engine::ui::Element* root, JavaAdapterClient& client, JavaClient* lan);
    ~AddWorldWindow() override;

    /// Opens with no rows and empty fields.
    void Show() override;

    void SearchWorlds();
    /// Both search answers come here; ignored while the window is closed.
    void OnWorldsFound(const std::vector<InitWorldData>& worlds);

    /// A signed 32-bit decimal number, or none.
    static std::optional<std::int32_t> ParseWorldId(const std::string& text);

    std::size_t RowCount() const { return _worldBanerViews.size(); }

  private:
    WorldBanerView* InitBanner(const GameData& data);
    void OnWorldClicked(const GameData& data);
    void OnWorldEditRequested(const GameData& data);
    void Clear();

    engine::ui::Element* _searchButton = nullptr;
    /// The column that holds the rows.
    engine::ui::Element* _grid = nullptr;
    engine::ui::InputField* _worldNameInputField = nullptr;
    engine::ui::InputField* _worldIdInputField = nullptr;
    JavaAdapterClient& _client;
    std::shared_ptr<WorldBannerPool> _pool;
    std::map<std::int32_t, WorldBanerView*> _worldBanerViews;
    std::unique_ptr<ButtonDisabler> _searchDisabler;
    std::vector<engine::Connection> _connections;
};

}  // namespace vm
