/*
 * Turns JSON text into an AnimatorControllerData and, through AnimatorController::create, into a
 * finished controller. Reader descends from the root object through layers and states to
 * transitions, conditions and events, filling the structs in place and passing down the path of
 * the element it is in. Its steps return false on a fault and are chained with && and ||, so the
 * first failure climbs straight back to parse with its message already in the shared error string.
 * References between elements stay plain names here; create resolves them. A file is read whole
 * and then takes the same route as text.
 */
#include "platform/anim/AnimatorControllerLoader.h"

#include <climits>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Logger.h"

namespace engine {

namespace {

using nlohmann::json;

// Walks one JSON document; every check names the place it looks at. The first
// fault stops the walk.
class Reader {
public:
    // Keeps a reference, so the string passed in must outlive the reader.
    explicit Reader(std::string& error) : error_(error) {}

    // Returns false in every case, so a check can end with `return fail(...)`. An empty place
    // stands for the document root: a root without layers gives `(top): missing "layers"`.
    bool fail(const std::string& at, std::string_view message) {
        error_ = detail::concat(at.empty() ? "(top)" : at, ": ", message);
        return false;
    }

    // Skips the dot at the root, so the path begins `layers` and not `.layers`; deeper down,
    // `layers[0]` and `weight` give `layers[0].weight`.
    static std::string join(const std::string& at, std::string_view key) {
        return at.empty() ? std::string(key) : detail::concat(at, ".", key);
    }

    // Call this before reading any key of `j`: a value of the wrong kind is then reported as such,
    // and not as a missing key. `keys` has to list every key the calling method reads, or valid
    // input is refused as unknown.
    bool object(const json& j, const std::string& at, std::initializer_list<std::string_view> keys) {
        if (!j.is_object()) return fail(at, detail::concat("expected an object, found ", j.type_name()));
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (std::string_view k : keys) known = known || it.key() == k;
            if (!known) return fail(join(at, it.key()), "unknown key");
        }
        return true;
    }

    // Null means the key is absent. A key whose value is JSON null is present, so the typed
    // readers below report it as a wrong type. The pointer leads into the document and holds only
    // while that lives.
    const json* find(const json& j, const char* key) {
        auto it = j.find(key);
        return it == j.end() ? nullptr : &*it;
    }

    // Checks presence only; the value's type is left to the reader called after it.
    bool required(const json& j, const std::string& at, const char* key) {
        if (j.contains(key)) return true;
        return fail(at, detail::concat("missing \"", key, "\""));
    }

    // An absent key counts as success and leaves `out` alone, so the default set in the struct
    // stands. number, integer, boolean and array treat absence the same way, which is why a
    // mandatory key needs required() as well.
    bool string(const json& j, const std::string& at, const char* key, std::string& out) {
        const json* v = find(j, key);
        if (!v) return true;
        if (!v->is_string()) return wrongType(at, key, "a string", *v);
        out = v->get<std::string>();
        return true;
    }

    // Whole numbers pass too, so `"length": 2` reads as 2.0.
    bool number(const json& j, const std::string& at, const char* key, float& out) {
        const json* v = find(j, key);
        if (!v) return true;
        if (!v->is_number()) return wrongType(at, key, "a number", *v);
        out = v->get<float>();
        return true;
    }

    // Goes by how the number is written: 2 passes, while 2.0 is a floating-point value and is
    // refused.
    bool integer(const json& j, const std::string& at, const char* key, int& out) {
        const json* v = find(j, key);
        if (!v) return true;
        if (!v->is_number_integer()) return wrongType(at, key, "a whole number", *v);
        // Reads into a wider type first, so that 3000000000 reaches the range check intact and is
        // refused instead of being cut down to an int.
        const long long n = v->get<long long>();
        if (n < INT_MIN || n > INT_MAX) return fail(join(at, key), "out of the int range");
        out = static_cast<int>(n);
        return true;
    }

    bool boolean(const json& j, const std::string& at, const char* key, bool& out) {
        const json* v = find(j, key);
        if (!v) return true;
        if (!v->is_boolean()) return wrongType(at, key, "true or false", *v);
        out = v->get<bool>();
        return true;
    }

    // Calls each(element, place) for every element of an optional array.
    template <typename Each>
    bool array(const json& j, const std::string& at, const char* key, Each each) {
        const json* v = find(j, key);
        if (!v) return true;
        if (!v->is_array()) return wrongType(at, key, "an array", *v);
        // The index goes into the path, so the third state of the first layer is
        // `layers[0].states[2]`. An empty array makes no calls and succeeds, just like an absent
        // one.
        for (size_t i = 0; i < v->size(); ++i)
            if (!each((*v)[i], detail::concat(join(at, key), "[", i, "]"))) return false;
        return true;
    }

    bool parameter(const json& j, const std::string& at, AnimatorParameter& p) {
        if (!object(j, at, {"name", "type", "default"}) || !required(j, at, "name") || !required(j, at, "type") ||
            !string(j, at, "name", p.name))
            return false;
        // The type is settled before the default is looked at, because it decides both the field
        // that receives the default and the JSON type it must have.
        std::string type;
        if (!string(j, at, "type", type)) return false;
        if (type == "trigger") {
            p.type = AnimatorParameterType::Trigger;
            // Presence alone is the fault here; even `"default": false` is refused.
            if (j.contains("default")) return fail(join(at, "default"), "a trigger has no default; it starts unset");
        } else if (type == "bool") {
            p.type = AnimatorParameterType::Bool;
            return boolean(j, at, "default", p.defaultBool);
        } else if (type == "float") {
            p.type = AnimatorParameterType::Float;
            return number(j, at, "default", p.defaultFloat);
        } else if (type == "int") {
            p.type = AnimatorParameterType::Int;
            return integer(j, at, "default", p.defaultInt);
        } else {
            return fail(join(at, "type"), detail::concat("unknown type \"", type, "\" (trigger, bool, float or int)"));
        }
        return true;
    }

    // Whether the mode suits the parameter's type isn't tested here, since a condition knows its
    // parameter only by name at this point.
    bool condition(const json& j, const std::string& at, AnimatorCondition& c) {
        if (!object(j, at, {"parameter", "mode", "threshold"}) || !required(j, at, "parameter") ||
            !string(j, at, "parameter", c.parameter) || !number(j, at, "threshold", c.threshold))
            return false;
        // Preset so that an absent mode goes through the same table lookup as a written one.
        std::string mode = "if";
        if (!string(j, at, "mode", mode)) return false;
        static constexpr std::pair<std::string_view, AnimatorConditionMode> kModes[] = {
            {"if", AnimatorConditionMode::If},           {"ifNot", AnimatorConditionMode::IfNot},
            {"greater", AnimatorConditionMode::Greater}, {"less", AnimatorConditionMode::Less},
            {"equals", AnimatorConditionMode::Equals},   {"notEqual", AnimatorConditionMode::NotEqual},
        };
        // The match is exact, including case: `ifNot` is found, `ifnot` falls through to the
        // fault.
        for (const auto& [name, value] : kModes)
            if (mode == name) {
                c.mode = value;
                return true;
            }
        return fail(join(at, "mode"),
                    detail::concat("unknown mode \"", mode, "\" (if, ifNot, greater, less, equals or notEqual)"));
    }

    bool transition(const json& j, const std::string& at, AnimatorTransition& t, bool anyState) {
        if (!object(j, at, {"to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"}) ||
            !required(j, at, "to") || !string(j, at, "to", t.destination))
            return false;
        // The presence of the key sets the flag, not its value, so `"exitTime": 0` still gives the
        // transition an exit time.
        t.hasExitTime = j.contains("exitTime");
        if (!number(j, at, "exitTime", t.exitTime) || !number(j, at, "duration", t.duration) ||
            !number(j, at, "offset", t.offset))
            return false;
        // The key is refused on a state's own transition whatever its value, false included.
        if (j.contains("canTransitionToSelf") && !anyState)
            return fail(join(at, "canTransitionToSelf"), "only an any-state transition takes this key");
        if (!boolean(j, at, "canTransitionToSelf", t.canTransitionToSelf)) return false;
        // The element is added first and then filled through back(). That reference stays good
        // because the vector doesn't grow again until the next element; the other lists are built
        // the same way.
        return array(j, at, "conditions", [&](const json& c, const std::string& cat) {
            t.conditions.emplace_back();
            return condition(c, cat, t.conditions.back());
        });
    }

    bool event(const json& j, const std::string& at, AnimationEvent& e) {
        if (!object(j, at, {"function", "time", "seconds", "string", "float", "int"}) ||
            !required(j, at, "function") || !string(j, at, "function", e.functionName))
            return false;
        const bool normalized = j.contains("time");
        const bool seconds = j.contains("seconds");
        // Equal flags mean both keys were given or neither was; either way the event has no single
        // time.
        if (normalized == seconds) return fail(at, "give exactly one of \"time\" (normalized) and \"seconds\"");
        e.timeInSeconds = seconds;
        // Both keys land in the same field, and timeInSeconds tells them apart: `"seconds": 1.2`
        // stores 1.2 with the flag set, `"time": 0.5` stores 0.5 with it clear.
        if (!number(j, at, seconds ? "seconds" : "time", e.time)) return false;
        // Counts the keys present, so the branches below can test them in any order; with none,
        // the argument kind keeps its default.
        const int arguments = int(j.contains("string")) + int(j.contains("float")) + int(j.contains("int"));
        if (arguments > 1) return fail(at, "an event takes at most one of \"string\", \"float\" and \"int\"");
        if (j.contains("string")) {
            e.argument = AnimationEventArgument::String;
            return string(j, at, "string", e.stringParameter);
        }
        if (j.contains("float")) {
            e.argument = AnimationEventArgument::Float;
            return number(j, at, "float", e.floatParameter);
        }
        if (j.contains("int")) {
            e.argument = AnimationEventArgument::Int;
            return integer(j, at, "int", e.intParameter);
        }
        return true;
    }

    bool state(const json& j, const std::string& at, AnimatorState& s) {
        if (!object(j, at, {"name", "clip", "length", "loop", "speed", "transitions", "events"}) ||
            !required(j, at, "name") || !required(j, at, "length") || !string(j, at, "name", s.name) ||
            !string(j, at, "clip", s.clip) || !number(j, at, "length", s.length) || !boolean(j, at, "loop", s.loop) ||
            !number(j, at, "speed", s.speed))
            return false;
        // Transitions are read before events and && stops at the first failure, so a state with
        // faults in both reports the one in its transitions.
        return array(j, at, "transitions",
                     [&](const json& t, const std::string& tat) {
                         s.transitions.emplace_back();
                         return transition(t, tat, s.transitions.back(), false);
                     }) &&
               array(j, at, "events", [&](const json& e, const std::string& eat) {
                   s.events.emplace_back();
                   return event(e, eat, s.events.back());
               });
    }

    // The last argument to transition() is what separates the two kinds: true for the entries of
    // `anyState`, false for those inside a state.
    bool layer(const json& j, const std::string& at, AnimatorLayer& l) {
        if (!object(j, at, {"name", "weight", "defaultState", "states", "anyState"}) || !required(j, at, "name") ||
            !required(j, at, "states") || !string(j, at, "name", l.name) || !number(j, at, "weight", l.weight) ||
            !string(j, at, "defaultState", l.defaultState))
            return false;
        return array(j, at, "states",
                     [&](const json& s, const std::string& sat) {
                         l.states.emplace_back();
                         return state(s, sat, l.states.back());
                     }) &&
               array(j, at, "anyState", [&](const json& t, const std::string& tat) {
                   l.anyStateTransitions.emplace_back();
                   return transition(t, tat, l.anyStateTransitions.back(), true);
               });
    }

    bool root(const json& j, AnimatorControllerData& d) {
        if (!object(j, "", {"parameters", "layers"}) || !required(j, "", "layers")) return false;
        return array(j, "", "parameters",
                     [&](const json& p, const std::string& at) {
                         d.parameters.emplace_back();
                         return parameter(p, at, d.parameters.back());
                     }) &&
               array(j, "", "layers", [&](const json& l, const std::string& at) {
                   d.layers.emplace_back();
                   return layer(l, at, d.layers.back());
               });
    }

private:
    // Names the type found in the library's own words, as in `layers[0].weight: expected a number,
    // found string`.
    bool wrongType(const std::string& at, const char* key, const char* expected, const json& found) {
        return fail(join(at, key), detail::concat("expected ", expected, ", found ", found.type_name()));
    }

    std::string& error_;
};

}  // namespace

// Whatever `out` held is dropped at the start. After a fault it may hold the elements read up to
// that point, so use it only when the result is true.
bool AnimatorControllerLoader::parse(std::string_view text, AnimatorControllerData& out, std::string& error) {
    error.clear();
    out = AnimatorControllerData{};
    json doc;
    try {
        // The `true` makes the parser throw on malformed text; the catch below relies on that to
        // get the message.
        doc = json::parse(text.begin(), text.end(), nullptr, true, /*ignore_comments=*/true);
    } catch (const json::parse_error& e) {
        // The library's text carries the line and column; drop its "[json.exception...]" tag.
        std::string what = e.what();
        const size_t tag = what.find("] ");
        // Adding 2 steps over the `] ` itself; a message without a tag is kept whole.
        error = tag == std::string::npos ? what : what.substr(tag + 2);
        return false;
    }
    Reader reader(error);
    return reader.root(doc, out);
}

std::shared_ptr<AnimatorController> AnimatorControllerLoader::fromJson(std::string_view text, std::string& error,
                                                                       std::string_view source) {
    AnimatorControllerData data;
    std::string fault;
    std::shared_ptr<AnimatorController> controller;
    // Both stages write to the same `fault`, and create runs only on a complete description. A
    // failure in either leaves the pointer null, so one branch below handles both.
    if (parse(text, data, fault)) controller = AnimatorController::create(std::move(data), fault);
    if (!controller) {
        error = detail::concat(source, ": ", fault);
        LOG_DEBUG("AnimatorControllerLoader: ", error);  // the caller reports it
        return nullptr;
    }
    // Removes a message left from an earlier call when the caller reuses its string.
    error.clear();
    return controller;
}

// The path serves as `source`, so faults in the content start with the file's path just as a
// failed open does.
std::shared_ptr<AnimatorController> AnimatorControllerLoader::fromFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = detail::concat(path, ": cannot open the file");
        LOG_DEBUG("AnimatorControllerLoader: ", error);  // the caller reports it
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The temporary string lives until the call returns, which covers the view fromJson takes of
    // it. An empty file arrives as empty text and is reported as a parse fault.
    return fromJson(text.str(), error, path);
}

}  // namespace engine
