// Scenes of our own drawn offscreen by the real front end: a 2D model in the
// 3D pass, and interface windows clipping what scrolls inside them.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/FrontEnd.h"
#include "platform/core/Random.h"
#include "platform/model2d/Model2DLoader.h"
#include "platform/model2d/Model2DRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/Picture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/UIRect.h"
#include "tests/support/AllocationCounter.h"

using engine::Picture;
using engine::Rect;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr int kWidth = 360, kHeight = 640;
const engine::Color kBackground{0.1f, 0.3f, 0.2f, 1};

// With MIRU_TEST_PICTURES set to a folder, the pictures drawn are kept there to look at.
void keep(const Picture& p, const std::string& name) {
    if (const char* folder = std::getenv("MIRU_TEST_PICTURES")) {
        std::string error;
        EXPECT_TRUE(p.writePng(std::string(folder) + "/" + name + ".png", error)) << error;
    }
}

// The engine, the window and the renderer, drawing into an offscreen picture.
class OffscreenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Random::InitState(1);
        engine::SdlWindow::Options options;
        options.title = "render test";
        options.width = kWidth;
        options.height = kHeight;
        options.visible = false;
        options.resizable = false;
        options.preferOffscreen = true;
        std::string error;
        ASSERT_TRUE(front.openWindow(options, error) && front.attach(engine, error) &&
                    front.renderer().useOffscreenTarget(kWidth, kHeight, error))
            << error;
        engine.setScreenSize(kWidth, kHeight);
    }

    // A camera at (0, 0, -10) looking along +z at the origin.
    static void camera(engine::Scene& s) {
        engine::GameObject& cam = s.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setLocalPosition({0, 0, -10});
        auto& c = cam.addComponent<engine::Camera>();
        c.fieldOfView = 30;
        c.backgroundColor = kBackground;
    }

    void load(engine::SceneBuilder build) {
        engine.registerScene("Test", std::move(build));
        engine.loadSceneNow("Test");
    }

    Picture draw(int frames = 2) {
        for (int i = 0; i < frames; ++i) engine.frame(1.0 / 60);
        Picture p;
        EXPECT_TRUE(front.renderer().readPixels(kWidth, kHeight, p));
        return p;
    }

    // Whether a pixel (screen coordinates, from the bottom left) shows the background.
    static bool background(const Picture& p, int x, int y) {
        const uint8_t* c = p.pixel(x, kHeight - 1 - y);
        auto near = [](uint8_t v, float want) { return std::abs(v - static_cast<int>(want * 255 + 0.5f)) <= 3; };
        return near(c[0], kBackground.r) && near(c[1], kBackground.g) && near(c[2], kBackground.b);
    }

    engine::Engine engine;
    app::FrontEnd front;
};

using ModelDrawing = OffscreenFixture;

// Miru's model, drawn in the 3D pass: her pixels inside the box around her
// projected triangles, the background everywhere else; at opacity 0 nothing.
TEST_F(ModelDrawing, MiruIsDrawnWhereHerTrianglesProjectAndNowhereElse) {
    const auto data = app::FrontEnd::dataFolder();
    ASSERT_FALSE(data.empty());
    std::string error;
    auto model = engine::Model2DLoader::load((data / "models/miru/miru.model.json").string(),
                                             engine::Model2DLoader::diskReader(), error);
    ASSERT_TRUE(model) << error;
    engine::Model2DRenderer* miru = nullptr;
    load([&](engine::Scene& s) {
        camera(s);
        engine::GameObject& o = s.createObject("Miru");
        o.transform().setLocalPosition({0, -0.8f, 0});
        miru = &o.addComponent<engine::Model2DRenderer>(model);
    });
    const Picture p = draw();
    keep(p, "miru-model");
    const auto& stats = front.renderer().lastFrame();
    EXPECT_EQ(stats.models, 1);
    EXPECT_GT(stats.modelTriangles, 100);

    // The box around her triangles on the screen.
    std::vector<engine::Model2DTriangle> triangles;
    miru->worldTriangles(triangles);
    const engine::Camera& cam = *engine::Camera::main(engine);
    Rect box{1e9f, 1e9f, 0, 0};
    float x1 = -1e9f, y1 = -1e9f;
    for (const auto& t : triangles)
        for (const Vec3& v : t.position) {
            const Vec3 s = cam.worldToScreenPoint(v, kWidth, kHeight);
            box.x = std::min(box.x, s.x), box.y = std::min(box.y, s.y);
            x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
        }
    box.width = x1 - box.x, box.height = y1 - box.y;
    ASSERT_GT(box.width, 60);
    ASSERT_LT(box.width, kWidth);

    int inside = 0, drawnInside = 0, drawnOutside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool in = box.contains({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
            const bool near = Rect{box.x - 2, box.y - 2, box.width + 4, box.height + 4}.contains(
                {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
            inside += in;
            if (in) drawnInside += !background(p, x, y);
            else if (!near) drawnOutside += !background(p, x, y);
        }
    EXPECT_GT(drawnInside, inside / 3);
    EXPECT_EQ(drawnOutside, 0);

    miru->opacity = 0;
    const Picture hidden = draw();
    int drawn = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) drawn += !background(hidden, x, y);
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(front.renderer().lastFrame().modelTriangles, 0);
}

// Once warm, a frame that draws a model and a masked strip allocates nothing.
TEST_F(ModelDrawing, SteadyFramesOfAModelAndAMaskedStripAllocateNothing) {
    const auto data = app::FrontEnd::dataFolder();
    std::string error;
    auto model = engine::Model2DLoader::load((data / "models/miru/miru.model.json").string(),
                                             engine::Model2DLoader::diskReader(), error);
    ASSERT_TRUE(model) << error;
    engine::GameObject* strip = nullptr;
    load([&](engine::Scene& s) {
        camera(s);
        s.createObject("Miru").addComponent<engine::Model2DRenderer>(model);
        engine::GameObject& canvas = s.createObject("Canvas");
        canvas.addComponent<engine::Canvas>();
        engine::GameObject& window = canvas.createChild("Window");
        window.addComponent<engine::UIRect>().sizeDelta = {300, 300};
        window.addComponent<engine::RectMask>();
        strip = &window.createChild("Strip");
        strip->addComponent<engine::UIRect>().sizeDelta = {300, 900};
        for (int i = 0; i < 3; ++i) {
            engine::GameObject& symbol = strip->createChild("Symbol");
            symbol.addComponent<engine::UIRect>().setAnchoredPosition({0, -300.0f + 300.0f * static_cast<float>(i)});
            symbol.addComponent<engine::Image>().sprite = i == 1 ? "reel_seven" : "reel_coin";
        }
    });
    draw(10);
    alloc_test::CountAllocations counting;
    for (int i = 0; i < 10; ++i) {
        strip->getComponent<engine::UIRect>()->setAnchoredPosition({0, 10.0f * static_cast<float>(i)});
        engine.frame(1.0 / 60);
    }
    EXPECT_EQ(counting.count(), 0u);
    EXPECT_EQ(front.renderer().lastFrame().models, 1);
}

// A model's texture comes with its description: the picture is read from its
// bytes and drawn the right way up (red over blue); a drawable naming a
// texture that exists nowhere is drawn in its plain colour.
TEST_F(ModelDrawing, AModelsOwnTextureIsDrawnTheRightWayUp) {
    // Red above blue, written as a PNG file's bytes.
    Picture halves(8, 8, {0, 0, 1, 1});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) halves.blend(x, y, {1, 0, 0, 1});
    const std::string file = testing::TempDir() + "miru-render-halves.png";
    std::string error;
    ASSERT_TRUE(halves.writePng(file, error)) << error;
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::remove(file.c_str());

    const char* description = R"({
      "canvas": { "width": 200, "height": 100, "pixelsPerUnit": 100, "origin": [100, 50] },
      "textures": [ { "id": "halves", "file": "halves.png" }, { "id": "nowhere", "file": "nowhere.png" } ],
      "drawables": [
        { "id": "Textured", "order": 0, "rect": [0, 0, 90, 100], "texture": "halves" },
        { "id": "Plain", "order": 1, "rect": [110, 0, 200, 100], "fill": "#ffff00", "texture": "nowhere" }
      ]
    })";
    auto reader = [&](const std::string& path) -> std::optional<std::string> {
        if (path.ends_with("halves.png")) return bytes;
        if (path.ends_with("nowhere.png")) return std::string();
        return std::nullopt;
    };
    auto model = engine::Model2DLoader::fromJson(description, "test.model.json", reader, error);
    ASSERT_TRUE(model) << error;
    load([&](engine::Scene& s) {
        camera(s);
        s.createObject("Model").addComponent<engine::Model2DRenderer>(model);
    });
    const Picture p = draw();
    keep(p, "textured-model");
    const engine::Camera& cam = *engine::Camera::main(engine);
    auto colourAt = [&](float x, float y) {
        const Vec3 s = cam.worldToScreenPoint({x, y, 0}, kWidth, kHeight);
        const uint8_t* c = p.pixel(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y));
        return std::array<int, 3>{c[0], c[1], c[2]};
    };
    // Model units: the textured half spans x -1 to -0.1, y -0.5 to 0.5 (y up).
    EXPECT_EQ(colourAt(-0.55f, 0.3f), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(colourAt(-0.55f, -0.3f), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(colourAt(0.55f, 0), (std::array<int, 3>{255, 255, 0}));
}

using StreamedDrawing = OffscreenFixture;

// Each frame's instances and interface go into a buffer of a ring of three,
// reused once the GPU is done with it: a box and an interface square moved to
// one of four places each frame show at that frame's place only, never at
// one a buffer held a frame or a round before.
TEST_F(StreamedDrawing, EachFrameShowsItsOwnPlacesThroughTheRingOfBuffers) {
    engine::GameObject *box = nullptr, *square = nullptr;
    load([&](engine::Scene& s) {
        camera(s);
        box = &s.createObject("Box");
        box->transform().setLocalScale({0.6f, 0.6f, 0.6f});
        auto material = std::make_shared<engine::Material>("Red", "Unlit");
        material->setColor({1, 0, 0, 1});
        box->addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Box, material);
        engine::GameObject& canvas = s.createObject("Canvas");
        canvas.addComponent<engine::Canvas>();
        square = &canvas.createChild("Square");
        square->addComponent<engine::UIRect>().sizeDelta = {40, 40};
        square->addComponent<engine::Image>().color = {0, 0, 1, 1};
    });
    const std::array<Vec2, 4> places = {Vec2{-1, 1}, Vec2{1, -1}, Vec2{1, 1}, Vec2{-1, -1}};
    const auto place = [&](int k) { return places[static_cast<size_t>(k) % places.size()]; };
    engine::UIRect& rect = *square->getComponent<engine::UIRect>();
    // Screen points (from the bottom left) of the box's and the square's places.
    std::array<Vec2, 4> boxAt{}, squareAt{};
    const engine::Camera& cam = *engine::Camera::main(engine);
    for (int k = 0; k < 4; ++k) {
        const Vec3 at = cam.worldToScreenPoint({place(k).x, place(k).y, 0}, kWidth, kHeight);
        boxAt[static_cast<size_t>(k)] = {at.x, at.y};
        rect.setAnchoredPosition(place(k) * 100.0f);
        const Rect r = rect.screenRect();
        squareAt[static_cast<size_t>(k)] = {r.x + r.width / 2, r.y + r.height / 2};
    }
    auto colour = [](const Picture& p, Vec2 at) { return p.pixel(static_cast<int>(at.x), kHeight - 1 - static_cast<int>(at.y)); };
    for (int frame = 0; frame < 10; ++frame) {
        SCOPED_TRACE(frame);
        box->transform().setLocalPosition({place(frame).x, place(frame).y, 0});
        rect.setAnchoredPosition(place(frame + 1) * 100.0f);
        const Picture p = draw(1);
        for (int k = 0; k < 4; ++k) {
            const uint8_t* b = colour(p, boxAt[static_cast<size_t>(k)]);
            EXPECT_EQ(b[0] > 200 && b[2] < 50, k == frame % 4) << "box at place " << k;
            const uint8_t* u = colour(p, squareAt[static_cast<size_t>(k)]);
            EXPECT_EQ(u[2] > 200 && u[0] < 50, k == (frame + 1) % 4) << "square at place " << k;
        }
    }
}

using MaskDrawing = OffscreenFixture;

// A reel window: a strip of red sevens taller than the window, moved inside
// it. Red shows inside the window only, and follows the strip as it moves.
TEST_F(MaskDrawing, AStripScrollingInAWindowShowsOnlyInsideIt) {
    engine::GameObject* window = nullptr;
    engine::GameObject* strip = nullptr;
    load([&](engine::Scene& s) {
        camera(s);
        engine::GameObject& canvas = s.createObject("Canvas");
        canvas.addComponent<engine::Canvas>();
        window = &canvas.createChild("Window");
        auto& wr = window->addComponent<engine::UIRect>();
        wr.sizeDelta = {300, 360};  // centred on the screen
        window->addComponent<engine::RectMask>();
        strip = &window->createChild("Strip");
        auto& sr = strip->addComponent<engine::UIRect>();
        sr.sizeDelta = {300, 1200};
        for (int i = 0; i < 5; ++i) {
            engine::GameObject& symbol = strip->createChild("Seven");
            auto& r = symbol.addComponent<engine::UIRect>();
            r.sizeDelta = {240, 240};
            r.setAnchoredPosition({0, -480.0f + 240.0f * static_cast<float>(i)});
            symbol.addComponent<engine::Image>().sprite = "reel_seven";
        }
    });
    auto redAt = [](const Picture& p, int x, int y) {
        const uint8_t* c = p.pixel(x, kHeight - 1 - y);
        return c[0] > 150 && c[1] < 120 && c[2] < 120;
    };
    for (float offset : {0.0f, 70.0f}) {
        SCOPED_TRACE(offset);
        strip->getComponent<engine::UIRect>()->setAnchoredPosition({0, offset});
        const Picture p = draw();
        keep(p, "reel-window-" + std::to_string(static_cast<int>(offset)));
        const Rect w = window->getComponent<engine::UIRect>()->screenRect();
        int redInside = 0, redOutside = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                if (!redAt(p, x, y)) continue;
                const bool in = Rect{w.x - 1, w.y - 1, w.width + 2, w.height + 2}.contains(
                    {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
                (in ? redInside : redOutside) += 1;
            }
        EXPECT_GT(redInside, 1000);
        EXPECT_EQ(redOutside, 0);
        // Unmasked, the strip's sevens show above and below the window too.
        window->getComponent<engine::RectMask>()->setEnabled(false);
        const Picture open = draw();
        int openOutside = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                openOutside += redAt(open, x, y) && (y < w.yMin() - 1 || y > w.yMax() + 1);
        EXPECT_GT(openOutside, 1000);
        window->getComponent<engine::RectMask>()->setEnabled(true);
    }
}

}  // namespace
