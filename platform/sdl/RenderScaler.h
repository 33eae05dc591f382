#pragma once
// The share of the screen's resolution the 3D pass draws at. A player's
// setting fixes it; otherwise, where it is allowed to adapt (a software
// renderer, whose every pixel costs processor time), it follows the frame
// times: over stretches of frames, a stretch that ran over its budget steps
// the scale down one step; one that would stay well inside the budget at the
// next step up (its time grown with the pixels) steps it up. The gap between
// the two keeps the scale from flickering between steps.

#include <array>

namespace engine {

class RenderScaler {
public:
    static constexpr std::array<float, 3> kSteps = {1.0f, 0.75f, 0.5f};
    /// Frames averaged before each decision.
    static constexpr int kStretch = 30;
    /// A stretch above budget x kOver steps down; one whose time at the next
    /// step up stays below budget x kUnder steps up.
    static constexpr double kOver = 1.1;
    static constexpr double kUnder = 0.8;

    explicit RenderScaler(double budgetSeconds = 1.0 / 60) : budget_(budgetSeconds) {}

    /// A stored setting: 0 adapts (where allowed), any other value is the scale, kept within [0.25, 1].
    void setSetting(float setting);
    /// Whether an automatic setting may lower the scale (it stays 1 otherwise).
    void setAdaptive(bool adaptive);
    bool adaptive() const { return adaptive_; }
    bool fixed() const { return fixed_ > 0; }

    float scale() const { return fixed_ > 0 ? fixed_ : kSteps[step_]; }
    /// One frame's time; true when the scale changed with it.
    bool observe(double frameSeconds);

private:
    double budget_;
    float fixed_ = 0;
    bool adaptive_ = false;
    int step_ = 0;
    int frames_ = 0;
    double sum_ = 0;
};

}  // namespace engine
