/*
 * Runs a primed TNT puppet: frame updates go to the driver, while stage ticks only make it flash.
 */
#include "entities/dummies/EntityDummy.h"

#include "core/stage/StageEvents.h"
#include "entities/spawning/SpawnManagerBase.h"

namespace vm {

void PrimedTNTDummy::Init(Chunk& chunk, const EntityData& record, bool loaded) {
    _dummy = std::make_unique<EntityDummyBehaviour>(*this);
    if (StageEvents* stage = Manager().Stage())
        _tick = stage->OnTick.Subscribe([this](std::int64_t tick) { OnTick(tick); });
    PrimedTNT::Init(chunk, record, loaded);
}

void PrimedTNTDummy::OnPutToPool() {
    // The handler captures a bare this, so the subscription ends before the body is pooled.
    _tick.Disconnect();
    PrimedTNT::OnPutToPool();
}

void PrimedTNTDummy::OnTick(std::int64_t) {
    if (IsCached()) return;
    Flash();
}

void PrimedTNTDummy::OnUpdate(float) {
    if (_dummy) _dummy->DummyUpdate();
}

}  // namespace vm
