/*
 * Keeps the chat's history in two line buffers and draws them into a window and a strip, beside a
 * list of the current players. Incoming text passes from ReceiveMessage or ReceiveSystemMessage
 * through escaping and colouring to PrintMessage, which feeds the window's buffer and, unless the
 * hide toggle is on, the strip's. Typed text goes from the input field through Outgoing to the
 * callback set by SetSender and is not printed on the way. One handle, _clearing, holds the
 * strip's countdown, so it is stopped before it is replaced and before the controller dies.
 */
#include "ui/hud/ChatController.h"

#include "core/helpers/Conversions.h"
#include "engine/scene/Component.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Scroll.h"
#include "engine/ui/Widgets.h"
#include "net/multiplayer/PlayerManager.h"
#include "net/rpc/Utf16.h"
#include "players/PlayerBase.h"
#include "services/GameAnalyticsController.h"
#include "ui/hud/HudPanels.h"
#include "ui/localization/LocalizationController.h"

#include <algorithm>

namespace vm {

namespace {

// Gives null when the root, the element or the component is absent, which is why the members
// filled from it are tested before use.
template <class T>
T* PartOf(engine::ui::Element* root, std::string_view path) {
    engine::ui::Element* element = root ? root->Find(path) : nullptr;
    return element ? element->GetComponent<T>() : nullptr;
}

// Comparing with these characters directly keeps the result independent of the C locale, and no
// byte of a multi-byte UTF-8 character can match.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

/// The name a player is shown by: its nickname, or its id when it never chose one.
std::string NameOf(const NetPlayer& record) {
    // A record without a player object falls back to the id as well.
    if (const IPlayer* player = record.Player.get(); player != nullptr && !player->Nickname().empty())
        return player->Nickname();
    return record.Id;
}

}  // namespace

// ---- ChatLines ----

void ChatLines::Add(std::string line) {
    // Making room first keeps the count within the limit: with 4 lines and a limit of 4, one
    // leaves and the new one makes 4 again.
    if (_lines.size() >= _limit) RemoveOldest();
    line.push_back('\n');
    // The size is taken with the break included and before the line is moved away, because
    // RemoveOldest cuts exactly this many bytes from the front of _text. A line of 2 bytes is
    // stored as 3.
    _lengths.push_back(line.size());
    _text += line;
    _lines.push_back(std::move(line));
}

// _text, _lengths and _lines must shrink together. The front length tells how much of _text
// belongs to the oldest line, so it is used before it is popped.
bool ChatLines::RemoveOldest() {
    if (_lines.empty()) return false;
    _text.erase(0, _lengths.front());
    _lengths.pop_front();
    _lines.pop_front();
    return true;
}

// ---- ChatPlayerInfo and ChatOnlinePlayers ----

ChatPlayerInfo::ChatPlayerInfo(engine::ui::Element* row) : _row(row) {
    _playerNickName = PartOf<engine::ui::Text>(row, "NickName");
    // The name is set raw here, without the escaping that Literal gives to chat lines, so rich
    // text has to be off for it to appear unchanged.
    if (_playerNickName) _playerNickName->SetRichText(false);
}

void ChatPlayerInfo::Show(const NetPlayer& player) {
    _shown = NameOf(player);
    if (_row) _row->SetActive(true);
    if (_playerNickName) _playerNickName->SetText(_shown);
}

void ChatPlayerInfo::Hide() {
    if (_row) _row->SetActive(false);
    _shown.clear();
}

ChatOnlinePlayers::ChatOnlinePlayers(engine::ui::Element* rowTemplate, engine::ui::Element* grid)
    : _chatPlayerInfo(rowTemplate), _grid(grid) {
    // The template exists to be cloned and stays hidden; a clone becomes visible when
    // ChatPlayerInfo::Show activates it.
    if (_chatPlayerInfo) _chatPlayerInfo->SetActive(false);
    // The grid is the content of the list's scroll view, under its viewport.
    if (_grid && _grid->Parent() && _grid->Parent()->Parent())
        _scrollbar = _grid->Parent()->Parent()->GetComponent<engine::ui::ScrollRect>();
}

ChatOnlinePlayers::~ChatOnlinePlayers() = default;

void ChatOnlinePlayers::UpdateOnlinePlayersInfo(const std::vector<NetPlayer>& players, int /*heightShift*/) {
    // The row count follows the largest number of players seen: after 5 players and then 3, five
    // rows exist and the last two are hidden. Without a template or a grid no row is made.
    while (_viewers.size() < players.size() && _chatPlayerInfo && _grid)
        _viewers.push_back(std::make_unique<ChatPlayerInfo>(&_chatPlayerInfo->Clone(*_grid)));
    for (std::size_t i = 0; i < _viewers.size(); ++i) {
        if (i < players.size()) {
            _viewers[i]->Show(players[i]);
        } else {
            _viewers[i]->Hide();
        }
    }
    if (_scrollbar) _scrollbar->SetVerticalNormalizedPosition(1);  // back to the first row
}

// ---- ChatController ----

ChatController::ChatController(engine::Component& timer, engine::ui::Element* root,
                               engine::ui::Element* chatButton, PlayerManager* players)
    : _timer(timer), _root(root), _chatButton(chatButton), _players(players) {
    engine::ui::Element* window = root ? root->Find("ChatWindow") : nullptr;
    _window = std::make_unique<vm::ChatWindow>(window);
    _outerStrip = root ? root->Find("OuterChat") : nullptr;
    _outerText = PartOf<engine::ui::Text>(_outerStrip, "Text");
    _innerText = PartOf<engine::ui::Text>(window, "Frame/Messages/Viewport/Content/Text");
    _innerContent = window ? window->Find("Frame/Messages/Viewport/Content") : nullptr;
    _input = PartOf<engine::ui::InputField>(window, "Frame/InputRow/Input");
    _hideToggle = PartOf<engine::ui::Toggle>(window, "Frame/HideOuter");
    _unread = chatButton ? chatButton->Find("Unread") : nullptr;
    for (engine::ui::Text* text : {_innerText, _outerText}) {
        if (text == nullptr) continue;
        text->SetWrap(true);
        text->SetBestFit(false);
        text->SetAlign(engine::TextAlign::LowerLeft);
    }
    // Overrides the loop's alignment for the window's text; the strip keeps lower left.
    if (_innerText) _innerText->SetAlign(engine::TextAlign::UpperLeft);
    if (_outerStrip) _outerStrip->SetActive(false);
    if (window) window->SetActive(false);
    _onlinePlayers = std::make_unique<ChatOnlinePlayers>(
        window ? window->Find("Players/List/Viewport/Content/Row") : nullptr,
        window ? window->Find("Players/List/Viewport/Content") : nullptr);
    if (_chatButton) _chatButton->SetActive(IsMultiplayer());
    // Alone, nothing answers the panel's buttons.
    if (!IsMultiplayer()) return;
    if (auto* send = PartOf<engine::ui::Button>(window, "Frame/InputRow/SendButton"))
        _connections.push_back(send->Clicked.Subscribe([this] { SendMessage(); }));
    // Ending the edit and clicking the button can both fire for one line. SendMessage empties the
    // field, so the second call finds no text and returns.
    if (_input)
        _connections.push_back(_input->EndEdit.Subscribe([this](const std::string&) { SendMessage(); }));
    if (auto* close = PartOf<engine::ui::Button>(window, "Frame/CloseButton"))
        _connections.push_back(close->Clicked.Subscribe([this] { Hide(); }));
    // Turning the toggle on hides the strip at once. Turning it off does not show it again by
    // itself; a new line, Hide or ShowOuterChat does.
    if (_hideToggle)
        _connections.push_back(_hideToggle->ValueChanged.Subscribe([this](bool) {
            if (_outerStrip && HideToggleOn()) _outerStrip->SetActive(false);
        }));
    if (auto* button = _chatButton ? _chatButton->GetComponent<engine::ui::Button>() : nullptr)
        _connections.push_back(button->Clicked.Subscribe([this] {
            if (_window->IsOpen()) {
                Hide();
            } else {
                Show();
            }
        }));
    SetSignal(false);
    // Players added later are followed from here, while the loop at the end of the constructor
    // covers those already registered. An overlap does no harm, since SubscribeInited ignores a
    // player it already follows.
    _connections.push_back(_players->OnPlayerAdded.Subscribe([this](const NetPlayer& record) {
        SubscribeInited(record);
        RefreshOnlinePlayers();
    }));
    _connections.push_back(_players->OnPlayerRemoved.Subscribe([this](const NetPlayer& record) {
        auto* player = dynamic_cast<PlayerBase*>(record.Player.get());
        // Dropping the entry also drops its connections, so the list stops following a player that
        // has left.
        std::erase_if(_watched, [player](const Watched& w) { return w.player == player; });
        // The registry raises before or after the record leaves it: the list is drawn without it.
        std::vector<NetPlayer> remaining;
        for (const NetPlayer& other : _players->GetNetPlayers())
            if (other.Player != record.Player) remaining.push_back(other);
        if (_onlinePlayers) _onlinePlayers->UpdateOnlinePlayersInfo(remaining, HEIGHT_SHIFT);
    }));
    for (const NetPlayer& record : _players->GetNetPlayers()) SubscribeInited(record);
}

ChatController::~ChatController() {
    // The pending callback captures this, and _timer belongs to someone else, so a countdown left
    // running could call into a destroyed controller.
    if (_clearing) _timer.StopRoutine(_clearing);
    _connections.clear();
    _watched.clear();
}

// Until this is called _localPlayer is null, and ReceiveMessage takes each line for another
// player's and offers it to the strip.
void ChatController::Init(IPlayer* localPlayer) {
    _localPlayer = localPlayer;
}

// Hooks nickname changes at once for an initialised player, or from OnPlayerInited for one still
// being set up. A record whose player is not a PlayerBase is not followed, though it still gets a
// row.
void ChatController::SubscribeInited(const NetPlayer& record) {
    auto* player = dynamic_cast<PlayerBase*>(record.Player.get());
    if (player == nullptr) return;
    if (std::any_of(_watched.begin(), _watched.end(),
                    [player](const Watched& w) { return w.player == player; }))
        return;
    Watched watched{player, {}};
    if (player->IsInited()) {
        watched.hooks.push_back(
            player->NicknameChanged.Subscribe([this](const std::string&) { RefreshOnlinePlayers(); }));
    } else {
        watched.hooks.push_back(player->OnPlayerInited.Subscribe([this, player] {
            // The entry is searched for again because _watched may have grown or lost entries
            // since the subscription, so a reference or index taken then could be stale.
            for (Watched& w : _watched) {
                if (w.player != player) continue;
                w.hooks.push_back(player->NicknameChanged.Subscribe(
                    [this](const std::string&) { RefreshOnlinePlayers(); }));
            }
            RefreshOnlinePlayers();
        }));
    }
    _watched.push_back(std::move(watched));
}

void ChatController::RefreshOnlinePlayers() {
    if (_players && _onlinePlayers)
        _onlinePlayers->UpdateOnlinePlayersInfo(_players->GetNetPlayers(), HEIGHT_SHIFT);
}

bool ChatController::HideToggleOn() const {
    return _hideToggle != nullptr && _hideToggle->IsOn();
}

bool ChatController::IsOuterChatShown() const {
    return _outerStrip != nullptr && _outerStrip->ActiveSelf();
}

std::string ChatController::Literal(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Just the opening bracket is replaced, by four characters, so the three characters a<b
        // come out as six.
        if (c == '<') {
            out += "<lt>";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// The colour mark-up is added around parts that are already escaped, so a name or message cannot
// close the colour early or open one of its own.
std::string ChatController::PlayerLine(std::string_view nickName, std::string_view line) {
    return "<color=yellow>" + Literal(nickName) + ":</color> " + Literal(line);
}

std::string ChatController::SystemLine(std::string_view serverName, std::string_view message) {
    return "<color=red>" + Literal(serverName) + ":</color> " + Literal(message);
}

// Blanks go before the cut so that they do not use up the limit: 3 spaces and 100 plain letters
// leave all 100 letters. The second loop stops at begin, so a text of blanks alone gives an empty
// string.
std::string ChatController::Outgoing(std::string_view typed) {
    std::size_t begin = 0;
    std::size_t end = typed.size();
    while (begin < end && IsBlank(typed[begin])) ++begin;
    while (end > begin && IsBlank(typed[end - 1])) --end;
    return utf16::Truncate(typed.substr(begin, end - begin), kMaxLineUnits);
}

void ChatController::ReceiveMessage(const std::string& nickName, const std::string& playerId,
                                    const std::string& line) {
    if (line.empty()) return;
    // Ownership is decided by id, because a nickname may be empty or shared.
    const bool own = _localPlayer != nullptr && _localPlayer->PlayerId() == playerId;
    PrintMessage(PlayerLine(nickName.empty() ? playerId : nickName, line), !own);
}

void ChatController::ReceiveSystemMessage(const std::string& message) {
    if (message.empty()) return;
    PrintMessage(SystemLine(LocalizationController::Instance().GetDescription("ServerChat"), message), true);
}

void ChatController::PrintMessage(const std::string& line, bool toOuter) {
    // The unread mark depends on the window alone, so a line that the toggle keeps out of the
    // strip still raises it.
    if (!_window->IsOpen()) SetSignal(true);
    AddToInner(line);
    if (toOuter && !HideToggleOn()) AddToOuter(line);
}

void ChatController::AddToInner(std::string line) {
    _inner.Add(std::move(line));
    if (_innerText) {
        // The order matters: the text is set, then measured, then the content and its text child
        // take that height, and the scroll goes to the bottom last. Scrolling earlier would aim at
        // the old bottom.
        _innerText->SetText(_inner.Text());
        // The column fits its text; the newest line is at the bottom.
        if (_innerContent) _innerContent->SetSizeDelta({0, _innerText->PreferredSize().y});
        if (engine::ui::Element* text = _innerContent ? _innerContent->Find("Text") : nullptr)
            text->SetSizeDelta({text->SizeDelta().x, _innerText->PreferredSize().y});
    }
    if (auto* scroll = PartOf<engine::ui::ScrollRect>(_window->Root(), "Frame/Messages"))
        scroll->SetVerticalNormalizedPosition(0);
}

void ChatController::ShowOuterText() {
    if (_outerText == nullptr) return;
    // The text is set before the height is read from it; a preferred height of 60 gives a strip 80
    // high.
    _outerText->SetText(_outer.Text());
    // The strip is as tall as its lines.
    if (_outerStrip)
        _outerStrip->SetSizeDelta({_outerStrip->SizeDelta().x, _outerText->PreferredSize().y + 20});
}

// The line is stored even while the window is open; the strip then stays hidden, and Hide shows
// what is left. Each new line restarts the countdown: lines arriving at 0 s and 5 s leave at 12 s
// and 19 s.
void ChatController::AddToOuter(std::string line) {
    _outer.Add(std::move(line));
    ShowOuterText();
    if (_outerStrip && !_window->IsOpen()) _outerStrip->SetActive(true);
    if (_clearing) _timer.StopRoutine(_clearing);
    _clearing = Utils::DeferredCall(_timer, OUTER_CHAT_APPEARING_DELAY, [this] { ClearOldestOuter(); });
}

void ChatController::ClearOldestOuter() {
    // This routine has already fired, so its handle is reset first; otherwise AddToOuter or the
    // destructor would try to stop a finished one.
    _clearing = {};
    if (!_outer.RemoveOldest()) return;
    ShowOuterText();
    if (_outer.Count() > 0) {
        _clearing = Utils::DeferredCall(_timer, OUTER_CHAT_APPEARING_DELAY, [this] { ClearOldestOuter(); });
    } else if (_outerStrip) {
        _outerStrip->SetActive(false);
    }
}

void ChatController::SetSignal(bool on) {
    _signalling = on;
    if (_unread) _unread->SetActive(on);
}

void ChatController::SendMessage() {
    if (!IsMultiplayer() || _input == nullptr || _input->GetText().empty()) return;
    // Usage is reported once per controller, at the first send with text in the field.
    if (!_usedEventSent) {
        _usedEventSent = true;
        GameAnalyticsController::Instance().SendChatUsed();
    }
    // The text must be read before the field is emptied, and emptying without notification keeps
    // the field's change handlers from running.
    const std::string line = Outgoing(_input->GetText());
    _input->SetTextWithoutNotify("");
    // The line shows here too once the host has returned it.
    if (_send) _send(line);
}

void ChatController::Show() {
    if (!IsMultiplayer()) return;
    SetSignal(false);
    if (_input) _input->SetTextWithoutNotify("");
    // Hiding the strip leaves _outer and its countdown running, so closing the window soon brings
    // back the lines that have not expired.
    if (_outerStrip) _outerStrip->SetActive(false);
    RefreshOnlinePlayers();
    _window->Show();
}

// With the window already closed this still restores the strip, provided it has lines and the
// toggle is off.
void ChatController::Hide() {
    if (_window->IsOpen()) _window->Hide();
    if (_outerStrip && !HideToggleOn() && _outer.Count() > 0) _outerStrip->SetActive(true);
}

// With the toggle on the strip is already hidden, so this method and HideOuterChat leave it alone.
void ChatController::ShowOuterChat() {
    if (HideToggleOn() || _outerStrip == nullptr) return;
    _outerStrip->SetActive(_outer.Count() > 0);
}

void ChatController::HideOuterChat() {
    if (HideToggleOn() || _outerStrip == nullptr) return;
    _outerStrip->SetActive(false);
}

void ChatController::CoverButton(bool covered) {
    if (_chatButton) _chatButton->SetActive(IsMultiplayer() && !covered);
}

}  // namespace vm
