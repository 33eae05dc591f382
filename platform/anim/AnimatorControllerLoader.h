#pragma once
// Reads animator controllers from our JSON format. Example:
//
//   { "parameters": [ { "name": "Kick", "type": "trigger" },
//                     { "name": "Blend", "type": "float", "default": 0.0 } ],
//     "layers": [ {
//       "name": "Base", "weight": 1.0, "defaultState": "Idle",
//       "states": [
//         { "name": "Idle", "clip": "idle", "length": 2.0, "loop": true,
//           "transitions": [ { "to": "Kick", "duration": 0.1,
//                              "conditions": [ { "parameter": "Kick" } ] } ] },
//         { "name": "Kick", "length": 1.2, "speed": 1.0,
//           "events": [ { "time": 0.5, "function": "OnStrike" },
//                       { "seconds": 1.2, "function": "OnEnd", "int": 2 } ],
//           "transitions": [ { "to": "Idle", "exitTime": 1.0, "duration": 0.2 } ] } ],
//       "anyState": [ { "to": "Idle", "canTransitionToSelf": false,
//                       "conditions": [ { "parameter": "Blend", "mode": "greater", "threshold": 0.5 } ] } ]
//     } ] }
//
// Keys: a parameter has "name", "type" (trigger, bool, float, int) and an
// optional "default". A layer has "name", "states", and optionally "weight",
// "defaultState", "anyState". A state has "name", "length" (seconds), and
// optionally "clip" (defaults to the name), "loop", "speed", "transitions",
// "events". A transition has "to", and optionally "conditions", "exitTime"
// (present means it has one), "duration" (seconds, default 0), "offset",
// "canTransitionToSelf" (any-state only). A condition has "parameter" and
// optionally "mode" (if, ifNot, greater, less, equals, notEqual; default if)
// and "threshold". An event has "function", one of "time" (normalized) or
// "seconds", and at most one argument: "string", "float" or "int".
// Comments are allowed; an unknown key is an error, so a misspelt key is caught.

#include <memory>
#include <string>
#include <string_view>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorControllerData.h"

namespace engine {

class AnimatorControllerLoader {
public:
    /// Reads the description only. On a fault returns false and sets `error` to
    /// the place and the fault, e.g. `layers[0].states[1].length: expected a number, found a string`.
    static bool parse(std::string_view text, AnimatorControllerData& out, std::string& error);

    /// Reads and creates a controller. On a fault returns null; `error` starts
    /// with `source` (a file name, say), then the place and the fault.
    static std::shared_ptr<AnimatorController> fromJson(std::string_view text, std::string& error,
                                                        std::string_view source = "controller");
    static std::shared_ptr<AnimatorController> fromFile(const std::string& path, std::string& error);
};

}  // namespace engine
