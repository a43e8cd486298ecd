#pragma once

#include "engine/base/Event.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace vm {

/// The per-frame callbacks of the game's services. Walked from the newest entry to the oldest; an
/// entry removed during the walk is not called again, one added is first called next frame, and a
/// failing entry is logged without stopping the others. The same callback may stand twice. Any
/// thread may subscribe (chunks do so on workers); Run belongs to the main thread.
class UpdateList {
  public:
    UpdateList() : _state(std::make_shared<State>()) { _state->slots.reserve(100); }

    [[nodiscard]] engine::Connection Subscribe(std::function<void()> callback);
    void Run();
    void Clear();
    std::size_t Count() const;

  private:
    struct Slot {
        std::uint64_t id;
        std::function<void()> callback;
        std::atomic<bool> alive{true};
    };
    struct State final : engine::detail::EventSlots {
        mutable std::mutex mutex;
        std::vector<std::shared_ptr<Slot>> slots;
        std::uint64_t nextId = 0;
        void Remove(std::uint64_t id) override;
    };
    std::shared_ptr<State> _state;
    std::vector<std::shared_ptr<Slot>> _walk;  // reused each frame so the walk does not allocate
};

}  // namespace vm
