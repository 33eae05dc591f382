/*
 * Steps particle systems through fixed frames and checks how many particles live, where they are
 * and when a system counts as playing. A shared fixture loads a scene with a silent system; each
 * test changes its settings before the first step, since that step starts emission. Expected
 * counts follow from emission times, lifetimes and the 0.1 s frame. The later tests add
 * sub-emitters, copies and an allocation count over a warmed-up stream.
 */
#include "platform/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/support/AllocationCounter.h"
#include "tests/support/TestGame.h"

namespace {

using engine::ParticleSystem;

// A scene with one particle system that emits nothing until told, stepped in
// frames of 0.1 s.
struct ParticleScene {
    ParticleScene() {
        game.registerScene("S", [](engine::Scene&) {});
        scene = &game.load("S");
        ps = &scene->createObject("Effect").addComponent<ParticleSystem>();
        ps->rateOverTime = 0;
        // Far longer than any test here runs, so unless a test shortens it nothing dies and
        // particleCount() equals the number emitted so far.
        ps->startLifetime = 100.0f;
        ps->startSpeed = 0.0f;
        ps->shape = engine::ParticleShape::Point;
    }
    void step(int frames = 1) { game.step(frames, 0.1); }

    testing_support::TestGame game;
    engine::Scene* scene;
    // Points into the scene that game holds, so it is good only as long as the fixture.
    ParticleSystem* ps;
};

TEST(ParticleSystem, BurstsComeAtTheirTimesEachCycle) {
    ParticleScene s;
    // Times away from the frame edges, so that rounding cannot move a burst.
    s.ps->duration = 1.05f;
    s.ps->bursts = {{0.0f, 5}, {0.42f, 10}, {0.75f, 1}};
    s.step();  // played on awake; the first step emits the burst at 0
    // Counts at the end of each following 0.1 s frame; the cycle wraps at 1.05 s.
    const size_t expected[] = {5, 5, 5, 15, 15, 15, 16, 16, 16, 21, 21, 21, 21, 31, 31, 31};
    // The step above ended at 0.1 s, so entry i is the count at 0.1 * (i + 2) s. The burst at 0.42
    // shows at 0.5 s (i = 3), and in the second cycle, at 1.05 + 0.42 = 1.47, it shows at 1.5 s (i
    // = 13).
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        s.step();
        EXPECT_EQ(expected[i], s.ps->particleCount());
    }
}

TEST(ParticleSystem, RateOverTimeEmitsThatManyPerSecond) {
    struct Case {
        float rate;
        double seconds;
        size_t expected;
    };
    const Case cases[] = {{10, 1.0, 10}, {25, 2.0, 50}, {3, 1.0, 3}, {0.5f, 3.0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        ParticleScene s;
        s.ps->rateOverTime = c.rate;
        s.ps->looping = true;
        s.game.step(1, 0);  // starts it without time passing
        s.game.stepSeconds(c.seconds, 1.0 / 60.0);
        // A tolerance of one covers a particle due at the very end and the fraction left over: 0.5
        // per second for 3 s is 1.5, checked against 1.
        EXPECT_NEAR(static_cast<double>(c.expected), static_cast<double>(s.ps->particleCount()), 1.0);
    }
}

TEST(ParticleSystem, StopLetsTheParticlesDieOut) {
    ParticleScene s;
    s.ps->startLifetime = 1.0f;
    s.ps->rateOverTime = 20;
    s.step(6);
    ASSERT_GT(s.ps->particleCount(), 0u);
    s.ps->Stop();
    EXPECT_FALSE(s.ps->isEmitting());
    EXPECT_TRUE(s.ps->isPlaying());
    size_t before = s.ps->particleCount();
    s.step();
    EXPECT_LE(s.ps->particleCount(), before);  // none new
    s.step(5);
    // Now at 1.2 s. Particles born shortly before the stop at 0.6 s live until nearly 1.6 s, so
    // the system still plays without emitting.
    EXPECT_TRUE(s.ps->isPlaying());
    // This reaches 1.8 s, past the last possible death at 1.6 s.
    s.step(6);
    EXPECT_EQ(0u, s.ps->particleCount());
    EXPECT_FALSE(s.ps->isPlaying());

    s.ps->Play();
    EXPECT_TRUE(s.ps->isPlaying());
}

TEST(ParticleSystem, AOneShotEffectStopsPlayingWhenItsLastParticleDies) {
    ParticleScene s;
    s.ps->looping = false;
    s.ps->duration = 0.5f;
    s.ps->startLifetime = 1.0f;
    s.ps->bursts = {{0.25f, 3}};
    s.step(6);
    EXPECT_FALSE(s.ps->isEmitting());
    EXPECT_TRUE(s.ps->isPlaying());
    // The burst at 0.25 s dies at 1.25 s; the checks above stood at 0.6 s, the ones below at 1.6
    // s.
    s.step(10);
    EXPECT_FALSE(s.ps->isPlaying());
    EXPECT_EQ(0u, s.ps->particleCount());
}

TEST(ParticleSystem, MaxParticlesCapsWithoutGrowingTheStorage) {
    ParticleScene s;
    s.ps->setMaxParticles(30);
    // Shorter than the 0.5 s cycle, so the particles of one burst are gone before the next and
    // every cycle fills the system from empty to the cap again.
    s.ps->startLifetime = 0.35f;
    s.ps->bursts = {{0.0f, 100}};
    s.ps->duration = 0.5f;
    s.step();
    EXPECT_EQ(30u, s.ps->particleCount());
    const engine::Particle* storage = s.ps->particles().data();
    size_t most = 0;
    for (int i = 0; i < 40; ++i) {
        s.step();
        most = std::max(most, s.ps->particleCount());
    }
    EXPECT_EQ(30u, most);
    // The same address after eight cycles means the storage was never reallocated.
    EXPECT_EQ(storage, s.ps->particles().data());
}

TEST(ParticleSystem, ASeedReplaysTheSameParticles) {
    auto run = [](uint64_t seed) {
        ParticleScene s;
        // Seeded after loading but before the first step, so that both runs with seed 7 draw the
        // same numbers from the first particle on.
        s.game.seed(seed);
        s.ps->shape = engine::ParticleShape::Cone;
        s.ps->startSpeed = {1.0f, 4.0f};
        s.ps->startLifetime = {2.0f, 3.0f};
        s.ps->startSize = {0.1f, 0.5f};
        s.ps->startColor = {engine::Color::red(), engine::Color::blue()};
        s.ps->gravityModifier = 0.5f;
        s.ps->rateOverTime = 30;
        // 1.5 s is less than the shortest lifetime of 2 s, so every emitted particle is still
        // there to compare.
        s.step(15);
        std::vector<float> v;
        for (const engine::Particle& p : s.ps->particles()) {
            v.insert(v.end(), {p.position.x, p.position.y, p.position.z, p.startSize, p.startColor.r, p.lifetime});
        }
        return v;
    };
    std::vector<float> a = run(7), b = run(7), c = run(8);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(ParticleSystem, ConstantSettingsDrawNoRandomNumbers) {
    ParticleScene s;
    s.ps->bursts = {{0.0f, 50}};
    // The counter is static and not tied to this scene, so only its change across the steps means
    // anything.
    uint64_t draws = engine::Random::drawCount();
    s.step(2);
    EXPECT_EQ(50u, s.ps->particleCount());
    EXPECT_EQ(draws, engine::Random::drawCount());
}

TEST(ParticleSystem, UnscaledSystemsRunWhileTheGameIsPaused) {
    ParticleScene s;
    auto& unscaled = s.scene->createObject("Paused").addComponent<ParticleSystem>();
    unscaled.useUnscaledTime = true;
    for (ParticleSystem* p : {s.ps, &unscaled}) {
        p->rateOverTime = 10;
        p->shape = engine::ParticleShape::Point;
        p->startSpeed = 0.0f;
    }
    // Both systems get one running frame before the pause.
    s.step();
    s.game.engine().time().timeScale = 0;
    size_t scaledBefore = s.ps->particleCount();
    s.step(10);
    EXPECT_EQ(scaledBefore, s.ps->particleCount());
    // Ten paused frames of 0.1 s are 1 s of unscaled time, which at 10 per second gives 10 on top
    // of those from the first step.
    EXPECT_GE(unscaled.particleCount(), 10u);
}

// A firework: the rocket rises and, where it dies, its child bursts.
TEST(ParticleSystem, ASubEmitterBurstsWhereTheParticleDies) {
    ParticleScene s;
    engine::GameObject& rocketObject = s.ps->gameObject();
    ParticleSystem& rocket = *s.ps;
    rocket.simulationSpace = engine::ParticleSpace::World;
    rocket.looping = false;
    rocket.duration = 1.0f;
    rocket.startLifetime = 1.0f;
    rocket.startSpeed = 10.0f;
    rocket.bursts = {{0.0f, 1}};
    rocketObject.transform().setLocalEulerAngles({-90, 0, 0});  // forward points up
    auto& burst = rocketObject.createChild("Burst").addComponent<ParticleSystem>();
    burst.simulationSpace = engine::ParticleSpace::World;
    burst.rateOverTime = 0;
    burst.startLifetime = 0.5f;
    burst.startSpeed = 0.0f;
    burst.shape = engine::ParticleShape::Point;
    // Each rocket particle that dies emits 12 particles from burst, whose own rate is 0.
    rocket.addSubEmitterOnDeath(burst, 12);

    s.step(2);
    ASSERT_EQ(1u, rocket.particleCount());
    EXPECT_EQ(0u, burst.particleCount());  // not played with its parent
    EXPECT_GT(rocket.particleWorldPosition(0).y, 0.5f);
    // At 1.2 s the rocket, with its lifetime of 1 s, is dead, but the burst particles, living 0.5
    // s, are not.
    s.step(10);
    EXPECT_EQ(0u, rocket.particleCount());
    ASSERT_EQ(12u, burst.particleCount());
    // Speed 10 for 1 s gives a height of 10; the tolerance is one frame of travel, 10 * 0.1 = 1,
    // plus rounding.
    EXPECT_NEAR(10.0f, burst.particleWorldPosition(0).y, 1.01f);
    s.step(6);
    EXPECT_EQ(0u, burst.particleCount());

    // A copy's rocket drives the copy's burst, not the template's.
    engine::GameObject& copy = s.game.engine().instantiate(rocketObject);
    ParticleSystem& copyBurst = *copy.child(0)->getComponent<ParticleSystem>();
    s.step(13);
    EXPECT_EQ(12u, copyBurst.particleCount());
    EXPECT_EQ(0u, burst.particleCount());

    // Destroying the burst alone leaves the rocket safe to run.
    s.game.engine().destroy(*copy.child(0));
    s.step();
    copy.getComponent<ParticleSystem>()->Play();
    s.step(15);
    EXPECT_EQ(0u, copy.getComponent<ParticleSystem>()->particleCount());
}

// Emission, death and sub-emitter bursts in a steady stream.
TEST(ParticleSystem, SteadyFramesAllocateNothing) {
    ParticleScene s;
    s.ps->rateOverTime = 200;
    s.ps->startLifetime = {0.2f, 0.6f};
    s.ps->startSpeed = {1.0f, 3.0f};
    s.ps->shape = engine::ParticleShape::Sphere;
    // At 200 per second and at most 0.6 s of life no more than about 120 live at once, so the cap
    // does not cut the stream.
    s.ps->setMaxParticles(150);
    auto& sparks = s.ps->gameObject().createChild("Sparks").addComponent<ParticleSystem>();
    sparks.startLifetime = 0.3f;
    sparks.setMaxParticles(500);
    s.ps->addSubEmitterOnDeath(sparks, 3);
    // One second of warm-up outlasts a particle and its sparks together, 0.6 + 0.3 s, so the
    // buffers have met the steady load before counting begins.
    s.step(10);
    alloc_test::CountAllocations counter;
    s.step(100);
    EXPECT_EQ(counter.count(), 0u);
    EXPECT_GT(sparks.particleCount(), 0u);
}

}  // namespace
