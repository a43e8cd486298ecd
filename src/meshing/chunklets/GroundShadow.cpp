#include "meshing/chunklets/GroundShadow.h"

#include "core/math/MathHelper.h"

#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "world/render/WorldObjects.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace vm {

GroundShadow MakeGroundShadow(const std::string& name, std::uint8_t alpha) {
    GroundShadow made;
    constexpr int kSide = 16;
    engine::Image image(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float dx = (x + 0.5f) / kSide * 2 - 1, dy = (y + 0.5f) / kSide * 2 - 1;
            const float edge = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            image.At(x, y) = {40, 26, 52, static_cast<std::uint8_t>(std::min(1.0f, edge * 1.6f) * alpha)};
        }
    }
    made.material = engine::Material::Create(WorldObjects::Shaders().ShadowCircle,
                                             engine::Texture::Create(name, std::move(image)));
    made.material->SetBlend(engine::BlendMode::Transparent);
    made.mesh = std::make_shared<engine::Mesh>(name);
    const glm::vec3 corners[] = {{-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}};
    const glm::vec2 uvs[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const engine::Color32 white[] = {{}, {}, {}, {}};
    made.mesh->SetPositions(corners);
    made.mesh->SetUvs(uvs);
    made.mesh->SetColors(white);
    made.mesh->SetSubMeshCount(1);
    const std::uint32_t indices[] = {0, 1, 2, 0, 2, 3};
    made.mesh->SetIndices(0, indices);
    return made;
}

namespace {

// Every shadow there is, for `ReaaplyScales`.
std::mutex& ShadowsLock() {
    static std::mutex lock;
    return lock;
}

std::vector<Shadow*>& Shadows() {
    static std::vector<Shadow*> all;
    return all;
}

void Enlist(Shadow* shadow) {
    const std::lock_guard<std::mutex> hold(ShadowsLock());
    Shadows().push_back(shadow);
}

}  // namespace

Shadow::Shadow(float scale) : _scale(scale), _min(scale), _max(scale) {
    Enlist(this);
}

Shadow::Shadow(const Shadow& other)
    : _scale(other._scale),
      _scaleTarget(other._scaleTarget),
      _size(other._size),
      _scaleVelocity(other._scaleVelocity),
      _lastShadowPos(other._lastShadowPos),
      _floorKnown(other._floorKnown),
      _min(other._min),
      _max(other._max) {
    Enlist(this);
}

Shadow& Shadow::operator=(const Shadow& other) {
    _scale = other._scale;
    _scaleTarget = other._scaleTarget;
    _size = other._size;
    _scaleVelocity = other._scaleVelocity;
    _lastShadowPos = other._lastShadowPos;
    _floorKnown = other._floorKnown;
    _min = other._min;
    _max = other._max;
    return *this;
}

Shadow::~Shadow() {
    const std::lock_guard<std::mutex> hold(ShadowsLock());
    std::vector<Shadow*>& all = Shadows();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Shadow::SetScale(float min, float max) {
    _min = min;
    _max = max;
    ApplyScale();
}

void Shadow::ApplyScale() {
    _scale = UseMin ? _min : _max;
}

void Shadow::ReaaplyScales() {
    const std::lock_guard<std::mutex> hold(ShadowsLock());
    for (Shadow* shadow : Shadows()) shadow->ApplyScale();
}

void Shadow::Reset() {
    _size = 0;
    _scaleVelocity = 0;
    _floorKnown = false;
}

float Shadow::UpdateCore(float rise, int floor, float seconds) {
    if (_floorKnown && floor < _lastShadowPos) {
        _size = 0;
        _scaleVelocity = 0;
    }
    _lastShadowPos = floor;
    _floorKnown = true;
    _scaleTarget = std::clamp(_scale * ((1.0f - rise) * 1.2f - 0.2f), 0.0f, _scale);
    _size = MathHelper::SmoothDamp(_size, _scaleTarget, _scaleVelocity, kFollowSeconds, seconds);
    return _size;
}

}  // namespace vm
