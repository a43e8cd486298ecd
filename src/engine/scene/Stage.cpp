/*
 * Keeps scene objects in reusable numbered slots and moves their components through the hooks from
 * OnCreate to OnDestroy. Activation, attachment and cloning decide when a component goes live, and
 * a live one is queued by object id until the next frame starts it. RunFrame then drives hooks and
 * routines in a fixed order. Destroy and LoadScene only note the request, which is carried out at
 * the end of the frame, so a hook can call them while lists are being walked. Hooks may re-enter
 * nearly every method here, which is why flags are set before the calls and slots are looked up by
 * index again after them.
 */
#include "engine/scene/Stage.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace engine {
namespace {

// A timed wait counts as over this close to its end, so that frame times that add up to the wait in
// exact arithmetic do not miss it by a rounding error and slip a whole frame.
constexpr double kWaitTolerance = 1e-6;

}  // namespace

Stage::Stage() {
    // Only spares early reallocations; the list can outgrow this, so no reference into it may be
    // held across code that starts a routine.
    _routines.reserve(64);
}

Stage::~Stage() {
    DestroyAllExceptKept(true);
}

// ---- objects

SceneObject& Stage::NewObject(std::string name) {
    std::uint32_t index;
    // The slot freed last is reused first, under a new generation. If the object {3, 1} is
    // destroyed, the next one becomes {3, 2}, and the old id no longer matches.
    if (!_freeSlots.empty()) {
        index = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_slots.size());
        _slots.push_back({});
    }
    Slot& slot = _slots[index];
    ++slot.generation;
    if (slot.generation == 0) ++slot.generation;  // 0 never names a live object
    slot.object = std::make_unique<SceneObject>(*this, ObjectId{index, slot.generation}, std::move(name));
    ++_liveCount;
    return *slot.object;
}

SceneObject& Stage::CreateObject(std::string name, SceneObject* parent) {
    SceneObject& object = NewObject(std::move(name));
    if (parent) {
        object._template = parent->_template;
        // Both ends of the link are written directly rather than through SetParent, so the local
        // placement stays as it is and no activation runs.
        object._transform._parent = &parent->_transform;
        parent->_transform._children.push_back(&object._transform);
    }
    return object;
}

SceneObject& Stage::CreateTemplate(std::string name) {
    SceneObject& object = NewObject(std::move(name));
    object._template = true;
    return object;
}

SceneObject& Stage::Clone(const SceneObject& source, SceneObject* parent) {
    SceneObject& copy = CreateObject(source._name, parent);
    // Taken from the new parent, not from the source: a clone of a template placed at the root or
    // under a live object is live itself.
    copy._template = parent && parent->_template;
    const bool active = source._activeSelf;
    copy._activeSelf = false;  // built whole before any hook runs
    CloneChildren(source, copy);
    copy.SetActive(active);
    return copy;
}

// Fills the copy depth first, an object's components before its children. Components are wired
// here rather than by AttachComponent, so no hook runs while the tree is incomplete.
void Stage::CloneChildren(const SceneObject& source, SceneObject& copy) {
    copy._layer = source._layer;
    copy._transform._localPosition = source._transform._localPosition;
    copy._transform._localRotation = source._transform._localRotation;
    copy._transform._localScale = source._transform._localScale;
    for (const auto& entry : source._components) {
        if (entry.component->_destroyPending) continue;
        if (!entry.clone)
            throw std::logic_error("cannot clone '" + source._name + "': a component cannot be copied");
        std::unique_ptr<Component> component = entry.clone(*entry.component);
        component->_object = &copy;
        // A fresh serial keeps a ComponentRef to the source from matching the copy. Serials start
        // at 1, so the 0 of an empty reference is never handed out.
        component->_serial = ++_nextSerial;
        copy._components.push_back({std::move(component), entry.clone});
    }
    for (const Transform* child : source._transform.Children()) {
        const SceneObject& sourceChild = child->Owner();
        if (sourceChild._destroyPending) continue;
        SceneObject& childCopy = CreateObject(sourceChild._name, &copy);
        childCopy._activeSelf = sourceChild._activeSelf;
        CloneChildren(sourceChild, childCopy);
    }
}

// Destroying empties the slot but leaves its generation, so an old id gives null at once and still
// does after reuse raises the generation. An object merely marked for destruction still resolves
// until the end of the frame.
SceneObject* Stage::Resolve(ObjectId id) const {
    if (!id || id.index >= _slots.size()) return nullptr;
    const Slot& slot = _slots[id.index];
    return slot.generation == id.generation ? slot.object.get() : nullptr;
}

// With equal names the lowest slot wins, which need not be the oldest object because slots are
// reused.
SceneObject* Stage::FindByName(std::string_view name) const {
    for (const auto& slot : _slots) {
        if (Findable(slot.object.get()) && slot.object->_name == name) return slot.object.get();
    }
    return nullptr;
}

void Stage::KeepAcrossScenes(SceneObject& object) {
    // A parent takes its children along when it is destroyed, whatever their keep flag says, so
    // only a root can outlive a scene load.
    if (object.Parent()) object._transform.SetParent(nullptr, true);
    object._keepAcrossScenes = true;
}

// ---- hooks

void Stage::CallHook(Component& component, void (Component::*hook)(), const char* hookName) {
    // A hook that throws a std::exception is logged and the caller carries on with the next
    // component. Flags set before the call stay set, so a failed OnCreate is not tried again.
    try {
        (component.*hook)();
    } catch (const std::exception& e) {
        LogError("{} of a component on '{}' failed: {}", hookName, component._object->_name, e.what());
    }
}

void Stage::AttachComponent(SceneObject& object, Component& component) {
    component._object = &object;
    component._serial = ++_nextSerial;
    // On an inactive object nothing runs yet; _created stays false and Activate calls OnCreate
    // later.
    if (object.ActiveInHierarchy() && !object._destroyPending) {
        component._created = true;
        CallHook(component, &Component::OnCreate, "OnCreate");
        // Tested after OnCreate, since that hook may have disabled or destroyed the component.
        if (component._enabled && !component._destroyPending) GoLive(component);
    }
}

void Stage::GoLive(Component& component) {
    if (component._live) return;
    component._live = true;
    // The object's id is queued, not the component, which may be gone by the time the queue is
    // read. Switching off and on before the first start queues the id twice; _started makes the
    // second entry harmless.
    if (!component._started) _toStart.push_back(component._object->_id);
    CallHook(component, &Component::OnEnable, "OnEnable");
}

void Stage::LeaveLive(Component& component) {
    if (!component._live) return;
    component._live = false;
    CallHook(component, &Component::OnDisable, "OnDisable");
}

void Stage::Activate(SceneObject& object) {
    // Components first get OnCreate, all of them, then OnEnable, so that a component's OnEnable can
    // use its neighbours.
    for (std::size_t i = 0; i < object._components.size(); ++i) {
        // A hook may add components, which can move the entries but not the components they point
        // to, so the loop goes by index and this reference stays good.
        Component& c = *object._components[i].component;
        if (!c._created && !c._destroyPending) {
            c._created = true;
            CallHook(c, &Component::OnCreate, "OnCreate");
        }
    }
    for (std::size_t i = 0; i < object._components.size(); ++i) {
        Component& c = *object._components[i].component;
        // Asked again for each component, because an earlier OnEnable may have switched the object
        // off.
        if (c._enabled && !c._destroyPending && object.ActiveInHierarchy()) GoLive(c);
    }
    // Iterates over a copy, as hooks may attach or move children meanwhile.
    const std::vector<Transform*> children = object._transform.Children();
    for (Transform* child : children) {
        if (child->Owner()._activeSelf && child->Owner().ActiveInHierarchy()) Activate(child->Owner());
    }
}

// Routines are ended, not paused: switching the object on again does not bring them back. Children
// whose own flag is off are skipped, as they were not live.
void Stage::Deactivate(SceneObject& object) {
    for (std::size_t i = 0; i < object._components.size(); ++i) {
        Component& c = *object._components[i].component;
        StopRoutinesOf(c);
        LeaveLive(c);
    }
    const std::vector<Transform*> children = object._transform.Children();
    for (Transform* child : children) {
        if (child->Owner()._activeSelf) Deactivate(child->Owner());
    }
}

// ---- frames

void Stage::RunFrame(const FrameTime& time) {
    _time = time;
    StartNewComponents();
    RunHookPhase(&Component::OnFrame, "OnFrame");
    ResumeRoutines(time.delta);
    RunHookPhase(&Component::OnEndOfFrame, "OnEndOfFrame");
    FinishDestroys();
    if (_sceneToLoad) {
        const std::size_t index = *_sceneToLoad;
        // Cleared before the old scene goes and the new one is built, so that a LoadScene called
        // from those hooks or from the builder stands as a request for the next frame.
        _sceneToLoad.reset();
        DestroyAllExceptKept(false);
        BuildScene(index);
    }
}

void Stage::StartNewComponents() {
    std::vector<ObjectId> pending;
    // The swap leaves an empty list for components that go live during OnStart; those on other
    // objects start next frame. An object switched off by now is passed over and queued again by
    // GoLive.
    pending.swap(_toStart);
    for (ObjectId id : pending) {
        SceneObject* object = Resolve(id);
        if (!object) continue;
        for (std::size_t i = 0; i < object->_components.size(); ++i) {
            Component& c = *object->_components[i].component;
            if (c._live && !c._started && !c._destroyPending) {
                c._started = true;
                CallHook(c, &Component::OnStart, "OnStart");
            }
        }
    }
}

void Stage::RunHookPhase(void (Component::*hook)(), const char* hookName) {
    // Objects and components added during the phase wait for the next frame: they have not started.
    const std::size_t slotCount = _slots.size();
    for (std::size_t s = 0; s < slotCount; ++s) {
        SceneObject* object = _slots[s].object.get();
        if (!object || object->_destroyPending) continue;
        const std::size_t count = object->_components.size();
        for (std::size_t i = 0; i < count && i < object->_components.size(); ++i) {
            Component& c = *object->_components[i].component;
            if (c._live && c._started && !c._destroyPending) CallHook(c, hook, hookName);
            // The hook may have grown _slots or freed this object, so the slot is read again; if
            // it holds something else, the old pointer must not be touched.
            if (_slots[s].object.get() != object) break;
        }
    }
}

// ---- routines

RoutineHandle Stage::StartRoutine(Component& owner, Routine routine) {
    if (!owner._object->ActiveInHierarchy() || owner._destroyPending) {
        LogWarning("a routine cannot start on the inactive object '{}'", owner._object->_name);
        return {};
    }
    // Release hands the coroutine frame to the entry, and from here on ReapRoutines destroys it.
    RoutineEntry entry{++_nextRoutineId, routine.Release(), &owner, _time.frame};
    _routines.push_back(entry);
    // Made before the first step, which runs inside this call: a routine that finishes at once may
    // already be reaped when Resume returns.
    const RoutineHandle handle{entry.id};
    Resume(_routines.size() - 1);
    return handle;
}

void Stage::Resume(std::size_t index) {
    // Entries may be appended while the routine runs, so the entry is found again by index afterwards.
    Routine::Handle handle = _routines[index].handle;
    // A routine that stops itself is marked finished while still on the call stack; this flag and
    // the depth keep its frame from being destroyed until it suspends.
    _routines[index].running = true;
    _routines[index].lastFrame = _time.frame;
    ++_resumeDepth;
    handle.resume();
    --_resumeDepth;
    RoutineEntry& entry = _routines[index];
    entry.running = false;
    if (handle.done()) {
        if (handle.promise().error) {
            try {
                std::rethrow_exception(handle.promise().error);
            } catch (const std::exception& e) {
                LogError("a routine on '{}' failed: {}", entry.owner->_object->_name, e.what());
            } catch (...) {
                LogError("a routine on '{}' failed", entry.owner->_object->_name);
            }
        }
        entry.finished = true;
    }
    // If a routine starts another, the depth goes 1, 2, 1 and the inner call leaves the list
    // alone; only the outermost one reaps.
    if (_resumeDepth == 0) ReapRoutines();
}

void Stage::ResumeRoutines(double delta) {
    const std::size_t count = _routines.size();
    for (std::size_t i = 0; i < count && i < _routines.size(); ++i) {
        RoutineEntry& entry = _routines[i];
        // A routine started by this frame's hooks has already taken its step for the frame.
        if (entry.finished || entry.lastFrame == _time.frame) continue;
        auto& promise = entry.handle.promise();
        if (promise.wait == Routine::WaitKind::Seconds) {
            promise.waited += delta;
            if (promise.waited + kWaitTolerance < promise.waitSeconds) continue;
            // With a wait of 0.5 s and 0.6 s waited, 0.1 s is carried. With 1.7 s waited the
            // excess is 1.2 s, and fmod brings it down to 0.2 s. A zero wait carries 0, which also
            // avoids fmod by zero.
            double over = std::max(0.0, promise.waited - promise.waitSeconds);
            // Carry less than one wait, or a long frame would be followed by a burst of steps.
            if (over >= promise.waitSeconds)
                over = promise.waitSeconds > 0 ? std::fmod(over, promise.waitSeconds) : 0;
            promise.carry = over;
        }
        promise.wait = Routine::WaitKind::None;
        // Without this, Resume would reap inside the loop: erasing entry 2 moves entry 3 into its
        // place, and the next turn would miss it.
        ++_resumeDepth;  // keep the list whole until the loop ends
        Resume(i);
        --_resumeDepth;
    }
    ReapRoutines();
}

void Stage::ReapRoutines() {
    if (_resumeDepth != 0) return;
    // The stable partition keeps the remaining routines in the order they were started. Dead
    // handles are copied out and their entries erased first, so a nested call from a destructor
    // meets a consistent list.
    auto dead = std::stable_partition(_routines.begin(), _routines.end(),
                                      [](const RoutineEntry& e) { return !e.finished || e.running; });
    std::vector<Routine::Handle> handles;
    for (auto it = dead; it != _routines.end(); ++it) handles.push_back(it->handle);
    _routines.erase(dead, _routines.end());
    // Destroying a frame runs its locals' destructors, which may start or stop routines.
    for (Routine::Handle h : handles) h.destroy();
}

// Inside a routine's step this only marks the entry, and the frame is destroyed once the outermost
// resume ends. The handle of a routine already reaped matches nothing.
void Stage::StopRoutine(RoutineHandle handle) {
    for (RoutineEntry& entry : _routines) {
        if (entry.id == handle.id) entry.finished = true;
    }
    ReapRoutines();
}

void Stage::StopRoutinesOf(const Component& owner) {
    bool any = false;
    for (RoutineEntry& entry : _routines) {
        if (entry.owner == &owner && !entry.finished) entry.finished = any = true;
    }
    if (any) ReapRoutines();
}

std::size_t Stage::RoutineCount() const {
    return static_cast<std::size_t>(
        std::count_if(_routines.begin(), _routines.end(), [](const RoutineEntry& e) { return !e.finished; }));
}

// ---- destroying

void Stage::Destroy(SceneObject& object) {
    if (object._destroyPending) return;
    // The whole subtree is marked at once, but only its top is queued, since DestroyNow takes the
    // children along.
    MarkDestroy(object);
    _toDestroy.push_back(object._id);
}

void Stage::MarkDestroy(SceneObject& object) {
    object._destroyPending = true;
    for (Transform* child : object._transform.Children()) MarkDestroy(child->Owner());
}

void Stage::Destroy(Component& component) {
    if (component._destroyPending) return;
    component._destroyPending = true;
    _toDestroy.push_back(component._object->_id);
}

void Stage::FinishDestroys() {
    // Hooks may destroy more, so the list is taken until it stays empty.
    while (!_toDestroy.empty()) {
        std::vector<ObjectId> pending;
        pending.swap(_toDestroy);
        for (ObjectId id : pending) {
            SceneObject* object = Resolve(id);
            // An id can be queued twice, or its object may have gone with its parent earlier in
            // the list.
            if (!object) continue;
            if (object->_destroyPending) {
                DestroyNow(*object);
                continue;
            }
            // Runs backwards so that erasing an entry does not shift those still to be visited.
            for (std::size_t i = object->_components.size(); i-- > 0;) {
                if (object->_components[i].component->_destroyPending) DestroyComponentNow(*object, i);
            }
        }
    }
}

void Stage::DestroyComponentNow(SceneObject& object, std::size_t index) {
    Component& c = *object._components[index].component;
    StopRoutinesOf(c);
    LeaveLive(c);
    // A component that never got OnCreate, because its object was never active, gets no OnDestroy
    // either.
    if (c._created) CallHook(c, &Component::OnDestroy, "OnDestroy");
    object._components.erase(object._components.begin() + static_cast<std::ptrdiff_t>(index));
}

void Stage::DestroyNow(SceneObject& object) {
    object._destroyPending = true;
    // Two passes: every component is disabled before the first OnDestroy runs, and all of them
    // still exist while it does.
    for (auto& entry : object._components) {
        StopRoutinesOf(*entry.component);
        LeaveLive(*entry.component);
    }
    for (auto& entry : object._components) {
        if (entry.component->_created) CallHook(*entry.component, &Component::OnDestroy, "OnDestroy");
    }
    while (!object._transform.Children().empty()) DestroyNow(object._transform.Children().back()->Owner());
    // The caller's loop over children ends only because each child removes itself from the
    // parent's list here.
    object._transform.DetachFromParent();
    const ObjectId id = object._id;
    Slot& slot = _slots[id.index];
    // Taken out of the slot before its destructor runs, so code called from there can no longer
    // resolve the object.
    std::unique_ptr<SceneObject> dead = std::move(slot.object);
    --_liveCount;
    _freeSlots.push_back(id.index);
    dead.reset();
}

void Stage::DestroyAllExceptKept(bool includeKept) {
    for (std::size_t s = 0; s < _slots.size(); ++s) {
        SceneObject* object = _slots[s].object.get();
        // Children are left to their root's DestroyNow.
        if (!object || object->Parent()) continue;
        if (object->_keepAcrossScenes && !includeKept) continue;
        DestroyNow(*object);
    }
    // Carries out destroys that the hooks above asked for, including those of kept objects.
    FinishDestroys();
}

// ---- scenes

void Stage::RegisterScene(std::string name, SceneBuilder builder) {
    _scenes.push_back({std::move(name), std::move(builder)});
}

std::optional<std::size_t> Stage::FindScene(std::string_view name) const {
    for (std::size_t i = 0; i < _scenes.size(); ++i) {
        if (_scenes[i].name == name) return i;
    }
    return std::nullopt;
}

void Stage::LoadScene(std::string_view name) {
    const auto index = FindScene(name);
    // An unknown name throws at the call, not at the end of the frame. If several loads are
    // requested in one frame, the last one wins.
    if (!index) throw std::logic_error("no scene named '" + std::string(name) + "'");
    _sceneToLoad = *index;
}

void Stage::LoadSceneNow(std::string_view name) {
    const auto index = FindScene(name);
    if (!index) throw std::logic_error("no scene named '" + std::string(name) + "'");
    DestroyAllExceptKept(false);
    BuildScene(*index);
}

void Stage::BuildScene(std::size_t index) {
    // Set before the builder runs, so SceneIndex and SceneName already give the new scene while it
    // is being built.
    _sceneIndex = static_cast<int>(index);
    _scenes[index].builder(*this);
    SceneLoaded.Raise(_sceneIndex, _scenes[index].name);
}

const std::string& Stage::SceneName() const {
    // Before the first scene the index is -1 and there is no entry to refer to, so the returned
    // reference needs a string that outlives the call.
    static const std::string none;
    return _sceneIndex < 0 ? none : _scenes[static_cast<std::size_t>(_sceneIndex)].name;
}

// ---- quitting

void Stage::RequestQuit() {
    if (_quitting) return;
    if (QuitRequested.HandlerCount() == 0) {
        Quit();
        return;
    }
    // Handlers are asked anew on each request until one of them calls Quit.
    QuitRequested.Raise();
}

void Stage::Shutdown() {
    for (auto& slot : _slots) {
        SceneObject* object = slot.object.get();
        if (!object) continue;
        for (std::size_t i = 0; i < object->_components.size(); ++i) {
            Component& c = *object->_components[i].component;
            // All live components are told before any object is destroyed, even those that have
            // not had OnStart yet.
            if (c._live) CallHook(c, &Component::OnQuit, "OnQuit");
        }
    }
    DestroyAllExceptKept(true);
}

}  // namespace engine
