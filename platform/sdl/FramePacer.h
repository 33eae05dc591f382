#pragma once
// Paces the window's loop at a fixed rate, whatever the display's refresh:
// the game's rules move things by a fixed amount per frame, so every frame
// is one fixed step of 1/60 s and the loop waits for its turn on its own
// timer (vsync stays off). Deadlines follow each other exactly, so small
// delays even out; a frame later than `maxLag` steps moves the schedule to
// now instead of running a burst of frames to catch up (the game slows down
// rather than jumps).

#include <functional>

namespace engine {

class FramePacer {
public:
    /// Seconds from an arbitrary origin, and a wait of some seconds.
    using Clock = std::function<double()>;
    using Sleep = std::function<void(double)>;

    explicit FramePacer(double framesPerSecond = 60.0, int maxLag = 3);
    /// With a clock and a sleep of the caller's (tests).
    FramePacer(double framesPerSecond, int maxLag, Clock clock, Sleep sleep);

    double step() const { return step_; }
    /// Starts the schedule now: the next frame is due one step from now
    /// (the first wait starts it; call it again after a pause).
    void reset();
    /// Waits until the next frame is due, after a frame ran. Returns the seconds waited.
    double waitForNextFrame();
    /// Times the schedule was moved because frames ran late.
    int slips() const { return slips_; }

private:
    double step_;
    int maxLag_;
    Clock clock_;
    Sleep sleep_;
    double next_ = 0;
    bool started_ = false;
    int slips_ = 0;
};

}  // namespace engine
