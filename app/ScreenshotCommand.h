#pragma once
// `miru-pusher screenshot`: runs a scene headlessly for some simulated
// seconds, draws its last frame offscreen and writes it as a PNG file.
// Nothing is shown: the picture is drawn with SDL's offscreen video driver,
// or in a hidden window when that driver cannot draw. The run is seeded, so
// the same command gives the same picture.

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

#include "app/CommandLine.h"
#include "app/DemoScene.h"
#include "app/TableScenes.h"
#include "platform/scene/Engine.h"
#include "platform/sdl/Picture.h"

namespace app {

struct ScreenshotRequest {
    std::string scene = kDemoSceneName;
    double seconds = 0;
    int width = 720, height = 1280;
    DemoOptions demo;
    /// --coins on a table: bodies to pile on it after its first frame (0: none).
    size_t tableBodies = 0;
    /// On a table: the first spin ends in the roulette (its big-win mode cut
    /// short, so the wheel shows about 35 s in), or the lucky chance opens at
    /// once (it plays about 13 s in).
    bool forceRoulette = false, forceLucky = false;
    /// Draw and time every frame (otherwise only the last one is drawn).
    bool measure = false;
    /// While measuring, time each drawing pass too.
    bool passTimes = false;
    /// The 3D pass's share of the resolution (the interface always draws at full).
    float renderScale = 1;
    /// The save and sound for the game's scenes; none: only the demonstration.
    const GameContext* context = nullptr;
    /// Called after the last frame, while the window is still open: it may
    /// change the scene and call `draw` for more pictures (each draws one
    /// more frame and reads it back, opaque; false when it cannot be read).
    using DrawMore = std::function<bool(engine::Picture& out)>;
    std::function<void(engine::Engine&, const DrawMore& draw)> afterLastFrame;
};

struct FramePhases {
    double logic = 0, physics = 0, drawing = 0;  ///< mean milliseconds per frame
    /// The drawing's passes (with passTimes), mean milliseconds per frame: the 3D meshes (with the
    /// clear), the 2D models, the particles (with the stretch of a smaller 3D picture), the interface.
    double meshes = 0, models = 0, particles = 0, interface = 0;
    double drawingThread = 0;  ///< the drawing's processor time on the calling thread, mean ms per frame
    double worstFrame = 0;                       ///< milliseconds
    int drawCalls = 0;                           ///< in the last frame
    int meshInstances = 0;
};

struct Screenshot {
    engine::Picture picture;  ///< opaque, top row first
    unsigned long frames = 0;
    std::string renderer;     ///< the GL driver and the video driver
    FramePhases phases;       ///< filled when measuring
};

/// Runs the request's scene in `engine` and draws its last frame. False with
/// the reason in `error` (an unknown scene, no way to draw).
bool takeScreenshot(engine::Engine& engine, const ScreenshotRequest& request, Screenshot& shot, std::string& error);

/// Parses "WIDTHxHEIGHT" (1 to 8192 each); false with a message naming the option.
bool parseSize(const std::string& option, const std::string& text, int& width, int& height, std::ostream& err);

int runScreenshot(const ParsedCommandLine& cl, std::ostream& out, std::ostream& err);

}  // namespace app
