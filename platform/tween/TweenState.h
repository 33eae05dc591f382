#pragma once
// The pooled record behind a Tween handle. Internal to the tween library: the
// handles and the manager read and write it, nothing else should.

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/tween/Easing.h"
#include "platform/tween/Tween.h"

namespace engine {

class GameObject;
class Transform;

namespace detail {

constexpr uint32_t kNoTween = 0xFFFFFFFFu;

/// Times are kept to the microsecond, so a float duration of 0.3 means 0.3 s
/// and ends in the same frame as a scheduled call of 0.3 s.
inline double seconds(float s) { return s > 0 ? std::round(static_cast<double>(s) * 1e6) / 1e6 : 0.0; }

/// Up to four floats: a float, a Vec3, a Color (r, g, b, a) or a Quat (x, y, z, w).
struct Value4 {
    float v[4] = {0, 0, 0, 0};
};

/// What the tweened value is. Euler is a Vec3 of degrees written as a rotation.
enum class ValueKind : uint8_t { None, Float, Vec3, Color, Quat, Euler };
/// Where the value is read and written.
enum class Binding : uint8_t { None, Custom, Position, LocalPosition, LocalScale, Rotation, LocalRotation };
/// How the value follows the progress.
enum class Motion : uint8_t { Lerp, Jump, Shake };
enum class Life : uint8_t { Free, Alive, Dead };

struct SequenceItem {
    uint32_t child = kNoTween;  ///< the nested tween, or kNoTween for a callback
    double start = 0;           ///< place on the sequence's timeline
    double length = 0;          ///< the child's whole length, delay and loops included (0 for a callback)
    std::function<void()> callback;
};

struct TweenState {
    // Identity.
    uint32_t generation = 1;  ///< bumped at every kill, so old handles miss
    Life life = Life::Free;
    bool isSequence = false;
    bool muted = false;            ///< nested, killed or its target gone: applies and calls nothing
    uint32_t parent = kNoTween;    ///< the sequence that owns it

    // Timing.
    double duration = 0;  ///< one loop, seconds
    double delay = 0;
    int loops = 1;        ///< -1: endless
    LoopType loopType = LoopType::Restart;
    UpdateMode updateMode = UpdateMode::Scaled;
    bool autoKill = true;
    bool paused = false;
    double origin = 0;    ///< top level: clock reading at which `position` was 0
    double position = 0;  ///< seconds since the start, delay included
    int loopIndex = 0;    ///< loop being played
    int completedLoops = 0;
    bool started = false;  ///< start values taken, OnStart called
    bool completed = false;

    // Easing.
    Ease ease = Ease::Linear;
    bool easeParamsSet = false;
    float easeParam = 0;
    float easePeriod = 0;
    std::function<float(float)> customEase;

    // Value.
    ValueKind kind = ValueKind::None;
    Binding binding = Binding::None;
    Motion motion = Motion::Lerp;
    uint8_t mask = 0xF;  ///< components written; the others keep their current value
    RotateMode rotateMode = RotateMode::Fast;
    Transform* transform = nullptr;
    GameObject* target = nullptr;
    std::function<Value4()> getter;
    std::function<void(const Value4&)> setter;
    Value4 start, end, change;
    bool relative = false;
    bool startFixed = false;  ///< start given (From, a from-to tween): not read at start-up
    bool fromApplied = false;
    float jumpPower = 0;
    int jumpCount = 1;
    int shakePoints = 0;
    float shakeRandomness = 0;
    bool shakeFadeOut = true;
    uint64_t shakeSeed = 0;

    // Callbacks.
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    // Sequence.
    std::vector<SequenceItem> items;
    double lastItemStart = 0;
    double seqTime = -1;  ///< where the children were last brought; -1 before the first step of a loop

    /// Whole length, delay included; negative for endless loops.
    double fullLength() const { return loops < 0 ? -1.0 : delay + duration * loops; }
};

}  // namespace detail
}  // namespace engine
