#include "platform/sdl/SceneBatcher.h"

#include <gtest/gtest.h>

#include "platform/model2d/Model2DRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "tests/table/TableTestScene.h"

using engine::Material;
using engine::MeshRenderer;
using engine::PrimitiveShape;
using engine::SceneBatcher;
using engine::Vec3;

namespace {

std::shared_ptr<Material> coinMaterial(engine::Color c, float offset) {
    auto m = std::make_shared<Material>("Coin");
    m->setColor(c);
    m->setMainTexture("Faces");
    m->SetTextureScale("_MainTex", {1.0f / 3, 1});
    m->SetTextureOffset("_MainTex", {offset, 0});
    return m;
}

class SceneBatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.registerScene("S", [](engine::Scene&) {});
        scene = &engine.loadSceneNow("S");
    }
    engine::GameObject& mesh(PrimitiveShape shape, std::shared_ptr<Material> m, Vec3 at) {
        engine::GameObject& o = scene->createObject("Mesh");
        o.transform().setPosition(at);
        o.addComponent<MeshRenderer>(shape, std::move(m));
        return o;
    }
    // The one batch drawn this frame.
    const engine::MeshBatch& drawn() const {
        EXPECT_EQ(nonEmpty(), 1u);
        return batcher.meshBatches()[batcher.drawOrder().at(0)];
    }
    size_t nonEmpty() const {
        size_t n = 0;
        for (const auto& b : batcher.meshBatches()) n += !b.instances.empty();
        return n;
    }
    engine::Engine engine;
    engine::Scene* scene = nullptr;
    SceneBatcher batcher;
};

}  // namespace

// Coins of three values differ only in colour and in the part of the texture
// they show: one instanced draw for all of them.
TEST_F(SceneBatcherTest, MaterialsThatDifferOnlyInPerInstanceValuesShareABatch) {
    auto gold = coinMaterial({1, 0.8f, 0.3f, 1}, 0), silver = coinMaterial({0.8f, 0.8f, 0.9f, 1}, 1.0f / 3),
         red = coinMaterial({1, 0.5f, 0.4f, 1}, 2.0f / 3);
    for (int i = 0; i < 300; ++i) mesh(PrimitiveShape::Cylinder, i % 3 == 0 ? gold : i % 3 == 1 ? silver : red, {0, 0, 1});
    batcher.collect(engine, {}, {0, 0, 1});
    ASSERT_EQ(nonEmpty(), 1u);
    const auto& b = batcher.meshBatches()[0];
    EXPECT_EQ(b.instances.size(), 300u);
    EXPECT_FLOAT_EQ(b.instances[1].uvTransform[2], 1.0f / 3);
    EXPECT_FLOAT_EQ(b.instances[1].color[2], 0.9f);
}

TEST_F(SceneBatcherTest, ShapeTextureLightingAndTransparencySplitBatchesAndInactiveObjectsAreLeftOut) {
    auto plain = std::make_shared<Material>("Plain");
    auto unlit = std::make_shared<Material>("Sign", "Unlit/Texture");
    auto glass = std::make_shared<Material>("Glass", "Transparent");
    auto textured = std::make_shared<Material>("Wood");
    textured->setMainTexture("Wood");
    mesh(PrimitiveShape::Box, plain, {});
    mesh(PrimitiveShape::Box, plain, {});
    mesh(PrimitiveShape::Sphere, plain, {});
    mesh(PrimitiveShape::Box, unlit, {});
    mesh(PrimitiveShape::Box, glass, {});
    mesh(PrimitiveShape::Box, textured, {});
    mesh(PrimitiveShape::Box, nullptr, {});  // no material: plain white, with the plain ones
    mesh(PrimitiveShape::Box, plain, {}).setActive(false);
    mesh(PrimitiveShape::Box, plain, {}).getComponent<MeshRenderer>()->setEnabled(false);
    batcher.collect(engine, {}, {0, 0, 1});
    EXPECT_EQ(nonEmpty(), 5u);
    EXPECT_EQ(batcher.meshInstanceCount(), 7u);
    EXPECT_EQ(batcher.meshBatches()[0].instances.size(), 3u);
}

// Transparent surfaces blend over what lies behind them: farthest first.
// Opaque ones nearest first, so that hidden surfaces are not shaded.
TEST_F(SceneBatcherTest, TransparentInstancesComeBackToFrontAndOpaqueOnesFrontToBack) {
    auto glass = std::make_shared<Material>("Glass", "Transparent");
    auto plain = std::make_shared<Material>("Plain");
    for (float z : {3.0f, 9.0f, 1.0f, 5.0f}) {
        mesh(PrimitiveShape::Quad, glass, {0, 0, z});
        mesh(PrimitiveShape::Quad, plain, {0, 0, z});
    }
    batcher.collect(engine, {0, 0, 0}, {0, 0, 1});
    for (const auto& b : batcher.meshBatches()) {
        std::vector<float> z;
        for (const auto& in : b.instances) z.push_back(in.model[14]);
        if (b.transparent) EXPECT_EQ(z, (std::vector<float>{9, 5, 3, 1}));
        else EXPECT_EQ(z, (std::vector<float>{1, 3, 5, 9}));
    }
}

// Whole batches too: the opaque ones nearest first (the pile before the
// playfield under it), then the transparent ones as met; a batch left empty
// this frame is not drawn, and each batch's instances start where the ones
// before it in the batch list end.
TEST_F(SceneBatcherTest, OpaqueBatchesAreDrawnNearestFirstThenTransparentOnesAsMet) {
    auto glass = std::make_shared<Material>("Glass", "Transparent");
    auto wood = std::make_shared<Material>("Wood");
    wood->setMainTexture("Wood");
    auto coin = std::make_shared<Material>("Coin");
    coin->setMainTexture("Coin");
    mesh(PrimitiveShape::Box, wood, {0, 0, 8});                                // 0: the far playfield
    mesh(PrimitiveShape::Quad, glass, {0, 0, 1});                              // 1: near, but transparent
    engine::GameObject& gone = mesh(PrimitiveShape::Sphere, nullptr, {0, 0, 1});  // 2: empty next frame
    for (float z : {6.0f, 3.0f}) mesh(PrimitiveShape::Cylinder, coin, {0, 0, z});  // 3: the pile
    mesh(PrimitiveShape::Box, glass, {0, 0, 9});                               // 4: far and transparent
    batcher.collect(engine, {0, 0, 0}, {0, 0, 1});
    gone.setActive(false);
    batcher.collect(engine, {0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(batcher.drawOrder(), (std::vector<size_t>{3, 0, 1, 4}));
    EXPECT_EQ(batcher.firstInstance(3), 2u);
    EXPECT_EQ(batcher.firstInstance(4), 4u);
}

// A see-through, unlit box flat as a sheet (a contact shadow) becomes one
// quad in its middle plane, drawn from both sides, whichever axis is thin and
// however it is turned; the picture lies on the quad as on the box's broad
// face (+x, +y, or the front on -z). Other boxes stay boxes.
TEST_F(SceneBatcherTest, FlatSeeThroughBoxesBecomeTwoSidedQuadsInTheirMiddlePlane) {
    auto shadow = std::make_shared<Material>("Shadow", "Unlit/Transparent");
    shadow->setMainTexture("shadow_soft");
    const struct {
        const char* name;
        Vec3 scale;
        Vec3 right, up;  // the broad face's picture directions, in the box's axes
    } sheets[] = {
        {"thin x", {0.002f, 0.8f, 0.6f}, {0, 0, 1}, {0, 1, 0}},
        {"thin y (a ball's shadow)", {0.7f, 0.002f, 0.5f}, {1, 0, 0}, {0, 0, 1}},
        {"thin z (a coin's)", {0.9f, 0.9f, 0.002f}, {1, 0, 0}, {0, 1, 0}},
    };
    engine::GameObject* last = nullptr;
    for (const auto& c : sheets) {
        SCOPED_TRACE(c.name);
        if (last) last->setActive(false);
        engine::GameObject& o = mesh(PrimitiveShape::Box, shadow, {1, 2, 3});
        last = &o;
        o.transform().setLocalScale(c.scale);
        o.transform().setLocalEulerAngles({20, 35, -50});
        batcher.collect(engine, {}, {0, 0, 1});
        const engine::MeshBatch& b = drawn();
        EXPECT_EQ(b.shape, PrimitiveShape::Quad);
        EXPECT_TRUE(b.twoSided);
        engine::Mat4 quad;
        std::copy(std::begin(b.instances[0].model), std::end(b.instances[0].model), quad.m);
        const engine::Mat4 box = o.transform().localToWorldMatrix();
        for (float x : {-0.5f, 0.5f})
            for (float y : {-0.5f, 0.5f}) {
                const Vec3 want = box.transformPoint(c.right * x + c.up * y);
                const Vec3 got = quad.transformPoint({x, y, 0});
                EXPECT_NEAR((got - want).length(), 0, 1e-5f) << x << ", " << y;
            }
    }

    auto litGlass = std::make_shared<Material>("Glass", "Transparent");
    auto plain = std::make_shared<Material>("Panel", "Unlit/Texture");
    const struct {
        const char* name;
        std::shared_ptr<Material> material;
        Vec3 scale;
    } boxes[] = {
        {"lit: its faces are lit from their own side", litGlass, {1, 0.002f, 1}},
        {"opaque", plain, {1, 0.002f, 1}},
        {"see-through but a slab", shadow, {1, 0.05f, 1}},
    };
    for (const auto& c : boxes) {
        SCOPED_TRACE(c.name);
        last->setActive(false);
        last = &mesh(PrimitiveShape::Box, c.material, {});
        last->transform().setLocalScale(c.scale);
        batcher.collect(engine, {}, {0, 0, 1});
        EXPECT_EQ(drawn().shape, PrimitiveShape::Box);
        EXPECT_FALSE(drawn().twoSided);
    }

    // A sheet and a real quad of the same material are drawn apart: the quad is culled from behind.
    last->setActive(false);
    mesh(PrimitiveShape::Box, shadow, {}).transform().setLocalScale({1, 1, 0.002f});
    mesh(PrimitiveShape::Quad, shadow, {});
    batcher.collect(engine, {}, {0, 0, 1});
    EXPECT_EQ(nonEmpty(), 2u);
}

// On the table, every contact shadow (coins, balls, the star) is drawn as a sheet.
TEST(SceneBatcherOnTheTable, ContactShadowsAreDrawnAsSheets) {
    table_test::TableTestScene table;
    table.open();
    table.game.step(60);
    SceneBatcher batcher;
    batcher.collect(table.engine(), {0, 10, -10}, {0, -0.7f, 0.7f});
    size_t sheets = 0;
    for (const engine::MeshBatch& b : batcher.meshBatches()) {
        if (b.texture != "shadow_soft") continue;
        EXPECT_EQ(b.shape, PrimitiveShape::Quad);
        EXPECT_TRUE(b.twoSided);
        sheets += b.instances.size();
    }
    EXPECT_GT(sheets, 20u) << "the pile's coins have shadows";
}

// A cylinder or sphere small on the screen takes its shape's coarse mesh:
// 1000 pixels per unit one unit ahead, so a radius of 0.021 units is 21 px at
// distance 1 (22 px is the most). A cylinder's radius is across x and z (its height along y does
// not count); boxes and quads have one mesh; without pixels per unit (an
// orthographic camera) nothing is coarse.
TEST_F(SceneBatcherTest, RoundShapesDrawnSmallTakeTheCoarseMesh) {
    const struct {
        const char* what;
        PrimitiveShape shape;
        Vec3 scale;
        float distance;
        float pixelsPerUnit;
        bool coarse;
    } cases[] = {
        {"a coin at 21 px", PrimitiveShape::Cylinder, {0.042f, 0.005f, 0.042f}, 1, 1000, true},
        {"the same coin nearer, at 42 px", PrimitiveShape::Cylinder, {0.042f, 0.005f, 0.042f}, 0.5f, 1000, false},
        {"a tall thin cylinder: its height does not count", PrimitiveShape::Cylinder, {0.02f, 2, 0.02f}, 1, 1000, true},
        {"a cylinder wide across z only", PrimitiveShape::Cylinder, {0.02f, 0.02f, 0.1f}, 1, 1000, false},
        {"a sphere at 20 px", PrimitiveShape::Sphere, {0.04f, 0.04f, 0.04f}, 1, 1000, true},
        {"a sphere long along y at 50 px", PrimitiveShape::Sphere, {0.04f, 0.1f, 0.04f}, 1, 1000, false},
        {"a small box", PrimitiveShape::Box, {0.01f, 0.01f, 0.01f}, 1, 1000, false},
        {"an orthographic camera", PrimitiveShape::Sphere, {0.01f, 0.01f, 0.01f}, 1, 0, false},
        {"behind the camera", PrimitiveShape::Sphere, {0.01f, 0.01f, 0.01f}, -1, 1000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::GameObject& o = mesh(c.shape, std::make_shared<Material>("M"), {0, 0, c.distance});
        o.transform().setLocalScale(c.scale);
        batcher.collect(engine, {0, 0, 0}, {0, 0, 1}, c.pixelsPerUnit);
        EXPECT_EQ(drawn().coarse, c.coarse);
        o.setActive(false);
    }
}

// On the table at 720x1280, the slot's lamps are drawn coarse, and the coins
// of the pile, large in front of the camera, fine.
TEST(SceneBatcherOnTheTable, TheSlotsLampsAreDrawnCoarseAndThePilesCoinsFine) {
    table_test::TableTestScene table;
    table.open();
    table.game.step(60);
    const engine::Camera& camera = *engine::Camera::main(table.engine());
    SceneBatcher batcher;
    batcher.collect(table.engine(), camera.transform().position(), camera.transform().forward(),
                    SceneBatcher::pixelsPerUnit(camera, 1280));
    size_t coarseSpheres = 0, fineCoins = 0, coarseCoins = 0;
    for (const engine::MeshBatch& b : batcher.meshBatches()) {
        if (b.shape == PrimitiveShape::Sphere && b.coarse) coarseSpheres += b.instances.size();
        if (b.shape == PrimitiveShape::Cylinder && b.texture.starts_with("coin"))
            (b.coarse ? coarseCoins : fineCoins) += b.instances.size();
    }
    EXPECT_GE(coarseSpheres, 10u) << "the slot's lamps";
    EXPECT_GT(fineCoins, 20u);
    EXPECT_LT(coarseCoins, fineCoins);
}

// Normals follow the inverse transpose: a box flattened along y keeps its top
// face's normal straight up, not tilted by the squash.
TEST_F(SceneBatcherTest, NormalMatrixUndoesNonUniformScale) {
    engine::GameObject& o = mesh(PrimitiveShape::Box, nullptr, {});
    o.transform().setLocalScale({4, 0.1f, 1});
    o.transform().setLocalEulerAngles({0, 0, 30});
    batcher.collect(engine, {}, {0, 0, 1});
    const float* n = batcher.meshBatches()[0].instances[0].normal;
    // The normal of a face lying along the slope (1, 1, 0) in local space.
    Vec3 local{1, 1, 0};
    Vec3 world{n[0] * local.x + n[3] * local.y + n[6] * local.z, n[1] * local.x + n[4] * local.y + n[7] * local.z,
               n[2] * local.x + n[5] * local.y + n[8] * local.z};
    // Points of that face, transformed, stay at right angles to the normal.
    engine::Mat4 m = o.transform().localToWorldMatrix();
    Vec3 along = m.transformPoint({1, -1, 0}) - m.transformPoint({0, 0, 0});
    EXPECT_NEAR(engine::dot(world.normalized(), along.normalized()), 0, 1e-5f);
}

TEST_F(SceneBatcherTest, LivingParticlesAreGatheredByTextureAndBlending) {
    auto additive = std::make_shared<Material>("Spark", "Particles/Additive");
    additive->setColor({1, 1, 1, 0.5f});
    for (int k = 0; k < 2; ++k) {
        engine::GameObject& o = scene->createObject("Sparks");
        auto& ps = o.addComponent<engine::ParticleSystem>();
        ps.playOnAwake = false;
        ps.startColor = engine::Color{1, 0, 0, 1};
        ps.setSharedMaterial(additive);
        ps.Emit(5);
    }
    batcher.collect(engine, {}, {0, 0, 1});
    ASSERT_EQ(batcher.particleBatches().size(), 1u);
    const auto& b = batcher.particleBatches()[0];
    EXPECT_TRUE(b.additive);
    EXPECT_EQ(b.particles.size(), 10u);
    EXPECT_FLOAT_EQ(b.particles[0].color[3], 0.5f);  // the particle's colour times the material's
    EXPECT_FLOAT_EQ(b.particles[0].color[1], 0.0f);
}

// 2D models are gathered in drawing order: by sorting order, then farther
// first; disabled ones and ones on inactive objects are left out.
TEST_F(SceneBatcherTest, ModelsAreGatheredInDrawingOrder) {
    auto model = [&](const char* name, Vec3 at, int order) -> engine::Model2DRenderer& {
        engine::GameObject& o = scene->createObject(name);
        o.transform().setPosition(at);
        auto& r = o.addComponent<engine::Model2DRenderer>();
        r.sortingOrder = order;
        return r;
    };
    auto& nearOnTop = model("NearOnTop", {0, 0, 2}, 1);
    auto& near = model("Near", {0, 0, 2}, 0);
    auto& far = model("Far", {0, 0, 9}, 0);
    model("Disabled", {0, 0, 5}, 0).setEnabled(false);
    model("Hidden", {0, 0, 5}, 0).gameObject().setActive(false);
    batcher.collect(engine, {0, 0, 0}, {0, 0, 1});
    const std::vector<const engine::Model2DRenderer*> expected{&far, &near, &nearOnTop};
    EXPECT_EQ(batcher.models(), expected);
}

// A material's values are read once a frame, however many meshes share it:
// a change between frames shows in the next one, and each of many materials
// (more than the table first holds) keeps its own values.
TEST_F(SceneBatcherTest, MaterialValuesAreReadAfreshEachFrameForEveryMaterial) {
    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 150; ++i) {
        materials.push_back(coinMaterial(engine::Color::white(), static_cast<float>(i)));
        for (int copy = 0; copy < 2; ++copy) mesh(PrimitiveShape::Cylinder, materials.back(), {0, 0, static_cast<float>(i)});
    }
    auto offsets = [&] {
        std::vector<float> seen;
        for (const engine::MeshInstance& in : drawn().instances) seen.push_back(in.uvTransform[2]);
        return seen;
    };
    batcher.collect(engine, {0, 0, -1}, {0, 0, 1});
    std::vector<float> first = offsets();
    ASSERT_EQ(first.size(), 300u);
    for (size_t k = 0; k < first.size(); ++k) EXPECT_EQ(first[k], static_cast<float>(k / 2)) << k;

    materials[7]->SetTextureOffset("_MainTex", {0.5f, 0});
    materials[7]->EnableKeyword("_EMISSION");
    materials[7]->setEmissionColor({0.25f, 0, 0, 1});
    batcher.collect(engine, {0, 0, -1}, {0, 0, 1});
    const auto& again = drawn().instances;
    EXPECT_EQ(again[14].uvTransform[2], 0.5f);
    EXPECT_EQ(again[15].emission[0], 0.25f);
    EXPECT_EQ(again[16].uvTransform[2], 8.0f);
    EXPECT_EQ(again[16].emission[0], 0.0f);
}

// World matrices are worked out down the tree, once per object: the same as
// each renderer's own localToWorldMatrix() however deep it lies.
TEST_F(SceneBatcherTest, NestedMeshesTakeTheirOwnWorldMatrix) {
    engine::GameObject& root = scene->createObject("Root");
    root.transform().setLocalPosition({1, 2, 3});
    root.transform().setLocalEulerAngles({0, 40, 0});
    root.transform().setLocalScale({2, 1, 1});
    engine::GameObject& mid = root.createChild("Mid");
    mid.transform().setLocalPosition({0, 1, 0});
    mid.transform().setLocalEulerAngles({90, 0, 0});
    engine::GameObject& leaf = mid.createChild("Leaf");
    leaf.transform().setLocalPosition({0.5f, 0, 0});
    auto m = std::make_shared<Material>("Plain");
    for (engine::GameObject* o : {&root, &leaf, &mid}) o->addComponent<MeshRenderer>(PrimitiveShape::Box, m);
    batcher.collect(engine, {0, 0, -20}, {0, 0, 1});
    ASSERT_EQ(batcher.meshInstanceCount(), 3u);
    for (engine::GameObject* o : {&root, &mid, &leaf}) {
        const engine::Mat4 want = o->transform().localToWorldMatrix();
        size_t matches = 0;
        for (const engine::MeshInstance& in : drawn().instances)
            matches += std::equal(std::begin(want.m), std::end(want.m), in.model);
        EXPECT_EQ(matches, 1u) << o->name();
    }
}
