#pragma once
// Where a frame's streamed vertex data goes: a few buffers taken in turn, one
// a frame. A buffer the GPU is done with (the fence set after the frame that
// last filled it has passed) is written in place, given larger storage only
// when the data has outgrown it; one the GPU may still be reading is given
// new storage (orphaned) and its old contents left alone. So no frame's data
// is ever written over data a frame still being drawn reads, and a steady
// frame allocates no storage.
//
// The choice only: the renderer owns the buffers and fences and does what
// the choice says.

#include <array>
#include <cstddef>

namespace engine {

class BufferRing {
public:
    /// A frame drawn while the one before is still being drawn, and one more.
    static constexpr int kSlots = 3;

    enum class Upload {
        InPlace,     ///< write into the slot's storage as it is
        NewStorage,  ///< make the slot's storage anew at `capacity` bytes, then write
    };
    struct Choice {
        int slot = 0;
        Upload upload = Upload::NewStorage;
        size_t capacity = 0;  ///< the slot's storage in bytes after the upload
    };

    /// Moves to the next slot; the frame's uploads go there until the next call.
    /// `gpuDone`: the GPU has finished the frame that last used that slot.
    int beginFrame(bool gpuDone);
    int slot() const { return slot_; }
    /// How `bytes` go into the current slot, from its start. A slot takes one
    /// upload a frame in place; any further one in the same frame gets new storage.
    Choice upload(size_t bytes);

private:
    std::array<size_t, kSlots> capacity_{};
    int slot_ = kSlots - 1;
    bool free_ = false;  // the current slot's storage may be written in place
};

}  // namespace engine
