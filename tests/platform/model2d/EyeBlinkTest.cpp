#include "platform/model2d/EyeBlink.h"

#include <gtest/gtest.h>

#include "platform/core/Random.h"
#include "platform/model2d/ExpressionLayer.h"
#include "tests/platform/model2d/Model2DSceneFixture.h"

using namespace engine;

namespace {

struct EyeBlinkFixture : model2d_testing::Model2DSceneFixture {
    EyeBlink* blink = nullptr;
    void SetUp() override {
        Model2DSceneFixture::SetUp();
        blink = &object->addComponent<EyeBlink>();
        blink->intervalMin = blink->intervalMax = 1.0f;
        blink->closingSeconds = blink->closedSeconds = blink->openingSeconds = 0.1f;
        settle();
    }
    // The seconds at which blinks start over `seconds` of 10 ms frames.
    std::vector<int> blinkStarts(float seconds) {
        std::vector<int> starts;
        int last = blink->blinkCount();
        for (int ms = 10; ms <= static_cast<int>(seconds * 1000); ms += 10) {
            refresh(0.01f);
            if (blink->blinkCount() != last) starts.push_back(ms);
            last = blink->blinkCount();
        }
        return starts;
    }
};

}  // namespace

using EyeBlinkTest = EyeBlinkFixture;

TEST_F(EyeBlinkTest, ClosesAndOpensBothEyesAfterTheWait) {
    struct Case {
        float at;  // seconds since the start
        float open;
    };
    // Open for 1 s, closing to 1.1, closed to 1.2, opening to 1.3, then the next wait of 1 s.
    const Case cases[] = {{0.5f, 1},     {0.95f, 1}, {1.05f, 0.5f}, {1.15f, 0},
                          {1.25f, 0.5f}, {1.5f, 1},  {2.35f, 0.5f}, {2.45f, 0}};
    float now = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        refresh(c.at - now);
        now = c.at;
        EXPECT_NEAR(value("ParamEyeLOpen"), c.open, 1e-4f);
        EXPECT_NEAR(value("ParamEyeROpen"), c.open, 1e-4f);
    }
    EXPECT_EQ(blink->blinkCount(), 2);
}

TEST_F(EyeBlinkTest, ClosesFromWhereEarlierStagesLeftTheEyes) {
    object->addComponent<ExpressionLayer>().SetWeight("Shut", 0.5f);  // left eye at 0.5
    settle();
    refresh(1.05f);  // half way through closing
    EXPECT_NEAR(value("ParamEyeLOpen"), 0.25f, 1e-4f);
    EXPECT_NEAR(value("ParamEyeROpen"), 0.5f, 1e-4f);
}

TEST_F(EyeBlinkTest, DisabledTheEyesStayOpenAndTheWaitPauses) {
    refresh(0.6f);
    blink->setEnabled(false);
    refresh(0.1f, 10);
    EXPECT_EQ(value("ParamEyeLOpen"), 1);
    EXPECT_EQ(blink->blinkCount(), 0);
    EXPECT_NEAR(blink->waitLeft(), 0.4f, 1e-5f);
    blink->setEnabled(true);
    refresh(0.45f);
    EXPECT_EQ(blink->blinkCount(), 1);
    EXPECT_LT(value("ParamEyeLOpen"), 1);
    // Switched off mid-blink: the eyes open at once, and a new wait starts.
    blink->setEnabled(false);
    EXPECT_EQ(blink->waitLeft(), 1.0f);
    refresh(0.01f);
    EXPECT_EQ(value("ParamEyeLOpen"), 1);
}

TEST_F(EyeBlinkTest, WaitsAreDrawnFromTheEngineRandomSource) {
    auto run = [&](uint64_t seed) {
        blink->setEnabled(false);
        Random::InitState(seed);
        EyeBlink& fresh = object->addComponent<EyeBlink>(*blink);
        fresh.setEnabled(true);
        fresh.intervalMin = 2;
        fresh.intervalMax = 4;
        blink = &fresh;
        settle();
        return blinkStarts(20);
    };
    const std::vector<int> first = run(77);
    ASSERT_GE(first.size(), 4u);
    EXPECT_GE(first[0], 2000 - 10);
    EXPECT_LE(first[0], 4000 + 10);
    for (size_t i = 1; i < first.size(); ++i) {
        const int gap = first[i] - first[i - 1] - 300;  // less the blink itself
        EXPECT_GE(gap, 2000 - 10);
        EXPECT_LE(gap, 4000 + 10);
    }
    // The same seed replays the same blinks; another seed blinks at other times.
    EXPECT_EQ(run(77), first);
    EXPECT_NE(run(78), first);
}
