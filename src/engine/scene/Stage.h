#pragma once

#include "engine/base/Clock.h"
#include "engine/base/Event.h"
#include "engine/scene/ObjectId.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneObject.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

/// The live scene: owns every scene object, runs their hooks and routines each frame, destroys and
/// loads scenes at the end of the frame, and carries the quit request. One per application; main
/// thread only (other threads hand work to the main thread through the game's queue).
///
/// A frame: OnStart of components new since the last frame, OnFrame, routines, OnEndOfFrame, then
/// deferred destroys, then a requested scene load.
class Stage {
  public:
    using SceneBuilder = std::function<void(Stage&)>;

    Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
    ~Stage();

    // Objects.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    /// An inert object to clone from: it and its children never run hooks and are never found.
    SceneObject& CreateTemplate(std::string name);
    /// Copies an object (a template or a live one), its children and its components; the copy is
    /// active when the source is active itself, and runs OnCreate once it stands complete.
    SceneObject& Clone(const SceneObject& source, SceneObject* parent = nullptr);
    /// Destroys at the end of the frame, with its children; until then it gets no hooks but OnDisable
    /// and OnDestroy, and is not found.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    /// Keeps a root object (a parented one becomes a root) alive through scene loads.
    void KeepAcrossScenes(SceneObject& object);
    SceneObject* Resolve(ObjectId id) const;

    template <class T>
    T* FindByType() const {
        for (const auto& slot : _slots) {
            if (!Findable(slot.object.get())) continue;
            if (T* c = slot.object->GetComponent<T>()) return c;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindAllByType() const {
        std::vector<T*> found;
        for (const auto& slot : _slots) {
            if (!Findable(slot.object.get())) continue;
            for (T* c : slot.object->GetComponents<T>()) found.push_back(c);
        }
        return found;
    }
    /// An active object by name.
    SceneObject* FindByName(std::string_view name) const;
    std::size_t ObjectCount() const { return _liveCount; }

    // Scenes, numbered in the order they are registered.
    void RegisterScene(std::string name, SceneBuilder builder);
    /// Loads at the end of this frame: every object not kept is destroyed, then the scene is built.
    void LoadScene(std::string_view name);
    /// Loads at once; for start-up, outside a frame.
    void LoadSceneNow(std::string_view name);
    int SceneIndex() const { return _sceneIndex; }
    const std::string& SceneName() const;
    /// Raised after a scene was built, with its index and name.
    Event<int, const std::string&> SceneLoaded;
    /// Raised when the game comes back to the front (true) or goes to the back (false).
    Event<bool> FocusChanged;

    // Quitting. Closing the window and the terminal's signals ask; the game's scenes answer by leaving
    // through their saving exit and then calling Quit. With no handler, a request quits at once.
    void RequestQuit();
    Event<> QuitRequested;
    void Quit() { _quitting = true; }
    bool IsQuitting() const { return _quitting; }
    /// OnQuit to every live component, then destroys every object. The frame loop calls it.
    void Shutdown();

    /// The engine running this stage (its audio, input, render scene), or null for a bare stage.
    Engine* GetEngine() const { return _engine; }
    void SetEngine(Engine* engine) { _engine = engine; }

    // Frames.
    void RunFrame(const FrameTime& time);
    const FrameTime& Time() const { return _time; }

    // Routines (components start and stop their own).
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutinesOf(const Component& owner);
    std::size_t RoutineCount() const;

  private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;
    struct Slot {
        std::unique_ptr<SceneObject> object;
        std::uint32_t generation = 0;
    };
    struct RoutineEntry {
        std::uint64_t id;
        Routine::Handle handle;
        const Component* owner;
        std::uint64_t lastFrame;
        bool running = false;
        bool finished = false;
    };
    struct Scene {
        std::string name;
        SceneBuilder builder;
    };

    static bool Findable(const SceneObject* object) {
        return object && !object->_destroyPending && object->ActiveInHierarchy();
    }
    SceneObject& NewObject(std::string name);
    void CloneChildren(const SceneObject& source, SceneObject& copy);
    void Activate(SceneObject& object);
    void Deactivate(SceneObject& object);
    void GoLive(Component& component);
    void LeaveLive(Component& component);
    void AttachComponent(SceneObject& object, Component& component);
    void CallHook(Component& component, void (Component::*hook)(), const char* hookName);
    void RunHookPhase(void (Component::*hook)(), const char* hookName);
    void StartNewComponents();
    void ResumeRoutines(double delta);
    void Resume(std::size_t index);
    void ReapRoutines();
    void MarkDestroy(SceneObject& object);
    void FinishDestroys();
    void DestroyNow(SceneObject& object);
    void DestroyComponentNow(SceneObject& object, std::size_t index);
    void DestroyAllExceptKept(bool includeKept);
    void BuildScene(std::size_t index);
    std::optional<std::size_t> FindScene(std::string_view name) const;

    std::vector<Slot> _slots;
    std::vector<std::uint32_t> _freeSlots;
    std::size_t _liveCount = 0;
    std::uint64_t _nextSerial = 0;
    std::vector<ObjectId> _toStart;
    std::vector<ObjectId> _toDestroy;

    std::vector<RoutineEntry> _routines;
    std::uint64_t _nextRoutineId = 0;
    int _resumeDepth = 0;

    std::vector<Scene> _scenes;
    int _sceneIndex = -1;
    std::optional<std::size_t> _sceneToLoad;
    bool _quitting = false;
    FrameTime _time;
    Engine* _engine = nullptr;
};

/// A component remembered across frames: gives null once its object or the component is gone, even
/// when the memory has been reused.
template <class T>
class ComponentRef {
  public:
    ComponentRef() = default;
    explicit ComponentRef(T* component) : _component(component) {
        if (component) {
            _object = component->Object().Id();
            _serial = component->Serial();
        }
    }
    T* Get(const Stage& stage) const {
        if (!_component) return nullptr;
        const SceneObject* object = stage.Resolve(_object);
        if (!object) return nullptr;
        for (std::size_t i = 0; i < object->ComponentCount(); ++i) {
            const Component& c = object->ComponentAt(i);
            if (c.Serial() == _serial) return _component;
        }
        return nullptr;
    }

  private:
    ObjectId _object;
    std::uint64_t _serial = 0;
    T* _component = nullptr;
};

}  // namespace engine
