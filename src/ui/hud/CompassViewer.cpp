#include "ui/hud/CompassViewer.h"

#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "players/LocalPlayer.h"

#include <algorithm>
#include <cmath>

namespace vm {

namespace {
engine::ui::Element* Part(engine::ui::Element* root, const char* path) {
    return root ? root->Find(path) : nullptr;
}

float Wrap360(float degrees) {
    const float wrapped = std::fmod(degrees, 360.0f);
    return wrapped < 0 ? wrapped + 360.0f : wrapped;
}
}  // namespace

// ---- CompassMarker ----

CompassMarker::CompassMarker(engine::ui::Element* element)
    : _rectTransform(element), _icon(element ? element->Find("Icon") : nullptr) {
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
        color.a = static_cast<std::uint8_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
        image->SetColor(color);
    }
}

// ---- CompassViewer ----

CompassViewer::CompassViewer(engine::ui::Element* root)
    : _root(root), _spawn(Part(root, "Frame/Strip/Spawn")), _portal(Part(root, "Frame/Strip/Portal")) {
    _container = Part(root, "Frame/Strip");
    _north = Part(root, "Frame/Strip/North");
    _east = Part(root, "Frame/Strip/East");
    _south = Part(root, "Frame/Strip/South");
    _west = Part(root, "Frame/Strip/West");
}

void CompassViewer::Init(const engine::Stage& stage, const LocalPlayer& player, Targets targets) {
    _stage = &stage;
    _player = engine::ComponentRef<const LocalPlayer>(&player);
    _targets = std::move(targets);
    ApplyWorldType();
}

void CompassViewer::OnWorldTypeChanged(const IPlayer& player) {
    const LocalPlayer* own = Player();
    if (own != nullptr && &player == static_cast<const IPlayer*>(own)) ApplyWorldType();
}

const LocalPlayer* CompassViewer::Player() const {
    return _stage ? _player.Get(*_stage) : nullptr;
}

void CompassViewer::ApplyWorldType() {
    _lowerWorld = _targets.InLowerWorld && _targets.InLowerWorld();
    if (_lowerWorld) {
        _spawn.Hide();
        _portal.Show();
    } else {
        _spawn.Show();
        _portal.Hide();
    }
}

void CompassViewer::Activate(bool active) {
    if (_root) _root->SetActive(active);
}

bool CompassViewer::IsActive() const {
    return _root && _root->ActiveSelf();
}

void CompassViewer::Update() {
    if (!_container || !IsActive()) return;
    const LocalPlayer* player = Player();
    if (player == nullptr) return;
    ShowHeading(player->Yaw());
    SetCustomMarkers(_container->Size().x, player->Position());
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

float CompassViewer::CalculateMarkerPosition(glm::vec3 point, glm::vec3 player, float rotation, float width) {
    const float dx = point.x - player.x;
    const float dz = point.z - player.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    float bearing = length > 0 ? glm::degrees(std::acos(std::clamp(dz / length, -1.0f, 1.0f))) : 0.0f;
    if (dx < 0) bearing = 360.0f - bearing;
    const float r = std::fmod(bearing - rotation + 180.0f + 360.0f, 360.0f) - 180.0f;
    if (std::abs(r) < 90.0f) return width * r / 180.0f;
    return r < 0 ? -0.5f * width : 0.5f * width;
}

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

float CompassViewer::CalculateAlpha(float distance) {
    if (distance <= MIN_DISTANCE) return MAX_ALPHA;
    if (distance >= MAX_DISTANCE) return MIN_ALPHA;
    return MAX_ALPHA - MIN_ALPHA * distance / MAX_DISTANCE;
}

}  // namespace vm
