#include "app/DemoScene.h"

#include <sstream>

#include "platform/core/Random.h"

namespace app {
namespace {

// Drops a coin every half second and lets it slide forward until it falls off
// the front edge: a stand-in for the table until the physics layer drives it.
class DemoPusher : public engine::Component {
public:
    int dropped = 0, won = 0;

    void Start() override { StartCoroutine(Drop()); }
    void Update() override {
        // Pusher plate: 0.03 units per frame between -1.4 and +1.4.
        plateZ_ += direction_ * 0.03f;
        if (plateZ_ > 1.4f || plateZ_ < -1.4f) direction_ = -direction_;
        for (size_t i = 0; i < gameObject().childCount(); ++i) {
            engine::GameObject& coin = *gameObject().child(i);
            if (!coin.activeSelf()) continue;
            engine::Transform& t = coin.transform();
            if (t.localPosition().z < plateZ_ + 0.5f) t.translate({0, 0, 0.03f});
            if (t.localPosition().z > 1.6f) {  // over the front edge
                coin.setActive(false);
                ++won;
            }
        }
    }

private:
    engine::Routine Drop() {
        for (;;) {
            co_await engine::WaitForSeconds{0.5};
            engine::GameObject& coin = gameObject().createChild("Coin");
            coin.transform().setLocalPosition({engine::Random::Range(-3.0f, 3.0f), 0.06f, -2.0f});
            ++dropped;
        }
    }
    float plateZ_ = 0, direction_ = 1;
};

}  // namespace

DemoReport runDemo(engine::Engine& engine, double seconds) {
    engine.registerScene("Demo", [](engine::Scene& s) { s.createObject("Table").addComponent<DemoPusher>(); });
    engine.loadSceneNow("Demo");
    const int frames = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i) engine.frame(1.0 / 60);
    auto* pusher = engine.findComponent<DemoPusher>();
    DemoReport r;
    r.frames = engine.time().frameCount;
    r.physicsSteps = engine.time().physicsStepCount;
    std::ostringstream os;
    os << "Ran " << seconds << " simulated seconds: " << r.frames << " frames, " << r.physicsSteps
       << " physics steps; " << pusher->dropped << " coins dropped, " << pusher->won
       << " pushed over the edge.\n";
    r.text = os.str();
    return r;
}

}  // namespace app
