#include "platform/sdl/BufferRing.h"

namespace engine {

int BufferRing::beginFrame(bool gpuDone) {
    slot_ = (slot_ + 1) % kSlots;
    free_ = gpuDone;
    return slot_;
}

BufferRing::Choice BufferRing::upload(size_t bytes) {
    size_t& capacity = capacity_[static_cast<size_t>(slot_)];
    const bool inPlace = free_ && bytes <= capacity && capacity > 0;
    // Draws already sent this frame read what this upload replaces: a second one gets new storage.
    free_ = false;
    if (inPlace) return {slot_, Upload::InPlace, capacity};
    // Room to grow, so a pile that grows by a few coins does not make storage every frame.
    if (bytes > capacity) capacity = bytes + bytes / 4;
    return {slot_, Upload::NewStorage, capacity};
}

}  // namespace engine
