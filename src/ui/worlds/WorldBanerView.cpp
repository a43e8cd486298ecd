/*
 * Fills the rows of a world list and recycles them through a pool. A list takes a row, which
 * resets its buttons and picture, then sets the world data, and only then adds the owner, player
 * count or picture, since taking and filling overwrite parts of these. Putting a row back cuts its
 * list hooks, drops the access list and hides it under a waiting container. The pool owns every
 * row object it made and tracks the waiting ones in a second list of plain pointers. Take and
 * Return go through the pool service, which holds one pool at a time, and fall back to this pool
 * when there is no service.
 */
#include "ui/worlds/WorldBanerView.h"

#include "core/helpers/Helper.h"
#include "core/pool/IPoolManager.h"
#include "core/services/ServiceLocator.h"
#include "engine/ui/Element.h"
#include "engine/ui/Widgets.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MenuParts.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace vm {
namespace {

/// The characters of a name a row shows, as many as a new world's name may have; a longer name
/// (from a host or a service) is cut there and ends in "...", so that it stays in its row.
constexpr std::size_t kShownNameCharacters = 50;

// Counts UTF-8 characters, not bytes: "é" takes two bytes, the second is skipped, and it counts
// once. The cut falls on the first byte of character 51, so no character is split; a name of
// exactly 50 is returned whole.
std::string Shown(std::string_view name) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < name.size(); ++at) {
        if ((static_cast<unsigned char>(name[at]) & 0xC0) == 0x80) continue;  // inside a character
        if (characters++ == kShownNameCharacters) return std::string(name.substr(0, at)) + "...";
    }
    return std::string(name);
}

void SetBannerText(engine::ui::Text* text, const std::string& value) {
    if (text) text->SetText(value);
}

void ShowBannerPart(engine::ui::Element* element, bool shown) {
    if (element) element->SetActive(shown);
}

}  // namespace

WorldBanerView::WorldBanerView(engine::ui::Element& row)
    : _row(row),
      _button(FindPart<engine::ui::Button>(&row, "Button")),
      _editWorld(FindPart<engine::ui::Button>(&row, "EditWorld")),
      _editWorldIcon(FindPart<engine::ui::Image>(&row, "EditWorld/Icon")),
      _worldName(FindPart<engine::ui::Text>(&row, "WorldName")),
      _worldType(FindPart<engine::ui::Text>(&row, "Kinds/WorldType")),
      _gameType(FindPart<engine::ui::Text>(&row, "Kinds/GameType")),
      _worldSize(FindPart<engine::ui::Text>(&row, "WorldSize")),
      _lastTimePlayed(FindPart<engine::ui::Text>(&row, "LastTimePlayed")),
      _onlineDescriptionText(FindPart<engine::ui::Text>(&row, "OnlineDescription")),
      _onlineViewer(row.Find("OnlineViewer")),
      _onlineCountText(FindPart<engine::ui::Text>(&row, "OnlineViewer/OnlineCount")) {
    if (_button) {
        // The laid-out offset is kept before anything changes it: DisableEditButton widens the
        // button, and OnGetFromPool needs this value to narrow it again.
        _buttonEnd = _button->GetElement().OffsetMax();
        // The handlers capture this and pass the row's own copy of the data, so the row must stay
        // at one address; it cannot be copied, and the pool holds it by unique_ptr. The reference
        // shows new data once the row is refilled.
        _buttons.push_back(_button->Clicked.Subscribe([this] { OnWorldClick.Raise(_gameData); }));
    }
    if (_editWorld)
        _buttons.push_back(_editWorld->Clicked.Subscribe([this] { OnEditWorldClick.Raise(_gameData); }));
}

void WorldBanerView::SetWorldData(const GameData& data) {
    _gameData = data;
    InitBanner(_gameData.WorldData);
}

void WorldBanerView::InitBanner(const WorldData& world) {
    // Needed for a reused row: the multiplayer branch below returns without setting size and last
    // playing time, which would otherwise still show the previous world's.
    Clear();
    const std::string& name = world.WorldName;
    // The name is shown up to the first '$': "Farm$12" gives "Farm". Without one, find returns
    // npos and substr keeps the whole name. Cutting here first means the length limit applies to
    // the visible part alone.
    SetBannerText(_worldName, Shown(std::string_view(name).substr(0, name.find('$'))));
    SetBannerText(_worldType, UiText(world.WorldType == WorldType::Endless ? "EndlessButton" : "FlatButton"));
    SetBannerText(_gameType,
                  UiText(world.GameType == GameType::Creative ? "CreativeButton" : "SurviveButton"));
    _ownerText.clear();
    if (world.IsMultiplayer) {
        // The id text is kept as well as shown, because SetOwner later rebuilds the whole line
        // from it.
        _worldIdText = fmt::format("{}:{}", UiText("WorldId"), world.WorldId);
        SetBannerText(_onlineDescriptionText, _worldIdText);
        return;
    }
    _worldIdText.clear();
    SetBannerText(_worldSize, fmt::format("{:.1f} MB", world.Size));
    // A time of 0 leaves the text blank, as Clear left it, instead of showing a time counted from
    // zero.
    if (world.LastTimePlayed != 0)
        SetBannerText(_lastTimePlayed,
                      Helper::GetLastPlayingTime(world.LastTimePlayed, Helper::LocalTicksNow(), UiText));
    SetBannerText(_onlineDescriptionText, "");
}

void WorldBanerView::Clear() {
    for (engine::ui::Text* text : {_worldName, _worldType, _gameType, _worldSize, _lastTimePlayed})
        SetBannerText(text, "");
}

void WorldBanerView::DisableEditButton() {
    if (_editWorld) _editWorld->GetElement().SetActive(false);
    // With no end button the whole row opens the world: no dead end is left where the button was.
    if (_button) _button->GetElement().SetOffsetMax({0, _buttonEnd.y});
}

// The three picture methods change the icon and nothing else: a tap raises OnEditWorldClick
// whichever is shown, so the listener must know what the tap means for that world.
void WorldBanerView::SetAsCannAdd() {
    if (_editWorldIcon) _editWorldIcon->SetSprite(_addIcon);
}

void WorldBanerView::SetAsCanEdit() {
    if (_editWorldIcon) _editWorldIcon->SetSprite(_editIcon);
}

void WorldBanerView::SetAsCanShowInfo() {
    if (_editWorldIcon) _editWorldIcon->SetSprite(_infoIcon);
}

void WorldBanerView::SetOnlineCount(std::int32_t online, std::int32_t maximum) {
    ShowBannerPart(_onlineViewer, true);
    SetBannerText(_onlineCountText, fmt::format("{}/{}", online, maximum));
}

// The id shown is the one the row was filled with; `worldId` is the caller's and is not read.
void WorldBanerView::SetOwner(std::int32_t /*worldId*/, const std::string& ownerName,
                              const std::string& publicKey) {
    // Builds on the id text, so it must follow SetWorldData for a multiplayer world; filling the
    // row again replaces the line and clears the owner. Name and key are each cut to the row's
    // length limit.
    _ownerText = fmt::format("{}-{}({})", UiText("Owner"), Shown(ownerName), Shown(publicKey));
    SetBannerText(_onlineDescriptionText, fmt::format("{}   {}", _worldIdText, _ownerText));
}

void WorldBanerView::HookList(std::function<void(const GameData&)> click,
                              std::function<void(const GameData&)> edit) {
    _listClick = OnWorldClick.Subscribe(std::move(click));
    _listEdit = OnEditWorldClick.Subscribe(std::move(edit));
}

void WorldBanerView::UnhookList() {
    _listClick.Disconnect();
    _listEdit.Disconnect();
}

// Undoes what the last use may have left: the player count, a hidden end button, the widened row
// button and another picture. The texts keep their old values until SetWorldData.
void WorldBanerView::OnGetFromPool() {
    ShowBannerPart(_onlineViewer, false);
    if (_editWorld) _editWorld->GetElement().SetActive(true);
    if (_button) _button->GetElement().SetOffsetMax(_buttonEnd);
    SetAsCanEdit();
    _row.SetActive(true);
}

void WorldBanerView::OnPutToPool(engine::ui::Element* container) {
    // An idle row must not report to the list that used it last, nor keep that world's shared
    // access list alive.
    UnhookList();
    _worldDataAccess.reset();
    _row.SetActive(false);
    if (container) _row.SetParent(*container);
}

WorldBannerPool::WorldBannerPool(engine::ui::Element* rowTemplate, engine::ui::Element* container)
    : _template(rowTemplate), _container(container) {
    if (_template) _template->SetActive(false);
    if (engine::ui::Element* parent = _template ? _template->Parent() : nullptr) {
        // Looked up by name first, so a second pool built beside the same template shares the
        // container instead of adding another.
        _worldBannersContainer = parent->Find("WorldBannersContainer");
        if (!_worldBannersContainer) {
            _worldBannersContainer = &parent->CreateChild("WorldBannersContainer");
            _worldBannersContainer->SetActive(false);
        }
    }
}

WorldBanerView* WorldBannerPool::GetWorldBanner() {
    if (!_template || !_container) return nullptr;
    WorldBanerView* row = nullptr;
    if (!_idle.empty()) {
        row = _idle.back();
        _idle.pop_back();
        row->Element().SetParent(*_container);
    } else {
        engine::ui::Element& copy = _template->Clone(*_container);
        _rows.push_back(std::make_unique<WorldBanerView>(copy));
        row = _rows.back().get();
    }
    // A reused row may already have a place among its siblings; moving it last makes the rows
    // appear in the order they are taken.
    row->Element().SetAsLastSibling();
    row->OnGetFromPool();
    return row;
}

bool WorldBannerPool::Put(WorldBanerView* row) {
    // Compares pointers without reading through them, so null or another pool's row is turned down
    // unharmed. A row already waiting is refused too: listed twice, it would be handed out for two
    // worlds at once.
    const bool ours =
        std::any_of(_rows.begin(), _rows.end(), [row](const auto& owned) { return owned.get() == row; });
    if (!row || !ours || std::find(_idle.begin(), _idle.end(), row) != _idle.end()) return false;
    row->OnPutToPool(_worldBannersContainer);
    _idle.push_back(row);
    return true;
}

void WorldBannerPool::Clear() {
    // The idle list is what marks a row for removal, so it is emptied only afterwards. Rows in use
    // stay valid; pointers to waiting rows do not.
    std::erase_if(_rows, [this](const auto& owned) {
        return std::find(_idle.begin(), _idle.end(), owned.get()) != _idle.end();
    });
    _idle.clear();
}

namespace {

IPoolManager* Pools() {
    IServiceLocator* services = ServiceLocator::Instance();
    return services ? services->PoolManager() : nullptr;
}

}  // namespace

WorldBanerView* WorldBannerPool::Take() {
    IPoolManager* pools = Pools();
    if (!pools) return GetWorldBanner();
    // The service may still hold another list's pool, so this one is put in before asking for a
    // row. shared_from_this requires the pool to be owned by a shared_ptr and throws otherwise.
    if (pools->WorldBanners() != this) pools->SetWorldBanners(shared_from_this());
    return pools->GetWorldBanner();
}

void WorldBannerPool::Return(WorldBanerView* row) {
    IPoolManager* pools = Pools();
    // Another list may have put its pool into the service since the row was taken. Put refuses
    // rows its pool did not make, so the row then comes straight back here.
    if (pools && pools->WorldBanners() == this) {
        pools->Put(row);
    } else {
        Put(row);
    }
}

void WorldBannerPool::Release() {
    IPoolManager* pools = Pools();
    // The comparison keeps a closing list from removing a pool that another list has put in
    // meanwhile.
    if (pools && pools->WorldBanners() == this) pools->SetWorldBanners(nullptr);
}

}  // namespace vm
