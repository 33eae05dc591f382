#pragma once
// A short headless run of what the engine can already do, shown by `make play`
// until the window exists.

#include <string>

#include "platform/scene/Engine.h"

namespace app {

struct DemoReport {
    std::string text;
    unsigned long frames = 0;
    unsigned long physicsSteps = 0;
};

/// Runs `seconds` of simulated time at 60 frames per second.
DemoReport runDemo(engine::Engine& engine, double seconds);

}  // namespace app
