/*
 * Ties the worker service to the stage: the stage's clock paces the main-thread queue, and the
 * stage's quit ends the workers.
 */
#include "core/threading/ThreadProcessorComponent.h"

#include "core/services/ServiceLocator.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"

namespace vm {

ThreadProcessorComponent& ThreadProcessorComponent::Ensure(engine::Stage& stage) {
    if (auto* existing = stage.FindByType<ThreadProcessorComponent>()) return *existing;
    auto& object = stage.CreateObject("ThreadProcessor");
    stage.KeepAcrossScenes(object);
    return object.AddComponent<ThreadProcessorComponent>();
}

void ThreadProcessorComponent::OnFrame() {
    ThreadProcessor::Instance().RunMainThreadQueue(GetStage().Time().time);
}

void ThreadProcessorComponent::OnQuit() {
    // Waits for the workers first, so no running task can still reach for a service while the
    // registry is dropped.
    ThreadProcessor::Instance().AbortPool();
    // The services go before the scene they point into.
    ServiceLocator::Drop();
}

}  // namespace vm
