/*
 * Places marks for the four directions, the spawn, the portal and the other players on a
 * horizontal strip that spans 180 degrees around the heading. Update is the refresh path:
 * ShowHeading stores the wrapped yaw first, because the custom marks are then placed from it.
 * Players arrive through registry events in Join and Leave, which maintain _onlinePlayers;
 * _playerViewers matches it index for index, with spare viewers hidden at the end. Init has to
 * come before SetPlayers, since Join can leave the own player off the strip only once it is known.
 */
#include "ui/hud/CompassViewer.h"

#include "engine/render/text/TextLayout.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "net/multiplayer/PlayerManager.h"
#include "players/PlayerBase.h"
#include "players/PlayerClient.h"
#include "ui/menu/MenuParts.h"

#include <algorithm>
#include <cmath>

namespace vm {

namespace {
// fmod keeps the sign of its argument, so -90 stays -90 and needs 360 added to become 270, while
// 450 gives 90 directly.
float Wrap360(float degrees) {
    const float wrapped = std::fmod(degrees, 360.0f);
    return wrapped < 0 ? wrapped + 360.0f : wrapped;
}
}  // namespace

// ---- CompassMarker ----

CompassMarker::CompassMarker(engine::ui::Element* element)
    : _rectTransform(element), _icon(element ? element->Find("Icon") : nullptr) {
    // Without an Icon child, scale and alpha are applied to the mark itself.
    if (!_icon) _icon = element;
}

void CompassMarker::Show() {
    if (_rectTransform) _rectTransform->SetActive(true);
}

void CompassMarker::Hide() {
    if (_rectTransform) _rectTransform->SetActive(false);
}

void CompassMarker::UpdatePosition(float x) {
    if (_rectTransform) _rectTransform->SetAnchoredPosition({x, 0});
}

void CompassMarker::UpdateAppearance(float scale, float alpha) {
    if (!_icon) return;
    _icon->SetScale({scale, scale});
    if (auto* image = _icon->GetComponent<engine::ui::Image>()) {
        engine::Color32 color = image->GetColor();
        // The clamp comes first because a value outside 0 to 1 would not fit the byte. An alpha of
        // 0.5 gives 127.5, which rounds to 128; the other colour channels are kept.
        color.a = static_cast<std::uint8_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
        image->SetColor(color);
    }
}

// ---- CompassPlayerViewer ----

CompassPlayerViewer::CompassPlayerViewer(engine::ui::Element* element, engine::ui::Element* nick)
    : CompassMarker(element) {
    _nickElement = nick;
    _nick = _nickElement ? _nickElement->GetComponent<engine::ui::Text>() : nullptr;
    // A name is shown as the player typed it.
    if (_nick) _nick->SetRichText(false);
    // The name starts hidden and appears once UpdateMarkersAppearance finds this player to be the
    // nearest.
    if (_nickElement) _nickElement->SetActive(false);
}

void CompassPlayerViewer::UpdatePosition(float x) {
    CompassMarker::UpdatePosition(x);
    if (_nickElement == nullptr) return;
    // The name stands under its mark but within its row: past an end of the compass it would slide
    // under the buttons beside it.
    float centre = x;
    if (const engine::ui::Element* row = _nickElement->Parent(); row && _nick) {
        // Half the name's width is kept free at each end: in a row 600 wide a name 100 wide has
        // room 250, so a mark at 280 has its name at 250. A name wider than the row gets room 0
        // and stays centred.
        const float room = std::max(0.0f, row->Size().x / 2 - NameWidth() / 2);
        centre = std::clamp(x, -room, room);
    }
    _nickElement->SetAnchoredPosition({centre, 0});
}

// Lays the name out at the canvas's scale, with best fit off and a box so large that the name
// neither shrinks nor wraps, then converts back: 180 laid out at scale 1.5 is 120 in the row's
// units. An empty name counts as 0.
float CompassPlayerViewer::NameWidth() const {
    if (_nick == nullptr || _nick->GetText().empty()) return 0;
    engine::ui::Canvas& canvas = _nickElement->GetCanvas();
    const float scale = canvas.ScaleFactor();
    engine::TextStyle style = _nick->Style();
    style.size *= scale;
    style.bestFit = false;
    const engine::TextLayout layout =
        engine::LayOutText(canvas.Fonts(), _nick->GetText(), glm::vec2(1e6f, 1e6f), style);
    return layout.extent.x / scale;
}

void CompassPlayerViewer::UpdateNick(const std::string& nickName) {
    _nickName = nickName;
    if (_nick) _nick->SetText(nickName);
}

void CompassPlayerViewer::DisplayNick(bool display) {
    // The comparison avoids touching the element when the state is already right.
    if (_nickElement && _nickElement->ActiveSelf() != display) _nickElement->SetActive(display);
}

bool CompassPlayerViewer::IsNickShown() const {
    return _nickElement && _nickElement->ActiveSelf();
}

// The name is an element of its own, outside the mark, so hiding the mark would not hide it.
void CompassPlayerViewer::Hide() {
    UpdateNick("");
    DisplayNick(false);
    CompassMarker::Hide();
}

// ---- CompassViewer ----

CompassViewer::CompassViewer(engine::ui::Element* root)
    : _root(root),
      _spawn(FindElement(root, "Frame/Strip/Spawn")),
      _portal(FindElement(root, "Frame/Strip/Portal")) {
    _container = FindElement(root, "Frame/Strip");
    _north = FindElement(root, "Frame/Strip/North");
    _east = FindElement(root, "Frame/Strip/East");
    _south = FindElement(root, "Frame/Strip/South");
    _west = FindElement(root, "Frame/Strip/West");
    _parent = _container;
    _playerTemplate = FindElement(root, "Frame/Strip/PlayerMarker");
    // Both templates stay hidden and serve as sources for the clones made in CheckPlayerViewers.
    if (_playerTemplate) _playerTemplate->SetActive(false);
    _nickTemplate = FindElement(root, "Nicks/Nick");
    if (_nickTemplate) _nickTemplate->SetActive(false);
}

CompassViewer::~CompassViewer() {
    // The handlers capture this, so they are disconnected before the other members go.
    _registryHooks.clear();
    _playerHooks.clear();
}

// The old subscriptions are dropped first, so the former registry can no longer change the list.
// Players already registered are joined by hand, since OnPlayerAdded reports later ones; a null
// registry leaves the viewers hidden.
void CompassViewer::SetPlayers(PlayerManager* players) {
    _registryHooks.clear();
    _playerHooks.clear();
    _onlinePlayers.clear();
    _players = players;
    if (_players == nullptr) {
        CheckPlayerViewers();
        return;
    }
    for (const NetPlayer& record : _players->GetNetPlayers()) Join(record);
    _registryHooks.push_back(
        _players->OnPlayerAdded.Subscribe([this](const NetPlayer& record) { Join(record); }));
    _registryHooks.push_back(
        _players->OnPlayerRemoved.Subscribe([this](const NetPlayer& record) { Leave(record); }));
}

void CompassViewer::Join(const NetPlayer& record) {
    auto* player = dynamic_cast<PlayerBase*>(record.Player.get());
    const PlayerClient* own = Player();
    if (player == nullptr || static_cast<const PlayerBase*>(own) == player) return;
    // A player still being set up is in _playerHooks but not yet in _onlinePlayers, so both are
    // searched before it is taken as new.
    if (std::find(_onlinePlayers.begin(), _onlinePlayers.end(), player) != _onlinePlayers.end()) return;
    for (const PlayerHooks& hooks : _playerHooks)
        if (hooks.player == player) return;
    PlayerHooks hooks{player, {}};
    // Runs when the player is ready: it hooks the nickname and then lists the player, which gives
    // it a viewer. The hooks entry is found by player because the vector may have moved its
    // elements by then.
    auto joined = [this, player] {
        for (PlayerHooks& h : _playerHooks) {
            if (h.player != player) continue;
            h.hooks.push_back(player->NicknameChanged.Subscribe([this, player](const std::string& name) {
                // The index is worked out when the event comes, because Leave shifts later players
                // down: once the first of three has left, the third is at index 1 instead of 2.
                const auto at = std::find(_onlinePlayers.begin(), _onlinePlayers.end(), player);
                const auto index = static_cast<std::size_t>(at - _onlinePlayers.begin());
                if (at != _onlinePlayers.end() && index < _playerViewers.size())
                    _playerViewers[index]->UpdateNick(name.empty() ? player->PlayerId() : name);
            }));
        }
        _onlinePlayers.push_back(player);
        CheckPlayerViewers();
    };
    // The entry has to be stored before joined runs, because joined looks for it in _playerHooks.
    _playerHooks.push_back(std::move(hooks));
    // A player added to the game is ready once its own set-up has run.
    if (player->IsInited()) {
        joined();
    } else {
        _playerHooks.back().hooks.push_back(player->OnPlayerInited.Subscribe(joined));
    }
}

void CompassViewer::Leave(const NetPlayer& record) {
    auto* player = dynamic_cast<PlayerBase*>(record.Player.get());
    if (player == nullptr) return;
    std::erase_if(_playerHooks, [player](const PlayerHooks& h) { return h.player == player; });
    std::erase(_onlinePlayers, player);
    // _nickShown is an index, and the erase may have shifted the players behind it. Resetting it
    // makes CheckPlayerViewers hide the names until the next UpdateMarkersAppearance chooses one.
    _nickShown = -1;
    CheckPlayerViewers();
}

void CompassViewer::CheckPlayerViewers() {
    // Viewers are kept for reuse when players leave. Without the mark template none are made,
    // which is why other loops check both list sizes.
    while (_playerViewers.size() < _onlinePlayers.size() && _playerTemplate && _parent) {
        engine::ui::Element& mark = _playerTemplate->Clone(*_parent);
        mark.SetScale({1, 1});
        // The name goes beside its own template, not into the strip; without that template the
        // viewer works with no name element.
        engine::ui::Element* nick = _nickTemplate && _nickTemplate->Parent()
                                        ? &_nickTemplate->Clone(*_nickTemplate->Parent())
                                        : nullptr;
        _playerViewers.push_back(std::make_unique<CompassPlayerViewer>(&mark, nick));
    }
    for (std::size_t i = 0; i < _playerViewers.size(); ++i) {
        CompassPlayerViewer& viewer = *_playerViewers[i];
        if (i < _onlinePlayers.size()) {
            viewer.Show();
            const std::string& nick = _onlinePlayers[i]->Nickname();
            viewer.UpdateNick(nick.empty() ? _onlinePlayers[i]->PlayerId() : nick);
            viewer.DisplayNick(static_cast<int>(i) == _nickShown);
        } else {
            viewer.Hide();
        }
    }
}

// Sets the heading itself, so it can run without ShowHeading before it. A strip without a
// container counts as 0 wide, which puts the marks at the centre.
void CompassViewer::SetOnlinePlayers(glm::vec3 player, float rotation) {
    _currentRotation = Wrap360(rotation);
    const float width = _container ? _container->Size().x : 0;
    for (std::size_t i = 0; i < _onlinePlayers.size() && i < _playerViewers.size(); ++i)
        _playerViewers[i]->UpdatePosition(
            CalculateMarkerPosition(_onlinePlayers[i]->Position(), player, _currentRotation, width));
    UpdateMarkersAppearance(player);
}

// Sizes and fades each mark by distance and, in the same pass, finds the nearest player, whose
// name is the one shown.
void CompassViewer::UpdateMarkersAppearance(glm::vec3 player) {
    if (_onlinePlayers.empty()) return;
    int nearest = -1;
    float nearestDistance = 0;
    for (std::size_t i = 0; i < _onlinePlayers.size() && i < _playerViewers.size(); ++i) {
        const float distance = CalculateDistance(_onlinePlayers[i]->Position(), player);
        _playerViewers[i]->UpdateAppearance(CalculateScale(distance), CalculateAlpha(distance));
        // The first of equally near players keeps the name.
        if (nearest < 0 || distance < nearestDistance) {
            nearest = static_cast<int>(i);
            nearestDistance = distance;
        }
    }
    // Names change only when the nearest player does: the former name goes off, then the new one
    // comes on. The value -1 stands for no name.
    if (nearest == _nickShown) return;
    if (_nickShown >= 0 && _nickShown < static_cast<int>(_playerViewers.size()))
        _playerViewers[static_cast<std::size_t>(_nickShown)]->DisplayNick(false);
    _nickShown = nearest;
    if (_nickShown >= 0) _playerViewers[static_cast<std::size_t>(_nickShown)]->DisplayNick(true);
}

// The stage is kept by address, so it must outlive its use here. ApplyWorldType comes last because
// it reads _targets.
void CompassViewer::Init(const engine::Stage& stage, const PlayerClient& player, Targets targets) {
    _stage = &stage;
    _player = engine::ComponentRef<const PlayerClient>(&player);
    _targets = std::move(targets);
    ApplyWorldType();
}

void CompassViewer::OnWorldTypeChanged(const IPlayer& player) {
    const PlayerClient* own = Player();
    // Changes of other players are ignored, since the marks depend on the own player's world.
    if (own != nullptr && &player == static_cast<const IPlayer*>(own)) ApplyWorldType();
}

// The reference is resolved through the stage on each call, so callers must test for null, which
// is also the result before Init.
const PlayerClient* CompassViewer::Player() const {
    return _stage ? _player.Get(*_stage) : nullptr;
}

void CompassViewer::ApplyWorldType() {
    // A missing callback counts as not being in the lower world. The answer is stored so that
    // SetCustomMarkers moves the same mark that is made visible here.
    _lowerWorld = _targets.InLowerWorld && _targets.InLowerWorld();
    if (_lowerWorld) {
        _spawn.Hide();
        _portal.Show();
    } else {
        _spawn.Show();
        _portal.Hide();
    }
}

// Hiding a viewer also clears its name, so activation has to run CheckPlayerViewers to restore
// marks and names. With _nickShown at -1 the next update picks the nearest player afresh.
void CompassViewer::Activate(bool active) {
    if (active) {
        CheckPlayerViewers();
    } else {
        for (auto& viewer : _playerViewers) viewer->Hide();
        _nickShown = -1;
    }
    if (_root) _root->SetActive(active);
}

bool CompassViewer::IsActive() const {
    return _root && _root->ActiveSelf();
}

void CompassViewer::Update() {
    if (!_container || !IsActive()) return;
    const PlayerClient* player = Player();
    if (player == nullptr) return;
    ShowHeading(player->Yaw());
    SetCustomMarkers(_container->Size().x, player->Position());
    SetOnlinePlayers(player->Position(), player->Yaw());
}

void CompassViewer::ShowHeading(float rotation) {
    _currentRotation = Wrap360(rotation);
    if (_container) SetCardinalPoints(_container->Size().x);
}

void CompassViewer::SetCardinalPoints(float width) {
    const float r = _currentRotation;
    struct Point {
        engine::ui::Element* element;
        float angle;
        bool visible;
    };
    // North counts as 0 or 360, whichever is nearer: at heading 300 it is 360 and lands at width *
    // 60 / 180, a third of the width right of centre. A point more than 90 degrees from the
    // heading is hidden rather than held at an end.
    const Point points[] = {
        {_north, r > 270 ? 360.0f : 0.0f, r > 270 || r < 90},
        {_east, 90, r < 180},
        {_south, 180, r > 90 && r < 270},
        {_west, 270, r > 180},
    };
    for (const Point& point : points) {
        if (!point.element) continue;
        if (point.element->ActiveSelf() != point.visible) point.element->SetActive(point.visible);
        if (point.visible) point.element->SetAnchoredPosition({width * (point.angle - r) / 180.0f, 0});
    }
}

void CompassViewer::SetCustomMarkers(float width, glm::vec3 player) {
    // Targets are given as whole cell coordinates and converted to floats for the distance and
    // bearing sums.
    auto cell = [](Vector3i p) { return glm::vec3(p.x, p.y, p.z); };
    if (_lowerWorld) {
        if (_targets.PortalPosition)
            _portal.UpdatePosition(
                CalculateMarkerPosition(cell(_targets.PortalPosition()), player, _currentRotation, width));
    } else if (_targets.RespawnPosition) {
        _spawn.UpdatePosition(
            CalculateMarkerPosition(cell(_targets.RespawnPosition()), player, _currentRotation, width));
    }
    // The respawn mark is sized by its distance in either world; the portal's keeps its look.
    if (_targets.RespawnPosition) {
        const float distance = CalculateDistance(cell(_targets.RespawnPosition()), player);
        _spawn.UpdateAppearance(CalculateScale(distance), CalculateAlpha(distance));
    }
}

// Turns a world point into an offset from the strip's centre. Bearing 0 is +z and 90 is +x, and
// height plays no part. With bearing 350, rotation 10 and width 180 the point is 20 degrees to the
// left, at -20.
float CompassViewer::CalculateMarkerPosition(glm::vec3 point, glm::vec3 player, float rotation, float width) {
    const float dx = point.x - player.x;
    const float dz = point.z - player.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    // A point at the player's own place gets bearing 0, avoiding a division by zero. The clamp
    // guards acos against a ratio that rounding has pushed just past 1.
    float bearing = length > 0 ? glm::degrees(std::acos(std::clamp(dz / length, -1.0f, 1.0f))) : 0.0f;
    // acos covers 0 to 180 alone, so a point on the -x side is mirrored: 90 becomes 270.
    if (dx < 0) bearing = 360.0f - bearing;
    // Brings the difference into -180 up to 180. The extra 360 keeps the argument of fmod positive
    // for a rotation between 0 and 360, which callers ensure with Wrap360.
    const float r = std::fmod(bearing - rotation + 180.0f + 360.0f, 360.0f) - 180.0f;
    if (std::abs(r) < 90.0f) return width * r / 180.0f;
    // Points to the side or behind stay at the nearer end: 120 degrees gives the right end, and
    // exactly behind, at -180, the left.
    return r < 0 ? -0.5f * width : 0.5f * width;
}

// Measured on the ground plane, so a player straight above or below is at distance 0.
float CompassViewer::CalculateDistance(glm::vec3 point, glm::vec3 player) {
    const float dx = point.x - player.x;
    const float dz = point.z - player.z;
    return std::sqrt(dx * dx + dz * dz);
}

float CompassViewer::CalculateScale(float distance) {
    if (distance <= MIN_DISTANCE) return MAX_SCALE;
    if (distance >= MAX_DISTANCE) return MIN_SCALE;
    return MAX_SCALE - MIN_SCALE * distance / MAX_DISTANCE;
}

// The result is a fraction, which UpdateAppearance turns into the image's alpha byte.
float CompassViewer::CalculateAlpha(float distance) {
    if (distance <= MIN_DISTANCE) return MAX_ALPHA;
    if (distance >= MAX_DISTANCE) return MIN_ALPHA;
    return MAX_ALPHA - MIN_ALPHA * distance / MAX_DISTANCE;
}

}  // namespace vm
