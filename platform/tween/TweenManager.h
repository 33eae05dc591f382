#pragma once
// The tweening subsystem: creates tweens and sequences, keeps them in a pool
// and advances them once a frame, after scheduled calls and routines and
// before LateUpdate (see Engine.h).
//
// Timing. A tween measures its time on the engine's clock from the moment it
// was created: scaled time by default, real time with UpdateMode::Unscaled.
// A tween made during Update shows its start value in the same frame's tween
// pass; one made during the tween pass (in a callback) takes part from the
// next pass, with the time since its creation. A tween reaches its end in the
// first frame at which its time has run out (within 1e-9 s, as scheduled
// calls do), so a 1 s tween and a 1 s Invoke made together finish together.
//
// Targets. Transform tweens are bound to the transform's object; getter and
// setter tweens to the object given with SetTarget. When that object is
// destroyed its tweens are killed (nested ones silenced) before it is freed,
// so no tween ever touches a freed object. Getter and setter tweens without
// a target are the caller's to kill.
//
// Memory. Slots live in fixed blocks that never move; killed slots are
// recycled at the end of the next tween pass, never while a callback may still
// run. Ongoing tweens update without allocating; creating one may allocate
// (a new block, or the callbacks' captures).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Subsystem.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenState.h"

namespace engine {

class Engine;
class GameObject;
class Transform;

class TweenManager : public Subsystem {
public:
    explicit TweenManager(Engine& engine);
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// Ease of new tweens; sequences and delayed calls are linear.
    Ease defaultEase = Ease::OutQuad;

    // --- transform tweens (bound to the transform's object) ---
    Tween Move(Transform& t, Vec3 to, float duration);
    Tween MoveX(Transform& t, float to, float duration);
    Tween MoveY(Transform& t, float to, float duration);
    Tween MoveZ(Transform& t, float to, float duration);
    Tween LocalMove(Transform& t, Vec3 to, float duration);
    Tween LocalMoveX(Transform& t, float to, float duration);
    Tween LocalMoveY(Transform& t, float to, float duration);
    Tween LocalMoveZ(Transform& t, float to, float duration);
    /// Local scale.
    Tween Scale(Transform& t, Vec3 to, float duration);
    Tween Scale(Transform& t, float to, float duration);
    Tween ScaleX(Transform& t, float to, float duration);
    Tween ScaleY(Transform& t, float to, float duration);
    Tween ScaleZ(Transform& t, float to, float duration);
    /// World rotation to Euler angles in degrees.
    Tween Rotate(Transform& t, Vec3 toDegrees, float duration, RotateMode mode = RotateMode::Fast);
    Tween LocalRotate(Transform& t, Vec3 toDegrees, float duration, RotateMode mode = RotateMode::Fast);
    /// Spherical interpolation to a rotation (the short way).
    Tween RotateQuaternion(Transform& t, Quat to, float duration);
    Tween LocalRotateQuaternion(Transform& t, Quat to, float duration);
    /// Moves to `to` in `jumps` hops of `height` (along world or local y).
    Tween Jump(Transform& t, Vec3 to, float height, int jumps, float duration);
    Tween LocalJump(Transform& t, Vec3 to, float height, int jumps, float duration);
    /// Shakes about the current value and comes back to it: `vibrato` swings
    /// per second, `randomness` 0 (back and forth along `strength`) to 1
    /// (random directions), `fadeOut` makes the swings die away.
    Tween ShakePosition(Transform& t, float duration, Vec3 strength, int vibrato = 10, float randomness = 0.5f,
                        bool fadeOut = true);
    Tween ShakeRotation(Transform& t, float duration, Vec3 strengthDegrees, int vibrato = 10,
                        float randomness = 0.5f, bool fadeOut = true);
    Tween ShakeScale(Transform& t, float duration, Vec3 strength, int vibrato = 10, float randomness = 0.5f,
                     bool fadeOut = true);

    // --- getter/setter tweens (set a target with SetTarget) ---
    Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
    Tween To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 to, float duration);
    Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color to, float duration);
    Tween To(std::function<Quat()> getter, std::function<void(Quat)> setter, Quat to, float duration);
    /// The alpha of a colour only; r, g and b are left as they are each frame.
    Tween Fade(std::function<Color()> getter, std::function<void(Color)> setter, float toAlpha, float duration);
    /// A float from `from` to `to`, handed to `onValue` every update.
    Tween Value(float from, float to, float duration, std::function<void(float)> onValue);
    /// Calls `fn` after `delay` seconds (scaled unless set otherwise).
    Tween DelayedCall(float delay, std::function<void()> fn);
    /// An empty sequence, linear, playing once.
    Sequence NewSequence();

    // --- many at once ---
    /// Kills the tweens bound to `target` (with `complete`, sends them to their
    /// end first) and silences nested ones; returns how many it reached.
    int KillTweensOf(GameObject& target, bool complete = false);
    int KillAll(bool complete = false);
    /// Live tweens and sequences that are not inside a sequence.
    size_t activeCount() const;
    /// Slots in the pool (live, recyclable and free).
    size_t capacity() const { return blocks_.size() * kBlockSize; }

    /// Advances every tween to the engine's current clocks.
    void update();

    // --- Subsystem ---
    void tweens(Engine&) override { update(); }
    void objectDestroyed(GameObject& object) override;

private:
    friend class Tween;
    friend class Sequence;

    static constexpr size_t kBlockSize = 64;
    struct Block;

    // Pool.
    detail::TweenState& at(uint32_t index) { return *slots_[index]; }
    const detail::TweenState& at(uint32_t index) const { return *slots_[index]; }
    detail::TweenState* resolve(uint32_t index, uint32_t generation);
    bool alive(uint32_t index, uint32_t generation) const;
    uint32_t allocate();
    void collect();
    Tween handle(uint32_t index) { return Tween(this, index, at(index).generation); }
    double clock(UpdateMode mode) const;

    // Creation.
    uint32_t createValueTween(detail::ValueKind kind, detail::Binding binding, Transform* t, float duration);
    Tween transformTween(Transform& t, detail::Binding binding, detail::ValueKind kind, detail::Value4 to,
                         uint8_t mask, float duration);
    Tween shake(Transform& t, detail::Binding binding, detail::ValueKind kind, float duration, Vec3 strength,
                int vibrato, float randomness, bool fadeOut);

    // Playing. Each returns false when the tween was killed on the way.
    void advance(uint32_t index, double position);
    // `fire`: call the callbacks; `update`: OnUpdate among them.
    bool goTo(uint32_t index, double position, bool fire, bool update);
    bool evaluate(uint32_t index, int loop, double local, bool fire, bool update);
    bool runSequenceTo(uint32_t index, double time, bool fire, bool update);
    bool moveChild(uint32_t index, const detail::SequenceItem& item, double time, bool fire, bool update);
    void rewind(uint32_t index);
    void rewindChildren(uint32_t index);
    void startup(detail::TweenState& s);
    void apply(detail::TweenState& s, int loop, double local);
    float easeValue(const detail::TweenState& s, float progress) const;
    detail::Value4 read(const detail::TweenState& s) const;
    void write(detail::TweenState& s, const detail::Value4& v);
    bool invoke(std::function<void()>& slot, uint32_t index, uint32_t generation);
    bool call(uint32_t index, std::function<void()> detail::TweenState::*callback, uint32_t generation);

    // Control (through the handles).
    void kill(uint32_t index);
    void mute(uint32_t index);
    void complete(uint32_t index);
    void restart(uint32_t index);
    void applyFrom(detail::TweenState& s, bool relative);
    bool canBuild(const detail::TweenState& seq, const char* what) const;
    detail::TweenState* adoptable(const detail::TweenState& seq, uint32_t seqIndex, const Tween& tween,
                                  const char* what);
    void adopt(detail::TweenState& seq, uint32_t seqIndex, uint32_t child, double when, bool front);
    void shiftSequence(detail::TweenState& seq, double by);

    Engine& engine_;
    std::vector<std::unique_ptr<Block>> blocks_;
    std::vector<detail::TweenState*> slots_;  ///< by index, into the blocks
    std::vector<uint32_t> free_;
    std::vector<uint32_t> active_;  ///< live slots in creation order, nested ones included
    bool updating_ = false;
};

}  // namespace engine
