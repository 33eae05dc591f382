#pragma once
// When the preference store reaches the disk. The status record and the other
// saved values change the store in memory at every change; this writes them
// out: at once after a purchase, a reward or an item change (flushNow, called
// by the operations that make them), and otherwise once the oldest unwritten
// change is kMaxDelaySeconds of real time old, so a crash loses at most that
// much ordinary play. One flush is one transaction of the store.

#include "platform/scene/Engine.h"
#include "platform/scene/Subsystem.h"
#include "platform/store/PreferenceStore.h"

namespace miru {

class SaveFlusher : public engine::Subsystem {
public:
    static constexpr double kMaxDelaySeconds = 30.0;

    explicit SaveFlusher(engine::PreferenceStore& store) : store_(store) {}

    /// Writes every unwritten change now (nothing to write: nothing happens).
    void flushNow();
    /// flushNow() on the engine's flusher, when it has one (a test may run
    /// without): the call of the operations that must not wait.
    static void flushNow(engine::Engine& engine);

    /// Seconds the oldest unwritten change has waited.
    double pendingSeconds() const { return pending_; }
    /// Flushes that wrote something, and the time the last one took (for the log).
    int flushes() const { return flushes_; }
    double lastFlushSeconds() const { return lastFlushSeconds_; }

    void tweens(engine::Engine& engine) override;
    void sceneUnloaded(engine::Scene&) override { flushNow(); }

private:
    engine::PreferenceStore& store_;
    double pending_ = 0;
    int flushes_ = 0;
    double lastFlushSeconds_ = 0;
};

}  // namespace miru
