#pragma once

#include "core/pool/ObjectPool.h"
#include "core/records/ServiceRecords.h"
#include "engine/base/Event.h"
#include "persistence/world/GameData.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::ui {
class Button;
class Element;
class Image;
class Text;
}  // namespace engine::ui

namespace vm {

/// An online world's access list as the menu shares it: the browser's row, the edit window and the
/// access window hold the one list, so a change the service confirmed to one is seen by the others.
using WorldAccessList = std::shared_ptr<std::vector<WorldDataAccess>>;

/// One row of a world list: the world's name, game and world type, size and when it was last played;
/// a tap on it raises OnWorldClick, its end button OnEditWorldClick. Rows are pooled by their list
/// (`WorldBannerPool`); a row's element belongs to the canvas. Main thread only.
class WorldBanerView {
  public:
    explicit WorldBanerView(engine::ui::Element& row);
    WorldBanerView(const WorldBanerView&) = delete;
    WorldBanerView& operator=(const WorldBanerView&) = delete;

    engine::ui::Element& Element() const { return _row; }
    const GameData& Data() const { return _gameData; }

    /// Stores the world and fills the texts.
    void SetWorldData(const GameData& data);
    void InitBanner(const WorldData& world);
    void Clear();
    void DisableEditButton();
    /// The end button's picture: asking for access to a found world, or editing one's own.
    void SetAsCannAdd();
    void SetAsCanEdit();
    /// The end button shows what is known of a world one may only visit.
    void SetAsCanShowInfo();
    /// Players in the world now, of how many it takes.
    void SetOnlineCount(std::int32_t online, std::int32_t maximum);
    /// The online world's access list, handed on with the end button.
    void SetWorldAccesses(WorldAccessList accesses) { _worldDataAccess = std::move(accesses); }
    const WorldAccessList& WorldAccesses() const { return _worldDataAccess; }
    /// Shows who owns an online world after its id.
    void SetOwner(std::int32_t worldId, const std::string& ownerName, const std::string& publicKey);

    void OnGetFromPool();
    /// Hides the row and moves it under `container`, where idle rows wait, when there is one.
    void OnPutToPool(engine::ui::Element* container);

    engine::Event<const GameData&> OnWorldClick;
    engine::Event<const GameData&> OnEditWorldClick;

    /// The list that shows the row hooks its two events here, replacing the last list's hooks.
    void HookList(std::function<void(const GameData&)> click, std::function<void(const GameData&)> edit);
    void UnhookList();

  private:
    engine::Connection _listClick, _listEdit;
    engine::ui::Element& _row;
    engine::ui::Button* _button = nullptr;     // the whole row
    engine::ui::Button* _editWorld = nullptr;  // the end button, with one of the three pictures
    engine::ui::Image* _editWorldIcon = nullptr;
    std::string _addIcon = "icon_add", _editIcon = "icon_edit", _infoIcon = "icon_info";
    engine::ui::Text *_worldName = nullptr, *_worldType = nullptr, *_gameType = nullptr;
    engine::ui::Text *_worldSize = nullptr, *_lastTimePlayed = nullptr;
    engine::ui::Text* _onlineDescriptionText = nullptr;  // world id and owner
    engine::ui::Element* _onlineViewer = nullptr;        // holds the player count
    engine::ui::Text* _onlineCountText = nullptr;
    GameData _gameData;
    std::string _worldIdText, _ownerText;  // the two parts of the online description
    WorldAccessList _worldDataAccess;
    std::vector<engine::Connection> _buttons;
    glm::vec2 _buttonEnd{0};  // the row button's far corner as laid out, beside the end button
};

/// The rows of one list, made from its hidden template row and kept for reuse: every row put back
/// waits, hidden, under "WorldBannersContainer" beside the template. A list takes and returns its
/// rows through the pool service, which holds the pool of the list being filled.
class WorldBannerPool final : public PoolBase, public std::enable_shared_from_this<WorldBannerPool> {
  public:
    /// `rowTemplate` stays hidden; rows are made under `container`.
    WorldBannerPool(engine::ui::Element* rowTemplate, engine::ui::Element* container);
    /// A row shown at the end of the container, or null without a template.
    WorldBanerView* GetWorldBanner();
    /// Hides the row and keeps it for the next listing; false for a row of another pool.
    bool Put(WorldBanerView* row);
    /// A row through the pool service, handing it this pool first; straight from here when no
    /// registry stands.
    WorldBanerView* Take();
    /// Back through the pool service when it holds this pool, else straight here.
    void Return(WorldBanerView* row);
    /// The service lets go of this pool when it holds it (the list is going).
    void Release();

    std::size_t Count() const override { return _idle.size(); }
    /// Forgets the waiting rows; their elements stay under the container.
    void Clear() override;
    int UsedObjects() const override { return static_cast<int>(_rows.size() - _idle.size()); }

  private:
    engine::ui::Element* _template;
    engine::ui::Element* _container;
    engine::ui::Element* _worldBannersContainer = nullptr;  // hidden; idle rows wait in it
    std::vector<std::unique_ptr<WorldBanerView>> _rows;     // idle and in use
    std::vector<WorldBanerView*> _idle;
};

}  // namespace vm
