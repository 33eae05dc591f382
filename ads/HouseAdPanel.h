#pragma once
// The full-screen house advertisement for the game itself: a title, a picture
// made of shapes (a shrine gate, Miru's face, coin stacks and a stone), a
// countdown and a close button, on a canvas above everything else. It runs on
// unscaled time, since the game is paused while it shows: when the countdown
// ends the view is complete; the close button ends it early.

#include <functional>

#include "platform/scene/Component.h"

namespace engine {
class Button;
class Scene;
class Text;
}  // namespace engine

namespace miru {

class HouseAdPanel : public engine::Component {
public:
    static constexpr const char* kObjectName = "HouseAdCanvas";
    /// Above every other canvas of the game.
    static constexpr int kSortingOrder = 1000;
    static constexpr double kDefaultSeconds = 5.0;

    /// Builds the panel at the root of `scene`, its texts in the device's
    /// language, counting down `seconds`.
    static HouseAdPanel& Build(engine::Scene& scene, double seconds = kDefaultSeconds);

    /// Called once, when the countdown ends (true) or the close button is
    /// pressed first (false). The panel does not remove itself.
    std::function<void(bool completed)> onFinished;
    /// Called when the panel is destroyed before it finished (its scene went).
    std::function<void()> onDestroyed;

    engine::Text* countdownText = nullptr;
    engine::Button* closeButton = nullptr;

    double remainingSeconds() const { return remaining_; }
    bool finished() const { return finished_; }

    void Update() override;
    void OnDestroy() override;
    /// The close button.
    void Close();

private:
    void finish(bool completed);
    void showCountdown();

    double remaining_ = kDefaultSeconds;
    int shownSeconds_ = -1;
    bool finished_ = false;
};

}  // namespace miru
