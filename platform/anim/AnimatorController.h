#pragma once
// A checked, resolved animator controller, shared by the animators that play it.
// Its structure (parameters, layers, states, transitions) is fixed at creation;
// only clip events may change afterwards, because the game adds and clears the
// events of a clip while it runs.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/anim/AnimatorControllerData.h"

namespace engine {

class AnimatorController {
public:
    /// 32-bit FNV-1a of a name, as an int; the id form of parameter and state
    /// names (Animator::StringToHash forwards here).
    static constexpr int hashName(std::string_view name) {
        uint32_t h = 2166136261u;
        for (char c : name) {
            h ^= static_cast<unsigned char>(c);
            h *= 16777619u;
        }
        return static_cast<int>(h);
    }

    /// Checks `data` and resolves its names. On a fault returns null and sets
    /// `error` to the place and the fault, e.g.
    /// `layers[0].states[2].transitions[1].to: no state "yata" in layer "Base"`.
    static std::shared_ptr<AnimatorController> create(AnimatorControllerData data, std::string& error);

    const AnimatorControllerData& data() const { return data_; }
    const std::vector<AnimatorParameter>& parameters() const { return data_.parameters; }
    const std::vector<AnimatorLayer>& layers() const { return data_.layers; }

    /// Index of a parameter, layer or state, or -1. No allocation.
    int parameterIndex(std::string_view name) const;
    int parameterIndexByHash(int hash) const;
    int layerIndex(std::string_view name) const;
    int stateIndex(int layer, std::string_view name) const;
    int stateIndexByHash(int layer, int hash) const;

    /// Adds an event to every state (of every layer) that plays `clip`; a time in
    /// seconds is converted per state. Returns the number of states changed; a
    /// state whose clip is too short for the time is skipped with a warning.
    /// During an animator's event callbacks the change waits until that
    /// animator's update ends, so the events being walked stay valid.
    int addClipEvent(std::string_view clip, const AnimationEvent& event);
    /// Removes every event of the states that play `clip`; same deferral.
    int clearClipEvents(std::string_view clip);

private:
    friend class Animator;
    struct NameSlot {
        int hash;
        int index;
    };
    struct PendingEdit {
        std::string clip;
        bool clear;
        AnimationEvent event;
    };

    AnimatorController() = default;
    static int find(const std::vector<NameSlot>& table, int hash);
    int applyAddClipEvent(std::string_view clip, const AnimationEvent& event);
    int applyClearClipEvents(std::string_view clip);
    // Called by Animator around its event callbacks.
    void beginFiring() { ++firingDepth_; }
    void endFiring();

    AnimatorControllerData data_;
    std::vector<NameSlot> parameterTable_;            // sorted by hash
    std::vector<std::vector<NameSlot>> stateTables_;  // per layer, sorted by hash
    int firingDepth_ = 0;
    std::vector<PendingEdit> pending_;
};

}  // namespace engine
