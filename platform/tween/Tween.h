#pragma once
// A handle to a tween: a change of a value (a position, a colour, a float)
// over time, or a sequence of such changes.
//
// Handles. A tween lives in a slot of the TweenManager's pool; a `Tween` is a
// small value (manager, slot index, generation) that names it. Killing a tween
// bumps its slot's generation, so every handle to it becomes inactive at once
// and a later tween that reuses the slot is never reached through an old
// handle. Every operation on an inactive handle does nothing (queries answer
// false or 0), so components may keep handles after their tweens finished.
// A handle must not be used once its manager is gone.
//
// Settings are made right after creation, before the tween's first update:
//     tweens.LocalMoveX(t, -450, 1).SetRelative().SetEase(Ease::InOutSine).SetDelay(0.02f);
// Start values are read when the tween starts (after its delay), so a tween
// appended to a sequence starts from wherever the earlier steps left the value.

#include <cstdint>
#include <functional>

#include "platform/tween/EaseCurve.h"
#include "platform/tween/Easing.h"

namespace engine {

class GameObject;
class TweenManager;
namespace detail {
struct TweenState;
}

/// What a loop does at its end: start over, play back, or go on from the end
/// (each loop adds the change once more).
enum class LoopType : uint8_t { Restart, Yoyo, Incremental };

/// Scaled tweens follow the engine's time scale (they stand still while the
/// game is paused at time scale 0); unscaled ones run on real time.
enum class UpdateMode : uint8_t { Scaled, Unscaled };

/// Euler-angle rotations: Fast takes the short way round on each axis;
/// FastBeyond360 turns by the full difference, so an end of 1080 makes three turns.
enum class RotateMode : uint8_t { Fast, FastBeyond360 };

class Tween {
public:
    /// An empty handle: inactive.
    Tween() = default;

    // --- settings (before the first update) ---
    Tween& SetEase(Ease ease);
    /// Back overshoot or Elastic amplitude, and Elastic period (0: default).
    Tween& SetEase(Ease ease, float overshootOrAmplitude, float period = 0);
    /// A custom curve: progress 0..1 in, share of the change out.
    Tween& SetEase(std::function<float(float)> curve);
    Tween& SetEase(const EaseCurve& curve);
    /// Seconds before the tween starts; played once, not per loop.
    Tween& SetDelay(float seconds);
    /// Number of loops, -1 for endless. Ignored on a tween inside a sequence.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// The end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);
    /// Plays from the given value to the current one: the given value is
    /// applied at once and the current one becomes the end. With `relative`
    /// the given value is an offset from the current one.
    Tween& From(bool relative = false);
    Tween& SetUpdate(UpdateMode mode);
    /// false: the tween stays alive at its end (it can be restarted) until killed.
    Tween& SetAutoKill(bool autoKill);
    /// The object whose destruction kills the tween (set for transform tweens;
    /// set it for getter/setter tweens that reach into an object).
    Tween& SetTarget(GameObject& target);

    // --- callbacks ---
    /// Once, when the tween first starts (after its delay).
    Tween& OnStart(std::function<void()> fn);
    /// Every update while the tween runs, after the value was applied.
    Tween& OnUpdate(std::function<void()> fn);
    /// At the end of every loop (the last one included).
    Tween& OnStepComplete(std::function<void()> fn);
    /// When the last loop ends (never for endless loops).
    Tween& OnComplete(std::function<void()> fn);
    /// When the tween is killed, whether it completed or not.
    Tween& OnKill(std::function<void()> fn);

    // --- control ---
    /// Kills the tween; with `complete`, first sends it to its end with its
    /// callbacks. A tween inside a sequence is silenced instead (see Sequence.h).
    void Kill(bool complete = false);
    /// Sends the tween to its end (callbacks included); it is killed unless
    /// auto-kill is off. Endless tweens cannot complete.
    void Complete();
    void Pause();
    void Play();
    void TogglePause();
    /// Back to the start (values included) and playing again, delay included.
    void Restart();

    // --- state ---
    /// Not killed. A finished tween with auto-kill off stays active.
    bool IsActive() const;
    /// Active, not paused and not finished.
    bool IsPlaying() const;
    bool IsComplete() const;
    /// Seconds since the start, delay included.
    float Elapsed() const;
    /// One loop, or all of them with the delay (-1 for endless loops).
    float Duration(bool includeLoops = false) const;
    int CompletedLoops() const;

    bool operator==(const Tween&) const = default;

protected:
    friend class TweenManager;
    friend class Sequence;
    Tween(TweenManager* manager, uint32_t index, uint32_t generation)
        : manager_(manager), index_(index), generation_(generation) {}
    /// The pooled state, or nullptr when the handle is inactive.
    detail::TweenState* state() const;

    TweenManager* manager_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace engine
