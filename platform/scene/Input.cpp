/*
 * Collects pointer and key events as they arrive and turns them into edges that last one frame.
 * Held state changes at once, while presses and pointer releases wait in pending flags until
 * beginFrame publishes them.
 */
#include "platform/scene/Input.h"

#include <algorithm>

namespace engine {

void Input::pointerPress(Vec2 position) {
    position_ = position;
    held_ = true;
    pendingDown_ = true;
}
void Input::pointerMove(Vec2 position) { position_ = position; }
void Input::pointerRelease(Vec2 position) {
    position_ = position;
    held_ = false;
    pendingUp_ = true;
}
void Input::keyPress(const std::string& key) {
    // A repeated press adds no second held entry, yet still counts as a new key-down edge.
    if (!keyHeld(key)) keysHeld_.push_back(key);
    keysPendingDown_.push_back(key);
}
void Input::keyRelease(const std::string& key) {
    keysHeld_.erase(std::remove(keysHeld_.begin(), keysHeld_.end(), key), keysHeld_.end());
}
bool Input::keyDown(const std::string& key) const {
    return std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end();
}
bool Input::keyHeld(const std::string& key) const {
    return std::find(keysHeld_.begin(), keysHeld_.end(), key) != keysHeld_.end();
}
void Input::beginFrame() {
    downThisFrame_ = pendingDown_;
    upThisFrame_ = pendingUp_;
    pendingDown_ = pendingUp_ = false;
    // The swap also hands back last frame's list, hence the clear.
    keysDown_.swap(keysPendingDown_);
    keysPendingDown_.clear();
}

}  // namespace engine
