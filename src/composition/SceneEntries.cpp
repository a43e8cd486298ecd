#include "composition/SceneEntries.h"

#include "core/services/ServiceLocator.h"
#include "core/threading/ThreadProcessor.h"
#include "core/threading/ThreadProcessorComponent.h"
#include "engine/Engine.h"
#include "meta/ads/AdvertisingController.h"
#include "net/lan/WorldHolder.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "ui/menu/LoadingScreen.h"

namespace vm {

void MenuInitializer::OnCreate() {
    // A player's game draws 30 frames a second; a host, which draws nothing, steps once a game tick.
    if (engine::Engine* owner = GetStage().GetEngine())
        owner->SetTargetFrameRate(NetworkServiceLocator::I().IsServer() ? 20 : 30);
    ThreadProcessorComponent::Ensure(GetStage());
    ThreadProcessor::Instance().StarPool();
    auto& services = ServiceLocator::CreateServiceLocatorMenu(GetStage());
    services.RegisterMenuComponents(false, _menuComponents, _isEditor);
    NetworkServiceLocator::I().LanWorlds().StartMulticast(GetStage());
    // The menu is up: a screen still standing from the way out of a world goes.
    if (ILoadingScreen* loading = services.LoadingScreen()) loading->OnAmountChanged(1, "");
}

void GameInitializer::OnStart() {
    auto& services = ServiceLocator::CreateServiceLocatorGame(GetStage());
    services.RegisterGameComponents(_gameComponents);
    NetworkServiceLocator::I().LanWorlds().StartMulticast(GetStage());
    AdvertisingController::Instance().TurnOnInterstitial();
    // A player's game on a host joins it now that its world has its services.
    NetworkServiceLocator::I().StartNetworkClient();
}

}  // namespace vm
