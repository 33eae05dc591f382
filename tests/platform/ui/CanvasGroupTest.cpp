/*
 * Checks how alpha and interactability combine down a chain of canvas groups, from an outer object
 * through an inner one to a leaf. Group alpha is read in two ways, by asking the image and from
 * the value the graphic walk passes to its callback, and both must agree.
 */
#include "platform/ui/CanvasGroup.h"

#include <gtest/gtest.h>

#include "platform/ui/Image.h"
#include "tests/platform/ui/UITestScene.h"

namespace {

TEST(CanvasGroup, AlphaMultipliesDownTheHierarchy) {
    ui_test::UITestScene s;
    engine::GameObject& outer = s.root().createChild("Outer");
    engine::GameObject& inner = outer.createChild("Inner");
    engine::GameObject& leaf = inner.createChild("Leaf");
    auto& img = leaf.addComponent<engine::Image>();
    img.color = {1, 0.5f, 0.5f, 0.8f};
    auto& go = outer.addComponent<engine::CanvasGroup>();
    auto& gi = inner.addComponent<engine::CanvasGroup>();
    go.alpha = 0.5f;
    gi.alpha = 0.5f;

    EXPECT_FLOAT_EQ(0.25f, img.groupAlpha());
    // The image's own 0.8 is multiplied in as well, giving 0.2; the groups leave green at 0.5.
    EXPECT_FLOAT_EQ(0.8f * 0.25f, img.drawColor().a);
    EXPECT_FLOAT_EQ(0.5f, img.drawColor().g);

    gi.ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(0.5f, img.groupAlpha());
    gi.ignoreParentGroups = false;
    // A disabled group drops out of the product, so only the inner 0.5 remains.
    go.setEnabled(false);
    EXPECT_FLOAT_EQ(0.5f, img.groupAlpha());

    // The renderer's walk hands down the same alpha.
    go.setEnabled(true);
    s.step();
    // No product of these alphas is negative, so a walk that misses the image fails the check.
    float walked = -1;
    s.ui().forEachGraphic([&](const engine::Graphic& g, const engine::UILayout&, float alpha) {
        if (&g == &img) walked = alpha;
    });
    EXPECT_FLOAT_EQ(0.25f, walked);
}

TEST(CanvasGroup, InteractableIsTheAndOfTheChain) {
    ui_test::UITestScene s;
    engine::GameObject& outer = s.root().createChild("Outer");
    engine::GameObject& leaf = outer.createChild("Leaf");
    auto& g = outer.addComponent<engine::CanvasGroup>();
    EXPECT_TRUE(engine::CanvasGroup::interactableAt(leaf));
    g.interactable = false;
    EXPECT_FALSE(engine::CanvasGroup::interactableAt(leaf));
    auto& own = leaf.addComponent<engine::CanvasGroup>();
    EXPECT_FALSE(engine::CanvasGroup::interactableAt(leaf));
    // Cuts the leaf's group off from the outer false, leaving its own default to decide.
    own.ignoreParentGroups = true;
    EXPECT_TRUE(engine::CanvasGroup::interactableAt(leaf));
}

}  // namespace
