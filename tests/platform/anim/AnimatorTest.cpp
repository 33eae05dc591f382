/*
 * Drives an Animator through small JSON controllers and checks the states, times and events that
 * come out. Each test builds its controller from text, sets parameters or calls Play, advances
 * time with Update and then compares state names, normalized times or the recorded event calls.
 * The order inside one update matters throughout: transitions are tested first, then time
 * advances, then the events that were passed are delivered. Because of that, a state that reaches
 * its exit time is left only on the following update. Step sizes and clip lengths are chosen so
 * the expected numbers can be worked out by hand.
 */
#include "platform/anim/Animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/AnimatorControllerLoader.h"
#include "tests/support/AllocationCounter.h"

namespace engine {
namespace {

// A parse failure is recorded with the loader's message but does not stop the test, because
// EXPECT_TRUE carries on and the null result is returned to the caller.
std::shared_ptr<AnimatorController> load(const char* text) {
    std::string error;
    auto c = AnimatorControllerLoader::fromJson(text, error, "test");
    EXPECT_TRUE(c) << error;
    return c;
}

// An animator with a recorder of its events ("Function" or "Function:arg").
struct Rig {
    // The callback captures this, so a Rig has to stay where it was built; a copy would go on
    // recording into the original. It is installed in the constructor body, when calls and onEvent
    // already exist.
    explicit Rig(const char* text) : animator(load(text)) {
        animator.SetEventCallback([this](const AnimationEvent& e) {
            std::string call = e.functionName;
            switch (e.argument) {
                case AnimationEventArgument::None: break;
                case AnimationEventArgument::String: call += ":" + e.stringParameter; break;
                // std::to_string prints a float with six decimals, so an argument of 1.5 is
                // recorded as "Name:1.500000" and expectations must spell it that way.
                case AnimationEventArgument::Float: call += ":" + std::to_string(e.floatParameter); break;
                case AnimationEventArgument::Int: call += ":" + std::to_string(e.intParameter); break;
            }
            calls.push_back(call);
            // The call is recorded before the hook runs, so the list keeps firing order even when
            // the hook plays another state. Tests that set no hook leave the function empty, and
            // calling it then would throw.
            if (onEvent) onEvent(e);
        });
    }
    // Several small updates are not the same as one large one: transitions are tested once at the
    // start of each update, so step(0.25f, 4) gives four chances to switch and step(1.0f) only
    // one. Quarter steps are exact in binary, which lets times such as 1.0 be reached without
    // rounding error.
    void step(float dt, int times = 1) {
        for (int i = 0; i < times; ++i) animator.Update(dt);
    }
    // Copies the name into a string of its own, so the result does not depend on what the animator
    // does afterwards.
    std::string state(int layer = 0) const { return std::string(animator.GetCurrentStateName(layer)); }

    Animator animator;
    std::vector<std::string> calls;
    std::function<void(const AnimationEvent&)> onEvent;
};

using Calls = std::vector<std::string>;

// Idle loops; "Kick" takes it to a one-second kick that returns by exit time.
const char* kKick = R"({
  "parameters": [ { "name": "Kick", "type": "trigger" }, { "name": "Cheer", "type": "trigger" } ],
  "layers": [ { "name": "Base", "states": [
    { "name": "Idle", "clip": "idle_clip", "length": 1.0, "loop": true,
      "transitions": [ { "to": "Kick", "conditions": [ { "parameter": "Kick" } ] },
                       { "to": "Cheer", "conditions": [ { "parameter": "Cheer" } ] } ] },
    { "name": "Kick", "clip": "kick_clip", "length": 1.0,
      "transitions": [ { "to": "Idle", "exitTime": 1.0 } ] },
    { "name": "Cheer", "length": 0.5, "transitions": [ { "to": "Idle", "exitTime": 1.0 } ] } ] } ]
})";

// Follows two triggers through the idle, kick and cheer states. The transitions here have no
// duration, so a switch is complete within the update that takes it.
TEST(Animator, TriggerFiresItsTransitionAndIsConsumedByIt) {
    Rig r(kKick);
    EXPECT_EQ(r.state(), "Idle");
    EXPECT_EQ(r.animator.GetCurrentClipName(0), "idle_clip");
    r.animator.SetTrigger("Kick");
    EXPECT_TRUE(r.animator.GetBool("Kick"));
    r.step(0.25f);
    EXPECT_EQ(r.state(), "Kick");
    EXPECT_EQ(r.animator.GetCurrentClipName(0), "kick_clip");
    EXPECT_FALSE(r.animator.GetBool("Kick"));  // consumed
    EXPECT_FLOAT_EQ(r.animator.GetNormalizedTime(0), 0.25f);  // the new state advanced in the same update

    // A trigger that no transition of the current state tests stays set ...
    r.animator.SetTrigger("Cheer");
    // Kick was already at 0.25, so three quarter steps bring it exactly to its exit time of 1.0.
    // The last of them tested the exit at 0.75, which is why the state is still Kick.
    r.step(0.25f, 3);
    EXPECT_EQ(r.state(), "Kick");
    EXPECT_TRUE(r.animator.GetBool("Cheer"));
    r.step(0.25f);  // exit time reached: back to Idle
    EXPECT_EQ(r.state(), "Idle");
    r.step(0.25f);  // ... and fires once a state takes it
    EXPECT_EQ(r.state(), "Cheer");
    EXPECT_FALSE(r.animator.GetBool("Cheer"));

    // ResetTrigger withdraws a trigger before it fires.
    r.step(0.25f, 3);
    // Cheer lasts 0.5 s and was 0.25 s in. The first of the three steps ends it, the second
    // returns to Idle and the third runs there. The assertion is fatal because the ResetTrigger
    // check below means something only when Idle is current.
    ASSERT_EQ(r.state(), "Idle");
    r.animator.SetTrigger("Kick");
    r.animator.ResetTrigger("Kick");
    r.step(0.25f);
    EXPECT_EQ(r.state(), "Idle");

    // The id overloads act on the same parameter.
    r.animator.SetTrigger(Animator::StringToHash("Kick"));
    r.step(0.25f);
    EXPECT_EQ(r.state(), "Kick");
}

// Idle lists seven transitions and the first whose conditions all hold is taken, so their order in
// the JSON is part of what is tested. A condition without a mode asks for a true bool.
TEST(Animator, ConditionsOnBoolsFloatsAndIntsChooseTheFirstTransitionThatHolds) {
    const char* text = R"({
      "parameters": [ { "name": "Walking", "type": "bool" }, { "name": "Standing", "type": "bool", "default": true },
                      { "name": "Speed", "type": "float" }, { "name": "Count", "type": "int" } ],
      "layers": [ { "name": "Base", "states": [
        { "name": "Idle", "length": 1.0, "loop": true, "transitions": [
            { "to": "Run", "conditions": [ { "parameter": "Walking" },
                                           { "parameter": "Speed", "mode": "greater", "threshold": 0.5 } ] },
            { "to": "Walk", "conditions": [ { "parameter": "Walking" } ] },
            { "to": "Crouch", "conditions": [ { "parameter": "Standing", "mode": "ifNot" } ] },
            { "to": "Back", "conditions": [ { "parameter": "Speed", "mode": "less", "threshold": -0.5 } ] },
            { "to": "Two", "conditions": [ { "parameter": "Count", "mode": "equals", "threshold": 2 } ] },
            { "to": "Many", "conditions": [ { "parameter": "Count", "mode": "greater", "threshold": 2 },
                                            { "parameter": "Count", "mode": "notEqual", "threshold": 5 } ] },
            { "to": "Negative", "conditions": [ { "parameter": "Count", "mode": "less", "threshold": 0 } ] } ] },
        { "name": "Run", "length": 1.0 }, { "name": "Walk", "length": 1.0 }, { "name": "Crouch", "length": 1.0 },
        { "name": "Back", "length": 1.0 }, { "name": "Two", "length": 1.0 }, { "name": "Many", "length": 1.0 },
        { "name": "Negative", "length": 1.0 } ] } ]
    })";
    // One row holds the four parameter values and the state expected after a single update.
    struct Case {
        bool walking;
        bool standing;
        float speed;
        int count;
        const char* expected;
    };
    // The rows probe the edges. Speed 0.5 is not greater than 0.5, so Run fails and Walk is next;
    // -0.5 is not less than -0.5, so Idle stays. Count 3 satisfies both conditions of Many, while
    // 5 fails its notEqual. In the last row Walk, Crouch and Two all hold, and Walk wins because
    // it is listed first.
    const Case cases[] = {
        {false, true, 0.0f, 0, "Idle"},   {true, true, 0.6f, 0, "Run"},      {true, true, 0.5f, 0, "Walk"},
        {false, false, 0.9f, 0, "Crouch"}, {false, true, -0.6f, 0, "Back"},  {false, true, -0.5f, 0, "Idle"},
        {false, true, 0.0f, 2, "Two"},    {false, true, 0.0f, 3, "Many"},    {false, true, 0.0f, 5, "Idle"},
        {false, true, 0.0f, -1, "Negative"}, {true, false, 0.0f, 2, "Walk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // A new rig per row is needed because the target states have no transitions back to Idle,
        // so one animator could not serve two rows.
        Rig r(text);
        r.animator.SetBool("Walking", c.walking);
        r.animator.SetBool("Standing", c.standing);
        r.animator.SetFloat("Speed", c.speed);
        r.animator.SetInteger("Count", c.count);
        EXPECT_EQ(r.animator.GetFloat("Speed"), c.speed);
        EXPECT_EQ(r.animator.GetInteger("Count"), c.count);
        r.step(0.1f);
        EXPECT_EQ(r.state(), c.expected);
    }
}

// Setters and Play calls that do not fit the controller are ignored without an error: a wrong
// parameter type, an unknown name, an unknown state or a layer index that does not exist.
TEST(Animator, WrongNamesAndTypesChangeNothing) {
    Rig r(R"({ "parameters": [ { "name": "Flag", "type": "bool", "default": true }, { "name": "Go", "type": "trigger" } ],
               "layers": [ { "name": "Base", "states": [ { "name": "A", "length": 1.0 } ] } ] })");
    r.animator.SetFloat("Flag", 1.0f);
    r.animator.SetTrigger("Flag");
    // GetBool can read a trigger, but SetBool must not set one; Go stays false below.
    r.animator.SetBool("Go", true);
    r.animator.SetBool("Missing", false);
    EXPECT_TRUE(r.animator.GetBool("Flag"));
    EXPECT_FALSE(r.animator.GetBool("Go"));
    // Reading a parameter as the wrong type yields 0, even though Flag itself is true at this
    // point.
    EXPECT_EQ(r.animator.GetFloat("Flag"), 0.0f);
    r.animator.Play("Nowhere");
    r.animator.Play("A", 3);
    EXPECT_EQ(r.state(), "A");
    EXPECT_EQ(r.animator.GetCurrentStateName(3), "");

    Animator empty;  // no controller: inert
    empty.SetTrigger("Go");
    empty.Update(1.0f);
    EXPECT_EQ(empty.GetCurrentStateName(0), "");
    EXPECT_EQ(empty.GetLayerIndex("Base"), -1);
}

// On a state that does not loop, an exit time is a threshold: from there on, the transition may be
// taken in any later update once its other conditions hold. The defaultState entry makes the layer
// start in Kick although Idle is listed first.
TEST(Animator, ExitTimeOnANonLoopingStateFiresOnceTheTimeIsReached) {
    // Kick: 1 s, exit time 1.0, and a second transition at 0.5 that also needs a bool.
    Rig r(R"({ "parameters": [ { "name": "Early", "type": "bool" } ],
               "layers": [ { "name": "Base", "defaultState": "Kick", "states": [
        { "name": "Idle", "length": 1.0, "loop": true },
        { "name": "Hop", "length": 1.0, "loop": true },
        { "name": "Kick", "length": 1.0, "transitions": [
            { "to": "Hop", "exitTime": 0.5, "conditions": [ { "parameter": "Early" } ] },
            { "to": "Idle", "exitTime": 1.0 } ] } ] } ] })");
    r.step(0.25f, 4);
    // Time 1.0: finished, but transitions are checked before time advances.
    EXPECT_EQ(r.state(), "Kick");
    // Finished is reported as soon as the time reaches the end, one update before the exit
    // transition acts on it.
    EXPECT_TRUE(r.animator.IsCurrentStateFinished(0));
    r.step(0.25f);
    EXPECT_EQ(r.state(), "Idle");
    EXPECT_FALSE(r.animator.IsCurrentStateFinished(0));  // looping states never finish

    // Past its exit time a non-looping state stays eligible: the bool may come late.
    r.animator.Play("Kick", 0, 0.0f);
    // Three steps reach 0.75, past the 0.5 exit time of the Hop transition, which is held back
    // only by Early. Once the bool is set, the next update takes it, well before the unconditional
    // exit at 1.0.
    r.step(0.25f, 3);
    EXPECT_EQ(r.state(), "Kick");
    r.animator.SetBool("Early", true);
    r.step(0.25f);
    EXPECT_EQ(r.state(), "Hop");
}

// On a looping state the exit time comes round once per loop, at 0.5, 1.5 and so on, and the
// transition is open only in the update right after the step that passed it. A condition that
// turns true later has to wait for the next loop.
TEST(Animator, ExitTimeOnALoopingStateFiresOnlyInTheStepAfterPassingIt) {
    Rig r(R"({ "parameters": [ { "name": "Done", "type": "bool" } ],
               "layers": [ { "name": "Base", "states": [
        { "name": "Loop", "length": 1.0, "loop": true, "transitions": [
            { "to": "Out", "exitTime": 0.5, "conditions": [ { "parameter": "Done" } ] } ] },
        { "name": "Out", "length": 1.0 } ] } ] })");
    r.step(0.25f, 3);  // time 0.75: 0.5 was passed while Done was false
    r.animator.SetBool("Done", true);
    // Done is now true, but the 0.5 mark is behind and the next one is 1.5. The step that reaches
    // 1.5 tested its transitions at 1.25, so Loop is still current here and is left one update
    // later.
    r.step(0.25f, 3);  // 1.0, 1.25, 1.5 (passes 1.5 in the last step)
    EXPECT_EQ(r.state(), "Loop");
    EXPECT_FLOAT_EQ(r.animator.GetNormalizedTime(0), 1.5f);
    r.step(0.25f);
    EXPECT_EQ(r.state(), "Out");
}

// Any-state transitions are tested before those of the current state. By default they do not
// re-enter the state that is already playing; canTransitionToSelf lifts that limit for Hurt.
TEST(Animator, AnyStateTransitionsComeFirstAndRestartTheirStateOnlyWhenAllowed) {
    const char* text = R"({
      "parameters": [ { "name": "Hit", "type": "trigger" }, { "name": "Down", "type": "bool" },
                      { "name": "Go", "type": "trigger" } ],
      "layers": [ { "name": "Base", "states": [
        { "name": "Idle", "length": 1.0, "loop": true,
          "transitions": [ { "to": "Walk", "conditions": [ { "parameter": "Hit" } ] } ] },
        { "name": "Walk", "length": 1.0, "loop": true },
        { "name": "Hurt", "length": 1.0 },
        { "name": "Lie", "length": 1.0, "loop": true } ],
      "anyState": [
        { "to": "Hurt", "canTransitionToSelf": true, "conditions": [ { "parameter": "Hit" } ] },
        { "to": "Lie", "conditions": [ { "parameter": "Down" } ] } ] } ]
    })";
    Rig r(text);
    r.animator.SetTrigger("Hit");
    r.step(0.25f);
    EXPECT_EQ(r.state(), "Hurt");  // the any-state transition wins over Idle's own

    // Moves Hurt on to 0.5 first, so a restart can be told apart: after the second Hit the time is
    // 0.25, where an uninterrupted state would show 0.75.
    r.step(0.25f);
    r.animator.SetTrigger("Hit");
    r.step(0.25f);
    EXPECT_EQ(r.state(), "Hurt");
    EXPECT_FLOAT_EQ(r.animator.GetNormalizedTime(0), 0.25f);  // restarted by itself

    // A held bool enters Lie once; it does not restart Lie every update.
    r.animator.SetBool("Down", true);
    // Lie is entered in the first of the four steps and then runs undisturbed to 4 x 0.25 = 1.0.
    // If the held bool re-entered it in each update, the time would still be 0.25.
    r.step(0.25f, 4);
    EXPECT_EQ(r.state(), "Lie");
    EXPECT_FLOAT_EQ(r.animator.GetNormalizedTime(0), 1.0f);
}

// Covers a transition with a duration, in which both states run side by side, and Play, which
// replaces the current state without waiting for an update.
TEST(Animator, PlaySwitchesAtOnceAndCancelsACrossFade) {
    Rig r(R"({ "parameters": [ { "name": "Go", "type": "trigger" } ],
               "layers": [ { "name": "Base", "states": [
        { "name": "A", "length": 1.0, "loop": true,
          "transitions": [ { "to": "B", "duration": 0.5, "conditions": [ { "parameter": "Go" } ] } ] },
        { "name": "B", "length": 2.0, "loop": true },
        { "name": "C", "length": 4.0 } ] } ] })");
    r.animator.SetTrigger("Go");
    r.step(0.25f);
    // During the fade the source stays current, the destination is next.
    EXPECT_TRUE(r.animator.IsInTransition(0));
    EXPECT_EQ(r.state(), "A");
    EXPECT_EQ(r.animator.GetNextStateInfo(0).name, "B");
    // Times are normalized by each state's own length: B has run 0.25 s of its 2 s, hence 0.125,
    // while the fade has covered 0.25 s of its 0.5 s, hence 0.5.
    EXPECT_FLOAT_EQ(r.animator.GetNextStateInfo(0).normalizedTime, 0.125f);
    EXPECT_FLOAT_EQ(r.animator.GetTransitionProgress(0), 0.5f);
    r.step(0.25f);
    EXPECT_FALSE(r.animator.IsInTransition(0));
    EXPECT_EQ(r.state(), "B");
    EXPECT_FLOAT_EQ(r.animator.GetNormalizedTime(0), 0.25f);  // B kept the time it ran during the fade

    r.animator.Play("A");
    r.animator.SetTrigger("Go");
    r.step(0.25f);
    // Fatal, because the Play below shows that a fade is cancelled only if one is really running.
    ASSERT_TRUE(r.animator.IsInTransition(0));
    r.animator.Play("C", 0, 0.5f);  // by name, mid-fade, at a given time
    EXPECT_EQ(r.state(), "C");
    EXPECT_FALSE(r.animator.IsInTransition(0));
    EXPECT_FLOAT_EQ(r.animator.GetNormalizedTime(0), 0.5f);
    r.animator.Play(Animator::StringToHash("B"));  // by id
    EXPECT_EQ(r.state(), "B");
    // Without a start time Play begins at 0, and since no update has run since, the value is
    // exact.
    EXPECT_EQ(r.animator.GetNormalizedTime(0), 0.0f);
}

// Layers are indexed in the order of the JSON and each keeps its own state and time, while
// parameters belong to the whole animator. A layer without a weight entry gets 1.
TEST(Animator, LayersRunTheirOwnStatesAndShareTriggers) {
    Rig r(R"({ "parameters": [ { "name": "Go", "type": "trigger" } ],
               "layers": [
        { "name": "Body", "states": [ { "name": "Rest", "length": 1.0, "loop": true,
            "transitions": [ { "to": "Move", "conditions": [ { "parameter": "Go" } ] } ] },
            { "name": "Move", "length": 1.0, "loop": true } ] },
        { "name": "Face", "weight": 0.0, "states": [ { "name": "Plain", "length": 1.0, "loop": true,
            "events": [ { "time": 0.5, "function": "Blink" } ],
            "transitions": [ { "to": "Smile", "conditions": [ { "parameter": "Go" } ] } ] },
            { "name": "Smile", "length": 1.0, "loop": true } ] } ] })");
    EXPECT_EQ(r.animator.GetLayerCount(), 2);
    EXPECT_EQ(r.animator.GetLayerIndex("Face"), 1);
    EXPECT_EQ(r.animator.GetLayerIndex("Hands"), -1);
    EXPECT_EQ(r.animator.GetLayerWeight(0), 1.0f);
    EXPECT_EQ(r.animator.GetLayerWeight(1), 0.0f);

    // Layer 0 consumes the shared trigger before layer 1 looks at it.
    r.animator.SetTrigger("Go");
    r.step(0.25f);
    EXPECT_EQ(r.state(0), "Move");
    EXPECT_EQ(r.state(1), "Plain");

    // A layer at weight 0 fires no events; with weight it does.
    r.step(0.25f, 2);
    EXPECT_TRUE(r.calls.empty());
    r.animator.SetLayerWeight(1, 2.0f);
    EXPECT_EQ(r.animator.GetLayerWeight(1), 1.0f);  // clamped
    // Four quarter steps cover one whole loop of Plain, so its 0.5 mark is passed exactly once. A
    // single Blink therefore also shows that the one missed at weight 0 is not delivered
    // afterwards.
    r.step(0.25f, 4);
    EXPECT_EQ(r.calls, Calls{"Blink"});

    r.animator.Play("Smile", 1);
    EXPECT_EQ(r.state(1), "Smile");
    EXPECT_EQ(r.state(0), "Move");
    // Rebind returns each layer to its starting state and to the weight given in the controller,
    // undoing both the Play calls and SetLayerWeight.
    r.animator.Rebind();
    EXPECT_EQ(r.state(0), "Rest");
    EXPECT_EQ(r.state(1), "Plain");
    EXPECT_EQ(r.animator.GetLayerWeight(1), 0.0f);
}

// Event timing, as seen by the callback.
struct EventCase {
    const char* what;
    bool loop;
    float startTime;  // Play at this normalized time
    // Seconds for successive updates, whereas startTime is a fraction of the clip: on this 2 s
    // clip a step of 0.5 moves the normalized time by 0.25.
    std::vector<float> steps;
    Calls expected;
};

// The events are listed out of order in the JSON, and one is given in seconds, yet they must
// arrive sorted by time. The two controllers differ only in the loop flag.
TEST(Animator, EventsFireOncePerPassThroughTheirTime) {
    // A 2 s clip with events at 0 (entry), 0.25, 0.5 s as 0.5 s and 1.0 (the end).
    const char* once = R"({ "layers": [ { "name": "Base", "states": [ { "name": "S", "length": 2.0,
        "events": [ { "time": 1.0, "function": "End" }, { "time": 0.0, "function": "Start" },
                    { "time": 0.25, "function": "Quarter", "string": "q" }, { "seconds": 1.0, "function": "Half", "int": 3 } ] } ] } ] })";
    const char* looped = R"({ "layers": [ { "name": "Base", "states": [ { "name": "S", "length": 2.0, "loop": true,
        "events": [ { "time": 1.0, "function": "End" }, { "time": 0.0, "function": "Start" },
                    { "time": 0.25, "function": "Quarter", "string": "q" }, { "seconds": 1.0, "function": "Half", "int": 3 } ] } ] } ] })";
    // An event fires when a step reaches its time, and the entry time itself counts once. On a
    // loop the end and the start coincide: four 1 s steps reach 0.5, 1.0, 1.5 and 2.0, and the
    // steps landing on 1.0 and 2.0 each deliver End and then Start. A single 4.5 s step ends at
    // 2.25, so it delivers two full passes plus Start and Quarter.
    const EventCase cases[] = {
        {"entry and frame by frame", false, 0.0f, {0.25f, 0.25f, 0.5f, 0.5f, 0.5f},
         {"Start", "Quarter:q", "Half:3", "End"}},
        {"the end of a non-looping clip fires once", false, 0.0f, {1.9f, 0.1f, 0.5f, 3.0f},
         {"Start", "Quarter:q", "Half:3", "End"}},
        {"one big step passes them all, in time order", false, 0.0f, {5.0f}, {"Start", "Quarter:q", "Half:3", "End"}},
        {"an update of zero time fires the entry only", false, 0.0f, {0.0f, 0.0f}, {"Start"}},
        {"starting mid-clip skips what lies before", false, 0.5f, {2.0f}, {"Half:3", "End"}},
        {"each loop fires again", true, 0.0f, {1.0f, 1.0f, 1.0f, 1.0f},
         {"Start", "Quarter:q", "Half:3", "End", "Start", "Quarter:q", "Half:3", "End", "Start"}},
        {"a step over several loops fires every pass", true, 0.0f, {4.5f},
         {"Start", "Quarter:q", "Half:3", "End", "Start", "Quarter:q", "Half:3", "End", "Start", "Quarter:q"}},
        {"a loop entered at an event's time fires it once", true, 0.5f, {0.0f, 1.0f, 2.0f},
         {"Half:3", "End", "Start", "Quarter:q", "Half:3", "End", "Start"}},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r(c.loop ? looped : once);
        // Play only sets the entry point. Events at that time wait for the next update, which is
        // why a step of zero seconds is enough to deliver them.
        r.animator.Play("S", 0, c.startTime);
        for (float dt : c.steps) r.step(dt);
        EXPECT_EQ(r.calls, c.expected);
    }
}

// During a fade both states advance and deliver events, the source's before the destination's. B
// starts at 0 when the fade begins, so the 0.5 s step takes A from 0.25 to 0.75 and B from 0 to
// 0.5.
TEST(Animator, EventsOfBothStatesFireDuringACrossFade) {
    Rig r(R"({ "parameters": [ { "name": "Go", "type": "trigger" } ],
               "layers": [ { "name": "Base", "states": [
        { "name": "A", "length": 1.0, "loop": true, "events": [ { "time": 0.5, "function": "FromA" } ],
          "transitions": [ { "to": "B", "duration": 1.0, "conditions": [ { "parameter": "Go" } ] } ] },
        { "name": "B", "length": 1.0, "events": [ { "time": 0.25, "function": "FromB", "float": 1.5 } ] } ] } ] })");
    r.step(0.25f);
    r.animator.SetTrigger("Go");
    r.step(0.5f);  // A passes 0.5, B passes 0.25
    EXPECT_EQ(r.calls, (Calls{"FromA", "FromB:1.500000"}));
    r.step(0.5f);  // the fade ends; A (1.25) and B (1.0) pass nothing
    EXPECT_EQ(r.state(), "B");
    EXPECT_EQ(r.calls.size(), 2u);
}

// A callback may change the very things the update is walking through: the clip's event list and
// the current state. The test checks that the running update keeps to the old events and that the
// changes show afterwards.
TEST(Animator, CallbacksMayPlayStatesAndEditClipsSafely) {
    Rig r(R"({ "layers": [ { "name": "Base", "states": [
        { "name": "Open", "clip": "gate", "length": 1.0,
          "events": [ { "time": 0.2, "function": "Throw" }, { "time": 0.4, "function": "Jump" },
                      { "time": 0.6, "function": "NeverReached" } ] },
        { "name": "Closed", "length": 1.0, "loop": true, "events": [ { "time": 0.0, "function": "ClosedStart" } ] } ] } ] })");
    // Holds the controller that the animator plays from, so edits made through it reach the states
    // whose clip is "gate".
    auto controller = r.animator.controller();
    r.onEvent = [&](const AnimationEvent& e) {
        if (e.functionName == "Throw") {
            // Clearing the clip that is being walked waits until the update ends.
            controller->clearClipEvents("gate");
            // Enough new events to move the vector's storage.
            for (int i = 0; i < 8; ++i) controller->addClipEvent("gate", AnimationEvent::At(0.9f, "Later"));
            r.animator.Update(1.0f);  // ignored: no updates from inside an event
        }
        // Jump still arrives although the clip was cleared during Throw, which shows that the old
        // events stay in place for the rest of the update.
        if (e.functionName == "Jump") r.animator.Play("Closed");
    };
    r.step(1.0f);
    // Jump switched the state, so NeverReached is not fired for the old state;
    // Closed's entry event fires on the next update.
    EXPECT_EQ(r.calls, (Calls{"Throw", "Jump"}));
    EXPECT_EQ(r.state(), "Closed");
    r.step(0.1f);
    EXPECT_EQ(r.calls.back(), "ClosedStart");

    // The deferred clearing removes the three original events but keeps the eight added after the
    // clear call. The assertion is fatal since the replay below counts on them.
    ASSERT_EQ(controller->layers()[0].states[0].events.size(), 8u);
    r.calls.clear();
    r.animator.Play("Open");
    r.step(1.0f);
    // The hook is still installed, but "Later" matches neither name it tests, so the replay runs
    // through without edits. Calls(8, "Later") is eight copies of that name.
    EXPECT_EQ(r.calls, Calls(8, "Later"));
}

// Keeps the per-frame path free of heap use, covering updates, triggers, Play, event delivery and
// state queries.
TEST(Animator, SteadyUpdatesAllocateNothing) {
    Rig r(kKick);
    int events = 0;
    // Replaces the rig's recorder, whose strings and growing vector would allocate and be counted
    // against the animator.
    r.animator.SetEventCallback([&events](const AnimationEvent&) { ++events; });
    auto controller = r.animator.controller();
    // The name is too long for the small-string buffers of common standard libraries, so copying
    // it while delivering the event would show up as an allocation.
    controller->addClipEvent("idle_clip", AnimationEvent::At(0.5f, "OnIdleStepWithAVeryLongFunctionName"));
    controller->addClipEvent("kick_clip", AnimationEvent::At(0.5f, "OnKick"));
    // Runs before the counter exists, so storage set up on first use is not counted. It also
    // brings Idle to 0.5 and delivers one event.
    r.step(0.5f);  // warm up

    alloc_test::CountAllocations counter;
    for (int i = 0; i < 200; ++i) {
        // Twenty updates last 1.25 s, enough for a whole one-second kick and the return to Idle
        // before the next trigger.
        if (i % 20 == 0) r.animator.SetTrigger("Kick");
        if (i % 50 == 0) r.animator.Play("Idle");
        r.animator.Update(1.0f / 16.0f);
        (void)r.animator.GetCurrentStateName(0);
        (void)r.animator.GetCurrentStateInfo(0);
    }
    EXPECT_EQ(counter.count(), 0u);
    // Guards against an empty success: without delivered events, a count of zero allocations would
    // say nothing about the event path.
    EXPECT_GT(events, 10);
}

}  // namespace
}  // namespace engine
