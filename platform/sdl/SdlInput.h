#pragma once
// Turns SDL's events into the engine's input and application events.
//
// - The left mouse button and the first finger on a touch screen are the
//   primary pointer (press, move, release). Positions become engine screen
//   pixels from the bottom left: window coordinates times the drawable's
//   pixels per point, y flipped. Mouse events that SDL makes up from touches
//   are ignored, so a tap counts once.
// - Space and Escape (and a phone's back key) become keyPress("space") and
//   keyPress("escape"), unless an input field is being edited: then typed
//   text, Backspace and Return go to the field.
// - Losing focus calls applicationFocus(false) (and releases a held
//   pointer), regaining it applicationFocus(true); being minimised (or sent
//   to the background) applicationPause(true), coming back applicationPause(false).
// - Closing the window calls Engine::quit().

#include <string>

#include "platform/core/Math.h"

union SDL_Event;

namespace engine {

class Engine;

class SdlInput {
public:
    /// The window's size in its own coordinates and in pixels drawn.
    void setWindowSize(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    /// A window point (in the window's coordinates, from the top left) in engine pixels.
    Vec2 toScreen(float windowX, float windowY) const;

    void handle(const SDL_Event& event, Engine& engine);
    /// Handles every event waiting in SDL's queue.
    void pollEvents(Engine& engine);
    /// Waits up to `seconds` for an event (while minimised), then handles what came.
    void waitForEvents(Engine& engine, double seconds);

    /// The window's size changed since the last call (the front end then
    /// asks for the new sizes).
    bool takeResized();
    bool minimized() const { return minimized_; }
    bool focused() const { return focused_; }

private:
    void pause(Engine& engine, bool paused);

    float windowWidth_ = 1, windowHeight_ = 1;
    float drawableWidth_ = 1, drawableHeight_ = 1;
    bool fingerDown_ = false;
    long long finger_ = 0;
    bool mouseDown_ = false;
    bool resized_ = false;
    bool minimized_ = false;
    bool paused_ = false;
    bool focused_ = true;
};

}  // namespace engine
