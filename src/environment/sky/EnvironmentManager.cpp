#include "environment/sky/EnvironmentManager.h"

#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "engine/render/RenderScene.h"
#include "engine/scene/CameraView.h"
#include "engine/scene/Stage.h"
#include "environment/DayNightTimeManager.h"
#include "environment/sky/SkyColour.h"

namespace vm {

void EnvironmentManager::OnFrame() {
    if (!_started) Begin();
    ApplyBackground();  // the player's camera may be made after the sky
}

void EnvironmentManager::Begin() {
    ServiceLocatorInstance* services = ServiceLocator::Instance();
    DayNightTimeManager* clock = services ? services->DayNightTime() : nullptr;
    if (!clock) return;
    _started = true;
    _connections.emplace_back() = clock->DayHasStarted.Subscribe([this] { SetSky(SkyColour::kDay); });
    _connections.emplace_back() = clock->NightHasStarted.Subscribe([this] { SetSky(SkyColour::kNight); });
    _connections.emplace_back() = clock->DuskInProgress.Subscribe(
        [this](float p) { SetSky(SkyColour::At(DayNightInterval::Dusk, p)); });
    _connections.emplace_back() = clock->DawnInProgress.Subscribe(
        [this](float p) { SetSky(SkyColour::At(DayNightInterval::Dawn, p)); });
    SetSky(SkyColour::At(clock->State(), clock->StateProgress()));
    if (GameSettings* settings = services->GameSettings()) {
        UpdateFog(settings->RenderDistance());
        _connections.emplace_back() =
            settings->OnRenderDistanceChange.Subscribe([this](int, int now) { UpdateFog(now); });
    }
}

void EnvironmentManager::SetSky(engine::Color colour) {
    _upperWorld = colour;
    if (_globals) _globals->fogColor = colour;
    ApplyBackground();
}

void EnvironmentManager::UpdateFog(int renderDistance) {
    if (!_globals) return;
    const FogBand band = FogBand::ForRenderDistance(renderDistance);
    _globals->fogEnabled = true;
    _globals->fogColor = _upperWorld;
    _globals->fogStart = band.start;
    _globals->fogEnd = band.end;
}

void EnvironmentManager::ApplyBackground() {
    if (engine::CameraView* view = GetStage().FindByType<engine::CameraView>()) {
        view->View().SetBackground(_upperWorld);
    }
}

}  // namespace vm
