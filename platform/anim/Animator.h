#pragma once
// The runtime of an animator controller: parameter values, and per layer the
// playing state, its normalized time and a running cross-fade.
//
// One Update(dt) walks the layers in index order; for each layer:
//   1. Transitions, unless a cross-fade is running: the layer's any-state
//      transitions first, then the current state's, each list in order; the
//      first whose conditions hold (and whose exit time is reached) fires and
//      consumes the triggers it tests. At most one transition per layer per
//      update; a zero-length one switches state at once.
//   2. Time: the current state (and a cross-fade's destination) advance by
//      dt * speed / length; a cross-fade that reaches its duration ends and
//      its destination becomes the current state.
//   3. Events of every state that advanced, in time order, each once per pass
//      through its time: every loop of a looping clip, also when one step jumps
//      over it. An event sitting exactly at a state's entry time fires on the
//      first update after entering. Layers with weight 0 fire no events.
// Triggers are shared by all layers, so a trigger consumed by layer 0 is gone
// for layer 1 in the same update. A trigger stays set until a transition
// consumes it or ResetTrigger clears it.
//
// Event callbacks may set parameters and Play states; a Play on the layer whose
// events are firing ends that layer's events for this update (the old state no
// longer plays). Clip event edits made in a callback wait until the update
// ends. A callback must not destroy its animator; an Update from inside one is
// ignored. A step passing more than 64 loops of a clip fires the events of the
// last 64 only.
//
// The animator holds no pose: whoever samples clips reads GetCurrentStateInfo,
// GetNextStateInfo, GetTransitionProgress and GetLayerWeight.
//
// The animator never reads a clock. Its owner reads GetUpdateMode() and passes
// scaled frame time (Scaled, the default) or unscaled frame time (Unscaled, for
// panels that animate while the game is paused).
//
// Steady state allocates nothing: names are hashed once and looked up in sorted
// tables; the event callback is the only outside code that runs.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationEvent.h"
#include "platform/anim/AnimatorController.h"

namespace engine {

/// Which frame time the owner feeds to Animator::Update.
enum class AnimatorUpdateMode { Scaled, Unscaled };

/// What is playing in one slot of a layer (the current state or the
/// destination of a cross-fade). `stateIndex` is -1 when nothing plays there.
struct AnimatorStateInfo {
    int stateIndex = -1;
    int nameHash = 0;
    std::string_view name;
    std::string_view clip;
    /// Whole part: completed loops (looping) or 1 and above once finished.
    float normalizedTime = 0.0f;
    float length = 0.0f;
    float speed = 0.0f;
    bool loop = false;
};

class Animator {
public:
    using EventCallback = std::function<void(const AnimationEvent&)>;

    /// Inert until a controller is set: every call is a no-op, names read empty.
    Animator() = default;
    explicit Animator(std::shared_ptr<AnimatorController> controller);

    /// Binds a controller and resets everything to its defaults (as Rebind).
    /// Refused (with an error log) while this animator's Update is running.
    void SetController(std::shared_ptr<AnimatorController> controller);
    const std::shared_ptr<AnimatorController>& controller() const { return controller_; }
    /// Parameters back to their defaults, triggers unset, layer weights back to
    /// the controller's, every layer in its default state at time 0.
    void Rebind();

    /// Receives every animation event; replacing it inside a callback takes
    /// effect after the current Update.
    void SetEventCallback(EventCallback callback);

    void SetUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }
    AnimatorUpdateMode GetUpdateMode() const { return updateMode_; }

    /// Hash id of a parameter or state name, accepted by the id overloads.
    static constexpr int StringToHash(std::string_view name) { return AnimatorController::hashName(name); }

    /// Advances the layers by dt seconds (see the order above). A call from
    /// inside an event callback is ignored with an error log.
    void Update(double dt);

    /// Switches `layer` to the state at once, cancelling any cross-fade, from
    /// `normalizedTime`. Triggers stay as they are. An unknown state or layer
    /// changes nothing (warning logged).
    void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0.0f);
    void Play(int stateHash, int layer = 0, float normalizedTime = 0.0f);

    /// Parameters, by name or by StringToHash id. A missing parameter or one
    /// of another type is ignored on write and reads false or 0 (warning logged).
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);
    /// Reads a bool, or whether a trigger is set.
    bool GetBool(std::string_view name) const;
    bool GetBool(int id) const;
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    int GetInteger(std::string_view name) const;
    int GetInteger(int id) const;
    void SetInteger(std::string_view name, int value);
    void SetInteger(int id, int value);

    int GetLayerCount() const { return static_cast<int>(layers_.size()); }
    /// -1 when there is no such layer.
    int GetLayerIndex(std::string_view name) const;
    /// Clamped to [0, 1]; an unknown layer is ignored.
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;

    /// The current state: during a cross-fade still the source, as the
    /// destination only takes over when the fade ends.
    AnimatorStateInfo GetCurrentStateInfo(int layer) const;
    /// The cross-fade's destination; stateIndex -1 when no fade runs.
    AnimatorStateInfo GetNextStateInfo(int layer) const;
    std::string_view GetCurrentStateName(int layer) const;
    std::string_view GetCurrentClipName(int layer) const;
    float GetNormalizedTime(int layer) const;
    bool IsInTransition(int layer) const;
    /// 0 to 1 through a running cross-fade, 0 when none runs.
    float GetTransitionProgress(int layer) const;
    /// A non-looping current state at normalized time 1 or more.
    bool IsCurrentStateFinished(int layer) const;

private:
    struct ParameterValue {
        bool b = false;  // bools and triggers
        float f = 0.0f;
        int i = 0;
    };
    // One playing state of a layer.
    struct Slot {
        int state = -1;
        double time = 0.0;       // normalized; double so long-running loops keep their precision
        double stepFrom = 0.0;   // time at the start of the last advance
        bool entered = true;     // no advance yet since entering: the entry time itself counts
        bool stepInclusive = false;  // the last advance started at the entry time
    };
    // A stretch of normalized time that a state went through in this update.
    struct Window {
        int state;
        double from;
        double to;
        bool inclusive;
    };
    struct LayerRuntime {
        Slot current;
        Slot next;  // state -1 when no cross-fade runs
        double fadeElapsed = 0.0;
        double fadeDuration = 0.0;
        float weight = 1.0f;
        uint32_t generation = 0;  // bumped by every state change, so a callback's Play stops the walk
        Window windows[2]{};
        int windowCount = 0;
    };

    const AnimatorLayer* layerData(int layer) const;
    // Index of a parameter of `type` (GetBool also takes a trigger), or -1 with a warning.
    int paramIndex(std::string_view name, AnimatorParameterType type, bool orTrigger, const char* op) const;
    int paramIndex(int id, AnimatorParameterType type, bool orTrigger, const char* op) const;
    bool typeFits(int index, AnimatorParameterType type, bool orTrigger) const;
    ParameterValue* valueAt(int index);
    const ParameterValue* valueAt(int index) const;
    void playIndex(int layer, int state, float normalizedTime);
    AnimatorStateInfo infoOf(int layer, const Slot& slot) const;

    bool conditionsHold(const AnimatorTransition& t) const;
    bool exitTimeReached(const AnimatorTransition& t, const AnimatorState& source, const Slot& slot) const;
    void startTransition(LayerRuntime& rt, const AnimatorTransition& t);
    void checkTransitions(int layer);
    void advance(int layer, double dt);
    void fireEvents(int layer);
    void fireWindow(LayerRuntime& rt, uint32_t generation, const Window& w, const AnimatorState& state);

    std::shared_ptr<AnimatorController> controller_;
    std::vector<ParameterValue> values_;
    std::vector<LayerRuntime> layers_;
    EventCallback callback_;
    EventCallback pendingCallback_;
    bool hasPendingCallback_ = false;
    bool updating_ = false;
    AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Scaled;
};

}  // namespace engine
