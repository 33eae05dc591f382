#pragma once
// A headless game for tests: an engine with a simulated device clock stepped by
// the frames, a fixed seed and a chosen language. Tests build scenes by name,
// step frames with a chosen frame time and press the pointer at screen points.

#include <functional>
#include <string>

#include "platform/core/DateTime.h"
#include "platform/core/Device.h"
#include "platform/core/Random.h"
#include "platform/scene/Engine.h"
#include "platform/store/PreferenceStore.h"

namespace testing_support {

class TestGame {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    explicit TestGame(uint64_t seed = 12345,
                      engine::DateTime start = engine::DateTime::fromCivil(2026, 4, 1, 12, 0, 0));

    engine::Engine& engine() { return engine_; }
    engine::SimulatedClock& clock() { return clock_; }
    /// An in-memory store; nothing touches the disk.
    engine::PreferenceStore& store() { return store_; }

    void registerScene(const std::string& name, engine::SceneBuilder builder) {
        engine_.registerScene(name, std::move(builder));
    }
    /// Builds the scene now (Awake and OnEnable done; Start comes with the first frame).
    engine::Scene& load(const std::string& name) { return engine_.loadSceneNow(name); }

    void step(int frames = 1, double dt = kFrame);
    /// Steps whole frames until at least `seconds` of real time have passed.
    void stepSeconds(double seconds, double dt = kFrame);
    /// Moves the device clock without running frames (time spent away).
    void advanceClock(double seconds) { clock_.advance(seconds); }

    /// Pointer events take effect in the next frame.
    void press(engine::Vec2 screen) { engine_.input().pointerPress(screen); }
    void release(engine::Vec2 screen) { engine_.input().pointerRelease(screen); }
    /// Press, one frame, release, one frame.
    void tap(engine::Vec2 screen);

    void setLanguage(engine::SystemLanguage l) { engine_.device().setSystemLanguage(l); }
    void seed(uint64_t s) { engine::Random::InitState(s); }

private:
    engine::SimulatedClock clock_;
    engine::PreferenceStore store_;
    engine::Engine engine_;
};

/// Sets TZ for the lifetime of the object and restores it afterwards.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz);
    ~ScopedTimeZone();

private:
    std::string old_;
    bool had_ = false;
};

}  // namespace testing_support
