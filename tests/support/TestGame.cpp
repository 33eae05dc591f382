/*
 * Sets up a repeatable game and drives it frame by frame. The constructor seeds the random source
 * and hands the engine one simulated clock, both as device time and to be stepped by frames.
 */
#include "tests/support/TestGame.h"

#include <cstdlib>
#include <ctime>

namespace testing_support {

TestGame::TestGame(uint64_t seed, engine::DateTime start) : clock_(start) {
    engine::Random::InitState(seed);
    engine_.device().setClock(clock_);
    engine_.device().setSystemLanguage(engine::SystemLanguage::Japanese);
    engine_.device().setReachability([] { return true; });
    engine_.device().setUrlOpener([](const std::string&) {});
    engine_.setSteppedClock(&clock_);
    store_.openInMemory();
}

void TestGame::step(int frames, double dt) {
    for (int i = 0; i < frames; ++i) engine_.frame(dt);
}

void TestGame::stepSeconds(double seconds, double dt) {
    double done = 0;
    // The small margin absorbs rounding in the sum, which could otherwise cost one extra frame.
    while (done + 1e-9 < seconds) {
        engine_.frame(dt);
        done += dt;
    }
}

void TestGame::tap(engine::Vec2 screen) {
    press(screen);
    step();
    release(screen);
    step();
}

ScopedTimeZone::ScopedTimeZone(const char* tz) {
    if (const char* o = std::getenv("TZ")) {
        old_ = o;
        had_ = true;
    }
    setenv("TZ", tz, 1);
    tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
    // A TZ that was not set before is removed again, not left empty.
    if (had_) setenv("TZ", old_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

}  // namespace testing_support
