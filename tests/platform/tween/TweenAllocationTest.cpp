// Ongoing tweens update without allocating.

#include <gtest/gtest.h>


#include "platform/tween/TweenManager.h"
#include "tests/platform/tween/TweenRig.h"
#include "tests/support/AllocationCounter.h"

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
    {
        alloc_test::CountAllocations counter;
        r.frames(180, 1.0 / 60);
        EXPECT_EQ(counter.count(), 0u);
    }
    EXPECT_GT(calls, 0);
    EXPECT_EQ(r.tweens.activeCount(), 120u);

    // The counter does see allocations: a getter/setter tween allocates its wrappers.
    alloc_test::CountAllocations counter;
    r.tweens.To([&r] { return r.value; }, [&r](float v) { r.value = v; }, 1.0f, 1);
    EXPECT_GT(counter.count(), 0u);
}

}  // namespace
}  // namespace engine
