/*
 * Links a component to the stage through its owning object. Enabling reports changes that matter
 * to the stage, and routine calls are passed on with this component as owner.
 */
#include "engine/scene/Component.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"

namespace engine {

Transform& Component::GetTransform() const {
    return _object->GetTransform();
}
Stage& Component::GetStage() const {
    return _object->GetStage();
}

void Component::SetEnabled(bool enabled) {
    if (enabled == _enabled) return;
    _enabled = enabled;
    // Before attachment, under an inactive object or while awaiting destruction, only the flag is
    // stored. The null test comes first because the other tests use the object.
    if (!_object || !_object->ActiveInHierarchy() || _destroyPending) return;
    if (enabled) {
        GetStage().GoLive(*this);
    } else {
        GetStage().LeaveLive(*this);
    }
}

// Needs an attached component, since the stage is reached through its object.
RoutineHandle Component::StartRoutine(Routine routine) {
    return GetStage().StartRoutine(*this, std::move(routine));
}
void Component::StopRoutine(RoutineHandle handle) {
    GetStage().StopRoutine(handle);
}
void Component::StopAllRoutines() {
    GetStage().StopRoutinesOf(*this);
}

}  // namespace engine
