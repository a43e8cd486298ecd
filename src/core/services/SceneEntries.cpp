/*
 * Two scene start hooks that fetch the current service registry, made if none is current, and fill
 * it with their scene's services. The menu hook first sets the frame rate target and readies the
 * thread processor, ahead of registration.
 */
#include "core/services/SceneEntries.h"

#include "core/services/ServiceLocator.h"
#include "core/threading/ThreadProcessor.h"
#include "core/threading/ThreadProcessorComponent.h"
#include "engine/Engine.h"

namespace vm {

void MenuInitializer::OnCreate() {
    if (engine::Engine* owner = GetStage().GetEngine()) owner->SetTargetFrameRate(30);
    ThreadProcessorComponent::Ensure(GetStage());
    ThreadProcessor::Instance().StarPool();
    auto& services = ServiceLocator::CreateServiceLocatorMenu(GetStage());
    services.RegisterMenuComponents(false, _menuComponents, _isEditor);
}

void GameInitializer::OnStart() {
    auto& services = ServiceLocator::CreateServiceLocatorGame(GetStage());
    services.RegisterGameComponents(_gameComponents);
}

}  // namespace vm
