/*
 * Lets lifecycle tests compare the exact order of callbacks across objects, as entries such as
 * "A.Awake".
 */
#pragma once
// A component that writes each callback it receives into a shared log.

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace testing_support {

class Recorder : public engine::Cloneable<Recorder> {
public:
    // The log is kept by pointer and must outlive the component, since OnDisable and OnDestroy
    // still write to it.
    explicit Recorder(std::vector<std::string>& log, bool recordFrames = true) : log_(&log), frames_(recordFrames) {}
    // A clone writes to the same log but does not take over onUpdate.
    Recorder(const Recorder& o) : Cloneable(o), log_(o.log_), frames_(o.frames_) {}

    void Awake() override { put("Awake"); }
    void OnEnable() override { put("OnEnable"); }
    void Start() override { put("Start"); }
    void FixedUpdate() override { if (frames_) put("FixedUpdate"); }
    void Update() override {
        if (frames_) put("Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { if (frames_) put("LateUpdate"); }
    void OnDisable() override { put("OnDisable"); }
    void OnDestroy() override { put("OnDestroy"); }
    void OnApplicationPause(bool p) override { put(p ? "Pause" : "Resume"); }

    // Runs after the Update entry, even when frame entries are switched off; may be empty.
    std::function<void()> onUpdate;

private:
    void put(const char* what) { log_->push_back(gameObject().name() + "." + what); }
    std::vector<std::string>* log_;
    bool frames_;
};

}  // namespace testing_support
