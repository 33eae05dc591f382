#pragma once
// `sim --pile S`: where the pieces lie. Every S simulated seconds, and at the
// moment the most bodies were in the world, it counts the loose pieces on the
// table by region (the plate's top, the field in bands of depth and in layers,
// the bridge rails and the open sides, in flight or falling) and by kind, beside
// what each collector has taken so far. A tool for tuning the table: it reads
// the scene and changes nothing.

#include <cstddef>

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace app {

class PileSampler {
public:
    PileSampler(engine::Engine& engine, double everySeconds) : engine_(engine), every_(everySeconds) {}

    /// After the frame that ended at simulated time `t`, with `bodies` in the world.
    void afterFrame(double t, size_t bodies);

    /// {"every": S, "samples": [...], "atMostBodies": {...}}
    nlohmann::ordered_json result() const;

private:
    nlohmann::ordered_json census(double t, size_t bodies) const;

    engine::Engine& engine_;
    double every_;
    double next_ = 0;
    size_t most_ = 0;
    nlohmann::ordered_json samples_ = nlohmann::ordered_json::array();
    nlohmann::ordered_json atMost_;
};

}  // namespace app
