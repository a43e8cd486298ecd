/*
 * Sends searches for online worlds and shows the answers as pooled rows. A search goes out by name
 * or by id, both kinds of answer arrive in OnWorldsFound, and a tap on a row sends the access
 * request. The map from world id to row is the window's record of the rows it has taken, so a row
 * enters it in InitBanner and goes back to the pool through Clear or when its id repeats. The
 * event connections capture the window and are kept as members, so they last as long as it does.
 */
#include "ui/worlds/AddWorldWindow.h"

#include "core/services/ServiceLocator.h"
#include "engine/ui/Element.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Scroll.h"
#include "engine/ui/Widgets.h"
#include "gameplay/items/DataMapper.h"
#include "online/JavaAdapterClient.h"
#include "services/GameAnalyticsController.h"
#include "ui/dialogs/DialogMessageHandler.h"
#include "ui/menu/MenuParts.h"
#include "ui/widgets/ButtonDisabler.h"

#include <charconv>

namespace vm {

namespace {
// Gives null when the scroll part is absent, and the constructor passes that on to the pool. The
// row spacing is set here, before the first row exists, and Apply follows the change so the column
// lays itself out with it.
engine::ui::Element* ListContent(engine::ui::Element* root) {
    auto* scroll = FindPart<engine::ui::ScrollRect>(root, "Frame/Worlds");
    engine::ui::Element* content = scroll ? scroll->Content() : nullptr;
    if (auto* column = content ? content->GetComponent<engine::ui::LinearLayout>() : nullptr) {
        column->spacing = 12;
        column->Apply();
    }
    return content;
}

void ShowDialog(std::string_view key) {
    IServiceLocator* services = ServiceLocator::Instance();
    if (auto* dialog = services ? services->DialogMessageHandler() : nullptr) dialog->ShowElement(key);
}
}  // namespace

// The pool is built from _grid, which works because members are initialised in the order the
// header declares them and _grid stands before _pool. Moving _pool above it in the header would
// hand the pool an unset pointer.
AddWorldWindow::AddWorldWindow(engine::ui::Element* root, JavaAdapterClient& client, JavaClient* lan)
    : BaseWindow(root, root ? root->Find("Frame/BackButton") : nullptr),
      _searchButton(root ? root->Find("Frame/Search/SearchButton") : nullptr),
      _grid(ListContent(root)),
      _worldNameInputField(FindPart<engine::ui::InputField>(root, "Frame/Search/NameField")),
      _worldIdInputField(FindPart<engine::ui::InputField>(root, "Frame/Search/IdField")),
      _client(client),
      _pool(std::make_shared<WorldBannerPool>(root ? root->Find("WorldBanner") : nullptr, _grid)) {
    _connections.push_back(_client.OnNameWorldsFind.Subscribe(
        [this](const std::vector<InitWorldData>& w) { OnWorldsFound(w); }));
    _connections.push_back(
        _client.OnIdWorldsFind.Subscribe([this](const std::vector<InitWorldData>& w) { OnWorldsFound(w); }));
    Wire(_searchButton, [this] { SearchWorlds(); });
    if (_searchButton)
        _searchDisabler =
            std::make_unique<ButtonDisabler>(_searchButton->GetComponent<engine::ui::Button>(), _client, lan);
    // Each handler writes to the other field without a check, so they are bound only when both
    // exist.
    if (_worldNameInputField && _worldIdInputField) {
        // One search at a time: the field last edited wins.
        _connections.push_back(_worldNameInputField->EndEdit.Subscribe(
            [this](const std::string&) { _worldIdInputField->SetText(""); }));
        _connections.push_back(_worldIdInputField->EndEdit.Subscribe(
            [this](const std::string&) { _worldNameInputField->SetText(""); }));
    }
}

// The pool is held by a shared pointer, so it is released explicitly here rather than left to
// whenever the last holder lets go.
AddWorldWindow::~AddWorldWindow() {
    _pool->Release();
}

// Rows of the previous opening go back to the pool first. The offline notice is set from the
// connection as it stands at this moment.
void AddWorldWindow::Show() {
    BaseWindow::Show();
    Clear();
    if (engine::ui::Element* offline = Root() ? Root()->Find("Frame/Offline") : nullptr)
        offline->SetActive(!_client.IsConnected());
    for (engine::ui::InputField* input : {_worldNameInputField, _worldIdInputField})
        if (input) input->SetText("");
}

// The whole text must be one number: "12a" stops at the letter, so last differs from end and gives
// none. Empty text, a leading space or plus sign, and a value such as 3000000000, which does not
// fit 32 bits, give none too; "-5" is accepted.
std::optional<std::int32_t> AddWorldWindow::ParseWorldId(const std::string& text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [last, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || last != end) return std::nullopt;
    return value;
}

// Old rows go at once, before an answer comes, so two empty fields simply empty the list. An id
// that does not parse is never sent; the player gets the no-data dialog instead.
void AddWorldWindow::SearchWorlds() {
    Clear();
    if (_worldNameInputField && !_worldNameInputField->GetText().empty())
        _client.SendFindWorldsByName(_worldNameInputField->GetText());
    if (_worldIdInputField && !_worldIdInputField->GetText().empty()) {
        if (std::optional<std::int32_t> worldId = ParseWorldId(_worldIdInputField->GetText())) {
            _client.SendFindWorldById(*worldId);
        } else {
            ShowDialog("FindWorldByIdNoDataFound");
        }
    }
}

// An answer can arrive after the player has left, and then it takes no rows from the pool. An
// answer replaces the rows shown rather than adding to them, and an empty one leaves the list
// empty.
void AddWorldWindow::OnWorldsFound(const std::vector<InitWorldData>& worlds) {
    if (!IsOpen()) return;
    Clear();
    for (const InitWorldData& record : worlds) {
        WorldBanerView* row = InitBanner(DataMapper::Convert(record));
        if (!row) continue;
        row->SetAsCannAdd();
        if (record.Owner) row->SetOwner(record.WorldId, record.Owner->Name, record.Owner->PublicKey);
    }
    if (auto* scroll = FindPart<engine::ui::ScrollRect>(Root(), "Frame/Worlds"))
        scroll->SetVerticalNormalizedPosition(1);
}

// With ids 7, 9, 7 three rows are taken, the first row for 7 goes back, and the map ends with two
// entries. Null means the pool gave no row, and the map is then left alone.
WorldBanerView* AddWorldWindow::InitBanner(const GameData& data) {
    WorldBanerView* row = _pool->Take();
    if (!row) return nullptr;
    row->SetWorldData(data);
    row->HookList([this](const GameData& world) { OnWorldClicked(world); },
                  [this](const GameData& world) { OnWorldEditRequested(world); });
    // A repeated id replaces its row rather than leaving one no map entry returns to the pool.
    if (auto it = _worldBanerViews.find(data.WorldData.WorldId); it != _worldBanerViews.end())
        _pool->Return(it->second);
    _worldBanerViews[data.WorldData.WorldId] = row;
    return row;
}

// The connection is checked at the tap because rows stay on screen after it is lost. Analytics
// counts only requests that pass this check.
void AddWorldWindow::OnWorldClicked(const GameData& data) {
    if (!_client.IsConnected()) {
        ShowDialog("NotConnectedMessage");
        return;
    }
    GameAnalyticsController::Instance().SendAccessRequestAfterFind();
    _client.SendRequestPermission(data.WorldData.WorldId, false, AccessMode::Request);
}

// Both a tap on the row and on its add button ask for access.
void AddWorldWindow::OnWorldEditRequested(const GameData& data) {
    OnWorldClicked(data);
}

// Rows are returned before the map is emptied, as the map holds the window's only pointers to
// them.
void AddWorldWindow::Clear() {
    for (auto& [id, row] : _worldBanerViews) _pool->Return(row);
    _worldBanerViews.clear();
}

}  // namespace vm
