#include "platform/sdl/UiMeshBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/GlyphAtlas.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "tests/support/SuiteFonts.h"

using engine::Rect;
using engine::UiVertex;
using engine::Vec2;

namespace {

engine::FontLibrary& fonts() { return testing_support::suiteFonts(); }

// Pictures by name: "wide" is 100 x 50 pixels, texture 7; nothing else exists.
class FakeSprites : public engine::SpriteSource {
public:
    bool sprite(const std::string& name, uint32_t& texture, int& width, int& height) override {
        if (name != "wide") return false;
        texture = 7, width = 100, height = 50;
        return true;
    }
};

struct Bounds {
    float xMin = 1e9f, yMin = 1e9f, xMax = -1e9f, yMax = -1e9f;
    void add(const UiVertex& v) {
        xMin = std::min(xMin, v.x), xMax = std::max(xMax, v.x);
        yMin = std::min(yMin, v.y), yMax = std::max(yMax, v.y);
    }
    float centreX() const { return (xMin + xMax) * 0.5f; }
    float centreY() const { return (yMin + yMax) * 0.5f; }
};

Bounds boundsOf(const std::vector<UiVertex>& v, size_t first = 0, size_t count = SIZE_MAX) {
    Bounds b;
    const size_t end = count > v.size() - first ? v.size() : first + count;
    for (size_t i = first; i < end; ++i) b.add(v[i]);
    return b;
}

float areaOf(const std::vector<UiVertex>& v) {
    float area = 0;
    for (size_t i = 0; i + 2 < v.size(); i += 3)
        area += std::fabs((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) - (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y)) * 0.5f;
    return area;
}

// An engine with the interface system, a 720 x 1280 screen and one canvas at
// scale 1: canvas units are screen pixels. Elements are placed by their
// screen rectangle.
class UiMeshBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FontMetrics::setActive(&fonts());
        ui = &engine.addSubsystem<engine::UISystem>();
        engine.registerScene("UI", [this](engine::Scene& s) {
            canvas = &s.createObject("Canvas");
            canvas->addComponent<engine::Canvas>();
        });
        scene = &engine.loadSceneNow("UI");
    }
    void TearDown() override { engine::FontMetrics::setActive(nullptr); }

    engine::GameObject& element(Rect screen, engine::GameObject* parent = nullptr) {
        engine::GameObject& o = (parent ? *parent : *canvas).createChild("Element");
        auto& r = o.addComponent<engine::UIRect>();
        r.anchorMin = r.anchorMax = {0, 0};
        r.pivot = {0, 0};
        r.sizeDelta = screen.size();
        r.setAnchoredPosition(screen.min());
        return o;
    }
    engine::Text& text(Rect screen, std::string_view s, engine::TextAnchor alignment) {
        auto& t = element(screen).addComponent<engine::Text>(s);
        t.fontSize = 40;
        t.alignment = alignment;
        return t;
    }
    void build() { builder.build(*ui, sprites); }

    engine::Engine engine;
    engine::UISystem* ui = nullptr;
    engine::Scene* scene = nullptr;
    engine::GameObject* canvas = nullptr;
    engine::GlyphAtlas atlas{fonts()};
    engine::UiMeshBuilder builder{&fonts(), &atlas};
    FakeSprites sprites;
};

}  // namespace

TEST_F(UiMeshBuilderTest, FilledImagesCoverTheirFractionFromTheirOrigin) {
    using engine::FillMethod;
    struct Case {
        const char* name;
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        Rect covered;  // of a 200 x 100 image at (100, 100)
    } cases[] = {
        {"horizontal from the left", FillMethod::Horizontal, 0, true, 0.25f, {100, 100, 50, 100}},
        {"horizontal from the right", FillMethod::Horizontal, 1, true, 0.25f, {250, 100, 50, 100}},
        {"vertical from the top", FillMethod::Vertical, 1, true, 0.5f, {100, 150, 200, 50}},
        {"radial half, clockwise from the bottom", FillMethod::Radial360, 0, true, 0.5f, {100, 100, 100, 100}},
        {"radial quarter, counter-clockwise from the top", FillMethod::Radial360, 2, false, 0.25f, {100, 150, 100, 50}},
        {"radial whole", FillMethod::Radial360, 3, true, 1.0f, {100, 100, 200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& o = element({100, 100, 200, 100});
        auto& image = o.addComponent<engine::Image>();
        image.type = engine::ImageType::Filled;
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillClockwise = c.clockwise;
        image.setFillAmount(c.amount);
        build();
        Bounds b = boundsOf(builder.vertices());
        EXPECT_NEAR(areaOf(builder.vertices()), c.covered.width * c.covered.height, 1.0f);
        EXPECT_NEAR(b.xMin, c.covered.xMin(), 0.01f);
        EXPECT_NEAR(b.xMax, c.covered.xMax(), 0.01f);
        EXPECT_NEAR(b.yMin, c.covered.yMin(), 0.01f);
        EXPECT_NEAR(b.yMax, c.covered.yMax(), 0.01f);
        engine.destroyImmediate(o);
    }
}

TEST_F(UiMeshBuilderTest, ColourIsColourTimesTintWithTheGroupsAlpha) {
    engine::GameObject& group = element({0, 0, 720, 1280});
    group.addComponent<engine::CanvasGroup>().alpha = 0.5f;
    auto& image = element({10, 10, 50, 50}, &group).addComponent<engine::Image>();
    image.color = {1, 0.5f, 1, 0.8f};
    image.setTint({0.5f, 1, 1, 1});
    build();
    ASSERT_EQ(builder.vertices().size(), 6u);
    const UiVertex& v = builder.vertices()[0];
    EXPECT_EQ(v.r, 128);
    EXPECT_EQ(v.g, 128);
    EXPECT_EQ(v.b, 255);
    EXPECT_EQ(v.a, 102);  // 0.8 x 0.5

    group.getComponent<engine::CanvasGroup>()->alpha = 0;
    build();
    EXPECT_TRUE(builder.vertices().empty());
}

// Plain rectangles and text share the atlas, so they are one run; a picture
// of its own starts another. A picture kept to its proportions is centred.
TEST_F(UiMeshBuilderTest, RunsChangeOnlyWithTheTextureAndPicturesKeepTheirProportions) {
    element({0, 0, 100, 100}).addComponent<engine::Image>();
    text({0, 200, 300, 60}, "Hi", engine::TextAnchor::MiddleCenter);
    auto& missing = element({0, 300, 100, 100}).addComponent<engine::Image>();
    missing.sprite = "nothing by this name";
    auto& picture = element({200, 400, 200, 200}).addComponent<engine::Image>();
    picture.sprite = "wide";
    picture.preserveAspect = true;
    element({0, 700, 100, 100}).addComponent<engine::Image>();
    build();
    const auto& runs = builder.runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].texture, 0u);
    EXPECT_EQ(runs[1].texture, 7u);
    EXPECT_EQ(runs[2].texture, 0u);
    Bounds p = boundsOf(builder.vertices(), runs[1].first, runs[1].count);
    EXPECT_FLOAT_EQ(p.xMin, 200);
    EXPECT_FLOAT_EQ(p.xMax, 400);
    EXPECT_FLOAT_EQ(p.yMin, 450);  // 200 x 100, centred in the 200 x 200 rectangle
    EXPECT_FLOAT_EQ(p.yMax, 550);
    // Plain ones sample the atlas' solid block.
    const UiVertex& plain = builder.vertices()[0];
    EXPECT_FLOAT_EQ(plain.u, atlas.solidX() / static_cast<float>(atlas.size()));
}

// A sliced picture keeps its margins at their size (times the slice scale):
// the corner quads map the picture's corners, the middle stretches; a
// rectangle narrower than both margins shrinks them alike and loses its
// middle column.
TEST_F(UiMeshBuilderTest, SlicedPicturesKeepTheirCorners) {
    struct Case {
        const char* name;
        Rect rect;
        float scale;
        size_t quads;
        float leftWidth, rightWidth, bottomHeight;
    } cases[] = {
        {"roomy", {100, 100, 300, 200}, 1.0f, 9, 10, 20, 10},
        {"at half scale", {100, 100, 300, 200}, 0.5f, 9, 5, 10, 5},
        {"narrower than its margins", {100, 100, 15, 200}, 1.0f, 6, 5, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& o = element(c.rect);
        auto& image = o.addComponent<engine::Image>();
        image.sprite = "wide";  // 100 x 50 pixels
        image.type = engine::ImageType::Sliced;
        image.border = {10, 10, 20, 10};
        image.sliceScale = c.scale;
        build();
        const auto& v = builder.vertices();
        ASSERT_EQ(v.size(), c.quads * 6);
        EXPECT_NEAR(areaOf(v), c.rect.width * c.rect.height, 0.5f);
        // The first quad is the bottom left corner: the picture's own corner.
        Bounds corner = boundsOf(v, 0, 6);
        EXPECT_NEAR(corner.xMin, c.rect.xMin(), 0.01f);
        EXPECT_NEAR(corner.xMax - corner.xMin, c.leftWidth, 0.01f);
        EXPECT_NEAR(corner.yMax - corner.yMin, c.bottomHeight, 0.01f);
        float uMax = 0, vMax = 0;
        for (size_t i = 0; i < 6; ++i) uMax = std::max(uMax, v[i].u), vMax = std::max(vMax, v[i].v);
        EXPECT_FLOAT_EQ(uMax, 0.1f);  // 10 of 100 pixels
        EXPECT_FLOAT_EQ(vMax, 0.2f);  // 10 of 50
        // The last quad is the top right corner, as wide as the right margin.
        Bounds last = boundsOf(v, v.size() - 6, 6);
        EXPECT_NEAR(last.xMax, c.rect.xMax(), 0.01f);
        EXPECT_NEAR(last.xMax - last.xMin, c.rightWidth, 0.01f);
        engine.destroyImmediate(o);
    }
}

TEST_F(UiMeshBuilderTest, TextIsAlignedInItsRectangleAndBrokenAtNewLines) {
    const Rect r{100, 500, 500, 200};
    struct Case {
        engine::TextAnchor alignment;
        const char* name;
    } cases[] = {{engine::TextAnchor::UpperLeft, "upper left"},
                 {engine::TextAnchor::MiddleCenter, "middle centre"},
                 {engine::TextAnchor::LowerRight, "lower right"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Text& t = text(r, "Miru", c.alignment);
        build();
        Bounds b = boundsOf(builder.vertices());
        EXPECT_EQ(builder.glyphQuads(), 4);
        EXPECT_GE(b.xMin, r.xMin());
        EXPECT_LE(b.xMax, r.xMax());
        EXPECT_GE(b.yMin, r.yMin());
        EXPECT_LE(b.yMax, r.yMax());
        const float width = t.preferredWidth();
        switch (c.alignment) {
            case engine::TextAnchor::UpperLeft:
                EXPECT_LT(b.xMin - r.xMin(), 6);
                EXPECT_LT(r.yMax() - b.yMax, t.preferredHeight() * 0.5f);
                break;
            case engine::TextAnchor::MiddleCenter:
                EXPECT_NEAR(b.centreX(), r.center().x, 3);
                EXPECT_NEAR(b.centreY(), r.center().y, 0.2f * 40);
                break;
            default:
                EXPECT_LT(r.xMax() - b.xMax, 6);
                EXPECT_LT(b.yMin - r.yMin(), t.preferredHeight() * 0.5f);
                break;
        }
        // The ink is the advances less the side bearings of the ends.
        EXPECT_LE(b.xMax - b.xMin, width);
        EXPECT_GT(b.xMax - b.xMin, width - 10);
        engine.destroyImmediate(t.gameObject());
    }

    // Two lines: the second starts a line height lower, at the same left edge.
    engine::Text& two = text(r, "AA\nAA", engine::TextAnchor::UpperLeft);
    build();
    ASSERT_EQ(builder.glyphQuads(), 4);
    Bounds first = boundsOf(builder.vertices(), 0, 12), second = boundsOf(builder.vertices(), 12, 12);
    EXPECT_NEAR(first.yMin - second.yMin, fonts().lineHeight(two.font, 40), 1.0f);
    EXPECT_FLOAT_EQ(first.xMin, second.xMin);
}

TEST_F(UiMeshBuilderTest, OutlineIsDrawnFirstAroundEveryGlyph) {
    engine::Text& t = text({100, 500, 500, 200}, "A B", engine::TextAnchor::MiddleCenter);
    t.color = {1, 1, 1, 1};
    t.outlineColor = {0, 0, 0, 0.5f};
    t.outlineWidth = 3;
    build();
    // Two visible characters (the space has no glyph): their outlines, then the glyphs.
    ASSERT_EQ(builder.glyphQuads(), 4);
    const auto& v = builder.vertices();
    EXPECT_EQ(v[0].r, 0);
    EXPECT_EQ(v[6].r, 0);
    EXPECT_EQ(v[0].a, 128);
    EXPECT_EQ(v[12].r, 255);
    EXPECT_EQ(v[18].r, 255);
    Bounds outline = boundsOf(v, 0, 12), glyphs = boundsOf(v, 12);
    EXPECT_NEAR(glyphs.xMin - outline.xMin, 3.5f, 1);
    EXPECT_NEAR(outline.yMax - glyphs.yMax, 3.5f, 1);
}

// Unrotated text at its raster size lands on whole pixels, one texel per
// pixel: sharp. A character's offset moves that glyph alone.
TEST_F(UiMeshBuilderTest, UprightTextLandsOnWholePixelsAndCharacterOffsetsMoveOneGlyph) {
    engine::Text& t = text({100.3f, 500.6f, 500, 200}, "みる", engine::TextAnchor::MiddleCenter);
    build();
    ASSERT_EQ(builder.glyphQuads(), 2);
    std::vector<UiVertex> before = builder.vertices();
    for (const UiVertex& v : before) {
        EXPECT_FLOAT_EQ(v.x, std::round(v.x));
        EXPECT_FLOAT_EQ(v.y, std::round(v.y));
    }
    const UiVertex& a = before[0];
    const UiVertex& b = before[2];  // the quad's opposite corner
    EXPECT_NEAR(std::fabs(b.x - a.x), std::fabs(b.u - a.u) * static_cast<float>(atlas.size()), 0.01f);

    t.setCharacterOffset(1, {0, 30});
    build();
    const auto& after = builder.vertices();
    EXPECT_FLOAT_EQ(after[0].y, before[0].y);
    EXPECT_FLOAT_EQ(after[6].y, before[6].y + 30);
}

// A strip of symbols scrolled inside a window: the runs under the mask carry
// the window (nested windows their overlap), those after it none, and a
// symbol wholly outside the window is left out.
TEST_F(UiMeshBuilderTest, RunsUnderAMaskCarryItsRectangleAndSymbolsOutsideItAreLeftOut) {
    engine::GameObject& window = element({100, 100, 200, 300});
    window.addComponent<engine::RectMask>();
    window.addComponent<engine::Image>();  // the window's own background is clipped too
    // Children are placed from their parent's corner.
    engine::GameObject& strip = element({0, 0, 200, 900}, &window);
    for (int i = 0; i < 3; ++i) element({0, -100.0f + 300.0f * i, 200, 250}, &strip).addComponent<engine::Image>().sprite = "wide";
    engine::GameObject& inner = element({50, 150, 200, 200}, &window);
    inner.addComponent<engine::RectMask>();
    inner.addComponent<engine::Image>();
    element({0, 1000, 50, 50}).addComponent<engine::Image>();  // after the window: unclipped
    build();

    const auto& runs = builder.runs();
    ASSERT_EQ(runs.size(), 4u);
    const Rect windowRect{100, 100, 200, 300};
    EXPECT_TRUE(runs[0].clipped);
    EXPECT_EQ(runs[0].clip, windowRect);
    EXPECT_EQ(runs[1].texture, 7u);
    EXPECT_EQ(runs[1].clip, windowRect);
    EXPECT_EQ(runs[1].count, 12u);  // the symbols at 0 and 300 meet the window; the one at 600 does not
    EXPECT_EQ(runs[2].clip, Rect(150, 250, 150, 150));
    EXPECT_FALSE(runs[3].clipped);

    // A disabled mask clips nothing.
    window.getComponent<engine::RectMask>()->setEnabled(false);
    build();
    EXPECT_EQ(builder.runs()[1].count, 18u);
    EXPECT_FALSE(builder.runs()[0].clipped);
}
