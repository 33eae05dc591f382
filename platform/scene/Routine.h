#pragma once
// Delayed routines as C++20 coroutines. A routine is a member function of a
// component returning `Routine`; it runs synchronously until its first
// co_await, and the engine resumes it when the awaited condition holds:
//
//   Routine Shooter::Recover() {
//       co_await WaitForSeconds{RecoverySeconds};   // scaled: stands still at time scale 0
//       ++shotPower;
//   }
//   StartCoroutine(Recover());
//
// A routine belongs to the component that started it and ends with it (when it
// is destroyed or its object is deactivated, or by StopCoroutine).

#include <coroutine>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

/// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, ScaledSeconds, UnscaledSeconds, NextFrame, EndOfFrame, Until };
    Kind kind = Kind::None;
    double until = 0;             ///< time at which seconds waits end
    uint64_t afterFrame = 0;      ///< next-frame waits end in a later frame than this
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    /// Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

/// Identifies a started routine; 0 means none.
using RoutineId = uint64_t;

namespace detail {
// The current engine's clock, read by the awaitables when they suspend.
double currentScaledTime();
double currentUnscaledTime();
uint64_t currentFrame();

template <typename Fill>
struct WaitAwaiter {
    Fill fill;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { fill(h.promise().wait); }
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Waits this many seconds of scaled time.
struct WaitForSeconds {
    double seconds;
    auto operator co_await() const {
        double s = seconds;
        return detail::WaitAwaiter{[s](RoutineWait& w) {
            w.kind = RoutineWait::Kind::ScaledSeconds;
            w.until = detail::currentScaledTime() + s;
        }};
    }
};

/// Waits this many seconds of real time, whatever the time scale.
struct WaitForSecondsRealtime {
    double seconds;
    auto operator co_await() const {
        double s = seconds;
        return detail::WaitAwaiter{[s](RoutineWait& w) {
            w.kind = RoutineWait::Kind::UnscaledSeconds;
            w.until = detail::currentUnscaledTime() + s;
        }};
    }
};

/// Waits one drawn frame (also while the time scale is 0).
struct NextFrame {
    auto operator co_await() const {
        return detail::WaitAwaiter{[](RoutineWait& w) {
            w.kind = RoutineWait::Kind::NextFrame;
            w.afterFrame = detail::currentFrame();
        }};
    }
};

/// Waits until the end of the current frame, after drawing.
struct EndOfFrame {
    auto operator co_await() const {
        return detail::WaitAwaiter{[](RoutineWait& w) { w.kind = RoutineWait::Kind::EndOfFrame; }};
    }
};

/// Waits until the condition holds; it is tested once per frame.
///
/// The condition keeps its own type here (the routine's wait holds it as a
/// std::function): the awaited expression's temporaries live across the
/// suspension, and GCC 12 destroys them twice when a routine is torn down
/// while it waits (its scene unloaded, say). A trivially destructible
/// condition — a lambda capturing `this`, references or plain values — makes
/// that harmless, so nothing else is accepted.
template <typename F>
struct WaitUntil {
    static_assert(std::is_trivially_destructible_v<F>,
                  "a WaitUntil condition must be trivially destructible: capture pointers, references or plain values");
    F condition;
    auto operator co_await() const {
        F c = condition;
        return detail::WaitAwaiter{[c](RoutineWait& w) {
            w.kind = RoutineWait::Kind::Until;
            w.condition = c;
        }};
    }
};
template <typename F>
WaitUntil(F) -> WaitUntil<F>;

}  // namespace engine
