#pragma once
// The six-place gauge of red balls for the lucky chance. Each red ball a
// paying collector takes fills a place; the count is saved per table at every
// change and read back when the table opens. A full gauge (six) starts the
// lucky chance; a saved six reads back as five, so one more ball starts it.

#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace engine {
class Image;
class ParticleSystem;
class PreferenceStore;
}  // namespace engine

namespace miru {

class SlotController;

/// Preference keys of the gauge, one per table. Changing one loses the
/// players' saved balls.
namespace BallGageKeys {
inline constexpr const char* normal = "redBallCountNormal";
inline constexpr const char* high = "redBallCountHigh";
/// The key of the table scene `sceneName` ("GameMainHigh" keeps its own).
const char* forScene(const std::string& sceneName);
}  // namespace BallGageKeys

class BallGageManager : public engine::Component {
public:
    enum class BallColor : int { Empty, Blue, Yellow, Red, Green };

    static constexpr int places = 6;
    /// The most a table reopens with.
    static constexpr int maxLoaded = 5;

    // --- set at scene build
    std::vector<engine::Image*> ballSlot;
    std::vector<engine::ParticleSystem*> ps;
    std::string greenBallSpr;
    std::string emptyBallSpr;
    SlotController* sc = nullptr;
    engine::PreferenceStore* prefs = nullptr;
    /// The preference key; by the scene's name when empty.
    std::string saveKey;

    int now_ball = 0;

    void Awake() override;

    /// One more ball, when a place is free.
    void BallSet();
    /// One ball less, when there is one.
    void BallConsume();
    void BallSave();
    /// All places empty, then the saved count (at most five) shown.
    void BallReset();

    int capacity() const { return places; }

private:
    void show(int place, bool filled, bool burst);
};

}  // namespace miru
