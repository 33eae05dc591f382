#pragma once
// `sim --fill N`: holds the table at N bodies or more, to see how the table
// and the engine cope with a crowded field. Whenever the physics world holds
// fewer than N bodies, it lays free coins, at rest and the size of a shot
// coin, where shots at random widths of the lane would land (the first thing
// each flight meets): at most four a frame, each in its own quarter of the
// lane. Free coins cost the player nothing, are no shot and count in neither
// insert nor benefit: a collector takes one back and pays nothing for it
// (CandyDestroer::freeCoinTag). What they push over the edge pays as usual.
// The result gives the wall-clock time of every stretch of 100 simulated
// seconds beside the fewest and most bodies in it, for speed studies.

#include <chrono>
#include <cstddef>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
class GameObject;
class PhysicsWorld;
struct Vec3;
class SpawnPool;
}  // namespace engine

namespace miru {
class Shooter;
}

namespace app {

class TableFill {
public:
    /// On the table that `engine` shows (after it was loaded).
    TableFill(engine::Engine& engine, size_t bodies);

    /// Before a frame: a free coin when the world holds too few bodies.
    void beforeFrame();

    /// After the frame that ended at simulated time `t`, with `bodies` in the world.
    void afterFrame(double t, size_t bodies);

    /// {"bodies": N, "coinsAdded": A, "coinsTaken": {collector: T...},
    /// "stretches": [...]}; each stretch {"from", "to", "bodiesMin",
    /// "bodiesMax", "restingMean", "wallSeconds"}, the last one cut where the run ended.
    nlohmann::ordered_json result() const;

    static constexpr double stretchSeconds = 100;

private:
    bool landing(engine::PhysicsWorld& world, float x, engine::Vec3& at) const;

    struct Stretch {
        double from = 0, to = 0;
        size_t bodiesMin = 0, bodiesMax = 0;
        double wallSeconds = 0;
        size_t resting = 0;  // summed over the frames
        size_t frames = 0;
    };

    engine::Engine& engine_;
    size_t bodies_;
    miru::Shooter* shooter_ = nullptr;
    engine::SpawnPool* pool_ = nullptr;
    engine::GameObject* freeCoin_ = nullptr;  // the template
    int added_ = 0;
    std::vector<Stretch> stretches_;
    std::chrono::steady_clock::time_point stretchStart_, lastFrameEnd_ = std::chrono::steady_clock::now();
};

}  // namespace app
