/*
 * Keeps a drifting field of flat clouds around the player on a grid of 16-block cells. A cloud
 * stores its whole cell, and one offset per axis, shared by all clouds, carries the wind's fine
 * movement. Processed advances the wind and OnPlayerMoved shifts the centre; both end in
 * UpdateClouds, which returns distant clouds to a pool, rolls newly covered cells and places the
 * result. The clouds share one material, so the day, night and rain handlers recolour the whole
 * sky through SetColor.
 */
#include "environment/sky/CloudController.h"

#include "core/RandomManager.h"
#include "core/math/MathHelper.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderable.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "environment/sky/EnvironmentManager.h"
#include "players/PlayerClient.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace vm {

namespace {

/// The corner of the 16-block cell holding a coordinate, taken to the nearest block first.
int CellCorner(float v) {
    // Flooring keeps the grid even below zero: -5 belongs to the cell at -16, not at 0.
    return MathHelper::FloorDiv(MathHelper::RoundToInt(v), 16) * 16;
}

}  // namespace

CloudController::CloudController(const EnvironmentState& state, Context context)
    : _state(state), _context(std::move(context)) {
    if (_context.material) _context.material->SetColor(_color);
}

CloudController::~CloudController() = default;

// Must come before BuildPool, because clouds are made as children of the "Clouds" object created
// here. Without an environment manager there is no parent, and MakeCloud returns entries that have
// a shape but no scene object.
void CloudController::Init(PlayerClient* player, EnvironmentManager* environmentManager) {
    _player = player;
    _environmentManager = environmentManager;
    if (!environmentManager) return;
    _stage = &environmentManager->GetStage();
    _tr = _stage->CreateObject("Clouds", &environmentManager->Object()).Id();
}

engine::Transform* CloudController::Tr() const {
    // The object is held by id and resolved on each use, so one that has gone yields null instead
    // of a dangling pointer.
    engine::SceneObject* own = _stage ? _stage->Resolve(_tr) : nullptr;
    return own ? &own->GetTransform() : nullptr;
}

int CloudController::Range() const {
    if (_player) return _player->BorderSize() + 160;
    // With the default border of 48 the range is 208 blocks, or 13 cells to each side of the
    // player's own.
    return (_context.borderSize ? _context.borderSize() : 48) + 160;
}

void CloudController::SetColor(const engine::Color& color) {
    _color = color;
    if (_context.material) _context.material->SetColor(color);
}

CloudController::CloudInfo CloudController::MakeCloud(bool enabled) {
    CloudInfo cloud;
    cloud.Shape = _context.random ? _context.random->Next(kShapes) : 0;
    engine::Transform* parent = Tr();
    if (!_context.scene || !parent) return cloud;
    engine::SceneObject& object = _stage->CreateObject("cloud", &parent->Owner());
    object.SetLayer(kSkyLayer);
    auto& renderer = object.AddComponent<engine::MeshRenderer>(*_context.scene);
    auto known = _cloudMeshes.find(cloud.Shape);
    // A null result is stored too, so a shape that has no mesh is asked for just once. Its clouds
    // get an empty mesh.
    if (known == _cloudMeshes.end())
        known =
            _cloudMeshes.emplace(cloud.Shape, _context.shape ? _context.shape(cloud.Shape) : nullptr).first;
    const std::shared_ptr<engine::Mesh>& mesh = known->second;
    renderer.Drawable().SetMesh(mesh ? mesh : std::make_shared<engine::Mesh>("cloud"));
    if (_context.material) renderer.Drawable().SetMaterials(_context.material);
    cloud.CloudGo = object.Id();
    cloud.Renderer = &renderer;
    SetRendererEnabled(cloud, enabled && !_state.Hidden());
    return cloud;
}

void CloudController::SetRendererEnabled(CloudInfo& cloud, bool enabled) {
    cloud.Enabled = enabled;
    // Renderer is a raw pointer owned by the scene object, so it may be touched only while the id
    // still resolves.
    if (cloud.Renderer && _stage && _stage->Resolve(cloud.CloudGo)) cloud.Renderer->SetEnabled(enabled);
}

void CloudController::DestroyCloud(CloudInfo& cloud) {
    if (engine::SceneObject* object = _stage ? _stage->Resolve(cloud.CloudGo) : nullptr)
        _stage->Destroy(*object);
    cloud.Renderer = nullptr;
}

void CloudController::BuildPool() {
    // Fetching every shape up front spares MakeCloud the lookup later, when the pool runs dry
    // during play.
    for (int n = 0; n < kShapes; ++n) _cloudMeshes[n] = _context.shape ? _context.shape(n) : nullptr;
    for (int i = 0; i < kPoolSize; ++i) _pool.push_back(MakeCloud(false));
}

void CloudController::Wind(std::int64_t t, float& speed, glm::vec3& direction) {
    struct Quarter {
        float speedFrom, speedTo;
        glm::vec3 from, to;
    };
    static const Quarter quarters[] = {
        {1.0f, 0.5f, {1, 0, 0}, {0, 0, 1}},
        {0.5f, 1.0f, {0, 0, 1}, {-1, 0, 0}},
        {1.0f, 0.1f, {-1, 0, 0}, {0, 0, -1}},
        {0.1f, 1.0f, {0, 0, -1}, {1, 0, 0}},
    };
    // The second modulo brings negative times into the day, so -1 becomes 23999 and the quarter
    // index stays within 0 to 3.
    t = ((t % 24000) + 24000) % 24000;
    const Quarter& q = quarters[t / 6000];
    const float f = static_cast<float>(t % 6000) / 6000.0f;
    // Each quarter starts with the values the previous one ended on, so the wind never jumps. At t
    // = 3000, f is 0.5, the speed 0.75 and the direction (0.5, 0, 0.5).
    speed = q.speedFrom + (q.speedTo - q.speedFrom) * f;
    direction = q.from + (q.to - q.from) * f;  // not made unit again
}

void CloudController::SetSkyParameters(std::int64_t dayTick) {
    Wind(dayTick, _windSpeed, _windDirection);
}

void CloudController::MoveSky() {
    _offsetX += _windSpeed * _windDirection.x * 0.05f;
    _offsetZ += _windSpeed * _windDirection.z * 0.05f;
    auto wrap = [this](float& offset, bool isX) {
        // Moving the cells by 16 while taking 16 off the offset leaves the clouds where they are
        // drawn and keeps X and Z on the grid, which the cell comparison in AddMissingClouds
        // relies on. A step is at most 0.05 per axis, so one wrap is enough.
        if (offset >= 16) {
            for (CloudInfo& c : _clouds) (isX ? c.X : c.Z) += 16;
            offset -= 16;
        }
        if (offset < 0) {
            for (CloudInfo& c : _clouds) (isX ? c.X : c.Z) -= 16;
            offset = 16;
        }
    };
    wrap(_offsetX, true);
    wrap(_offsetZ, false);
    UpdateClouds();
}

void CloudController::Processed(std::int64_t dayTick) {
    if (_state.Hidden()) return;
    SetSkyParameters(dayTick);
    MoveSky();
}

void CloudController::OnPlayerMoved(const glm::vec3& position) {
    // Returning before PlayerPos is stored means the first call after the sky is shown again still
    // counts as a move.
    if (_state.Hidden()) return;
    if (position == PlayerPos) return;
    PlayerPos = position;
    UpdateClouds();
}

void CloudController::UpdateClouds() {
    // Removal goes first so that AddCloud can reuse what it frees, and placement goes last so that
    // new clouds are positioned too.
    RemoveRedundantClouds();
    AddMissingClouds();
    SetSkyPositions();
}

void CloudController::RemoveRedundantClouds() {
    // Below height zero the field is neither trimmed nor extended, though existing clouds still
    // drift.
    if (std::floor(PlayerPos.y) < 0) return;
    const int originX = CellCorner(PlayerPos.x);
    const int originZ = CellCorner(PlayerPos.z);
    const int r = Range();
    auto outside = [&](const CloudInfo& c) {
        // The limits are inclusive, matching the loops in AddMissingClouds, so a cloud on the
        // outermost cell is kept.
        return c.X < originX - r || c.X > originX + r || c.Z < originZ - r || c.Z > originZ + r;
    };
    for (auto it = _clouds.begin(); it != _clouds.end();) {
        if (outside(*it)) {
            // Pooled clouds keep their scene object and mesh, so they are switched off here rather
            // than destroyed.
            SetRendererEnabled(*it, false);
            _pool.push_back(std::move(*it));
            it = _clouds.erase(it);
        } else {
            ++it;
        }
    }
}

void CloudController::AddMissingClouds() {
    if (std::floor(PlayerPos.y) < 0) return;
    const int originX = CellCorner(PlayerPos.x);
    const int originZ = CellCorner(PlayerPos.z);
    const int r = Range();
    const int xMin = originX - r, xMax = originX + r, zMin = originZ - r, zMax = originZ + r;
    for (int x = xMin; x <= xMax; x += 16) {
        for (int z = zMin; z <= zMax; z += 16) {
            // A cell inside the area covered last time is not rolled again, even if it came up
            // empty. Otherwise every update would give empty cells another chance and the sky
            // would fill up.
            const bool rolled = x >= _brdXmin && x <= _brdXmax && z >= _brdZmin && z <= _brdZmax;
            if (rolled) continue;
            const bool held = std::any_of(_clouds.begin(), _clouds.end(),
                                          [&](const CloudInfo& c) { return c.X == x && c.Z == z; });
            if (held) continue;
            // One cell in eight gets a cloud, about 91 of the 27 by 27 cells at range 208. Without
            // a random source the chance is 1 and no cloud is added.
            const float chance = _context.random ? _context.random->NextFloat() : 1.0f;
            if (chance < 0.125f) AddCloud(x, z);
        }
    }
    _brdXmin = xMin, _brdXmax = xMax, _brdZmin = zMin, _brdZmax = zMax;
}

void CloudController::AddCloud(int x, int z) {
    CloudInfo cloud;
    if (!_pool.empty()) {
        cloud = std::move(_pool.back());
        _pool.pop_back();
    } else {
        cloud = MakeCloud(true);
    }
    cloud.X = x;
    cloud.Z = z;
    // A pooled cloud arrives switched off, so it has to be enabled again here.
    SetRendererEnabled(cloud, !_state.Hidden());
    _clouds.push_back(std::move(cloud));
}

void CloudController::Place(CloudInfo& cloud) {
    engine::SceneObject* object = _stage ? _stage->Resolve(cloud.CloudGo) : nullptr;
    if (!object) return;
    const glm::vec3 at(static_cast<float>(cloud.X) + _offsetX, kHeight,
                       static_cast<float>(cloud.Z) + _offsetZ);
    object->GetTransform().SetPosition(at);
    object->GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));  // flat
}

void CloudController::SetSkyPositions() {
    for (CloudInfo& cloud : _clouds) {
        Place(cloud);
        SetRendererEnabled(cloud, true);
    }
}

// Applies a change of the hidden state to clouds already out, which Processed cannot do because it
// returns early while hidden.
void CloudController::UpdateRenderer() {
    for (CloudInfo& cloud : _clouds) SetRendererEnabled(cloud, !_state.Hidden());
}

// Pooled clouds are destroyed along with the visible ones, so the rebuild makes new objects
// through MakeCloud. The nether flag must be up to date before this call, since it decides whether
// there is a rebuild.
void CloudController::OnDimentionChanged() {
    for (CloudInfo& cloud : _clouds) DestroyCloud(cloud);
    for (CloudInfo& cloud : _pool) DestroyCloud(cloud);
    _clouds.clear();
    _pool.clear();
    if (_state._isInNether) return;
    // No cell lies at or beyond INT_MAX, so the next pass treats the whole area as new and rolls
    // every cell.
    _brdXmin = _brdXmax = _brdZmin = _brdZmax = INT_MAX;
    UpdateClouds();
}

void CloudController::OnDayHasStarted() {
    SetColor(_context.raining && _context.raining() ? Gray : DayColor);
}

void CloudController::OnNightHasStarted() {
    SetColor(_context.raining && _context.raining() ? RainNightColor() : NightColor);
}

void CloudController::OnDuskInProgress(float p) {
    const bool raining = _context.raining && _context.raining();
    // The blend starts from the current colour, which earlier calls have already moved, so the
    // change compounds over the dusk instead of following p in a straight line. Rain starting
    // midway merely switches the target.
    SetColor(BlendColor(_color, raining ? RainNightColor() : NightColor, p));
}

void CloudController::OnDownInProgress(float p) {
    const bool raining = _context.raining && _context.raining();
    SetColor(BlendColor(_color, raining ? Gray : DayColor, p));
}

void CloudController::StartRainSky(int step) {
    const bool night = _context.night && _context.night();
    // The step acts as a percentage: 25 blends with weight 0.25 and 100 with the full weight of 1.
    SetColor(BlendColor(_color, night ? RainNightColor() : Gray, static_cast<float>(step) * 0.01f));
}

void CloudController::EndRainSky(int step) {
    const bool night = _context.night && _context.night();
    SetColor(BlendColor(_color, night ? NightColor : DayColor, static_cast<float>(step) * 0.01f));
}

}  // namespace vm
