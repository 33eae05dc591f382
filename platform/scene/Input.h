#pragma once
// The primary pointer (mouse or first touch) and a few keys, as seen by the
// current frame. The front end or a test feeds events between frames; the
// engine turns them into per-frame edges.

#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class Input {
public:
    /// Screen coordinates: pixels, origin at the bottom left, y up.
    void pointerPress(Vec2 position);
    void pointerMove(Vec2 position);
    void pointerRelease(Vec2 position);
    void pointerRelease() { pointerRelease(position_); }
    void keyPress(const std::string& key);
    void keyRelease(const std::string& key);

    bool pointerDown() const { return downThisFrame_; }   ///< pressed during this frame
    bool pointerUp() const { return upThisFrame_; }       ///< released during this frame
    bool pointerHeld() const { return held_; }            ///< down now
    Vec2 pointerPosition() const { return position_; }
    int touchCount() const { return held_ ? 1 : 0; }
    bool keyDown(const std::string& key) const;           ///< pressed during this frame
    bool keyHeld(const std::string& key) const;

    /// Called by the engine when a frame begins: events fed since the last
    /// frame become this frame's edges.
    void beginFrame();

private:
    Vec2 position_;
    bool held_ = false;
    bool pendingDown_ = false, pendingUp_ = false;
    bool downThisFrame_ = false, upThisFrame_ = false;
    std::vector<std::string> keysHeld_, keysPendingDown_, keysDown_;
};

}  // namespace engine
