#include "entities/dummies/EntityDummy.h"

namespace vm {

void PrimedTNTDummy::Init(Chunk& chunk, const EntityData& record, bool loaded) {
    _dummy = std::make_unique<EntityDummyBehaviour>(*this);
    PrimedTNT::Init(chunk, record, loaded);
}

void PrimedTNTDummy::OnTick(std::int64_t) {
    if (IsCached()) return;
    Flash();
}

void PrimedTNTDummy::OnUpdate(float) {
    if (_dummy) _dummy->DummyUpdate();
}

}  // namespace vm
