// Counts heap allocations while a test asks for it, to check that ongoing
// tweens update without allocating.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/tween/TweenManager.h"
#include "tests/platform/tween/TweenRig.h"

namespace {
std::atomic<bool> gCountAllocations{false};
std::atomic<int> gAllocations{0};

void* counted(std::size_t size) {
    if (gCountAllocations.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* countedOrThrow(std::size_t size) {
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
}  // namespace

// Every replaceable form, so nothing pairs our delete with another allocator.
void* operator new(std::size_t size) { return countedOrThrow(size); }
void* operator new[](std::size_t size) { return countedOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace engine {
namespace {

TEST(Tween, OngoingTweensAndTheirRecyclingAllocateNothing) {
    TweenRig r;
    int calls = 0;
    for (int i = 0; i < 40; ++i) {
        r.tweens.LocalMove(r.a->transform(), {1, 2, 3}, 0.5f + 0.1f * static_cast<float>(i))
            .SetLoops(-1, LoopType::Yoyo);
        r.tweens.Fade([&r] { return r.color; }, [&r](Color c) { r.color = c; }, 0, 1).SetLoops(-1);
        r.tweens.LocalRotate(r.b->transform(), {0, 0, 720}, 2, RotateMode::FastBeyond360)
            .OnUpdate([&calls] { ++calls; });
        Sequence s = r.tweens.NewSequence();
        s.Append(r.tweens.Scale(r.b->transform(), 2.0f, 0.3f))
            .AppendInterval(0.2f)
            .AppendCallback([&calls] { ++calls; })
            .Join(r.tweens.ShakePosition(r.b->transform(), 0.5f, {1, 1, 0}))
            .SetLoops(-1);
        // Some end during the counted frames, so their slots are recycled then.
        r.tweens.DelayedCall(0.5f + 0.02f * static_cast<float>(i), [&calls] { ++calls; });
    }
    r.frames(2, 1.0 / 60);
    gAllocations = 0;
    gCountAllocations = true;
    r.frames(180, 1.0 / 60);
    gCountAllocations = false;
    EXPECT_EQ(gAllocations, 0);
    EXPECT_GT(calls, 0);
    EXPECT_EQ(r.tweens.activeCount(), 120u);

    // The counter does see allocations: a getter/setter tween allocates its wrappers.
    gCountAllocations = true;
    r.tweens.To([&r] { return r.value; }, [&r](float v) { r.value = v; }, 1.0f, 1);
    gCountAllocations = false;
    EXPECT_GT(gAllocations, 0);
}

}  // namespace
}  // namespace engine
