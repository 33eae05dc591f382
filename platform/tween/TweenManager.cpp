/*
 * Keeps a pool of tween records and moves the running ones once per update. update() turns clock
 * time into a position for each running top-level tween, advance() clamps it to the end, goTo()
 * splits it into loop and local time and fires callbacks, and evaluate() either writes a value or
 * runs a sequence, whose children come back through goTo(). Callbacks and setters may kill or
 * create tweens along the way, so records are checked by slot and generation, steps that run user
 * code report whether the tween is still alive, and dead slots are recycled by collect() after the
 * pass.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/core/Logger.h"
#include "platform/core/Random.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace engine {

using detail::Binding;
using detail::kNoTween;
using detail::Life;
using detail::Motion;
using detail::SequenceItem;
using detail::TweenState;
using detail::Value4;
using detail::ValueKind;
using detail::seconds;

// Heap blocks keep records at fixed addresses: slots_ holds pointers into them and may grow while
// a TweenState reference is in use, for instance when a callback creates a tween.
struct TweenManager::Block {
    TweenState slots[kBlockSize];
};

namespace {

// The tolerance of the engine's scheduled calls: sums of frame times that
// should reach an end exactly may miss it by rounding.
constexpr double kTimeEpsilon = 1e-9;
// Loop ends an endless tween plays in one update at most.
constexpr int kMaxLoopEnds = 100;

Value4 fromFloat(float f) { return {{f, 0, 0, 0}}; }
Value4 fromVec3(Vec3 v) { return {{v.x, v.y, v.z, 0}}; }
Value4 fromColor(Color c) { return {{c.r, c.g, c.b, c.a}}; }
Value4 fromQuat(Quat q) { return {{q.x, q.y, q.z, q.w}}; }
Vec3 toVec3(const Value4& v) { return {v.v[0], v.v[1], v.v[2]}; }
Color toColor(const Value4& v) { return {v.v[0], v.v[1], v.v[2], v.v[3]}; }
Quat toQuat(const Value4& v) { return {v.v[0], v.v[1], v.v[2], v.v[3]}; }

int components(ValueKind kind) {
    switch (kind) {
        case ValueKind::None: return 0;
        case ValueKind::Float: return 1;
        case ValueKind::Vec3:
        case ValueKind::Euler: return 3;
        case ValueKind::Color:
        case ValueKind::Quat: return 4;
    }
    return 0;
}

// Brings an angle into (-180, 180]. fmod keeps the sign and leaves a value between -360 and 360,
// so one correction is enough: 270 becomes -90, -190 becomes 170 and -180 becomes 180.
float wrap180(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

uint64_t mix(uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A number in [-1, 1] fixed by the seed and n, so a shake replays the same
// swings on every loop without storing them.
float hashUnit(uint64_t seed, uint64_t n) {
    uint64_t h = mix(seed ^ mix(n));
    return static_cast<float>(static_cast<double>(h >> 11) * (2.0 / 9007199254740992.0) - 1.0);
}

}  // namespace

TweenManager::TweenManager(Engine& engine) : engine_(engine) {
    active_.reserve(256);
    slots_.reserve(256);
    free_.reserve(256);
}

TweenManager::~TweenManager() = default;

// ---------------------------------------------------------------- pool

TweenState* TweenManager::resolve(uint32_t index, uint32_t generation) {
    if (index >= slots_.size()) return nullptr;
    TweenState& s = at(index);
    return s.life == Life::Alive && s.generation == generation ? &s : nullptr;
}

bool TweenManager::alive(uint32_t index, uint32_t generation) const {
    const TweenState& s = at(index);
    return s.life == Life::Alive && s.generation == generation;
}

// Takes a slot from the free list, adding a block when the list is empty, and enters it in
// active_. That push may reallocate active_, so passes that run callbacks go over it by position
// and not by iterator.
uint32_t TweenManager::allocate() {
    if (free_.empty()) {
        auto block = std::make_unique<Block>();
        const auto base = static_cast<uint32_t>(slots_.size());
        for (size_t k = 0; k < kBlockSize; ++k) slots_.push_back(&block->slots[k]);
        blocks_.push_back(std::move(block));
        // Reserved to the whole pool, so recycling in the tween pass never grows it.
        free_.reserve(slots_.size());
        for (size_t k = kBlockSize; k-- > 0;) free_.push_back(base + static_cast<uint32_t>(k));
    }
    const uint32_t index = free_.back();
    free_.pop_back();
    TweenState& s = at(index);
    s.life = Life::Alive;
    s.ease = defaultEase;
    s.origin = clock(UpdateMode::Scaled);
    active_.push_back(index);
    return index;
}

// Recycles slots killed since the last pass. It runs after the pass because, until then, callers
// up the stack may hold references to dead records or be running a function stored in one.
void TweenManager::collect() {
    bool any = false;
    for (uint32_t index : active_) {
        TweenState& s = at(index);
        if (s.life != Life::Dead) continue;
        // Back to a blank record, keeping the generation and the item list's storage.
        const uint32_t generation = s.generation;
        std::vector<SequenceItem> items = std::move(s.items);
        items.clear();
        s = TweenState{};
        s.generation = generation;
        s.items = std::move(items);
        free_.push_back(index);
        any = true;
    }
    // Done before anything can allocate: a freed index left in active_ and then handed out again
    // would be listed twice and advanced twice per update.
    if (any) std::erase_if(active_, [this](uint32_t index) { return at(index).life == Life::Free; });
}

double TweenManager::clock(UpdateMode mode) const {
    return mode == UpdateMode::Scaled ? engine_.time().time : engine_.time().unscaledTime;
}

size_t TweenManager::activeCount() const {
    return static_cast<size_t>(std::count_if(active_.begin(), active_.end(), [this](uint32_t index) {
        const TweenState& s = at(index);
        return s.life == Life::Alive && s.parent == kNoTween;
    }));
}

// ---------------------------------------------------------------- creation

uint32_t TweenManager::createValueTween(ValueKind kind, Binding binding, Transform* t, float duration) {
    const uint32_t index = allocate();
    TweenState& s = at(index);
    s.kind = kind;
    s.binding = binding;
    s.transform = t;
    if (t) s.target = &t->gameObject();
    s.duration = seconds(duration);
    return index;
}

// mask has one bit per component, x in bit 0, and write() leaves components with a clear bit at
// their current value. MoveY passes 0x2, so the x and z made by axis() do not reach the transform.
Tween TweenManager::transformTween(Transform& t, Binding binding, ValueKind kind, Value4 to, uint8_t mask,
                                   float duration) {
    const uint32_t index = createValueTween(kind, binding, &t, duration);
    TweenState& s = at(index);
    s.end = to;
    s.mask = mask;
    return handle(index);
}

namespace {
Value4 axis(int component, float value) {
    Value4 v;
    v.v[component] = value;
    return v;
}
}  // namespace

Tween TweenManager::Move(Transform& t, Vec3 to, float d) {
    return transformTween(t, Binding::Position, ValueKind::Vec3, fromVec3(to), 0x7, d);
}
Tween TweenManager::MoveX(Transform& t, float to, float d) {
    return transformTween(t, Binding::Position, ValueKind::Vec3, axis(0, to), 0x1, d);
}
Tween TweenManager::MoveY(Transform& t, float to, float d) {
    return transformTween(t, Binding::Position, ValueKind::Vec3, axis(1, to), 0x2, d);
}
Tween TweenManager::MoveZ(Transform& t, float to, float d) {
    return transformTween(t, Binding::Position, ValueKind::Vec3, axis(2, to), 0x4, d);
}
Tween TweenManager::LocalMove(Transform& t, Vec3 to, float d) {
    return transformTween(t, Binding::LocalPosition, ValueKind::Vec3, fromVec3(to), 0x7, d);
}
Tween TweenManager::LocalMoveX(Transform& t, float to, float d) {
    return transformTween(t, Binding::LocalPosition, ValueKind::Vec3, axis(0, to), 0x1, d);
}
Tween TweenManager::LocalMoveY(Transform& t, float to, float d) {
    return transformTween(t, Binding::LocalPosition, ValueKind::Vec3, axis(1, to), 0x2, d);
}
Tween TweenManager::LocalMoveZ(Transform& t, float to, float d) {
    return transformTween(t, Binding::LocalPosition, ValueKind::Vec3, axis(2, to), 0x4, d);
}
Tween TweenManager::Scale(Transform& t, Vec3 to, float d) {
    return transformTween(t, Binding::LocalScale, ValueKind::Vec3, fromVec3(to), 0x7, d);
}
Tween TweenManager::Scale(Transform& t, float to, float d) { return Scale(t, Vec3{to, to, to}, d); }
Tween TweenManager::ScaleX(Transform& t, float to, float d) {
    return transformTween(t, Binding::LocalScale, ValueKind::Vec3, axis(0, to), 0x1, d);
}
Tween TweenManager::ScaleY(Transform& t, float to, float d) {
    return transformTween(t, Binding::LocalScale, ValueKind::Vec3, axis(1, to), 0x2, d);
}
Tween TweenManager::ScaleZ(Transform& t, float to, float d) {
    return transformTween(t, Binding::LocalScale, ValueKind::Vec3, axis(2, to), 0x4, d);
}

// The end is kept as Euler degrees, because a quaternion could not tell 1080 degrees from 0;
// startup() applies the mode.
Tween TweenManager::Rotate(Transform& t, Vec3 toDegrees, float d, RotateMode mode) {
    Tween tw = transformTween(t, Binding::Rotation, ValueKind::Euler, fromVec3(toDegrees), 0x7, d);
    at(tw.index_).rotateMode = mode;
    return tw;
}
Tween TweenManager::LocalRotate(Transform& t, Vec3 toDegrees, float d, RotateMode mode) {
    Tween tw = transformTween(t, Binding::LocalRotation, ValueKind::Euler, fromVec3(toDegrees), 0x7, d);
    at(tw.index_).rotateMode = mode;
    return tw;
}
Tween TweenManager::RotateQuaternion(Transform& t, Quat to, float d) {
    return transformTween(t, Binding::Rotation, ValueKind::Quat, fromQuat(to), 0xF, d);
}
Tween TweenManager::LocalRotateQuaternion(Transform& t, Quat to, float d) {
    return transformTween(t, Binding::LocalRotation, ValueKind::Quat, fromQuat(to), 0xF, d);
}

Tween TweenManager::Jump(Transform& t, Vec3 to, float height, int jumps, float d) {
    Tween tw = transformTween(t, Binding::Position, ValueKind::Vec3, fromVec3(to), 0x7, d);
    TweenState& s = at(tw.index_);
    s.motion = Motion::Jump;
    s.jumpPower = height;
    s.jumpCount = std::max(1, jumps);
    return tw;
}
Tween TweenManager::LocalJump(Transform& t, Vec3 to, float height, int jumps, float d) {
    Tween tw = transformTween(t, Binding::LocalPosition, ValueKind::Vec3, fromVec3(to), 0x7, d);
    TweenState& s = at(tw.index_);
    s.motion = Motion::Jump;
    s.jumpPower = height;
    s.jumpCount = std::max(1, jumps);
    return tw;
}

Tween TweenManager::shake(Transform& t, Binding binding, ValueKind kind, float duration, Vec3 strength,
                          int vibrato, float randomness, bool fadeOut) {
    Tween tw = transformTween(t, binding, kind, fromVec3(strength), 0x7, duration);
    TweenState& s = at(tw.index_);
    s.motion = Motion::Shake;
    s.ease = Ease::Linear;  // the swings themselves give the motion its shape
    // vibrato counts points per second: 10 over 0.5 s gives 5. Points 0 and shakePoints are at
    // rest, so at least 2 are needed for one swing between them.
    s.shakePoints = std::max(2, static_cast<int>(std::lround(std::max(1, vibrato) * s.duration)));
    s.shakeRandomness = std::clamp(randomness, 0.0f, 1.0f);
    s.shakeFadeOut = fadeOut;
    s.shakeSeed = Random::next();
    return tw;
}
Tween TweenManager::ShakePosition(Transform& t, float d, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    return shake(t, Binding::LocalPosition, ValueKind::Vec3, d, strength, vibrato, randomness, fadeOut);
}
Tween TweenManager::ShakeRotation(Transform& t, float d, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    return shake(t, Binding::LocalRotation, ValueKind::Euler, d, strength, vibrato, randomness, fadeOut);
}
Tween TweenManager::ShakeScale(Transform& t, float d, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    return shake(t, Binding::LocalScale, ValueKind::Vec3, d, strength, vibrato, randomness, fadeOut);
}

Tween TweenManager::To(std::function<float()> getter, std::function<void(float)> setter, float to, float d) {
    if (!getter || !setter) {
        LOG_WARN("a float tween needs a getter and a setter");
        return {};
    }
    const uint32_t index = createValueTween(ValueKind::Float, Binding::Custom, nullptr, d);
    TweenState& s = at(index);
    s.getter = [g = std::move(getter)] { return fromFloat(g()); };
    s.setter = [f = std::move(setter)](const Value4& v) { f(v.v[0]); };
    s.end = fromFloat(to);
    return handle(index);
}

Tween TweenManager::To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 to, float d) {
    if (!getter || !setter) {
        LOG_WARN("a vector tween needs a getter and a setter");
        return {};
    }
    const uint32_t index = createValueTween(ValueKind::Vec3, Binding::Custom, nullptr, d);
    TweenState& s = at(index);
    s.getter = [g = std::move(getter)] { return fromVec3(g()); };
    s.setter = [f = std::move(setter)](const Value4& v) { f(toVec3(v)); };
    s.end = fromVec3(to);
    return handle(index);
}

Tween TweenManager::To(std::function<Color()> getter, std::function<void(Color)> setter, Color to, float d) {
    if (!getter || !setter) {
        LOG_WARN("a colour tween needs a getter and a setter");
        return {};
    }
    const uint32_t index = createValueTween(ValueKind::Color, Binding::Custom, nullptr, d);
    TweenState& s = at(index);
    s.getter = [g = std::move(getter)] { return fromColor(g()); };
    s.setter = [f = std::move(setter)](const Value4& v) { f(toColor(v)); };
    s.end = fromColor(to);
    return handle(index);
}

Tween TweenManager::To(std::function<Quat()> getter, std::function<void(Quat)> setter, Quat to, float d) {
    if (!getter || !setter) {
        LOG_WARN("a rotation tween needs a getter and a setter");
        return {};
    }
    const uint32_t index = createValueTween(ValueKind::Quat, Binding::Custom, nullptr, d);
    TweenState& s = at(index);
    s.getter = [g = std::move(getter)] { return fromQuat(g()); };
    s.setter = [f = std::move(setter)](const Value4& v) { f(toQuat(v)); };
    s.end = fromQuat(to);
    return handle(index);
}

Tween TweenManager::Fade(std::function<Color()> getter, std::function<void(Color)> setter, float toAlpha, float d) {
    Tween tw = To(std::move(getter), std::move(setter), Color{0, 0, 0, toAlpha}, d);
    // Only alpha, bit 3, is tweened; write() refills red, green and blue from the getter each
    // time, so changes made to them meanwhile survive. state() is null when To() refused its
    // arguments.
    if (TweenState* s = tw.state()) s->mask = 0x8;
    return tw;
}

Tween TweenManager::Value(float from, float to, float d, std::function<void(float)> onValue) {
    if (!onValue) {
        LOG_WARN("a value tween needs a function to hand its value to");
        return {};
    }
    const uint32_t index = createValueTween(ValueKind::Float, Binding::Custom, nullptr, d);
    TweenState& s = at(index);
    s.setter = [f = std::move(onValue)](const Value4& v) { f(v.v[0]); };
    s.start = fromFloat(from);
    s.end = fromFloat(to);
    // There is no getter to read from, so startup() must keep this start; applyFrom() refuses such
    // a tween for the same reason.
    s.startFixed = true;
    return handle(index);
}

// No value is bound, so apply() returns early; the delay is the wait and fn runs as the completion
// callback.
Tween TweenManager::DelayedCall(float delay, std::function<void()> fn) {
    const uint32_t index = allocate();
    TweenState& s = at(index);
    s.ease = Ease::Linear;
    s.delay = seconds(delay);
    s.onComplete = std::move(fn);
    return handle(index);
}

Sequence TweenManager::NewSequence() {
    const uint32_t index = allocate();
    TweenState& s = at(index);
    s.isSequence = true;
    // Replaces defaultEase, which could warp the whole timeline; a linear sequence also takes the
    // double-precision path in evaluate().
    s.ease = Ease::Linear;
    return Sequence(this, index, s.generation);
}

// ---------------------------------------------------------------- frame

void TweenManager::update() {
    if (updating_) {
        LOG_WARN("tween update called from inside a tween callback; ignored");
        return;
    }
    updating_ = true;
    // Tweens created during the pass land behind `n` and wait for the next one.
    const size_t n = active_.size();
    for (size_t k = 0; k < n; ++k) {
        const uint32_t index = active_[k];
        const TweenState& s = at(index);
        if (s.life != Life::Alive || s.parent != kNoTween || s.paused || s.completed) continue;
        advance(index, clock(s.updateMode) - s.origin);
    }
    updating_ = false;
    collect();
}

// Moves a top-level tween to a position in seconds since its origin, delay included. The end is
// snapped to, so rounding cannot cost a frame: with a length of 1, 0.9999999995 counts as 1. A
// negative full length sets no upper limit.
void TweenManager::advance(uint32_t index, double position) {
    TweenState& s = at(index);
    const double full = s.fullLength();
    if (position < 0) position = 0;
    if (full >= 0 && position >= full - kTimeEpsilon) position = full;
    const uint32_t generation = s.generation;
    if (!goTo(index, position, true, true)) return;
    if (alive(index, generation) && s.completed && s.autoKill) kill(index);
}

namespace {
// Loop and time within it at `e` seconds after the delay; `done` at the very end.
void split(const TweenState& s, double e, int& loop, double& local, bool& done) {
    // With d = 2 and 3 loops, e = 5 gives loop 2 and local 1, while e = 6 gives loop 2 and local 2
    // with done set: the end belongs to the last loop and does not open a fourth.
    const double d = s.duration;
    if (e < 0) e = 0;
    done = false;
    if (s.loops >= 0 && e >= d * s.loops - kTimeEpsilon) {
        loop = std::max(0, s.loops - 1);
        local = d;
        done = true;
        return;
    }
    if (d <= 0) {
        loop = 0;
        local = 0;
        return;
    }
    double k = std::floor(e / d);
    double rem = e - k * d;
    // A loop end missed by rounding counts as reached: with d = 2, e = 3.9999999995 becomes the
    // top of loop 2, not the tail of loop 1.
    if (d - rem <= kTimeEpsilon) {
        k += 1;
        rem = 0;
    }
    // Capped before the cast, because converting a double beyond the int range is undefined.
    loop = static_cast<int>(std::min(k, static_cast<double>(INT_MAX - 1)));
    local = rem;
}
}  // namespace

// Puts a tween at a position and returns false once user code has ended it, after which the caller
// must leave it alone. `fire` allows callbacks; OnUpdate needs `update` as well, so a sequence can
// move a child several times in a frame and report once.
bool TweenManager::goTo(uint32_t index, double position, bool fire, bool update) {
    TweenState& s = at(index);
    const uint32_t generation = s.generation;
    const double old = s.position;
    s.position = position;
    if (position < s.delay) {
        // Sent back into its delay (a sequence playing back): it shows its start.
        if (s.started && position < old) {
            rewind(index);
            s.position = position;
        }
        return true;
    }
    // Runs once in a tween's life: rewind() leaves `started` set, so replays reuse the recorded
    // start value and OnStart is not repeated.
    if (!s.started) {
        s.started = true;
        // Without this, split() would not report done, since there is no last loop and no time
        // passes within one.
        if (s.loops < 0 && s.duration <= 0) {
            LOG_WARN("an endless tween of no length plays once");
            s.loops = 1;
        }
        startup(s);
        if (fire && !call(index, &TweenState::onStart, generation)) return false;
    }
    int loop;
    double local;
    bool done;
    split(s, position - s.delay, loop, local, done);
    if (loop > s.loopIndex) {
        // An endless tween far behind (real time after a long stall) drops the
        // backlog, as the physics steps do: only the last loop ends are played.
        if (s.loops < 0 && loop - s.loopIndex > kMaxLoopEnds) {
            s.loopIndex = loop - kMaxLoopEnds;
            s.completedLoops = s.loopIndex;
        }
        // Forward over loop ends, each announced in order. A sequence finishes
        // its loop first and, unless it yo-yos, starts the next from the top.
        while (s.loopIndex < loop) {
            // A value tween needs no visit to the ends it crosses, as apply() computes its value
            // directly from loop and time; a sequence has steps and callbacks that would be
            // missed.
            if (s.isSequence && !evaluate(index, s.loopIndex, s.duration, fire, update)) return false;
            ++s.loopIndex;
            s.completedLoops = s.loopIndex;
            if (fire && !call(index, &TweenState::onStepComplete, generation)) return false;
            if (s.isSequence && s.loopType != LoopType::Yoyo) rewindChildren(index);
        }
    } else if (loop < s.loopIndex) {
        // Backwards over loop ends (inside a sequence playing back), quietly: a
        // restarting sequence jumps from the top of this loop to the end of the last.
        if (s.isSequence && s.loopType != LoopType::Yoyo) {
            // The first run leaves seqTime at the top and the second at the end, from where
            // evaluate() below runs back to the wanted time.
            if (!runSequenceTo(index, 0, false, false) || !runSequenceTo(index, s.duration, false, false)) return false;
        }
        s.loopIndex = loop;
        s.completedLoops = loop;
    }
    if (!evaluate(index, loop, local, fire, update)) return false;
    if (fire && update && !call(index, &TweenState::onUpdate, generation)) return false;
    if (!done) {
        s.completed = false;
        return true;
    }
    // Keeps the end from being announced twice when the position is set to it again. The flag goes
    // up before the callbacks, so code in them sees the tween as complete; a restart from
    // OnComplete clears it, and advance() then does not kill the tween.
    if (!s.completed) {
        s.completed = true;
        s.completedLoops = s.loops;
        if (fire && !call(index, &TweenState::onStepComplete, generation)) return false;
        if (fire && !call(index, &TweenState::onComplete, generation)) return false;
    }
    return true;
}

bool TweenManager::evaluate(uint32_t index, int loop, double local, bool fire, bool update) {
    TweenState& s = at(index);
    const uint32_t generation = s.generation;
    if (!s.isSequence) {
        apply(s, loop, local);  // a setter may run code that kills the tween
        return alive(index, generation);
    }
    const double d = s.duration;
    double p = d > 0 ? std::clamp(local / d, 0.0, 1.0) : 1.0;
    // Odd loops run backwards: with d = 2, local 0.5 in loop 1 gives p = 0.75, which a linear
    // sequence turns into time 1.5.
    if (s.loopType == LoopType::Yoyo && (loop & 1)) p = 1 - p;
    // A linear sequence keeps full precision, so its steps land on their frames.
    const bool linear = s.ease == Ease::Linear && !s.customEase;
    const double time = linear ? p * d : easeValue(s, static_cast<float>(p)) * d;
    return runSequenceTo(index, time, fire, update);
}

// Moves the playhead seqTime to `time` and brings the children along. Returns false once the
// sequence itself is no longer alive; a step that gets silenced does not stop it.
bool TweenManager::runSequenceTo(uint32_t index, double time, bool fire, bool update) {
    TweenState& s = at(index);
    const uint32_t generation = s.generation;
    double cur = s.seqTime;
    if (time > cur) {
        // Forward in sub-steps that stop at every step's start and end, so that
        // steps crossed by one frame run in timeline order. At each stop, the
        // steps already under way move first (one ending there completes), then
        // what begins there, callbacks and steps, in the order they were added.
        for (;;) {
            // Finds the nearest stop after cur. With A on 0 to 1 and B on 1 to 2, going from 0.9
            // to 1.2 stops at 1, where A completes before B begins, so B can start from the value
            // A left; the next stop is 1.2, with B at 0.2.
            double b = time;
            for (const SequenceItem& it : s.items) {
                if (it.start > cur && it.start < b) b = it.start;
                const double end = it.start + it.length;
                if (it.child != kNoTween && end > cur && end < b) b = end;
            }
            for (int phase = 0; phase < 2; ++phase) {
                for (size_t k = 0; k < s.items.size(); ++k) {
                    SequenceItem& it = s.items[k];
                    const bool begins = it.start > cur && it.start <= b;
                    // Phase 0 takes steps begun before this stop, phase 1 the items that begin at
                    // it. The strict start > cur keeps an item from beginning twice in one forward
                    // run, and lets one at time 0 begin again after rewindChildren() has set
                    // seqTime to -1.
                    if (phase == 0 ? (it.child == kNoTween || it.start > cur) : !begins) continue;
                    if (it.child == kNoTween) {
                        if (fire && !invoke(it.callback, index, generation)) return false;
                        continue;
                    }
                    // OnUpdate once a frame: at the last stop, or where the step ends.
                    const bool last = b >= time || it.start + it.length <= b;
                    if (!moveChild(index, it, b, fire, update && last)) return false;
                }
            }
            cur = b;
            s.seqTime = cur;
            if (b >= time) break;
        }
    } else if (time < cur) {
        // Backwards (a yo-yo loop): steps return in reverse order, calling nothing.
        for (size_t k = s.items.size(); k-- > 0;) {
            const SequenceItem& it = s.items[k];
            if (it.child == kNoTween || it.start > cur) continue;
            if (!moveChild(index, it, time, false, false)) return false;
        }
        s.seqTime = time;
    }
    return alive(index, generation);
}

bool TweenManager::moveChild(uint32_t index, const SequenceItem& it, double time, bool fire, bool update) {
    const uint32_t generation = at(index).generation;
    double local = std::clamp(time - it.start, 0.0, it.length);
    // Snapped to the exact length because the test below compares for equality: a step left a hair
    // short would be moved again next frame and write its end over a later step.
    if (it.length - local <= kTimeEpsilon) local = it.length;
    TweenState& c = at(it.child);
    if (c.muted) {
        c.position = local;
        return true;
    }
    // A step that has not moved is left alone: a finished one neither applies
    // its end again over a later step nor hears of updates.
    if (c.started && c.position == local) return true;
    // The result is dropped: a step silenced from its own callback merely drops out, and the
    // sequence goes on if it is alive itself.
    goTo(it.child, local, fire, update);
    return alive(index, generation);
}

// Writes start values back and clears the progress without firing callbacks, though a custom
// setter does run. A tween that has not started or is muted writes nothing.
void TweenManager::rewind(uint32_t index) {
    TweenState& s = at(index);
    if (s.started && !s.muted) {
        if (s.isSequence) {
            rewindChildren(index);
        } else {
            apply(s, 0, 0.0);
        }
    }
    s.position = 0;
    s.loopIndex = 0;
    s.completedLoops = 0;
    s.completed = false;
}

void TweenManager::rewindChildren(uint32_t index) {
    TweenState& s = at(index);
    // Latest first, so the earliest step's start value is the one left showing.
    // Marked as not yet played, so that even a step of no length runs again.
    for (size_t k = s.items.size(); k-- > 0;) {
        if (s.items[k].child == kNoTween) continue;
        rewind(s.items[k].child);
        at(s.items[k].child).position = -1;
    }
    s.seqTime = -1;
}

void TweenManager::startup(TweenState& s) {
    if (s.kind == ValueKind::None) return;
    const int n = components(s.kind);
    if (!s.startFixed) {
        s.start = read(s);
        if (s.kind == ValueKind::Euler)
            for (int c = 0; c < 3; ++c) s.start.v[c] = wrap180(s.start.v[c]);
    }
    if (s.motion == Motion::Shake) return;  // `end` holds the strength
    // After applyFrom() both ends are absolute, so the start must not be added once more.
    if (s.relative && !s.fromApplied) {
        if (s.kind == ValueKind::Quat) {
            s.end = fromQuat((toQuat(s.start) * toQuat(s.end)).normalized());
        } else {
            for (int c = 0; c < n; ++c) s.end.v[c] += s.start.v[c];
        }
    }
    // Fast rotation takes the short way: from 170 to -170 the difference of -340 becomes 20.
    // FastBeyond360 and relative turns keep the full difference, so 0 to 1080 stays three turns.
    for (int c = 0; c < n; ++c) s.change.v[c] = s.end.v[c] - s.start.v[c];
    if (s.kind == ValueKind::Euler && s.rotateMode == RotateMode::Fast && !s.relative)
        for (int c = 0; c < 3; ++c) s.change.v[c] = wrap180(s.change.v[c]);
}

float TweenManager::easeValue(const TweenState& s, float p) const {
    if (s.customEase) return s.customEase(p);
    if (s.easeParamsSet) return Easing::Evaluate(s.ease, p, s.easeParam, s.easePeriod);
    return Easing::Evaluate(s.ease, p);
}

// Computes the value from the recorded start, end and change for the given loop and time, without
// accumulating, so skipped or repeated frames cause no drift.
void TweenManager::apply(TweenState& s, int loop, double local) {
    if (s.kind == ValueKind::None || s.muted) return;
    const double d = s.duration;
    float p = d > 0 ? static_cast<float>(std::clamp(local / d, 0.0, 1.0)) : 1.0f;
    if (s.loopType == LoopType::Yoyo && (loop & 1)) p = 1 - p;
    const float eased = easeValue(s, p);
    const int n = components(s.kind);
    Value4 v;
    if (s.motion == Motion::Shake) {
        // Swings through points fixed by the seed, from rest back to rest.
        const int points = s.shakePoints;
        const float pos = eased * static_cast<float>(points);
        // At the very end pos equals points; the clamp keeps the last segment and lets f reach 1.
        // With 5 points, eased 0.5 gives pos 2.5, halfway between points 2 and 3.
        const int i = std::clamp(static_cast<int>(std::floor(pos)), 0, points - 1);
        const float f = pos - static_cast<float>(i);
        auto point = [&](int k, int c) {
            if (k <= 0 || k >= points) return 0.0f;
            const float amp = s.shakeFadeOut ? 1.0f - static_cast<float>(k) / static_cast<float>(points) : 1.0f;
            // Odd points swing to the plus side, even ones to the minus side; randomness 0 keeps
            // that strict alternation and 1 uses the hashed number alone. With fade-out, point 5
            // of 10 has half the strength.
            const float alternate = (k & 1) ? 1.0f : -1.0f;
            const float r = hashUnit(s.shakeSeed, static_cast<uint64_t>(k) * 3 + static_cast<uint64_t>(c));
            return s.end.v[c] * amp * lerp(alternate, r, s.shakeRandomness);
        };
        for (int c = 0; c < 3; ++c) v.v[c] = s.start.v[c] + lerp(point(i, c), point(i + 1, c), f);
    } else if (s.kind == ValueKind::Quat) {
        v = fromQuat(slerp(toQuat(s.start), toQuat(s.end), eased));
    } else {
        // Incremental adds one whole change per finished loop: start 0, change 10, loop 2 and
        // eased 0.5 give 25.
        const float travel = eased + (s.loopType == LoopType::Incremental ? static_cast<float>(loop) : 0.0f);
        for (int c = 0; c < n; ++c) v.v[c] = s.start.v[c] + s.change.v[c] * travel;
        if (s.motion == Motion::Jump) {
            // Hops follow the uneased p, so they are evenly timed whatever the ease does to the
            // travel. With 2 jumps, p = 0.25 gives f = 0.5, where 4 * f * (1 - f) peaks at 1, the
            // full jumpPower.
            const float hop = p * static_cast<float>(s.jumpCount);
            float f = hop - std::floor(hop);
            if (p >= 1) f = 0;
            v.v[1] += s.jumpPower * 4 * f * (1 - f);
        }
    }
    write(s, v);
}

Value4 TweenManager::read(const TweenState& s) const {
    switch (s.binding) {
        case Binding::None: return {};
        case Binding::Custom: return s.getter ? s.getter() : s.start;
        case Binding::Position: return fromVec3(s.transform->position());
        case Binding::LocalPosition: return fromVec3(s.transform->localPosition());
        case Binding::LocalScale: return fromVec3(s.transform->localScale());
        case Binding::Rotation:
            return s.kind == ValueKind::Euler ? fromVec3(s.transform->eulerAngles())
                                              : fromQuat(s.transform->rotation());
        case Binding::LocalRotation:
            return s.kind == ValueKind::Euler ? fromVec3(s.transform->localEulerAngles())
                                              : fromQuat(s.transform->localRotation());
    }
    return {};
}

void TweenManager::write(TweenState& s, const Value4& value) {
    Value4 out = value;
    const int n = components(s.kind);
    // For three components this is 0x7. A MoveX mask of 0x1 falls short of it, so y and z are read
    // back and kept; rotations are written whole.
    const uint8_t all = static_cast<uint8_t>((1u << n) - 1);
    // Axis tweens write their own components over the current value, so that
    // a tween of x and one of y can run on the same position together.
    if (s.kind != ValueKind::Euler && s.kind != ValueKind::Quat && (s.mask & all) != all) {
        const Value4 cur = read(s);
        for (int c = 0; c < n; ++c)
            if (!(s.mask & (1u << c))) out.v[c] = cur.v[c];
    }
    switch (s.binding) {
        case Binding::None: break;
        case Binding::Custom:
            if (s.setter) s.setter(out);
            break;
        case Binding::Position: s.transform->setPosition(toVec3(out)); break;
        case Binding::LocalPosition: s.transform->setLocalPosition(toVec3(out)); break;
        case Binding::LocalScale: s.transform->setLocalScale(toVec3(out)); break;
        case Binding::Rotation:
            s.transform->setRotation(s.kind == ValueKind::Euler ? Quat::euler(toVec3(out)) : toQuat(out).normalized());
            break;
        case Binding::LocalRotation:
            s.transform->setLocalRotation(s.kind == ValueKind::Euler ? Quat::euler(toVec3(out))
                                                                     : toQuat(out).normalized());
            break;
    }
}

// Runs a callback if there is one and tells whether the tween is still alive. The slot is empty
// during the call, so a nested call finds nothing to run, and it is refilled only if the callback
// did not set a new one.
bool TweenManager::invoke(std::function<void()>& slot, uint32_t index, uint32_t generation) {
    if (slot) {
        // Called from a local: the callback may reassign its own slot or kill
        // the tween; the slot's storage stays valid until the next recycling.
        std::function<void()> fn;
        fn.swap(slot);
        fn();
        if (alive(index, generation) && !slot) slot.swap(fn);
    }
    return alive(index, generation);
}

bool TweenManager::call(uint32_t index, std::function<void()> TweenState::*callback, uint32_t generation) {
    return invoke(at(index).*callback, index, generation);
}

// ---------------------------------------------------------------- control

void TweenManager::kill(uint32_t index) {
    TweenState& s = at(index);
    if (s.life != Life::Alive) return;
    const bool wasMuted = s.muted;
    s.life = Life::Dead;
    ++s.generation;
    for (const SequenceItem& it : s.items)
        if (it.child != kNoTween) kill(it.child);
    if (!wasMuted && s.onKill) {
        std::function<void()> fn;
        fn.swap(s.onKill);
        fn();
    }
}

// Silences a step while its record stays Alive, because the sequence's item still refers to the
// slot; killing it would let collect() free the slot for another tween, which the sequence would
// then move.
void TweenManager::mute(uint32_t index) {
    TweenState& s = at(index);
    if (s.life != Life::Alive || s.muted) return;
    s.muted = true;
    ++s.generation;
    for (const SequenceItem& it : s.items)
        if (it.child != kNoTween) mute(it.child);
    if (s.onKill) {
        std::function<void()> fn;
        fn.swap(s.onKill);
        fn();
    }
}

void TweenManager::complete(uint32_t index) {
    TweenState& s = at(index);
    if (s.life != Life::Alive || s.parent != kNoTween) return;
    if (s.loops < 0) {
        LOG_WARN("an endless tween cannot complete");
        return;
    }
    const uint32_t generation = s.generation;
    if (s.completed) {
        if (s.autoKill) kill(index);
        return;
    }
    const double full = s.fullLength();
    s.paused = false;
    // Keeps clock minus origin equal to the position set below, in case auto-kill is off and the
    // tween lives on.
    s.origin = clock(s.updateMode) - full;
    advance(index, full);
    if (alive(index, generation) && s.autoKill) kill(index);
}

// Clears `completed`, which brings an idle finished tween back into update(); with the origin at
// now, its delay is waited out again.
void TweenManager::restart(uint32_t index) {
    TweenState& s = at(index);
    if (s.life != Life::Alive || s.parent != kNoTween) return;
    rewind(index);
    s.paused = false;
    s.origin = clock(s.updateMode);
}

// Swaps the ends: the given value becomes the start and the current one the end. With x at 5,
// MoveX to 2 and From() jumps to 2 and plays to 5; the relative form jumps to 7.
void TweenManager::applyFrom(TweenState& s, bool relative) {
    if (s.started || s.fromApplied || s.kind == ValueKind::None || s.motion == Motion::Shake ||
        (s.binding == Binding::Custom && !s.getter)) {
        LOG_WARN("From: only a value tween that has not started can play from a value");
        return;
    }
    Value4 cur = read(s);
    if (s.kind == ValueKind::Euler)
        for (int c = 0; c < 3; ++c) cur.v[c] = wrap180(cur.v[c]);
    Value4 from = s.end;
    if (relative) {
        if (s.kind == ValueKind::Quat) {
            from = fromQuat((toQuat(cur) * toQuat(s.end)).normalized());
        } else {
            for (int c = 0; c < components(s.kind); ++c) from.v[c] += cur.v[c];
        }
    }
    s.start = from;
    s.end = cur;
    s.startFixed = true;
    s.fromApplied = true;
    if (!s.muted) write(s, from);
}

// Matches the target or the transform's own object, so SetTarget() does not unhook a transform
// tween from its object. Steps are muted even with completeFirst, and one already killed with its
// sequence is not counted again.
int TweenManager::KillTweensOf(GameObject& target, bool completeFirst) {
    int count = 0;
    // By position: callbacks run by the kills may create tweens and grow the list.
    const size_t n = active_.size();
    for (size_t k = 0; k < n; ++k) {
        const uint32_t index = active_[k];
        TweenState& s = at(index);
        if (s.life != Life::Alive || s.muted) continue;
        if (s.target != &target && !(s.transform && &s.transform->gameObject() == &target)) continue;
        ++count;
        if (s.parent != kNoTween) {
            mute(index);
        } else {
            if (completeFirst && s.loops >= 0) complete(index);
            kill(index);
        }
    }
    return count;
}

int TweenManager::KillAll(bool completeFirst) {
    int count = 0;
    const size_t n = active_.size();
    for (size_t k = 0; k < n; ++k) {
        const uint32_t index = active_[k];
        TweenState& s = at(index);
        if (s.life != Life::Alive || s.parent != kNoTween) continue;
        ++count;
        if (completeFirst && s.loops >= 0) complete(index);
        kill(index);
    }
    return count;
}

// Killing without completing first applies no end value, so the tweens do not write to the object
// on its way out.
void TweenManager::objectDestroyed(GameObject& object) { KillTweensOf(object, false); }

// ---------------------------------------------------------------- sequences

bool TweenManager::canBuild(const TweenState& seq, const char* what) const {
    if (seq.started || seq.parent != kNoTween) {
        LOG_WARN(what, ": a sequence is built before it starts and before it goes into another sequence");
        return false;
    }
    return true;
}

// Returns the child's record, or null after a warning. Refusing the sequence itself, and one that
// already has a parent on either side, keeps the items a tree, which the recursion in kill(),
// mute() and rewind() needs to end.
TweenState* TweenManager::adoptable(const TweenState& seq, uint32_t seqIndex, const Tween& tween, const char* what) {
    if (!canBuild(seq, what)) return nullptr;
    TweenState* c = tween.manager_ == this ? resolve(tween.index_, tween.generation_) : nullptr;
    if (!c || tween.index_ == seqIndex || c->parent != kNoTween || c->started) {
        LOG_WARN(what, ": only a live tween that has not started and is in no sequence can be added");
        return nullptr;
    }
    if (c->loops < 0) {
        LOG_WARN(what, ": an endless tween inside a sequence plays once");
        // The item needs a finite length so that the timeline has an end.
        c->loops = 1;
    }
    return c;
}

// Expects a child checked by adoptable(). Its length is copied into the item now, so its delay and
// loops must not change later. A child of length 1.5 placed at 2 stretches a duration of 3 to 3.5;
// one that ends earlier leaves the duration alone.
void TweenManager::adopt(TweenState& seq, uint32_t seqIndex, uint32_t child, double when, bool front) {
    TweenState& c = at(child);
    c.parent = seqIndex;
    SequenceItem item{child, when, c.fullLength(), {}};
    if (front) {
        seq.items.insert(seq.items.begin(), std::move(item));
    } else {
        seq.items.push_back(std::move(item));
    }
    seq.duration = std::max(seq.duration, when + c.fullLength());
    seq.lastItemStart = when;
}

void TweenManager::shiftSequence(TweenState& seq, double by) {
    // Children count time from their item's start, so moving the starts is enough.
    for (SequenceItem& it : seq.items) it.start += by;
    seq.duration += by;
}

}  // namespace engine
