/*
 * Holds a loop to a fixed rate by comparing the clock with a running deadline. A frame that is
 * early sleeps up to the deadline, a slightly late one goes on at once, and a very late one
 * restarts the schedule.
 */
#include "platform/sdl/FramePacer.h"

#include <chrono>
#include <thread>

namespace engine {
namespace {

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void sleepSeconds(double seconds) {
    // Sleep for the bulk, then yield for the last stretch: sleeps overshoot
    // by up to a millisecond or so.
    const double start = steadySeconds();
    if (seconds > 0.002) std::this_thread::sleep_for(std::chrono::duration<double>(seconds - 0.0015));
    while (steadySeconds() - start < seconds) std::this_thread::yield();
}

}  // namespace

FramePacer::FramePacer(double framesPerSecond, int maxLag)
    : FramePacer(framesPerSecond, maxLag, steadySeconds, sleepSeconds) {}

FramePacer::FramePacer(double framesPerSecond, int maxLag, Clock clock, Sleep sleep)
    : step_(1.0 / framesPerSecond), maxLag_(maxLag), clock_(std::move(clock)), sleep_(std::move(sleep)) {}

void FramePacer::reset() {
    next_ = clock_() + step_;
    started_ = true;
}

double FramePacer::waitForNextFrame() {
    if (!started_) reset();
    const double now = clock_();
    // At 60 frames per second and a maxLag of 3, this means more than 50 ms past the deadline.
    if (now > next_ + step_ * maxLag_) {
        ++slips_;
        next_ = now + step_;
        return 0;
    }
    double waited = 0;
    if (now < next_) {
        waited = next_ - now;
        sleep_(waited);
    }
    // Steps from the old deadline, not from now, so oversleeping by 1 ms shortens the next wait by
    // as much.
    next_ += step_;
    return waited;
}

}  // namespace engine
