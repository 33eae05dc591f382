/*
 * Checks how a material stores named values and keywords, and when renderers share one material or
 * hold their own. The second test starts with two renderers on one template, splits one off by
 * asking for its own material, then copies both to see that each copy keeps its source's kind of
 * ownership.
 */
#include "platform/render/Material.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/render/MeshRenderer.h"
#include "tests/support/TestGame.h"

namespace {

TEST(Material, KeepsNamedPropertiesAndKeywords) {
    engine::Material m("PageMaterial", "Page");
    m.SetFloat("_Flip", 0.3f);
    m.SetFloat("_Flip", -0.9f);
    m.SetTexture("_MainTex", "page_3");
    m.SetColor("_Color", {0.316f, 0.316f, 1, 1});
    m.SetColor("_RimColor", engine::Color::red());
    EXPECT_EQ(-0.9f, m.GetFloat("_Flip"));
    EXPECT_EQ(0.0f, m.GetFloat("_GlowInner"));  // never set
    // The size is still 1: the second SetFloat replaced the first value, and reading the unset
    // _GlowInner above added no entry.
    EXPECT_EQ(1u, m.floats().size());
    // mainTexture() reads _MainTex, as color() below reads _Color.
    EXPECT_EQ("page_3", m.mainTexture());
    EXPECT_EQ("", m.GetTexture("_BumpMap"));
    EXPECT_EQ(engine::Color(0.316f, 0.316f, 1, 1), m.color());
    EXPECT_EQ(engine::Color::red(), m.GetColor("_RimColor"));
    EXPECT_TRUE(m.HasProperty("_Flip"));
    EXPECT_FALSE(m.HasProperty("_LightAngle"));

    EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));
    m.EnableKeyword("_EMISSION");
    m.EnableKeyword("_EMISSION");
    EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
    // Enabling is not counted: this one disable undoes both enables.
    m.DisableKeyword("_EMISSION");
    EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));
    EXPECT_TRUE(m.enabledKeywords().empty());
}

// Lanterns sharing one template material: lighting one must not light the others.
TEST(MeshRenderer, OwnMaterialLeavesTheSharedOneAlone) {
    testing_support::TestGame game;
    game.registerScene("S", [](engine::Scene&) {});
    engine::Scene& scene = game.load("S");
    auto lamp = std::make_shared<engine::Material>("Lamp");
    auto& a = scene.createObject("A").addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Cylinder, lamp);
    auto& b = scene.createObject("B").addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Cylinder, lamp);

    // material() gives the renderer its own copy of lamp, while sharedMaterial() leaves the
    // sharing as it is, so b is read through the latter below.
    a.material().EnableKeyword("_EMISSION");
    a.setColor({1, 0.1f, 0, 1});
    EXPECT_TRUE(a.hasInstancedMaterial());
    EXPECT_FALSE(lamp->IsKeywordEnabled("_EMISSION"));
    EXPECT_FALSE(b.sharedMaterial()->IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(engine::Color::white(), b.color());

    // A change of the template reaches the renderers that still share it.
    lamp->SetFloat("_GlowInner", 0.5f);
    EXPECT_EQ(0.5f, b.sharedMaterial()->GetFloat("_GlowInner"));
    // This renderer left the template before the value was set, so it still reads the default.
    EXPECT_EQ(0.0f, a.sharedMaterial()->GetFloat("_GlowInner"));

    // A copy of a renderer with its own material gets its own as well.
    engine::GameObject& copy = game.engine().instantiate(a.gameObject());
    auto& c = *copy.getComponent<engine::MeshRenderer>();
    EXPECT_NE(a.sharedMaterial(), c.sharedMaterial());
    c.material().DisableKeyword("_EMISSION");
    EXPECT_TRUE(a.sharedMaterial()->IsKeywordEnabled("_EMISSION"));
    // A copy of a sharing renderer shares too.
    auto& d = *game.engine().instantiate(b.gameObject()).getComponent<engine::MeshRenderer>();
    // Pointers are compared here, so a separate material with equal contents would not pass.
    EXPECT_EQ(lamp, d.sharedMaterial());
}

}  // namespace
