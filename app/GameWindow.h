#pragma once
// The game's window loop: input, one fixed frame of 1/60 s, drawing, sound,
// then a wait for the next frame's turn, until the window closes.

#include <ostream>

#include <string>

#include "platform/scene/Engine.h"
#include "platform/store/PreferenceStore.h"

namespace app {

enum class WindowOutcome {
    Closed,     ///< the player closed the window (or the game quit)
    NoDisplay,  ///< no display to show a window on; nothing was done to the engine
    Failed,     ///< a window opened but could not draw (the message went to `err`)
};

/// Opens the window on the demonstration scene and runs it. The engine's
/// save is flushed by its quit listeners when the window closes.
/// Opens the window on the scene `sceneName` (see SceneRegistry), with
/// `store` as the game's save, and runs frames until the player closes it.
WindowOutcome runWindow(engine::Engine& engine, engine::PreferenceStore& store, const std::string& sceneName,
                        std::ostream& out, std::ostream& err);

}  // namespace app
