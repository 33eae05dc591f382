/*
 * Counts where the loose bodies of the table lie and returns the counts as JSON. After each frame
 * the sampler may take a census, either because the body count reached a new high or because the
 * next sampling time has come. A census sorts the tagged, non-kinematic bodies of the active scene
 * into regions by position, and splits those on the field further by depth and by layer. The
 * samples and the fullest census are kept until the result is asked for.
 */
#include "app/SimPile.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bonus/CandyDestroer.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "table/Pusher.h"
#include "table/TableLayout.h"

namespace app {

using namespace miru::table_layout;

namespace {

// A flat coin's middle lies half its thickness above what it rests on; the
// shot coins are scaled 0.7, the laid ones are not, so a layer is counted by
// the full thickness and rounded.
int layerOf(float heightAboveTop) {
    // A full-size coin on one other has its middle at 1.5 thicknesses, giving layer 1. A shot coin
    // lying flat has it at 0.35, which rounds to layer 0.
    const int layer = static_cast<int>(std::lround((heightAboveTop - kCoinThickness / 2) / kCoinThickness));
    return std::clamp(layer, 0, 12);
}

}  // namespace

void PileSampler::afterFrame(double t, size_t bodies) {
    // Strictly greater, so of several frames with the same highest count the earliest is kept.
    if (bodies > most_) {
        most_ = bodies;
        atMost_ = census(t, bodies);
    }
    // The small tolerance keeps rounding in the frame time from delaying a sample by a frame.
    if (t + 1e-9 >= next_) {
        samples_.push_back(census(t, bodies));
        next_ += every_;
    }
}

nlohmann::ordered_json PileSampler::census(double t, size_t bodies) const {
    nlohmann::ordered_json j;
    j["t"] = std::round(t * 10) / 10;
    j["bodies"] = bodies;
    engine::Scene* scene = engine_.activeScene();
    if (scene == nullptr) return j;
    float plateFront = kPusherFrontZ;
    std::vector<miru::Pusher*> pushers;
    scene->findComponents(pushers);
    // The plate moves, so its front is read anew for each census.
    if (!pushers.empty()) plateFront = pushers.front()->transform().position().z - kPusherDepth / 2;
    const float plateTop = kTop + kPusherGap + kPusherHeight;

    nlohmann::ordered_json regions = nlohmann::ordered_json::object();
    nlohmann::ordered_json kinds = nlohmann::ordered_json::object();
    nlohmann::ordered_json bands = nlohmann::ordered_json::object();   // field, by z band of 2
    nlohmann::ordered_json layers = nlohmann::ordered_json::object();  // field, by layer
    auto add = [](nlohmann::ordered_json& m, const std::string& key) {
        m[key] = m.contains(key) ? m[key].get<int>() + 1 : 1;
    };
    std::vector<engine::Rigidbody*> rbs;
    scene->findComponents(rbs);
    for (engine::Rigidbody* rb : rbs) {
        if (rb->isKinematic()) continue;
        engine::GameObject& o = rb->gameObject();
        const std::string& tag = o.tag();
        if (tag.empty() || tag == "Untagged") continue;  // the hung decorations
        const engine::Vec3 p = o.transform().position();
        add(kinds, tag);
        std::string region;
        // The first matching test wins: a body beyond the sides but already well below the table
        // top counts as falling.
        if (p.y < kTop - 0.3f) {
            region = "falling";
        } else if (std::fabs(p.x) > kTableWidth / 2) {
            region = "outsideSides";
        } else if (p.z > plateFront - 0.05f && p.y > plateTop - 0.1f) {
            region = p.y > plateTop + 0.6f ? "overPlate" : "plateTop";
        } else if (p.y > kTop + 1.3f) {
            region = "air";
        } else {
            region = "field";
            // A z of 5.3 gives band 2, keyed "4-6"; depths outside the range fall into the first
            // or last band.
            const int band = std::clamp(static_cast<int>(p.z / 2), 0, 7);
            add(bands, std::to_string(band * 2) + "-" + std::to_string(band * 2 + 2));
            add(layers, std::to_string(layerOf(p.y - kTop)));
        }
        add(regions, region);
    }
    j["plateFront"] = std::round(plateFront * 100) / 100;
    j["regions"] = regions;
    j["fieldBands"] = bands;
    j["fieldLayers"] = layers;
    j["kinds"] = kinds;
    std::vector<miru::CandyDestroer*> collectors;
    scene->findComponents(collectors, true);
    nlohmann::ordered_json taken = nlohmann::ordered_json::object();
    for (const miru::CandyDestroer* cd : collectors) taken[cd->gameObject().name()] = cd->collected().coins;
    j["coinsTaken"] = taken;
    return j;
}

nlohmann::ordered_json PileSampler::result() const {
    nlohmann::ordered_json j;
    j["every"] = every_;
    j["samples"] = samples_;
    j["atMostBodies"] = atMost_;
    return j;
}

}  // namespace app
