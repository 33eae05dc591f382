#pragma once
#include <cstdint>

namespace engine {

/// Frame timing. Scaled values follow `timeScale`; unscaled ones do not.
/// At timeScale 0 the physics steps, scaled scheduled calls and routines that
/// wait scaled seconds stand still, while unscaled ones keep going.
struct Time {
    /// Fixed physics step, in scaled seconds.
    static constexpr double kFixedDeltaTime = 0.02;

    float timeScale = 1.0f;
    double deltaTime = 0;          ///< scaled seconds of this frame
    double unscaledDeltaTime = 0;  ///< real seconds of this frame
    double time = 0;               ///< scaled seconds since start, at this frame
    double unscaledTime = 0;       ///< real seconds since start, at this frame
    double fixedDeltaTime = kFixedDeltaTime;
    double fixedTime = 0;          ///< scaled time of the last physics step
    uint64_t frameCount = 0;       ///< frames begun so far
    uint64_t physicsStepCount = 0; ///< physics steps taken so far
    /// A frame longer than this is treated as this long (after a stall).
    double maximumDeltaTime = 0.1;
    /// Bound on physics steps in one frame, so a slow frame cannot snowball.
    int maxPhysicsStepsPerFrame = 5;
    bool inFixedStep = false;
};

}  // namespace engine
