/*
 * Drives the sky, sun, moon, clouds, fog and weather view around the local player and keeps their
 * colours in step. Init builds the parts, then waits for the game registry, whose arrival joins
 * the world tick and the day clock's events. Per frame the player's position is passed on when it
 * changes; per tick the parts advance and the camera's cell is checked for water, lava and the
 * lower world. A change there goes through the setters to OnLiquidChanged, which refreshes the
 * parts. GetColor turns the shared EnvironmentState into the one colour that ApplyBackground gives
 * to both cameras and the fog.
 */
#include "environment/sky/EnvironmentManager.h"

#include "blocks/BlockData.h"
#include "core/math/MathHelper.h"
#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "core/sprites/SpriteManager.h"
#include "core/stage/StageEvents.h"
#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "environment/DayNightTimeManager.h"
#include "environment/sky/CloudController.h"
#include "environment/sky/SkyColour.h"
#include "environment/weather/WeatherController.h"
#include "environment/weather/WeatherViewController.h"
#include "meshing/items/ItemMeshBuilder.h"
#include "players/PlayerClient.h"
#include "players/control/CameraController.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <cmath>

namespace vm {

namespace {

constexpr float kSunSize = 44;  // blocks across at the body's distance for render distance 5
constexpr float kMoonSize = 30;
constexpr float kSkyFarClip = 700;

/// The camera behind the player's that draws the sky layer. It sits on the player's camera rig, after
/// the rig's own components, and takes the player's camera's pose and lens every frame.
class SkyCameraView final : public engine::Component {
  public:
    // The two cameras split the layers between them: this one draws kSkyLayer alone and the
    // player's camera gives that layer up, so a sky object is not drawn a second time among the
    // terrain. Follow runs here too, so the pose and lens are right before the first end of frame.
    SkyCameraView(engine::RenderScene& scene, engine::Camera& main) : _camera(scene), _main(&main) {
        _camera.SetDepth(main.Depth() - 1);
        _camera.SetCullingMask(engine::LayerBit(kSkyLayer));
        _camera.SetClear(engine::ClearMode::Color);
        // The sky has its own depth range, apart from that of the player's camera; a sky object
        // farther than kSkyFarClip is cut off.
        _camera.SetClipPlanes(0.5f, kSkyFarClip);
        main.SetClear(engine::ClearMode::DepthOnly);  // the sky is already there
        main.SetCullingMask(main.CullingMask() & ~engine::LayerBit(kSkyLayer));
        Follow();
    }
    SkyCameraView(const SkyCameraView&) = delete;

    engine::Camera& View() { return _camera; }

  protected:
    void OnEndOfFrame() override { Follow(); }
    void OnDisable() override { _camera.SetEnabled(false); }
    void OnEnable() override { _camera.SetEnabled(true); }

  private:
    void Follow() {
        _camera.SetPose(_main->Position(), _main->Rotation());
        _camera.SetFieldOfView(_main->FieldOfView());
        _camera.SetViewportRect(_main->ViewportRect());
        // Last, so the sky also goes dark when the player's camera is switched off, whatever
        // OnEnable set before.
        _camera.SetEnabled(_main->Enabled());
    }
    engine::Camera _camera;
    // Not owned. It is the camera of the rig on whose object this component sits, so both belong
    // to the same rig.
    engine::Camera* _main;
};

// Gives null when the stage has no engine or the path does not resolve, so callers hand on a
// texture that may be missing.
std::shared_ptr<engine::Texture> LoadTexture(engine::Stage& stage, const char* relative) {
    engine::Engine* owner = stage.GetEngine();
    if (!owner) return nullptr;
    const auto path = owner->GetResources().Resolve(relative);
    return path ? engine::Texture::Load(path->string()) : nullptr;
}

}  // namespace

// ---- Fog ----

void FogController::UpdateSize(int worldSize) {
    // The band is kept as end and width, because the liquid case needs the width alone. A band
    // from 40 to 60 is stored as _size 60 and _width 20, and UpdateFog gets the start back as 60 -
    // 20 = 40.
    const FogBand band = FogBand::ForRenderDistance(worldSize);
    _size = band.end;
    _width = band.end - band.start;
    UpdateFog();
}

void FogController::UpdateFog() {
    engine::GlobalShaderValues* globals = _environmentManager.Globals();
    if (!globals) return;
    globals->fogEnabled = true;
    globals->fogColor = _environmentManager.GetColor();
    // The liquid band starts behind the camera, so even the nearest surface is already tinted.
    // With _width 20 and no extra vision it runs from -10 to 20, which puts a point at the camera
    // 10 of 30 blocks into it.
    if (_environmentManager.IsInWater() || _environmentManager.IsInLava()) {
        globals->fogStart = -10;
        globals->fogEnd = _width + _environmentManager.UnderwaterVisionDistance();
    } else {
        globals->fogStart = _size - _width;
        globals->fogEnd = _size;
    }
}

// ---- Manager ----

EnvironmentManager::EnvironmentManager(engine::GlobalShaderValues* globals) : _globals(globals) {}

// Defined here because the header only forward-declares some of the classes held by unique_ptr,
// and deleting them needs their full definitions.
EnvironmentManager::~EnvironmentManager() = default;

engine::Color EnvironmentManager::SkyColor() const {
    return _sky ? _sky->SkyColor() : SkyController::DayColor;
}

// The order is the precedence: a liquid wins over the lower world, so a camera in lava there gets
// InLavaColor, and the sky's own colour counts only when no flag is set.
engine::Color EnvironmentManager::GetColor() const {
    if (_state._isInWater) return _inWaterColor;
    if (_state._isInLava) return InLavaColor;
    if (_state._isInNether) return InNetherColor;
    return SkyColor();
}

// Looked up by id on each call instead of keeping a pointer, since the camera goes away with the
// rig's object; null then, and before MakeSkyCamera has succeeded.
engine::Camera* EnvironmentManager::SkyCamera() const {
    engine::SceneObject* object = GetStage().Resolve(_skyCameraObject);
    if (!object) return nullptr;
    auto* view = object->GetComponent<SkyCameraView>();
    return view ? &view->View() : nullptr;
}

void EnvironmentManager::OnFrame() {
    if (!_started) return;
    // The raw pointer cannot tell that the player is gone, but the reference can. Both _player and
    // the weather view, which was built on that player, must be dropped before anything below uses
    // them.
    if (_player && !_playerRef.Get(GetStage())) {
        // The player left this device's world (its host went); the sky stays as it was.
        _player = nullptr;
        _weatherView.reset();
    }
    if (!_player || _player->WorldLeft()) return;
    // Makes the sky camera again when the object that carried it is gone, and retries each frame
    // while the rig is not there yet.
    if (!GetStage().Resolve(_skyCameraObject)) MakeSkyCamera(*_player);
    const glm::vec3 position = _player->Position();
    _sky->OnFrame(GetStage().Time().delta);
    if (_weatherView) {
        CameraController* rig = _player->CameraController();
        _weatherView->OnFrame(GetStage().Time().delta, rig ? &rig->View() : nullptr);
    }
    // Exact comparison: a player who stands still costs nothing here. Init therefore has to hand
    // out the first position itself.
    if (position != _lastPlayerPos) {
        _lastPlayerPos = position;
        _sky->SetPlayerPosition(position);
        _sun->SetPlayerPosition(position);
        _moon->SetPlayerPosition(position);
        _clouds->OnPlayerMoved(position);
    }
}

void EnvironmentManager::OnDestroy() {
    // The subscriptions capture this, so they are let go before the parts their handlers call.
    _connections.clear();
    _weatherView.reset();
}

float EnvironmentManager::UnderwaterVisionDistance() const {
    return _player != nullptr && !_player->WorldLeft() ? _player->Effects()->UnderwaterVisionDistance()
                                                       : 0.0f;
}

void EnvironmentManager::Init(PlayerClient& player) {
    IServiceLocator* services = ServiceLocator::Instance();
    // Without a registry nothing is marked as started, so a later call can still succeed; after a
    // successful one, further calls do nothing.
    if (_started || !services) return;
    _started = true;
    _player = &player;
    _playerRef = engine::ComponentRef<PlayerClient>(&player);
    engine::Engine* owner = GetStage().GetEngine();
    engine::RenderScene* scene = owner ? &owner->GetRenderScene() : nullptr;
    GameSettings* settings = services->GameSettings();
    const int renderDistance = settings ? settings->RenderDistance() : 7;

    _sun =
        std::make_unique<SunController>(_state, scene, LoadTexture(GetStage(), "textures/sun.png"), kSunSize);
    _moon = std::make_unique<MoonController>(_state, scene, LoadTexture(GetStage(), "textures/moon.png"),
                                             kMoonSize);
    // The colour passed to the callback is ignored on purpose: ApplyBackground asks GetColor, so a
    // changing sky does not paint over the water, lava or lower world colour.
    _sky = std::make_unique<SkyController>(
        _state, InNetherColor, [this](engine::Color) { ApplyBackground(); }, scene,
        LoadTexture(GetStage(), "textures/star.png"));

    CloudController::Context clouds;
    clouds.random = services->RandomManager();
    // The registry is asked at each call rather than once here, so a weather controller that
    // arrives later is found; until then the answer is no rain.
    clouds.raining = [] {
        IServiceLocator* s = ServiceLocator::Instance();
        return s && s->WeatherController() && s->WeatherController()->WeatherType() == WeatherType::Rain;
    };
    clouds.night = [] {
        IServiceLocator* s = ServiceLocator::Instance();
        return s && s->DayNightTime() && s->DayNightTime()->IsNight();
    };
    clouds.scene = scene;
    SpriteManager* sprites = services->SpriteManager();
    ItemMeshBuilder* meshes = services->ItemMeshBuilder();
    if (scene && sprites) {
        if (const Sprite* first = sprites->GetCloudSprite(0)) {
            // One material serves every cloud shape, so the cloud sprites must lie on the same
            // texture as sprite 0.
            _cloudMaterial = engine::Material::Create(engine::Shader::Find("Unlit"), first->Texture);
            _cloudMaterial->SetBlend(engine::BlendMode::Cutout);
            // Clouds can lie far beyond the fog's end, where fog would turn them wholly into the
            // fog colour.
            _cloudMaterial->SetFogged(false);
            // The clouds are flat and are seen from below and from above, so both faces are drawn.
            _cloudMaterial->SetCull(engine::CullMode::Off);
            clouds.material = _cloudMaterial;
        }
        // Holds plain pointers to two services, which must live as long as the clouds may ask for
        // a shape.
        clouds.shape = [sprites, meshes](int n) -> std::shared_ptr<engine::Mesh> {
            const Sprite* sprite = sprites->GetCloudSprite(n);
            if (!sprite || !meshes) return nullptr;
            return meshes
                ->GetSpriteMesh(ItemMeshBuilder::ToPixelSprite(*sprite), glm::vec3(0.25f, 0.25f, 1.0f))
                .Mesh;
        };
    }
    _clouds = std::make_unique<CloudController>(_state, std::move(clouds));
    _sun->Init(&player, this);
    _moon->Init(&player, this);
    _sky->Init(&player, this);
    _clouds->Init(&player, this);
    _fog = std::make_unique<vm::FogController>(*this);
    // Also writes the fog values at once through UpdateFog, so it has to follow the creation of
    // _sky for the fog to take the sky's colour instead of the fallback.
    _fog->UpdateSize(renderDistance);

    _sun->SetRenderDistance(renderDistance);
    _moon->SetRenderDistance(renderDistance);
    _clouds->BuildPool();
    if (settings) {
        _connections.emplace_back() = settings->OnRenderDistanceChange.Subscribe([this](int, int now) {
            _fog->UpdateSize(now);
            _sun->SetRenderDistance(now);
            _moon->SetRenderDistance(now);
        });
    }
    _weatherView = std::make_unique<WeatherViewController>(player, *this);
    MakeSkyCamera(player);
    // The position is handed out here because OnFrame reacts only to a change: a player who never
    // moved after joining would otherwise leave these parts without a position.
    _lastPlayerPos = player.Position();
    _sky->SetPlayerPosition(_lastPlayerPos);
    _sun->SetPlayerPosition(_lastPlayerPos);
    _moon->SetPlayerPosition(_lastPlayerPos);
    _clouds->OnPlayerMoved(_lastPlayerPos);
    ApplyBackground();
    // Last: a registry already in place (a joined device's player comes late) calls back at once.
    _connections.emplace_back() =
        services->ServiceLocatorInjectedGame.Subscribe([this] { OnServiceLocatorInjectedGame(); });
}

void EnvironmentManager::OnServiceLocatorInjectedGame() {
    IServiceLocator* services = ServiceLocator::Instance();
    if (!services) return;
    if (StageEvents* stage = services->StageEvents()) {
        // This can run while Init is still making its own subscription, when the event calls back
        // at once. By then the parts exist, which the handlers rely on, as they use them without
        // null checks.
        _connections.emplace_back() = stage->OnTick.Subscribe([this](std::int64_t tick) { OnTick(tick); });
    }
    DayNightTimeManager* clock = services->DayNightTime();
    if (!clock) return;
    _connections.emplace_back() = clock->DayHasStarted.Subscribe([this] {
        // Clouds follow the clock in the lower world too, while the sky and sun skip the event
        // there. The sky is given the clock by SetInNether when the dimension changes, so it can
        // catch up.
        _clouds->OnDayHasStarted();
        if (_state._isInNether) return;
        _sky->OnDayHasStarted();
        _sun->OnDayHasStarted();
    });
    _connections.emplace_back() = clock->NightHasStarted.Subscribe([this] {
        _clouds->OnNightHasStarted();
        if (_state._isInNether) return;
        _sky->OnNightHasStarted();
        _sun->OnNightHasStarted();
    });
    _connections.emplace_back() = clock->DuskInProgress.Subscribe([this](float p) {
        _clouds->OnDuskInProgress(p);
        if (_state._isInNether) return;
        _sky->OnDuskInProgress(p);
        _sun->OnDuskInProgress(p);
    });
    _connections.emplace_back() = clock->DawnInProgress.Subscribe([this](float p) {
        _clouds->OnDownInProgress(p);
        if (_state._isInNether) return;
        _sky->OnDownInProgress(p);
        _sun->OnDownInProgress(p);
    });

    // The sky of the hour the world was entered at, before the clock's first event.
    switch (clock->State()) {
        // Clock events report only changes and progress, so a player who enters at noon would wait
        // for the next one; the current state is played in by hand.
        case DayNightInterval::Day:
            _sky->OnDayHasStarted(), _sun->OnDayHasStarted();
            break;
        case DayNightInterval::Night:
            _sky->OnNightHasStarted(), _sun->OnNightHasStarted();
            break;
        case DayNightInterval::Dusk:
            _sky->OnDuskInProgress(clock->StateProgress()), _sun->OnDuskInProgress(clock->StateProgress());
            break;
        case DayNightInterval::Dawn:
            _sky->OnDownInProgress(clock->StateProgress()), _sun->OnDownInProgress(clock->StateProgress());
            break;
    }
    switch (clock->State()) {
        case DayNightInterval::Day:
            _clouds->OnDayHasStarted();
            break;
        case DayNightInterval::Night:
            _clouds->OnNightHasStarted();
            break;
        case DayNightInterval::Dusk:
            // Clouds blend onward from the colour they have, so a world entered in mid-dusk must
            // first be given the colour dusk starts from. Dawn below does the same with the night
            // colour.
            _clouds->SetColor(CloudController::DayColor);
            _clouds->OnDuskInProgress(clock->StateProgress());
            break;
        case DayNightInterval::Dawn:
            _clouds->SetColor(CloudController::NightColor);
            _clouds->OnDownInProgress(clock->StateProgress());
            break;
    }
    ApplyBackground();
}

void EnvironmentManager::MakeSkyCamera(PlayerClient& player) {
    CameraController* rig = player.CameraController();
    engine::Engine* owner = GetStage().GetEngine();
    if (!rig || !owner) return;
    auto& view = rig->Object().AddComponent<SkyCameraView>(owner->GetRenderScene(), rig->View());
    // The id is that of the rig's object, not of the view, so SkyCamera has to fetch the component
    // from it. When the rig or engine is missing the id stays as it was, and OnFrame tries again.
    _skyCameraObject = rig->Object().Id();
    view.View().SetBackground(GetColor());
}

void EnvironmentManager::OnTick(std::int64_t tick) {
    if (!_player || _player->WorldLeft()) return;
    // The parts work with the tick within one day: tick 2 x DayLength + 5 gives 5.
    const std::int64_t t = tick % DayNightTimeManager::DayLength;
    _sky->SetCurrentSunPosition();
    _sun->Processed(t);
    _moon->Processed(t);
    _clouds->Processed(t);
    // The camera is checked per tick, not per frame, so a dive shows in the colours at the next
    // tick. It comes last, so the parts above still used the previous state in this one.
    if (CameraController* rig = _player->CameraController()) CheckColoring(rig->View().Position());
}

EnvironmentState EnvironmentManager::CameraState(const World& world, const glm::vec3& camera,
                                                 DimensionType playerDimension) {
    EnvironmentState state;
    // Cells are centred on whole coordinates, so rounding finds the cell: cell 64 spans 63.5 to
    // 64.5, and a camera at 63.7 is in it.
    const int x = MathHelper::RoundToInt(camera.x);
    const int y = MathHelper::RoundToInt(camera.y);
    const int z = MathHelper::RoundToInt(camera.z);
    const Chunk* chunk = world.GetChunk(x, z);
    if (y > 125 || !chunk) {
        // Over the top of the lower world, or before the column is loaded, the camera is still in the
        // player's world: the lower world shows no sun or clouds from up there.
        state._isInNether = (chunk ? chunk->WorldPos().Dimension : playerDimension) == DimensionType::Nether;
        return state;
    }
    // The mask gives the column's place within its chunk, 0 to 15, for negative coordinates as
    // well: -3 & 15 is 13.
    const BlockData cell = chunk->GetBlock(x & 15, y, z & 15);
    const BlockData above = chunk->GetBlock(x & 15, y + 1, z & 15);
    // A cell with the same liquid above it counts as full; otherwise the camera is compared with
    // the surface, with 0.05 to spare. In cell 62 with height 0.875 the surface is at 61.5 + 0.875
    // = 62.375: a camera at 62.40 is still inside (62.35), one at 62.43 is not (62.38).
    auto inside = [&](ItemId liquid) {
        if (cell.GetItemId() != liquid) return false;
        return above.GetItemId() == liquid || camera.y - 0.05f < static_cast<float>(y) - 0.5f + cell.Height();
    };
    state._isInWater = inside(ItemId::Flowing_Water);
    state._isInLava = inside(ItemId::Flowing_Lava);
    state._isInNether = chunk->WorldPos().Dimension == DimensionType::Nether;
    return state;
}

void EnvironmentManager::CheckColoring(const glm::vec3& camera) {
    IServiceLocator* services = ServiceLocator::Instance();
    if (!services || !services->World()) return;
    const EnvironmentState now = CameraState(
        *services->World(), camera, _player ? _player->PlayerData().DimensionType : DimensionType::Upper);
    // Each setter refreshes by itself, so going from water to lava in one tick passes through a
    // moment with both flags set; the last setter that changes something leaves the colours right.
    SetInLava(now._isInLava);
    SetInWater(now._isInWater);
    SetInNether(now._isInNether);
}

void EnvironmentManager::SetInWater(bool value) {
    // Called every tick, so an unchanged value must stop here to keep the refresh of fog, bodies
    // and clouds to real changes.
    if (_state._isInWater == value) return;
    _state._isInWater = value;
    OnLiquidChanged();
}

void EnvironmentManager::SetInLava(bool value) {
    if (_state._isInLava == value) return;
    _state._isInLava = value;
    OnLiquidChanged();
}

void EnvironmentManager::SetInNether(bool value) {
    if (_state._isInNether == value) return;
    _state._isInNether = value;
    if (_sky) {
        IServiceLocator* services = ServiceLocator::Instance();
        // The sky must switch before OnLiquidChanged below, because on the way back to the upper
        // world GetColor reads its colour again. The clock may be null.
        _sky->OnDimentionChanged(services ? services->DayNightTime() : nullptr);
    }
    if (_clouds) _clouds->OnDimentionChanged();
    OnLiquidChanged();
}

void EnvironmentManager::OnLiquidChanged() {
    // The parts may not exist yet, since CheckColoring is public and can be called before Init;
    // the state is then still recorded for them.
    if (_fog) _fog->UpdateFog();
    if (_sun) _sun->UpdateLiquidState();
    if (_moon) _moon->UpdateLiquidState();
    if (_clouds) _clouds->UpdateRenderer();
    ApplyBackground();
}

void EnvironmentManager::ApplyBackground() {
    const engine::Color colour = GetColor();
    if (engine::Camera* camera = SkyCamera()) camera->SetBackground(colour);
    if (_player) {
        if (CameraController* rig = _player->CameraController()) rig->View().SetBackground(colour);
    }
    // Set here as well as in UpdateFog, because a mere change of sky colour comes only through
    // this method; distant terrain would otherwise fade into an outdated colour.
    if (_globals) _globals->fogColor = colour;
}

}  // namespace vm
