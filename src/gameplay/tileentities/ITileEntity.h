#pragma once

#include "core/math/Vector3i.h"
#include "engine/base/Event.h"

#include <memory>
#include <mutex>
#include <vector>

namespace vm {

class IPlayer;

/// A block position that carries state of its own beyond its cell: a chest's items, a furnace's slots,
/// a door's halves. One player at a time interacts with it. Entities are shared: queued work and open
/// windows may keep one after it left its registry, and must then find it inert.
///
/// `StateLock` guards what the chunk writer reads on the workers; the entity's own operations take it
/// while they change that state. It is a leaf: nothing that writes cells or takes another lock runs
/// while it is held.
class ITileEntity {
  public:
    virtual ~ITileEntity() = default;

    /// The positions of the cells whose stored state the entity changed (usually its own).
    engine::Event<const std::vector<Vector3i>&> OnChange;

    virtual Vector3i WorldPos() const = 0;
    virtual IPlayer* InteractPlayer() const = 0;
    /// Claims the entity for one player; what the answer means differs by kind.
    virtual bool Lock(IPlayer* player) = 0;
    virtual bool UnLock() = 0;

    /// Main thread, once, after the entity left its registry: drop views and subscriptions.
    virtual void OnUnregistered() {}
    /// The entity has left its registry for good (dug, blown up, its column unloaded, the world
    /// left): its own farewell, then `Retired`, on which open windows close. Main thread.
    void Retire() {
        OnUnregistered();
        Retired.Raise();
    }
    engine::Event<> Retired;

    std::recursive_mutex& StateLock() const { return _stateLock; }

  private:
    mutable std::recursive_mutex _stateLock;
};

/// The common claim of most kinds: refused while claimed, released always.
class LockableTileEntity : public ITileEntity {
  public:
    explicit LockableTileEntity(const Vector3i& worldPos) : _worldPos(worldPos) {}

    Vector3i WorldPos() const override { return _worldPos; }
    IPlayer* InteractPlayer() const override { return _interactPlayer; }
    bool Lock(IPlayer* player) override {
        if (_lock) return false;
        _interactPlayer = player;
        _lock = true;
        return true;
    }
    bool UnLock() override {
        _lock = false;
        _interactPlayer = nullptr;
        return true;
    }
    bool IsLocked() const { return _lock; }

  protected:
    Vector3i _worldPos;
    IPlayer* _interactPlayer = nullptr;
    bool _lock = false;
};

}  // namespace vm
