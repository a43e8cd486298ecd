#pragma once

#include "engine/scene/Routine.h"

#include <cstdint>

namespace engine {

class SceneObject;
class Stage;
class Transform;

/// Behaviour attached to a scene object. The stage calls the hooks on the main thread:
///   OnCreate      once, at the first activation of the object (at once if it is already active)
///   OnEnable      each time it becomes active and enabled; OnDisable when it stops being so
///   OnStart       once, before its first OnFrame
///   OnFrame       every frame while active and enabled
///   OnEndOfFrame  after every OnFrame and routine of the frame
///   OnDestroy     when it is destroyed (deferred to the end of the frame), if OnCreate ran
///   OnQuit        when the application quits, before everything is destroyed
/// Owned by its SceneObject. A copy (for template cloning) keeps settings but not its place, so a
/// component that points at other objects finds them again in OnCreate.
class Component {
  public:
    virtual ~Component() = default;
    Component& operator=(const Component&) = delete;

    SceneObject& Object() const { return *_object; }
    Transform& GetTransform() const;
    Stage& GetStage() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return _live; }
    /// Unique for the stage's life, so that a remembered component can be checked.
    std::uint64_t Serial() const { return _serial; }

    /// Runs the routine's first step now; refused (empty handle) while the object is inactive.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

  protected:
    Component() = default;
    Component(const Component& other) : _enabled(other._enabled) {}

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnFrame() {}
    virtual void OnEndOfFrame() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnQuit() {}

  private:
    friend class Stage;
    friend class SceneObject;

    SceneObject* _object = nullptr;
    std::uint64_t _serial = 0;
    bool _enabled = true;
    bool _created = false;
    bool _started = false;
    bool _live = false;  // OnEnable ran and OnDisable has not
    bool _destroyPending = false;
};

}  // namespace engine
