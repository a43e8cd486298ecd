#include "ui/worlds/WorldBanerView.h"

#include "core/helpers/Helper.h"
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

std::string Shown(std::string_view name) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < name.size(); ++at) {
        if ((static_cast<unsigned char>(name[at]) & 0xC0) == 0x80) continue;  // inside a character
        if (characters++ == kShownNameCharacters) return std::string(name.substr(0, at)) + "...";
    }
    return std::string(name);
}

}  // namespace

WorldBanerView::WorldBanerView(engine::ui::Element& row) : _row(row) {
    if (const engine::ui::Element* laidOut = _row.Find("Button")) _buttonEnd = laidOut->OffsetMax();
    if (auto* button = FindPart<engine::ui::Button>(&_row, "Button"))
        _buttons.push_back(button->Clicked.Subscribe([this] { OnWorldClick.Raise(_gameData); }));
    if (auto* edit = FindPart<engine::ui::Button>(&_row, "EditWorld"))
        _buttons.push_back(edit->Clicked.Subscribe([this] { OnEditWorldClick.Raise(_gameData); }));
}

void WorldBanerView::SetWorldData(const GameData& data) {
    _gameData = data;
    InitBanner(_gameData.WorldData);
}

void WorldBanerView::InitBanner(const WorldData& world) {
    Clear();
    const std::string& name = world.WorldName;
    SetLabel(&_row, "WorldName", Shown(std::string_view(name).substr(0, name.find('$'))));
    SetLabel(&_row, "Kinds/WorldType",
             UiText(world.WorldType == WorldType::Endless ? "EndlessButton" : "FlatButton"));
    SetLabel(&_row, "Kinds/GameType",
             UiText(world.GameType == GameType::Creative ? "CreativeButton" : "SurviveButton"));
    if (world.IsMultiplayer) {
        _worldIdText = fmt::format("{}:{}", UiText("WorldId"), world.WorldId);
        SetLabel(&_row, "OnlineDescription", _worldIdText);
        return;
    }
    _worldIdText.clear();
    SetLabel(&_row, "WorldSize", fmt::format("{:.1f} MB", world.Size));
    if (world.LastTimePlayed != 0)
        SetLabel(&_row, "LastTimePlayed",
                 Helper::GetLastPlayingTime(world.LastTimePlayed, Helper::LocalTicksNow(), UiText));
    SetLabel(&_row, "OnlineDescription", "");
}

void WorldBanerView::Clear() {
    for (const char* part : {"WorldName", "Kinds/WorldType", "Kinds/GameType", "WorldSize", "LastTimePlayed"})
        SetLabel(&_row, part, "");
}

void WorldBanerView::DisableEditButton() {
    if (engine::ui::Element* edit = _row.Find("EditWorld")) edit->SetActive(false);
    // With no end button the whole row opens the world: no dead end is left where the button was.
    if (engine::ui::Element* button = _row.Find("Button")) button->SetOffsetMax({0, _buttonEnd.y});
}

void WorldBanerView::SetAsCannAdd() {
    if (auto* icon = FindPart<engine::ui::Image>(&_row, "EditWorld/Icon")) icon->SetSprite("icon_add");
}

void WorldBanerView::SetAsCanEdit() {
    if (auto* icon = FindPart<engine::ui::Image>(&_row, "EditWorld/Icon")) icon->SetSprite("icon_edit");
}

void WorldBanerView::SetAsCanShowInfo() {
    if (auto* icon = FindPart<engine::ui::Image>(&_row, "EditWorld/Icon")) icon->SetSprite("icon_info");
}

void WorldBanerView::SetOnlineCount(std::int32_t online, std::int32_t maximum) {
    if (engine::ui::Element* viewer = _row.Find("OnlineViewer")) viewer->SetActive(true);
    SetLabel(&_row, "OnlineViewer/OnlineCount", fmt::format("{}/{}", online, maximum));
}

// The id shown is the one the row was filled with; `worldId` is the caller's and is not read.
void WorldBanerView::SetOwner(std::int32_t /*worldId*/, const std::string& ownerName,
                              const std::string& publicKey) {
    const std::string owner = fmt::format("{}-{}({})", UiText("Owner"), Shown(ownerName), Shown(publicKey));
    SetLabel(&_row, "OnlineDescription", fmt::format("{}   {}", _worldIdText, owner));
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

void WorldBanerView::OnGetFromPool() {
    if (engine::ui::Element* viewer = _row.Find("OnlineViewer")) viewer->SetActive(false);
    if (engine::ui::Element* edit = _row.Find("EditWorld")) edit->SetActive(true);
    if (engine::ui::Element* button = _row.Find("Button")) button->SetOffsetMax(_buttonEnd);
    SetAsCanEdit();
    _row.SetActive(true);
}

void WorldBanerView::OnPutToPool() {
    UnhookList();
    _accesses.reset();
    _row.SetActive(false);
}

WorldBannerPool::WorldBannerPool(engine::ui::Element* rowTemplate, engine::ui::Element* container)
    : _template(rowTemplate), _container(container) {
    if (_template) _template->SetActive(false);
}

WorldBanerView* WorldBannerPool::Get() {
    if (!_template || !_container) return nullptr;
    WorldBanerView* row = nullptr;
    if (!_idle.empty()) {
        row = _idle.back();
        _idle.pop_back();
    } else {
        engine::ui::Element& copy = _template->Clone(*_container);
        _rows.push_back(std::make_unique<WorldBanerView>(copy));
        row = _rows.back().get();
    }
    row->Element().SetAsLastSibling();
    row->OnGetFromPool();
    return row;
}

void WorldBannerPool::Put(WorldBanerView* row) {
    if (!row) return;
    row->OnPutToPool();
    if (_idle.size() < kMaxIdle) {
        _idle.push_back(row);
        return;
    }
    row->Element().Destroy();
    std::erase_if(_rows, [row](const auto& owned) { return owned.get() == row; });
}

}  // namespace vm
