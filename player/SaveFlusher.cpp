#include "player/SaveFlusher.h"

#include <chrono>

#include "platform/core/Logger.h"

namespace miru {

void SaveFlusher::flushNow() {
    pending_ = 0;
    if (!store_.isOpen() || !store_.hasUnsavedChanges()) return;
    // Real time, for the log only: what a flush costs on this disk.
    const auto t0 = std::chrono::steady_clock::now();
    const engine::StoreResult r = store_.Save();
    lastFlushSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!r.ok()) {
        // The changes stay in memory; the next flush tries again.
        LOG_ERROR("could not save: ", r.message);
        return;
    }
    ++flushes_;
    LOG_DEBUG("save flushed in ", lastFlushSeconds_ * 1000.0, " ms");
}

void SaveFlusher::flushNow(engine::Engine& engine) {
    if (SaveFlusher* f = engine.subsystem<SaveFlusher>()) f->flushNow();
}

void SaveFlusher::tweens(engine::Engine& engine) {
    if (!store_.hasUnsavedChanges()) {
        pending_ = 0;
        return;
    }
    pending_ += engine.time().unscaledDeltaTime;
    if (pending_ >= kMaxDelaySeconds) flushNow();
}

}  // namespace miru
