/*
 * Calls Miru's reactions directly on her controller and reads the result from the animator's
 * triggers and states, the expression blend, the last voice clip and the bodies around her. Each
 * case builds its own NekoScene, whose load() runs the first frame and then puts her in "Scene1",
 * the idle state from which reactions are accepted. Settings that the scene copies while it is
 * built must be set before load(), while values a reaction reads are set after it. Timed effects
 * are checked by stepping the game clock past them.
 */
#include "companion/NekoAnimationManager.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/ParticleSystem.h"
#include "tests/companion/NekoTestScene.h"

namespace {

using miru::NekoAnimationManager;
using neko_test::NekoScene;
using Voice = NekoScene::Voice;

std::string name(Voice v) { return NekoScene::voiceName(v); }

// ---------------------------------------------------------------- guards

struct ReactionCase {
    const char* label;
    std::function<void(NekoAnimationManager&)> call;
    const char* trigger;              // set from "Scene1"; nullptr: none
    std::set<std::string> voices;     // one of these is said from "Scene1"; empty: silent
    bool voiceOverKick = false;       // said even while a kick plays
    bool expressionOverKick = false;  // changes the expression even while a kick plays
};

// Shared by the idle test and the kick test, so a reaction added here is checked both ways. The
// list is built on the first call and lives until the program ends, which keeps the returned
// reference valid.
const std::vector<ReactionCase>& reactionCases() {
    static const std::vector<ReactionCase> cases = {
        {"Okori", [](auto& n) { n.Okori(); }, "Okori", {}},
        {"Mottainai", [](auto& n) { n.Mottainai(); }, "Okori", {name(Voice::Mottainainya), name(Voice::Nnya)}},
        {"Dondon", [](auto& n) { n.Dondon(); }, "Dondon", {}},
        {"Buun", [](auto& n) { n.Buun(); }, "Buun", {}},
        {"Kakeyoru", [](auto& n) { n.Kakeyoru(); }, "Kakeyoru", {name(Voice::Iikanjinya)}},
        {"Iikaimono", [](auto& n) { n.Iikaimono(); }, "Kakeyoru", {name(Voice::Iikaimonositanya)}},
        {"Chance", [](auto& n) { n.Chance(); }, "Chance", {name(Voice::Nyaaa)}},
        {"Richi", [](auto& n) { n.Richi(); }, "Richi", {}},
        {"Nakanaka", [](auto& n) { n.Nakanaka(); }, "Nakanaka", {name(Voice::Omaenakanaka)}},
        {"Madamada(true)", [](auto& n) { n.Madamada(true); }, "Madamada", {name(Voice::Omaenakanaka)}},
        {"Madamada(false)", [](auto& n) { n.Madamada(false); }, "Madamada", {}},
        {"SayuPyon", [](auto& n) { n.SayuPyon(); }, "SayuPyon", {name(Voice::Atattanya), name(Voice::Nyanya)}},
        {"OatariNextTrigger", [](auto& n) { n.OatariNextTrigger(); }, "OoAtariNextTrigger", {}},
        {"ReachReset", [](auto& n) { n.ReachReset(); }, "ReachResetTrigger", {name(Voice::Tugigaarunya)}},
        {"RewardAction", [](auto& n) { n.RewardAction(); }, nullptr, {name(Voice::Otakaragetnya)}},
        {"Onakasuita(true)", [](auto& n) { n.Onakasuita(true); }, "MaaMaa", {name(Voice::Onakasuitanya)}, true},
        {"Onakasuita(false)", [](auto& n) { n.Onakasuita(false); }, "MaaMaa", {}},
        {"Genkai", [](auto& n) { n.Genkai(); }, "Okoriegao", {name(Voice::Sorosorogenkainya)}, true},
        {"OkoriEgao", [](auto& n) { n.OkoriEgao(); }, "Okoriegao", {}},
        {"Egao", [](auto& n) { n.Egao(); }, nullptr, {}},
        // Unguarded: it plays over a kick too.
        {"Korekue", [](auto& n) { n.Korekue(); }, "Korekue", {name(Voice::Korewotukaunya)}, true, true},
    };
    return cases;
}

TEST(NekoAnimationManager, ReactionsFromIdleSetTheirTriggerAndVoice) {
    for (const ReactionCase& c : reactionCases()) {
        SCOPED_TRACE(c.label);
        NekoScene t;
        t.load();
        // load() has already run a frame, so the clip is cleared to make lastVoice() report this
        // call alone; with no clip it returns "".
        t.clearVoice();
        c.call(*t.neko);
        // Read before another frame runs, while the trigger is still pending. A row with a null
        // trigger skips this check and is judged by its voice alone.
        if (c.trigger) { EXPECT_TRUE(t.ani->GetBool(c.trigger)); }
        if (c.voices.empty())
            EXPECT_EQ(t.lastVoice(), "");
        else
            EXPECT_TRUE(c.voices.count(t.lastVoice())) << t.lastVoice();
    }
}

// Every reaction is tried during both kick states, each time in a fresh scene, so nothing left by
// one call can hide the effect of the next.
TEST(NekoAnimationManager, APlayingKickIsNotCutShort) {
    for (const char* kick : {"funfun", "superkick"}) {
        for (const ReactionCase& c : reactionCases()) {
            SCOPED_TRACE(std::string(kick) + " " + c.label);
            NekoScene t;
            t.load();
            t.ani->Play(kick);
            // Half is a value the expressions here do not use: they write 0 or 1. Any write by the
            // reaction therefore shows, even one that only resets the face.
            t.blend->Blending = 0.5f;
            t.blend->ExpressionWeight = 0.5f;
            t.clearVoice();
            c.call(*t.neko);

            // Korekue is the one row that skips this block, so for it only the voice is checked
            // during a kick.
            if (!c.expressionOverKick) {
                EXPECT_EQ(t.ani->GetCurrentStateName(0), kick);
                if (c.trigger) { EXPECT_FALSE(t.ani->GetBool(c.trigger)); }
                EXPECT_FLOAT_EQ(t.blend->Blending, 0.5f);
                EXPECT_FLOAT_EQ(t.blend->ExpressionWeight, 0.5f);
                EXPECT_FALSE(t.neko->ase);
                // A smile leaves a delayed call to ExpNormal behind. One pending here would change
                // the face later, although the values above still look untouched.
                EXPECT_FALSE(t.neko->IsInvoking("ExpNormal"));
            }
            // Voice and pose are guarded separately: Onakasuita(true) and Genkai speak during a
            // kick, yet they passed the checks above that state, trigger and face stay as they
            // were.
            if (c.voiceOverKick)
                EXPECT_TRUE(c.voices.count(t.lastVoice())) << t.lastVoice();
            else
                EXPECT_EQ(t.lastVoice(), "");
        }
    }
}

TEST(NekoAnimationManager, YattaSwitchesStraightToItsState) {
    NekoScene t;
    t.load();
    // "MaaMaa" leaves on its exit time only: no trigger would take her out.
    t.ani->Play("MaaMaa");
    // Starts at full weight so that the 0 below shows Yatta clearing the face.
    t.blend->ExpressionWeight = 1;
    // No frame runs before the state is read, so the switch has to happen inside the call and not
    // through a transition.
    t.neko->Yatta();
    EXPECT_EQ(t.ani->GetCurrentStateName(0), "yatta");
    EXPECT_FLOAT_EQ(t.blend->ExpressionWeight, 0);
}

TEST(NekoAnimationManager, SmilesActOnlyFromIdle) {
    struct Case {
        const char* label;
        std::function<void(NekoAnimationManager&)> call;
    };
    const Case cases[] = {{"Egao", [](auto& n) { n.Egao(); }}, {"OkoriEgao", [](auto& n) { n.OkoriEgao(); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        NekoScene t;
        t.load();
        t.ani->Play("Dondon");
        // A smile that was accepted would raise this to 1, so starting at 0 makes a refused call
        // visible.
        t.blend->ExpressionWeight = 0;
        c.call(*t.neko);
        EXPECT_FLOAT_EQ(t.blend->ExpressionWeight, 0);
        EXPECT_FALSE(t.ani->GetBool("Okoriegao"));
        EXPECT_FALSE(t.neko->IsInvoking("ExpNormal"));

        // From idle the face shows and goes back to neutral 2 s later.
        t.ani->Play("Scene1");
        c.call(*t.neko);
        EXPECT_FLOAT_EQ(t.blend->ExpressionWeight, 1);
        // The two waits bracket the reset: the face is still full at 1.9 s and gone at 2.1 s.
        t.game.stepSeconds(1.9);
        EXPECT_FLOAT_EQ(t.blend->ExpressionWeight, 1);
        t.game.stepSeconds(0.2);
        EXPECT_FLOAT_EQ(t.blend->ExpressionWeight, 0);
        EXPECT_FLOAT_EQ(t.blend->Blending, 0);
    }
}

// ---------------------------------------------------------------- the kick

TEST(NekoAnimationManager, KickPowerOfThreeWithTheCostumeBonusMakesTheStrongKick) {
    struct Case {
        float status;
        float costume;
        const char* trigger;
        const char* state;
        bool strong;
    };
    const Case cases[] = {
        {2.8f, 0.3f, "SuperKick", "superkick", true},  // 3.1
        {2.6f, 0.3f, "Funfun", "funfun", false},       // 2.9
        {3.0f, 0.0f, "SuperKick", "superkick", true},  // exactly 3
        {2.5f, 0.5f, "SuperKick", "superkick", true},  // 3 only with the bonus
        {1.0f, 0.0f, "Funfun", "funfun", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " + " + std::to_string(c.costume));
        NekoScene t;
        t.load();
        t.use->playingStatus->kickPower = c.status;
        // Funfun adds the two parts and compares the sum with three, the limit included: 2.6 + 0.3
        // stays below it and gives the weak kick, 2.5 + 0.5 reaches it. Those halves are exact in
        // floating point, so rounding cannot tip the boundary cases.
        t.cpm->kickPowPlus = c.costume;
        t.clearVoice();

        t.neko->Funfun();
        // The controller keeps the sum for itself, because the status value is reset within the
        // same call while the impact comes later, when the animation strikes.
        EXPECT_FLOAT_EQ(t.neko->kickPower, c.status + c.costume);
        EXPECT_TRUE(t.ani->GetBool(c.trigger));
        // The status power falls back to its base at once.
        EXPECT_FLOAT_EQ(t.use->playingStatus->kickPower, 1.0f);
        // The weak kick speaks as it starts. The strong one starts silently and says its line by
        // the time of the strike, checked below.
        EXPECT_EQ(t.lastVoice(), c.strong ? "" : name(Voice::Funfun));

        // The animation strikes and the impact sound follows the power.
        t.game.stepSeconds(1.0);
        EXPECT_EQ(t.impactSource.clip(), c.strong ? t.dokan : t.ganGan);
        if (c.strong) { EXPECT_EQ(t.lastVoice(), name(Voice::Nnya)); }
        // After 2.5 s in all the kick has played out and she is back in idle, ready for other
        // reactions.
        t.game.stepSeconds(1.5);
        EXPECT_EQ(t.ani->GetCurrentStateName(0), "Scene1");
    }
}

TEST(NekoAnimationManager, RouletteKickChargesTheStatusAndKeepsTheLatestPower) {
    NekoScene t;
    t.load();
    miru::Status& s = *t.use->playingStatus;
    // The status and the controller hold different powers, so the checks below can tell a kept 3.5
    // from a value newly taken from the status, as Funfun would do.
    s.kickPower = 2.5f;
    t.neko->kickPower = 3.5f;  // from an earlier Funfun
    s.kickEnergy = 7;
    s.HP = 80;

    t.neko->RouletteKick();
    EXPECT_TRUE(t.ani->GetBool("RouletteKick"));
    EXPECT_FLOAT_EQ(s.kickPower, 1.0f);
    EXPECT_EQ(s.kickEnergy, 0);
    // The roulette kick costs 20 HP, 80 - 20 = 60, and uses up the whole kick energy.
    EXPECT_EQ(s.HP, 60);
    EXPECT_FLOAT_EQ(t.neko->kickPower, 3.5f);
    t.game.stepSeconds(1.2);
    EXPECT_EQ(t.lastVoice(), name(Voice::Nnya));
    EXPECT_EQ(t.impactSource.clip(), t.dokan);
}

// Runs at two powers because some limits and directions grow with the power and others do not; a
// single value could not tell them apart.
TEST(NekoAnimationManager, KickImpactPushesEveryTableBodyItsWay) {
    for (float kp : {1.0f, 2.0f}) {
        SCOPED_TRACE(kp);
        NekoScene t;
        engine::Rigidbody *coin = nullptr, *nested = nullptr, *waiting = nullptr, *ball = nullptr;
        // Must be set before load(): the scene calls it at the end of its build, when spawnPool
        // already exists, and it fills the body pointers used below.
        t.extra = [&](engine::Scene& s) {
            // The table's bodies, far apart.
            engine::GameObject& pool = *t.spawnPool;
            engine::GameObject& c = pool.createChild("Coin");
            coin = &neko_test::body(c);
            engine::GameObject& holder = pool.createChild("Holder");
            // Sits one level deeper than the coin, to show that the push reaches nested pieces and
            // not just the pool's direct children.
            nested = &neko_test::body(holder.createChild("Stone"), {5, 0, 0});
            engine::GameObject& w = pool.createChild("Pooled");
            waiting = &neko_test::body(w, {10, 0, 0});
            w.setActive(false);
            engine::GameObject& b = s.createObject("Ball");
            // The ball lies outside the pool, so its tag is what marks it as a table body.
            b.setTag("ChallengeBall");
            ball = &neko_test::body(b, {15, 0, 0});
        };
        t.load();
        t.neko->kickPower = kp;
        // Called directly in place of the animation's strike, so the power set above is used as it
        // stands and no kick has to play first.
        t.neko->OnFunFunSE();
        EXPECT_TRUE(t.stars->isPlaying());
        t.game.step(3);

        // Pool pieces: up and back towards the front, harder with the power.
        for (engine::Rigidbody* rb : {coin, nested}) {
            const engine::Vec3 v = rb->velocity();
            EXPECT_GT(v.y, 0);
            // The ratio gives the direction whatever the size of the push: at power 1 it is -200 /
            // 300, about -0.67, and at power 2 about -1.33. The backward part grows faster than
            // the upward part.
            EXPECT_NEAR(v.z / v.y, -200.0f * kp / 300.0f, 1e-3);
            EXPECT_NEAR(v.x, 0, 1e-4);
        }
        const engine::Vec3 vb = ball->velocity();
        EXPECT_GT(vb.x, 0);
        // The ball goes sideways and up in equal parts, unlike the pool pieces, and gets nothing
        // along z.
        EXPECT_NEAR(vb.x, vb.y, 1e-4);
        EXPECT_NEAR(vb.z, 0, 1e-4);
        // Impulses, mass 1: velocity is the drawn impulse.
        const engine::Vec3 vl = t.lantern->velocity();
        // Only the upper limit scales: each part lies in 100 to 500 at power 1 and in 100 to 1000
        // at power 2. The small margin absorbs rounding in the physics step.
        EXPECT_GE(vl.x, 100 - 1e-3);
        EXPECT_LE(vl.x, 500 * kp + 1e-3);
        EXPECT_GE(vl.z, 100 - 1e-3);
        EXPECT_LE(vl.z, 500 * kp + 1e-3);
        EXPECT_NEAR(vl.y, 0, 1e-4);
        const engine::Vec3 vr = t.rope->velocity();
        EXPECT_NEAR(vr.x, 0, 1e-4);
        // The rope swings up and along z with a higher floor than the lantern: 300 to 500 at power
        // 1, 300 to 1000 at power 2.
        EXPECT_GE(vr.y, 300 - 1e-3);
        EXPECT_LE(vr.y, 500 * kp + 1e-3);
        EXPECT_GE(vr.z, 300 - 1e-3);
        EXPECT_LE(vr.z, 500 * kp + 1e-3);

        // A piece waiting in the pool was not on the table and carries nothing out.
        waiting->gameObject().setActive(true);
        // Gives a push stored while the piece was inactive time to show. The body has no gravity
        // or drag, so any movement would come from the kick.
        t.game.step(3);
        EXPECT_NEAR(waiting->velocity().y, 0, 1e-4);
        EXPECT_NEAR(waiting->velocity().z, 0, 1e-4);
    }
}

// ---------------------------------------------------------------- the opening

TEST(NekoAnimationManager, StartMotionFollowsRand) {
    struct Case {
        int rand;
        const char* trigger;
        Voice voice;
    };
    const Case cases[] = {
        {1, "Richi", Voice::Kyomoshikkarikasegu},
        {2, "Kasegu", Voice::Kyomoganbarunya},
        {3, "Ganbaru", Voice::Kiaiireteikunya},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rand);
        NekoScene t;
        t.load();
        // Replaces the value drawn during load(), so the opening under test does not depend on the
        // seed.
        t.neko->rand = c.rand;
        const int plays = t.use->playingStatus->playCount;
        t.clearVoice();
        t.neko->StartMove();
        EXPECT_TRUE(t.neko->isStartMoveEnd);
        EXPECT_TRUE(t.ani->GetBool(c.trigger));
        EXPECT_EQ(t.lastVoice(), name(c.voice));
        EXPECT_EQ(t.use->playingStatus->playCount, plays + 1);
        // With 1 to 3 she is visible as soon as StartMove returns; with 0 she appears a moment
        // later, as the next test shows.
        EXPECT_FLOAT_EQ(t.renderer->opacity, 1);
    }
}

TEST(NekoAnimationManager, AnEmptySeatFillsShortlyAfterStartMove) {
    // Find a table start that drew rand 0.
    std::unique_ptr<NekoScene> t;
    // The draw happens during load(), so each seed needs a whole new scene. The loop keeps the
    // first scene that drew 0; if none did, the assertion after it stops the test.
    for (uint64_t seed = 1; seed < 100; ++seed) {
        t = std::make_unique<NekoScene>(seed);
        t->load();
        if (t->neko->rand == 0) break;
    }
    ASSERT_EQ(t->neko->rand, 0);
    EXPECT_FLOAT_EQ(t->renderer->opacity, 0);
    // Waiting alone does not fill the seat; it takes StartMove.
    t->game.stepSeconds(3);
    EXPECT_FLOAT_EQ(t->renderer->opacity, 0);

    t->clearVoice();
    t->neko->StartMove();
    EXPECT_TRUE(t->ani->GetBool("RandomMessage"));
    // The trigger is set at once, but she and her voice come together between 0.15 s and 0.25 s
    // after the call.
    t->game.stepSeconds(0.15);
    EXPECT_FLOAT_EQ(t->renderer->opacity, 0);
    EXPECT_EQ(t->lastVoice(), "");
    t->game.stepSeconds(0.1);
    EXPECT_FLOAT_EQ(t->renderer->opacity, 1);
    EXPECT_EQ(t->lastVoice(), name(Voice::Ganbarunya));
}

TEST(NekoAnimationManager, OutsideATableNoStartMotionIsDrawnAndSheIsNeverHidden) {
    // Several seeds are tried because a single one could give 0 by chance even if a motion were
    // drawn.
    for (uint64_t seed = 1; seed < 20; ++seed) {
        SCOPED_TRACE(seed);
        NekoScene t(seed);
        // Copied to the controller while the scene is built, so it has no effect after load().
        t.gameScene = false;
        t.load();
        EXPECT_EQ(t.neko->rand, 0);
        EXPECT_FLOAT_EQ(t.renderer->opacity, 1);
    }
}

// ---------------------------------------------------------------- idle and sweat

TEST(NekoAnimationManager, IdleBuunAtMostOnceAWallClockMinute) {
    // Twenty frames fall in each second, so the 210 s run does not step over a second in which the
    // idle reaction may start.
    constexpr double kFrame = 0.05;
    struct Case {
        const char* label;
        bool startMove;
        bool sweat;
        int atLeast;
        int atMost;
    };
    const Case cases[] = {
        {"after StartMove", true, false, 3, 4},
        {"before StartMove", false, false, 0, 0},
        {"while sweating", true, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        NekoScene t;
        t.load();
        // Fixes the opening to one in which she is visible from the start.
        t.neko->rand = 1;
        if (c.startMove) t.neko->StartMove();
        if (c.sweat) t.neko->AseStart();
        t.game.stepSeconds(3.5 * 60, kFrame);
        EXPECT_GE(t.neko->buun, c.atLeast);
        EXPECT_LE(t.neko->buun, c.atMost);
        // The reaction may start only in seconds 0, 20 and 40 of the wall clock, which the
        // counting subclass records at each call.
        for (int second : t.neko->buunSeconds) EXPECT_EQ(second % 20, 0) << second;
        // The set drops repeats, so 3, 4, 4 would leave two entries against three recorded. The
        // run is shorter than an hour, so a minute number cannot come round again by itself.
        const std::set<int> minutes(t.neko->buunMinutes.begin(), t.neko->buunMinutes.end());
        EXPECT_EQ(minutes.size(), t.neko->buunMinutes.size()) << "twice in one minute";
    }
}

TEST(NekoAnimationManager, SweatStateOutlastsOtherReactions) {
    NekoScene t;
    t.load();
    t.blend->ExpressionWeight = 0;

    t.neko->AseStart();
    EXPECT_TRUE(t.neko->ase);
    EXPECT_TRUE(t.ani->GetBool("Ase"));
    EXPECT_FLOAT_EQ(t.blend->ExpressionWeight, 1);
    // Weight shows that a face is on and Blending says which: 0 here for the sweat, 1 for Egao's
    // smile.
    EXPECT_FLOAT_EQ(t.blend->Blending, 0);

    // Another reaction resets the face but not the state.
    t.game.stepSeconds(2.0);
    t.neko->Dondon();
    EXPECT_FLOAT_EQ(t.blend->ExpressionWeight, 0);
    EXPECT_TRUE(t.neko->ase);
    t.game.stepSeconds(2.0);
    t.neko->Yatta();
    EXPECT_TRUE(t.neko->ase);

    // While sweating the frame leaves the blink alone.
    t.game.stepSeconds(3.0);
    ASSERT_EQ(t.ani->GetCurrentStateName(0), "Scene1");
    // With the same weight of 0 in idle, a frame normally turns the blink back on, as
    // BlinksOnlyWithoutAFullExpression shows. If it stays off here, the sweat state is the reason.
    t.blink->setEnabled(false);
    t.blend->ExpressionWeight = 0;
    t.game.step(2);
    EXPECT_FALSE(t.blink->enabled());

    t.neko->AseStop();
    EXPECT_FALSE(t.neko->ase);
    EXPECT_TRUE(t.ani->GetBool("AseStop"));
    EXPECT_FLOAT_EQ(t.blend->ExpressionWeight, 0);
}

TEST(NekoAnimationManager, AnEarlierSmileStillResetsALaterSweatFace) {
    NekoScene t;
    t.load();
    t.neko->Egao();
    EXPECT_FLOAT_EQ(t.blend->Blending, 1);
    // The smile's reset is due 2 s after Egao. The sweat begins at 1 s and does not cancel it, so
    // at 2.1 s the face is cleared although the sweat goes on.
    t.game.stepSeconds(1.0);
    t.neko->AseStart();
    t.game.stepSeconds(1.1);
    EXPECT_FLOAT_EQ(t.blend->ExpressionWeight, 0);
    EXPECT_TRUE(t.neko->ase);
}

TEST(NekoAnimationManager, BlinksOnlyWithoutAFullExpression) {
    struct Case {
        float weight;
        bool blinks;
    };
    // Only a full weight stops the blink; 0.99 still counts as free to blink.
    for (const Case c : {Case{1.0f, false}, Case{0.99f, true}, Case{0.0f, true}}) {
        SCOPED_TRACE(c.weight);
        NekoScene t;
        t.load();
        // Starts in the opposite state, so the frame has to change it and a controller that did
        // nothing would fail.
        t.blink->setEnabled(!c.blinks);
        t.blend->ExpressionWeight = c.weight;
        t.game.step();
        EXPECT_EQ(t.blink->enabled(), c.blinks);
    }
}

}  // namespace
