#include "platform/sdl/BufferRing.h"

#include <array>
#include <cstddef>
#include <deque>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

using Upload = BufferRing::Upload;

struct Frame {
    bool gpuDone;  ///< the GPU has finished the frame that last used this slot
    std::size_t bytes;
    int slot;
    Upload upload;
    std::size_t capacity;
};

TEST(BufferRing, TakesSlotsInTurnAndWritesInPlaceOnlyWhatTheGpuIsDoneWith) {
    const struct {
        const char* what;
        std::vector<Frame> frames;
    } cases[] = {
        {"the first round makes every slot's storage, with room to grow",
         {{true, 800, 0, Upload::NewStorage, 1000}, {true, 800, 1, Upload::NewStorage, 1000},
          {true, 800, 2, Upload::NewStorage, 1000}, {true, 800, 0, Upload::InPlace, 1000}}},
        {"a slot still being drawn is given new storage of the same size",
         {{true, 800, 0, Upload::NewStorage, 1000}, {true, 800, 1, Upload::NewStorage, 1000},
          {true, 800, 2, Upload::NewStorage, 1000}, {false, 900, 0, Upload::NewStorage, 1000},
          {true, 1000, 1, Upload::InPlace, 1000}}},
        {"data that outgrows a free slot makes it larger; smaller data goes in place",
         {{true, 800, 0, Upload::NewStorage, 1000}, {true, 100, 1, Upload::NewStorage, 125},
          {true, 100, 2, Upload::NewStorage, 125}, {true, 1600, 0, Upload::NewStorage, 2000},
          {true, 120, 1, Upload::InPlace, 125}, {true, 126, 2, Upload::NewStorage, 157}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BufferRing ring;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            SCOPED_TRACE(i);
            const Frame& f = c.frames[i];
            EXPECT_EQ(ring.beginFrame(f.gpuDone), f.slot);
            const BufferRing::Choice got = ring.upload(f.bytes);
            EXPECT_EQ(got.slot, f.slot);
            EXPECT_EQ(got.upload, f.upload);
            EXPECT_EQ(got.capacity, f.capacity);
        }
    }
}

// Draws already sent this frame read the first upload: a second one must not write over it.
TEST(BufferRing, ASecondUploadInOneFrameGetsNewStorage) {
    BufferRing ring;
    for (int i = 0; i < BufferRing::kSlots; ++i) {
        ring.beginFrame(true);
        ring.upload(64);
    }
    ring.beginFrame(true);
    EXPECT_EQ(ring.upload(64).upload, Upload::InPlace);
    EXPECT_EQ(ring.upload(64).upload, Upload::NewStorage);
}

// A GPU that finishes frames late, by a lag that varies: the storage a frame
// wrote stays in use until the GPU has finished that frame, and nothing is
// ever written in place into storage in use.
TEST(BufferRing, NeverWritesOverStorageTheGpuStillReads) {
    BufferRing ring;
    const int lags[] = {0, 1, 4, 2, 0, 3, 5, 1, 0, 2};
    // Per slot: the frame whose data its current storage holds (-1: none).
    std::array<int, BufferRing::kSlots> holds{-1, -1, -1};
    std::deque<int> unfinished;  // frames sent, not yet finished, oldest first
    int finishedUpTo = -1;       // every frame up to this one is finished
    int inPlace = 0;
    for (int frame = 0; frame < 200; ++frame) {
        // The GPU finishes the frames older than this frame's lag.
        const int lag = lags[frame % std::size(lags)];
        while (!unfinished.empty() && unfinished.front() < frame - lag) {
            finishedUpTo = unfinished.front();
            unfinished.pop_front();
        }
        const int slot = frame % BufferRing::kSlots;
        const bool done = holds[static_cast<std::size_t>(slot)] <= finishedUpTo;
        ASSERT_EQ(ring.beginFrame(done), slot);
        const BufferRing::Choice c = ring.upload(static_cast<std::size_t>(100 + frame % 7));
        if (c.upload == Upload::InPlace) {
            ++inPlace;
            ASSERT_LE(holds[static_cast<std::size_t>(slot)], finishedUpTo) << "frame " << frame;
        }
        holds[static_cast<std::size_t>(slot)] = frame;  // new storage or rewritten: it holds this frame now
        unfinished.push_back(frame);
    }
    EXPECT_GT(inPlace, 50);  // a GPU keeping up lets most frames write in place
}

}  // namespace
}  // namespace engine
