/*
 * Checks how animator controllers are built, from JSON text, from a file or from data filled in
 * code, and how their clip events change afterwards. Each way of building must resolve names to
 * indices, sort events by time and convert seconds to a share of the clip. A faulty input gives a
 * null controller and an error that names the place of the fault. The loading tests share one
 * sample, and the fault cases each apply a small patch to it, so a change to the sample can affect
 * them all.
 */
#include "platform/anim/AnimatorController.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/anim/AnimatorControllerLoader.h"

namespace engine {
namespace {

using nlohmann::json;

// A small but complete controller: every kind of parameter, two layers, a
// looping and a non-looping state, state and any-state transitions, events.
const char* kSample = R"({
  // comments are allowed
  "parameters": [
    { "name": "Kick", "type": "trigger" },
    { "name": "Walking", "type": "bool", "default": true },
    { "name": "Blend", "type": "float", "default": 0.25 },
    { "name": "Mood", "type": "int", "default": 2 }
  ],
  "layers": [
    { "name": "Base", "defaultState": "Idle",
      "states": [
        { "name": "Kick", "clip": "kick_clip", "length": 2.0,
          "events": [ { "seconds": 1.5, "function": "OnEnd", "int": 7 },
                      { "time": 0.25, "function": "OnStrike", "string": "left" },
                      { "time": 0.25, "function": "OnStrikeSound" } ],
          "transitions": [ { "to": "Idle", "exitTime": 0.9, "duration": 0.2, "offset": 0.5 } ] },
        { "name": "Idle", "length": 1.5, "loop": true, "speed": 2.0,
          "transitions": [
            { "to": "Kick", "conditions": [ { "parameter": "Kick" },
                                            { "parameter": "Walking", "mode": "ifNot" },
                                            { "parameter": "Mood", "mode": "notEqual", "threshold": 3 } ] } ] }
      ],
      "anyState": [ { "to": "Idle", "canTransitionToSelf": true,
                      "conditions": [ { "parameter": "Blend", "mode": "greater", "threshold": 0.5 } ] } ] },
    { "name": "Face", "weight": 0.0,
      "states": [ { "name": "Smile", "length": 1.0, "events": [ { "time": 1.0, "function": "OnSmile", "float": 0.5 } ] } ] }
  ]
})";

// EXPECT_TRUE records the loader's message but does not end the test, so this can return null.
// Callers must ASSERT the result before they use it.
std::shared_ptr<AnimatorController> loadOrFail(const std::string& text) {
    std::string error;
    auto c = AnimatorControllerLoader::fromJson(text, error, "sample");
    EXPECT_TRUE(c) << error;
    return c;
}

TEST(AnimatorController, LoadsEveryPartOfTheFormatAndResolvesNames) {
    auto c = loadOrFail(kSample);
    ASSERT_TRUE(c);
    ASSERT_EQ(c->parameters().size(), 4u);
    EXPECT_EQ(c->parameters()[1].type, AnimatorParameterType::Bool);
    EXPECT_TRUE(c->parameters()[1].defaultBool);
    EXPECT_FLOAT_EQ(c->parameters()[2].defaultFloat, 0.25f);
    EXPECT_EQ(c->parameters()[3].defaultInt, 2);
    EXPECT_EQ(c->parameterIndex("Mood"), 3);
    // Names are matched with their case, and -1 stands for no match.
    EXPECT_EQ(c->parameterIndex("mood"), -1);
    // The lookup by hash must give the same index as a lookup by name; "Blend" is the third
    // parameter, so 2.
    EXPECT_EQ(c->parameterIndexByHash(AnimatorController::hashName("Blend")), 2);

    const AnimatorLayer& base = c->layers()[0];
    EXPECT_EQ(base.defaultStateIndex, 1);  // named, not the first
    // "Face" names no default state, so its first state is taken.
    EXPECT_EQ(c->layers()[1].defaultStateIndex, 0);
    EXPECT_FLOAT_EQ(c->layers()[1].weight, 0.0f);
    EXPECT_EQ(c->layerIndex("Face"), 1);
    EXPECT_EQ(c->stateIndex(0, "Kick"), 0);
    // States are looked up within one layer: "Kick" exists in layer 0 but not in layer 1.
    EXPECT_EQ(c->stateIndex(1, "Kick"), -1);

    const AnimatorState& kick = base.states[0];
    const AnimatorState& idle = base.states[1];
    EXPECT_EQ(kick.clip, "kick_clip");
    EXPECT_EQ(idle.clip, "Idle");  // a missing clip takes the state's name
    EXPECT_TRUE(idle.loop);
    EXPECT_FLOAT_EQ(idle.speed, 2.0f);
    EXPECT_FALSE(kick.loop);

    // Events sorted by time, keeping the given order at equal times; seconds converted.
    ASSERT_EQ(kick.events.size(), 3u);
    // The sample lists OnEnd first, at 1.5 s. Sorting moves it behind the two events at 0.25,
    // which keep their order from the text.
    EXPECT_EQ(kick.events[0].functionName, "OnStrike");
    EXPECT_EQ(kick.events[0].argument, AnimationEventArgument::String);
    EXPECT_EQ(kick.events[0].stringParameter, "left");
    EXPECT_EQ(kick.events[1].functionName, "OnStrikeSound");
    // An event without an argument key gets the kind None, so a receiver can tell it from one that
    // was given a zero or an empty text.
    EXPECT_EQ(kick.events[1].argument, AnimationEventArgument::None);
    EXPECT_EQ(kick.events[2].functionName, "OnEnd");
    // 1.5 s of a 2 s clip is 0.75.
    EXPECT_FLOAT_EQ(kick.events[2].normalizedTime, 0.75f);
    EXPECT_EQ(kick.events[2].intParameter, 7);
    EXPECT_EQ(kick.events[2].functionHash, AnimatorController::hashName("OnEnd"));
    EXPECT_FLOAT_EQ(c->layers()[1].states[0].events[0].floatParameter, 0.5f);

    const AnimatorTransition& back = kick.transitions[0];
    // "Kick" names "Idle" before the text has declared it, so destinations can be resolved only
    // once all states of the layer are known.
    EXPECT_EQ(back.destinationIndex, 1);
    EXPECT_TRUE(back.hasExitTime);
    EXPECT_FLOAT_EQ(back.exitTime, 0.9f);
    EXPECT_FLOAT_EQ(back.duration, 0.2f);
    EXPECT_FLOAT_EQ(back.offset, 0.5f);
    const AnimatorTransition& go = idle.transitions[0];
    // Without an "exitTime" key the transition depends on its conditions alone.
    EXPECT_FALSE(go.hasExitTime);
    ASSERT_EQ(go.conditions.size(), 3u);
    EXPECT_EQ(go.conditions[0].mode, AnimatorConditionMode::If);  // the default mode
    EXPECT_EQ(go.conditions[1].mode, AnimatorConditionMode::IfNot);
    // Conditions store the parameter's index: "Mood" is the fourth parameter, so 3.
    EXPECT_EQ(go.conditions[2].parameterIndex, 3);
    ASSERT_EQ(base.anyStateTransitions.size(), 1u);
    EXPECT_TRUE(base.anyStateTransitions[0].canTransitionToSelf);
}

// Each case patches the sample (RFC 6902) into one fault; the error must name
// the place of the fault and the fault itself.
struct LoadFault {
    const char* what;
    json patch;
    // This is a fragment looked for anywhere in the message, so a case may leave out the source
    // name or the end of the text.
    const char* expected;
};

TEST(AnimatorController, LoadErrorsNameThePlaceOfTheFault) {
    // Builds a patch of one operation. The format wants an array even for a single operation, and
    // "remove" carries no value, so the null default is left out for it.
    auto op = [](const char* kind, const char* path, json value = nullptr) {
        json o = {{"op", kind}, {"path", path}};
        if (std::string(kind) != "remove") o["value"] = std::move(value);
        return json::array({o});
    };
    // The paths count positions in kSample, where state 0 of layer 0 is "Kick" and state 1 is
    // "Idle". "replace" and "remove" throw when their target does not exist, so moving or dropping
    // parts of the sample means changing these paths too. "add" on a key that is already there
    // replaces its value, as with the weight of layer 1. Event positions follow the text and not
    // the sorted order: events[0] is OnEnd, whose 2.5 s lies past the 2 s clip.
    const LoadFault cases[] = {
        {"misspelt key", op("add", "/layers/0/states/1/lenght", 2.0), "sample: layers[0].states[1].lenght: unknown key"},
        {"missing length", op("remove", "/layers/0/states/1/length"), "layers[0].states[1]: missing \"length\""},
        {"length as text", op("replace", "/layers/0/states/1/length", "2"),
         "layers[0].states[1].length: expected a number, found string"},
        {"zero length", op("replace", "/layers/0/states/0/length", 0), "layers[0].states[0].length: 0 s"},
        {"negative speed", op("replace", "/layers/0/states/1/speed", -1), "layers[0].states[1].speed: -1"},
        {"unknown destination", op("replace", "/layers/0/states/0/transitions/0/to", "Jump"),
         "layers[0].states[0].transitions[0].to: no state \"Jump\" in layer \"Base\""},
        {"unknown parameter", op("replace", "/layers/0/states/1/transitions/0/conditions/0/parameter", "Kik"),
         "layers[0].states[1].transitions[0].conditions[0].parameter: no parameter \"Kik\""},
        {"mode of another type", op("add", "/layers/0/states/1/transitions/0/conditions/0/mode", "greater"),
         "conditions[0].mode: \"greater\" does not apply to the trigger parameter \"Kick\""},
        {"unknown mode", op("add", "/layers/0/states/1/transitions/0/conditions/0/mode", "ifnot"),
         "conditions[0].mode: unknown mode \"ifnot\""},
        {"fractional int threshold", op("replace", "/layers/0/states/1/transitions/0/conditions/2/threshold", 2.5),
         "conditions[2].threshold: 2.5 is not a valid threshold for the int parameter \"Mood\""},
        {"neither condition nor exit time", op("remove", "/layers/0/states/0/transitions/0/exitTime"),
         "layers[0].states[0].transitions[0]: a transition needs a condition or an exit time"},
        {"exit time on any-state", op("add", "/layers/0/anyState/0/exitTime", 1.0), "layers[0].anyState[0].exitTime"},
        {"self key on a state's transition", op("add", "/layers/0/states/0/transitions/0/canTransitionToSelf", true),
         "layers[0].states[0].transitions[0].canTransitionToSelf: only an any-state transition"},
        {"negative duration", op("replace", "/layers/0/states/0/transitions/0/duration", -0.1),
         "transitions[0].duration: -0.1 s"},
        {"event past the clip", op("replace", "/layers/0/states/0/events/0/seconds", 2.5),
         "layers[0].states[0].events[0].seconds: 2.5 is outside the clip (0 to 2) of state \"Kick\""},
        {"event past the end, normalized", op("replace", "/layers/1/states/0/events/0/time", 1.5),
         "layers[1].states[0].events[0].time: 1.5 is outside the clip"},
        {"event with two times", op("add", "/layers/0/states/0/events/0/time", 0.5),
         "layers[0].states[0].events[0]: give exactly one of \"time\""},
        {"event with two arguments", op("add", "/layers/0/states/0/events/0/float", 1.0),
         "layers[0].states[0].events[0]: an event takes at most one"},
        {"int event argument not whole", op("replace", "/layers/0/states/0/events/0/int", 1.5),
         "layers[0].states[0].events[0].int: expected a whole number, found number"},
        {"duplicate state", op("replace", "/layers/0/states/0/name", "Idle"),
         "layers[0].states[1].name: state \"Idle\" is declared twice in layer \"Base\""},
        {"duplicate parameter", op("replace", "/parameters/1/name", "Kick"),
         "parameters[1].name: parameter \"Kick\" is declared twice"},
        {"duplicate layer", op("replace", "/layers/1/name", "Base"), "layers[1].name: layer \"Base\" is declared twice"},
        {"unknown type", op("replace", "/parameters/2/type", "double"), "parameters[2].type: unknown type \"double\""},
        {"default of a trigger", op("add", "/parameters/0/default", false), "parameters[0].default: a trigger has no default"},
        {"bool default as number", op("replace", "/parameters/1/default", 1),
         "parameters[1].default: expected true or false, found number"},
        {"unknown default state", op("replace", "/layers/0/defaultState", "Sleep"),
         "layers[0].defaultState: no state \"Sleep\" in layer \"Base\""},
        {"layer weight above 1", op("add", "/layers/1/weight", 1.5), "layers[1].weight: 1.5 is outside [0, 1]"},
        {"layer without states", op("replace", "/layers/1/states", json::array()), "layers[1].states: layer \"Face\" has no state"},
        {"states not an array", op("replace", "/layers/1/states", json::object()),
         "layers[1].states: expected an array, found object"},
        {"no layers", op("replace", "/layers", json::array()), "layers: a controller needs at least one layer"},
        {"unknown top-level key", op("add", "/states", json::array()), "sample: states: unknown key"},
        {"missing layers", op("remove", "/layers"), "sample: (top): missing \"layers\""},
    };
    // The last argument makes the parser skip comments; without it the comment inside kSample
    // would throw. The patched text no longer has that comment, since dump() writes only data.
    const json base = json::parse(kSample, nullptr, true, true);
    for (const LoadFault& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        // patch() returns a changed copy and leaves the base as it was, so each case starts from
        // the good sample with one change.
        auto controller = AnimatorControllerLoader::fromJson(base.patch(c.patch).dump(), error, "sample");
        EXPECT_FALSE(controller);
        // Some patches cause a second fault, and the order of the checks decides which one is
        // reported. Renaming "Kick" to "Idle" also leaves a transition to "Kick" without a target,
        // yet the duplicate name must be reported first. The same holds for the parameter renamed
        // from "Walking" to "Kick", which a condition still names.
        EXPECT_NE(error.find(c.expected), std::string::npos) << "error was: " << error;
    }
}

TEST(AnimatorController, SyntaxErrorsGiveTheLineAndAFileThatCannotBeReadItsPath) {
    std::string error;
    EXPECT_FALSE(AnimatorControllerLoader::fromJson("{\n  \"layers\": [\n  }\n", error, "broken.json"));
    // With a start position of 0, rfind can match only at the very beginning, so this checks that
    // the message starts with the source name.
    EXPECT_EQ(error.rfind("broken.json: ", 0), 0u) << error;
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;

    EXPECT_FALSE(AnimatorControllerLoader::fromFile("/nonexistent/anim.json", error));
    EXPECT_EQ(error, "/nonexistent/anim.json: cannot open the file");

    const std::string path = testing::TempDir() + "anim_controller_test.json";
    // The unnamed stream is destroyed at the end of this statement, which writes and closes the
    // file before it is read back.
    std::ofstream(path) << kSample;
    auto c = AnimatorControllerLoader::fromFile(path, error);
    // The file is removed before the assertion, so a failed load does not leave it behind.
    std::remove(path.c_str());
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->layers().size(), 2u);
}

TEST(AnimatorController, BuildsInCodeWithTheSameChecks) {
    // The data refers to parameters and states by name only; create() turns the names into the
    // indices checked below.
    AnimatorControllerData d;
    d.parameters = {AnimatorParameter::Trigger("Go"), AnimatorParameter::Int("Count", 4)};
    AnimatorLayer layer;
    layer.name = "Base";
    AnimatorState a;
    a.name = "A";
    a.length = 0.5f;
    AnimatorTransition toB;
    toB.destination = "B";
    toB.conditions = {AnimatorCondition::If("Go"), AnimatorCondition::Equals("Count", 4)};
    a.transitions.push_back(toB);
    AnimatorState b;
    b.name = "B";
    // The events are given out of order and in different units, one in seconds and one as a share
    // of the clip. They can be sorted only after the seconds are converted with the state's
    // length.
    b.events = {AnimationEvent::AtSeconds(0.25f, "Late").withFloat(2.0f), AnimationEvent::At(0.1f, "Early")};
    layer.states = {a, b};
    d.layers = {layer};

    std::string error;
    auto c = AnimatorController::create(d, error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->layers()[0].states[0].transitions[0].destinationIndex, 1);
    EXPECT_EQ(c->layers()[0].states[1].events[0].functionName, "Early");
    EXPECT_FLOAT_EQ(c->layers()[0].states[1].events[1].normalizedTime, 0.25f);  // B's length is 1 s

    // The data is used again with one change: the second condition now compares the trigger "Go"
    // with a number, and a trigger has no number to compare.
    d.layers[0].states[0].transitions[0].conditions[1] = AnimatorCondition::Greater("Go", 1.0f);
    EXPECT_FALSE(AnimatorController::create(d, error));
    // The whole text is compared here. Data built in code is given no source name, so the message
    // starts directly with the place.
    EXPECT_EQ(error,
              "layers[0].states[0].transitions[0].conditions[1].mode: \"greater\" does not apply to the trigger "
              "parameter \"Go\"");
}

TEST(AnimatorController, ClipEventsAreAddedAndClearedOnEveryStateOfTheClip) {
    // Three states in two layers play the clip "gate" with different lengths, so one event given
    // in seconds lands at a different share of each. The fourth state plays its own clip and must
    // stay untouched.
    auto c = loadOrFail(R"({ "layers": [
      { "name": "L", "states": [ { "name": "Open", "clip": "gate", "length": 2.0 },
                                 { "name": "OpenFast", "clip": "gate", "length": 0.5 },
                                 { "name": "Other", "length": 1.0,
                                   "events": [ { "time": 0.5, "function": "Keep" } ] } ] },
      { "name": "M", "states": [ { "name": "Mirror", "clip": "gate", "length": 1.0 } ] } ] })");
    ASSERT_TRUE(c);
    // 0.7 s fits the 2 s and 1 s states, not the 0.5 s one (skipped with a warning).
    EXPECT_EQ(c->addClipEvent("gate", AnimationEvent::AtSeconds(0.7f, "Throw").withInt(1)), 2);
    // The result is the number of states that took the event. 0.2 s fits all three and becomes
    // 0.1, 0.4 and 0.2 of their lengths of 2 s, 0.5 s and 1 s.
    EXPECT_EQ(c->addClipEvent("gate", AnimationEvent::AtSeconds(0.2f, "Throw").withInt(0)), 3);
    const auto& open = c->layers()[0].states[0].events;
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0].intParameter, 0);  // kept in time order
    // 0.7 s of 2 s is 0.35, behind the later added event at 0.1.
    EXPECT_FLOAT_EQ(open[1].normalizedTime, 0.35f);
    EXPECT_FLOAT_EQ(c->layers()[1].states[0].events[1].normalizedTime, 0.7f);
    // Only the event at 0.2 s is here, since 0.7 s lies past the end of this 0.5 s state.
    EXPECT_EQ(c->layers()[0].states[1].events.size(), 1u);

    // This counts states and not events: the three states held 2 + 1 + 2 = 5 events between them.
    EXPECT_EQ(c->clearClipEvents("gate"), 3);
    EXPECT_TRUE(c->layers()[0].states[0].events.empty());
    EXPECT_TRUE(c->layers()[1].states[0].events.empty());
    EXPECT_EQ(c->layers()[0].states[2].events.size(), 1u);  // another clip keeps its events
    // A clip that no state plays is not an error; the event is added nowhere and the count is 0.
    EXPECT_EQ(c->addClipEvent("no such clip", AnimationEvent::At(0.5f, "X")), 0);
}

}  // namespace
}  // namespace engine
