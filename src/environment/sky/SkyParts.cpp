/*
 * Colours the sky by the hour and places the stars, sun and moon around the player, while a
 * separate controller turns and tints the directional light. Interval handlers (day, night, dusk,
 * dawn) set colours and start or stop the stars; per-tick calls move the bodies and the light;
 * per-frame calls turn and fade the stars. The sky and the bodies hold a reference to one shared
 * EnvironmentState, so it must outlive them, and its flags must be up to date before the handlers
 * that react to them are called. Without a scene or texture the controllers still keep their state
 * but draw nothing.
 */
#include "environment/sky/SkyParts.h"

#include "environment/DayNightTimeManager.h"

#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderable.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

namespace vm {

namespace {

constexpr float kStarRadius = 180;
constexpr float kStarFadeSeconds = 3;  // stars come out and go in over this long

// Sky parts write no depth, so their order comes from `queue`: stars first, then the moon and the
// sun's halo, then the sun's picture. Fog is off because these parts lie far beyond the fog's end
// and would vanish in it.
std::shared_ptr<engine::Material> SkyMaterial(std::shared_ptr<engine::Texture> texture,
                                              engine::BlendMode blend, int queue) {
    auto material = engine::Material::Create(engine::Shader::Find("Unlit"), std::move(texture));
    material->SetBlend(blend);
    material->SetCull(engine::CullMode::Off);
    material->SetFogged(false);
    material->SetDepthWrite(false);
    material->SetQueue(queue);
    return material;
}

/// A square of `size` facing -x, centred on the origin, with the whole texture on it.
std::shared_ptr<engine::Mesh> FacingQuad(float size) {
    auto mesh = std::make_shared<engine::Mesh>("sky_body");
    const float h = size / 2;
    // Local y runs along the texture's v and local z along its u. The -x facing matters to
    // Reposition, which turns the quad by the body's angle.
    const glm::vec3 positions[] = {{0, -h, -h}, {0, h, -h}, {0, h, h}, {0, -h, h}};
    const glm::vec2 uvs[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const std::uint32_t indices[] = {0, 1, 2, 0, 2, 3};
    mesh->SetPositions(positions);
    mesh->SetUvs(uvs);
    mesh->SetSubMeshCount(1);
    mesh->SetIndices(0, indices);
    return mesh;
}

/// Small squares scattered over the dome (and a little below the horizon), each facing the centre,
/// in greys of their own so that some stars shine brighter.
std::shared_ptr<engine::Mesh> StarDome(int count) {
    auto mesh = std::make_shared<engine::Mesh>("stars");
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uvs;
    std::vector<engine::Color32> colors;
    std::vector<std::uint32_t> indices;
    // The fixed seed makes the star pattern repeat from run to run instead of changing at each
    // start.
    std::minstd_rand random(20240611);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < count; ++i) {
        // Ranges from -0.1 to 1, so about one star in eleven starts out below the horizon.
        const float height = unit(random) * 1.1f - 0.1f;  // sine of the elevation
        const float around = unit(random) * 6.2831853f;
        // The horizontal part that gives `dir` unit length; the max keeps rounding near the zenith
        // from handing sqrt a negative number.
        const float flat = std::sqrt(std::max(0.0f, 1 - height * height));
        const glm::vec3 dir(flat * std::cos(around), height, flat * std::sin(around));
        const glm::vec3 centre = dir * kStarRadius;
        // Near the zenith `dir` is almost parallel to the y axis and the cross product would
        // shrink toward zero, which normalize cannot handle, so the x axis stands in there.
        const glm::vec3 side = glm::normalize(
            glm::cross(dir, std::abs(dir.y) > 0.95f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0)));
        const glm::vec3 up = glm::cross(side, dir);
        const float big = unit(random);
        // Half the square's edge. Cubing favours small stars: 0.5 gives 0.9, and only values near
        // 1 approach the largest, 2.3.
        const float size = 0.7f + big * big * big * 1.6f;
        const auto base = static_cast<std::uint32_t>(positions.size());
        positions.push_back(centre - side * size - up * size);
        positions.push_back(centre - side * size + up * size);
        positions.push_back(centre + side * size + up * size);
        positions.push_back(centre + side * size - up * size);
        for (glm::vec2 uv : {glm::vec2(0, 0), glm::vec2(0, 1), glm::vec2(1, 1), glm::vec2(1, 0)})
            uvs.push_back(uv);
        // Most stars white, some a little blue or gold; fainter toward the horizon.
        const float glow = (0.45f + 0.55f * unit(random)) * std::clamp(height * 3 + 0.4f, 0.2f, 1.0f);
        // Below 0.15 is bluish, above 0.9 gold, so roughly three stars in four stay white.
        const float tint = unit(random);
        const glm::vec3 hue = tint < 0.15f  ? glm::vec3(0.8f, 0.88f, 1)
                              : tint > 0.9f ? glm::vec3(1, 0.9f, 0.7f)
                                            : glm::vec3(1);
        const engine::Color32 c = engine::ToColor32(engine::Color(hue * glow, 1));
        for (int v = 0; v < 4; ++v) colors.push_back(c);
        for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + k);
    }
    mesh->SetPositions(positions);
    mesh->SetUvs(uvs);
    mesh->SetColors(colors);
    mesh->SetSubMeshCount(1);
    mesh->SetIndices(0, indices);
    return mesh;
}

}  // namespace

// The ends return early because from + (to - from) can miss `to` by a rounding error.
engine::Color BlendColor(const engine::Color& from, const engine::Color& to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (t <= 0) return from;
    if (t >= 1) return to;
    return from + (to - from) * t;
}

// ---- Sky ----

SkyController::SkyController(const EnvironmentState& state, engine::Color netherColor,
                             std::function<void(engine::Color)> apply, engine::RenderScene* scene,
                             std::shared_ptr<engine::Texture> star)
    : _state(state), _netherColor(netherColor), _apply(std::move(apply)) {
    if (scene && star) {
        _starMaterial = SkyMaterial(std::move(star), engine::BlendMode::Additive, engine::kQueueBackground);
        _stars = std::make_unique<engine::Renderable>(*scene);
        _stars->SetMesh(StarDome(kStarCount));
        _stars->SetMaterials(_starMaterial);
        _stars->SetLayer(kSkyLayer);
    }
    // Puts the flags into the stopped and cleared state, so the first dusk or night starts the
    // stars and a first day event has nothing to clear. It also disables the new renderable, since
    // the fade is 0.
    StopStars(true);
}

// Defined here because unique_ptr needs the complete Renderable type to delete it, and the header
// only declares it.
SkyController::~SkyController() = default;

void SkyController::Init(PlayerClient* player, EnvironmentManager* environmentManager) {
    _player = player;
    _environmentManager = environmentManager;
}

engine::Color SkyController::SkyColor() const {
    return _state._isInNether ? _netherColor : _upperWorld;
}

// Handlers update _upperWorld before calling this, so the hour keeps advancing under water or lava
// even though nothing is painted; a later UpdateSkyColor then shows the current hour.
void SkyController::ApplyColor() {
    if (_state._isInWater || _state._isInLava) return;
    if (_apply) _apply(SkyColor());
}

// Tests the cleared flag rather than the stopped one: dawn has already stopped the stars but left
// their fade in place, and this is where it drops to 0.
void SkyController::OnDayHasStarted() {
    _upperWorld = DayColor;
    ApplyColor();
    if (!_isStarsCleared) StopStars(true);
}

void SkyController::OnNightHasStarted() {
    _upperWorld = NightColor;
    ApplyColor();
    if (!_isStarsStarted) StartStars();
}

// Stars start at the first dusk call, yet stay faint because StarAlpha multiplies their fade by
// Darkness: a quarter through dusk they reach at most 0.25.
void SkyController::OnDuskInProgress(float progress) {
    _upperWorld = BlendColor(DayColor, NightColor, progress);
    ApplyColor();
    if (!_isStarsStarted) StartStars();
}

// Stops without clearing, so _starFade holds its value and the stars pale only through Darkness as
// the sky brightens.
void SkyController::OnDownInProgress(float progress) {
    _upperWorld = BlendColor(NightColor, DayColor, progress);
    ApplyColor();
    if (!_isStarsStopped) StopStars(false);
}

// Unlike ApplyColor this paints without looking at the water and lava flags, so the caller decides
// when the sky's colour may replace theirs.
void SkyController::UpdateSkyColor() {
    if (_apply) _apply(SkyColor());
    if (_state._isInNether && !_isStarsStopped) StopStars(false);
}

// Expects _isInNether to hold the new value already. On the way out, the interval handler brings
// _upperWorld up to date and restarts stars that the lower world stopped; the final paint then
// uses that colour. An unknown interval throws before anything is painted.
void SkyController::OnDimentionChanged(const DayNightTimeManager* clock) {
    if (!_state._isInNether && clock) {
        switch (clock->State()) {
            case DayNightInterval::Day:
                OnDayHasStarted();
                break;
            case DayNightInterval::Night:
                OnNightHasStarted();
                break;
            case DayNightInterval::Dawn:
                OnDownInProgress(clock->StateProgress());
                break;
            case DayNightInterval::Dusk:
                OnDuskInProgress(clock->StateProgress());
                break;
            default:
                throw std::out_of_range("state");
        }
    }
    UpdateSkyColor();
}

// Leaves _starFade alone, so stars stopped without being cleared resume from the brightness they
// had reached instead of fading in from 0.
void SkyController::StartStars() {
    _isStarsStarted = true;
    _isStarsStopped = false;
    _isStarsCleared = false;
    _rotateSky = true;
    UpdateStarRenderable();
}

// With `clear` the fade drops to 0 and the stars vanish at once. Without it they stop turning but
// stay visible while the sky is dark enough.
void SkyController::StopStars(bool clear) {
    _isStarsStarted = false;
    _isStarsStopped = true;
    _rotateSky = false;
    if (clear) {
        _isStarsCleared = true;
        _starFade = 0;
    }
    UpdateStarRenderable();
}

void SkyController::SetPlayerPosition(const glm::vec3& position) {
    _playerPos = position;
    SetCurrentSunPosition();
}

void SkyController::SetCurrentSunPosition() {
    UpdateStarRenderable();
}

// The turn advances by a fixed step per call, while the fade follows elapsed time: 0.5 s adds a
// sixth. The fade only grows here; clearing is what resets it. fmod keeps the angle small, so
// float precision does not degrade over a long night.
void SkyController::OnFrame(float seconds) {
    if (_rotateSky) _rotation = std::fmod(_rotation + RotateSpeed, 360.0f);
    if (_isStarsStarted) _starFade = std::min(1.0f, _starFade + seconds / kStarFadeSeconds);
    UpdateStarRenderable();
}

// Blue alone measures the blend, falling from 206 by day to 45 at night: a blue of 125.5 gives
// (206 - 125.5) / 161 = 0.5. Changing either colour's blue also changes how fast the stars appear.
float SkyController::Darkness() const {
    return std::clamp((DayColor.b - _upperWorld.b) / (DayColor.b - NightColor.b), 0.0f, 1.0f);
}

void SkyController::UpdateStarRenderable() {
    // Every change to the fade, rotation, position or flags ends up here, so this is the one place
    // that decides visibility. When hidden, colour and matrix are left stale and are rewritten on
    // the next visible update.
    if (!_stars) return;
    const float alpha = StarAlpha();
    const bool visible = alpha > 0 && !_state._isInNether && !_state._isInWater && !_state._isInLava;
    _stars->SetEnabled(visible);
    if (!visible) return;
    _starMaterial->SetColor(engine::Color(alpha, alpha, alpha, alpha));
    // The dome follows the player in x and z but its centre stays at height 128, so climbing does
    // not carry the stars along. The rotation is applied first, about the dome's own centre.
    const glm::mat4 place = glm::translate(glm::mat4(1), glm::vec3(_playerPos.x, 128.0f, _playerPos.z));
    _stars->SetMatrix(glm::rotate(place, glm::radians(_rotation), glm::vec3(0, 1, 0)));
}

// ---- Sun and moon ----

CelestialBodyController::CelestialBodyController(const EnvironmentState& state, engine::RenderScene* scene,
                                                 std::shared_ptr<engine::Texture> picture, float size)
    : _state(state), _size(size) {
    if (scene && picture) {
        _material =
            SkyMaterial(std::move(picture), engine::BlendMode::Transparent, engine::kQueueBackground + 1);
        _renderable = std::make_unique<engine::Renderable>(*scene);
        _renderable->SetMaterials(_material);
        _renderable->SetLayer(kSkyLayer);
        _renderable->SetEnabled(false);
    }
    // `size` is the width at 224 blocks. Scaling it with the distance keeps the apparent size
    // constant: at the initial 56 blocks the quad is a quarter as wide.
    if (_renderable) _renderable->SetMesh(FacingQuad(_size * _distance / 224.0f));
}

CelestialBodyController::~CelestialBodyController() = default;

void CelestialBodyController::Init(IPlayer* player, vm::EnvironmentManager* environmentManager) {
    _player = player;
    EnvironmentManager = environmentManager;
}

// For 5 chunks this is (2 + 12) x 16 = 224 blocks, where the quad has exactly its nominal size.
// Reposition passes the new distance on to the halo through Placed; the offset takes the new
// radius at the next Calculate.
void CelestialBodyController::SetRenderDistance(int chunks) {
    _distance = (static_cast<float>(chunks - 1) * 0.5f + 12.0f) * 16.0f;
    if (_renderable) _renderable->SetMesh(FacingQuad(_size * _distance / 224.0f));
    Reposition();
}

// While hidden the body keeps its last angle and on/off state. _isOn must be set before
// Reposition, which ignores a body that is off.
void CelestialBodyController::Processed(std::int64_t dayTick) {
    if (_state.Hidden()) return;
    if (const bool enabled = IsBodyEnabled(dayTick); enabled != _isOn) {
        // Always enabled: a body shows at its first tick under the open sky.
        _isOn = enabled;
        if (_renderable) _renderable->SetEnabled(_isOn);
        Shown(_isOn);
    }
    if (!_isOn) return;
    Calculate(static_cast<float>(dayTick));
    Reposition();
}

// K is a full turn over 24000 ticks, so tick 6000 gives a quarter turn: dx near 0 and dy equal to
// the distance, straight overhead.
void SunController::Calculate(float time) {
    _angle = K * time + B;
    _dx = std::cos(_angle) * _distance;
    _dy = std::sin(_angle) * _distance;
}

// Here B is the moon's half-turn offset: at tick 0 it sits on the horizon toward -x, and at tick
// 18000 it is overhead.
void MoonController::Calculate(float time) {
    _angle = K * time + B;
    _dx = std::cos(_angle) * _distance;
    _dy = std::sin(_angle) * _distance;
}

// Positions passed while hidden are dropped, so the body stays centred on the last one given under
// the open sky until the next call.
void CelestialBodyController::SetPlayerPosition(const glm::vec3& position) {
    if (_state.Hidden()) return;
    _playerPos = position;
    Reposition();
}

// Call after the state flags change. A body that is not on yet is skipped, because Processed
// switches it on at its first tick in the open.
void CelestialBodyController::UpdateLiquidState() {
    if (_renderable && _isOn) _renderable->SetEnabled(!_state.Hidden());
    if (_isOn) Shown(!_state.Hidden());
}

void CelestialBodyController::SetColor(const engine::Color& color) {
    _color = color;
    if (_material) _material->SetColor(color);
}

void CelestialBodyController::Reposition() {
    if (!_renderable || !_isOn) return;
    const glm::mat4 place = glm::translate(glm::mat4(1), WorldPosition());
    // Turning by the same angle that placed the body keeps its -x face toward the player: at angle
    // 0 it stands at +x looking back, and a quarter turn later it is overhead looking down.
    const glm::mat4 matrix = glm::rotate(place, _angle, glm::vec3(0, 0, 1));
    _renderable->SetMatrix(matrix);
    Placed(matrix);
}

namespace {

/// A soft round glow, white with alpha falling off from the middle, for the sun's halo.
std::shared_ptr<engine::Texture> GlowTexture() {
    constexpr int kSize = 64;
    engine::Image image(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Maps pixel centres to -1..1, so the 64 pixels run from about -0.98 to 0.98 and the
            // glow is symmetric.
            const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1;
            const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
            // Corners lie farther than 1 from the middle; clamping makes them fully transparent,
            // so the square's outline does not show.
            const float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
            // The cube concentrates the light: half way out the alpha is 0.125, stored as 32.
            const float a = (1 - d) * (1 - d) * (1 - d);
            image.At(x, y) = engine::Color32{255, 255, 255, static_cast<std::uint8_t>(a * 255 + 0.5f)};
        }
    auto texture = engine::Texture::Create("sun_glow", std::move(image));
    texture->SetFilter(engine::FilterMode::Linear);
    return texture;
}

}  // namespace

SunController::SunController(const EnvironmentState& state, engine::RenderScene* scene,
                             std::shared_ptr<engine::Texture> picture, float size)
    : CelestialBodyController(state, scene, std::move(picture), size) {
    // The base leaves _renderable null when there is no picture, so a sun without a picture gets
    // no halo either.
    if (!scene || !_renderable) return;
    _glowMaterial = SkyMaterial(GlowTexture(), engine::BlendMode::Additive, engine::kQueueBackground + 1);
    _glow = std::make_unique<engine::Renderable>(*scene);
    _glow->SetMesh(FacingQuad(size * 5));
    _glow->SetMaterials(_glowMaterial);
    _glow->SetLayer(kSkyLayer);
    _glow->SetEnabled(false);
    // The picture draws over its halo.
    if (_material) _material->SetQueue(engine::kQueueBackground + 2);
    // Gives the halo its first tint. It stays disabled, as IsShown is false until the first
    // Processed.
    SetGlow(_glowStrength);
}

SunController::~SunController() = default;

void SunController::Placed(const glm::mat4& matrix) {
    if (!_glow) return;
    // The halo grows with the body's distance as the picture does: the quad was made for 224 blocks.
    const float scale = _distance / 224.0f;
    // The scale is multiplied on the right, so it acts on the quad before the turn and the move
    // and does not shift the halo away from the sun.
    _glow->SetMatrix(glm::scale(matrix, glm::vec3(scale)));
}

void SunController::Shown(bool visible) {
    if (_glow) _glow->SetEnabled(visible && _glowStrength > 0);
}

// Reads the body's current colour, so handlers must call SetColor first. Green and blue are cut to
// make the halo warmer than the picture: by day, strength 0.3 gives about (0.3, 0.21, 0.09).
void SunController::SetGlow(float strength) {
    _glowStrength = strength;
    if (!_glowMaterial) return;
    const engine::Color tint = GetColor() * strength;
    _glowMaterial->SetColor(engine::Color(tint.r, tint.g * 0.7f, tint.b * 0.4f, strength));
    if (_glow) _glow->SetEnabled(IsShown() && strength > 0);
}

void SunController::OnDayHasStarted() {
    SetColor(_day);
    SetGlow(0.3f);
}

void SunController::OnNightHasStarted() {
    SetColor(_night);
    SetGlow(0);
}

void SunController::OnDuskInProgress(float p) {
    // Two blends meet at the sunset colour: p = 0.25 is half way from day to sunset, p = 0.75 half
    // way from sunset to night. The glow rises from the day's 0.3 to 0.85 at the middle, then
    // falls to 0, so neither end jumps.
    SetColor(p < 0.5f ? BlendColor(_day, _sunset, 2 * p) : BlendColor(_sunset, _night, 2 * p - 1));
    // Warmest half way, fading to nothing as the night falls.
    SetGlow(p < 0.5f ? 0.3f + 1.1f * p : 0.85f * (1 - p) * 2);
}

void SunController::OnDownInProgress(float p) {
    SetColor(p < 0.5f ? BlendColor(_night, _sunrise, 2 * p) : BlendColor(_sunrise, _day, 2 * p - 1));
    // Mirrors dusk: 0 at the start, 0.85 half way, and 0.3 at the end, matching what
    // OnDayHasStarted sets.
    SetGlow(p < 0.5f ? 0.85f * p * 2 : 0.85f - 1.1f * (p - 0.5f));
}

// The angle is recomputed only when the 100-tick step changes, and it uses the exact tick within
// the half day: t = 6000 gives 270 - 90 = 180 degrees. At tick 12000 t wraps to 0 and the yaw
// returns to 270. The initial -1 matches no step of a non-negative time, so the first such call
// sets the light.
void SunLightController::Processed(std::int64_t time) {
    const std::int64_t t = time % 12000;
    const std::int64_t step = t / Frequency;
    if (step == _lastProcessedTime) return;
    _lastProcessedTime = step;
    _light.EulerAngles = glm::vec3(50, K * static_cast<float>(t) + B, 0);
}

// Same two-part blend as the sun's, but through this class's own colours; the angle is left to
// Processed.
void SunLightController::OnDuskInProgress(float p) {
    _light.Color = p < 0.5f ? BlendColor(_day, _sunset, 2 * p) : BlendColor(_sunset, _night, 2 * p - 1);
}

void SunLightController::OnDownInProgress(float p) {
    _light.Color = p < 0.5f ? BlendColor(_night, _sunrise, 2 * p) : BlendColor(_sunrise, _day, 2 * p - 1);
}

}  // namespace vm
