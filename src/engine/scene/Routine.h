#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

/// A routine: a coroutine that a component starts and the stage resumes on the main thread, once per
/// frame at most, after the components' frame hooks. Its first step runs at once, inside StartRoutine.
/// It ends when its body returns, when it is stopped, or with its owner (destroyed, or its object
/// deactivated). Waits:
///     co_await NextFrame{};        // resume in the next frame
///     co_await Seconds{0.05f};     // resume once that much frame time has passed
/// A wait for seconds that follows another keeps the overshoot of the first, so a loop of 0.05 s waits
/// gives 20 steps a second at 30 or 60 frames a second; the overshoot never exceeds one wait, so a long
/// frame is not caught up with a burst of steps.
class Routine {
  public:
    enum class WaitKind : std::uint8_t { None, NextFrame, Seconds };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double waitSeconds = 0;
        double waited = 0;
        double carry = 0;  // seconds the last timed wait ran over
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_handle) _handle.destroy();
    }

    /// Hands the coroutine frame to the scheduler.
    Handle Release() { return std::exchange(_handle, {}); }

  private:
    explicit Routine(Handle handle) : _handle(handle) {}
    Handle _handle;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept {
        auto& promise = handle.promise();
        promise.wait = Routine::WaitKind::NextFrame;
        promise.carry = 0;
    }
    void await_resume() const noexcept {}
};

struct Seconds {
    float seconds = 0;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept {
        auto& promise = handle.promise();
        promise.wait = Routine::WaitKind::Seconds;
        promise.waitSeconds = seconds;
        promise.waited = promise.carry;
        promise.carry = 0;
    }
    void await_resume() const noexcept {}
};

/// Names one started routine so that it can be stopped. Empty when the routine could not start.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace engine
