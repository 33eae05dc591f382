/*
 * Builds scene objects and interface elements out of engine components, and returns a reference to
 * what was built so that the caller can adjust it further. The world builders create a child
 * object, set its local transform and attach a MeshRenderer. The interface builders go through
 * element(), which creates the child with its UIRect, and then add an Image, Text or Button to it.
 * A button's object needs its Image before the look functions run, because they fetch that Image
 * from the object and return without doing anything when there is none.
 */
#include "app/SceneKit.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/render/ContactShadow.h"
#include "platform/scene/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

namespace app::kit {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

std::shared_ptr<engine::Material> material(const char* name, Color c, float gloss, const char* shader) {
    auto m = std::make_shared<engine::Material>(name, shader);
    m->setColor(c);
    // A gloss of 0 or less leaves the shader's own "_Glossiness" value in force instead of writing
    // a zero over it.
    if (gloss > 0) m->SetFloat("_Glossiness", gloss);
    return m;
}

std::shared_ptr<engine::Material> pictured(const char* name, const char* picture, float gloss, Vec2 tiling) {
    auto m = material(name, Color::white(), gloss);
    m->setMainTexture(picture);
    // {1, 1} is skipped as no change; {2, 1} is written, since one differing axis is enough.
    if (tiling.x != 1 || tiling.y != 1) m->SetTextureScale("_MainTex", tiling);
    return m;
}

void contactShadow(GameObject& piece, Vec3 size, float drop) {
    GameObject& o = piece.createChild("Shadow");
    o.transform().setLocalScale(size);
    auto m = material("Shadow", Color::white(), 0, "Unlit/Transparent");
    m->setMainTexture("shadow_soft");
    // Each call makes its own material and moves it into the renderer, so `m` is empty after this
    // line; set its properties above.
    o.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Box, std::move(m));
    if (drop > 0) o.addComponent<engine::ContactShadow>().drop = drop;
}

engine::Camera& mainCamera(engine::Scene& s, Vec3 position, Vec3 euler) {
    GameObject& cam = s.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition(position);
    cam.transform().setEulerAngles(euler);
    auto& camera = cam.addComponent<engine::Camera>();
    camera.fieldOfView = 60;
    camera.farClip = 80;
    camera.backgroundColor = {0.09f, 0.07f, 0.16f, 1};
    return camera;
}

GameObject& object(engine::Scene& s, GameObject* parent, const char* name, Vec3 position) {
    // The position is local either way; for a root object, which has no parent, that is its place
    // in the scene.
    GameObject& o = parent ? parent->createChild(name) : s.createObject(name);
    o.transform().setLocalPosition(position);
    return o;
}

engine::MeshRenderer& mesh(GameObject& owner, engine::PrimitiveShape shape, Vec3 scale,
                           std::shared_ptr<engine::Material> m, Vec3 euler, Vec3 offset) {
    // The offset, scale and turn all go on this child and are relative to the owner. Calling
    // mesh() twice on one owner adds two children, both named "Mesh", so the name alone does not
    // tell them apart.
    GameObject& o = owner.createChild("Mesh");
    o.transform().setLocalPosition(offset);
    o.transform().setLocalScale(scale);
    o.transform().setLocalEulerAngles(euler);
    return o.addComponent<engine::MeshRenderer>(shape, std::move(m));
}

GameObject& element(GameObject& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size) {
    GameObject& o = parent.createChild(name);
    auto& r = o.addComponent<engine::UIRect>();
    // With both anchors at one point the element does not stretch with its parent, so sizeDelta is
    // its real size: {150, 110} stays 150 by 110. buttonLook relies on this when it reads the
    // height.
    r.setAnchors(anchor, anchor);
    r.sizeDelta = size;
    r.setAnchoredPosition(position);
    return o;
}

engine::Image& image(GameObject& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size, const char* sprite,
                     Color color) {
    auto& i = element(parent, name, anchor, position, size).addComponent<engine::Image>();
    i.sprite = sprite;
    i.color = color;
    i.raycastTarget = true;  // a window takes the presses that miss its buttons
    return i;
}

engine::Text& text(GameObject& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size, int fontSize,
                   const std::string& value) {
    auto& t = element(parent, name, anchor, position, size).addComponent<engine::Text>(value);
    t.fontSize = fontSize;
    t.alignment = engine::TextAnchor::MiddleCenter;
    t.outlineColor = {0.22f, 0.05f, 0.03f, 0.9f};
    t.outlineWidth = 2.0f;
    return t;
}

namespace {

// The kit's pictures' margins in their own pixels: a button's rounded ends, a
// panel's frame, a tab's curved top.
constexpr engine::SliceBorder kButtonBorder{24, 22, 24, 22};
constexpr engine::SliceBorder kPanelBorder{30, 30, 30, 30};
constexpr engine::SliceBorder kTabBorder{22, 4, 22, 24};

// Each channel may differ from the kit's red by less than 0.1, and alpha is not compared, so a
// translucent red still counts. {0.85, 0.20, 0.10} passes; {0.95, 0.17, 0.12} fails because its
// red is 0.15 away.
bool isKitRed(Color c) {
    return std::fabs(c.r - kKitRed.r) < 0.1f && std::fabs(c.g - kKitRed.g) < 0.1f &&
           std::fabs(c.b - kKitRed.b) < 0.1f;
}

// A sliced picture of the kit on the image, its margins at `scale` canvas
// units a picture pixel.
void slice(engine::Image& image, const char* sprite, engine::SliceBorder border, float scale) {
    image.sprite = sprite;
    image.type = engine::ImageType::Sliced;
    image.border = border;
    image.sliceScale = scale;
    // Overwrites any earlier colour, alpha included, so a caller that wants transparency must set
    // it after this call.
    image.color = Color::white();
}

// Normal and pressed share one tint, so a press shows through the change of picture. When
// `disabled` is empty there is no picture for that state, and a translucent grey marks it instead.
// `disabled` must not be null, because its first character is read.
void states(engine::Button& b, const char* normal, const char* pressed, const char* disabled, Color tint) {
    b.sprites = {normal, pressed, disabled};
    b.colors.normalColor = tint;
    b.colors.pressedColor = tint;
    b.colors.disabledColor = disabled[0] != '\0' ? Color::white() : Color{0.78f, 0.78f, 0.78f, 0.6f};
}

}  // namespace

void buttonLook(engine::Button& b, Color color) {
    auto* image = b.gameObject().getComponent<engine::Image>();
    if (!image) return;
    // Small buttons take thinner ends, so their label keeps its room.
    const auto* r = b.gameObject().getComponent<engine::UIRect>();
    const float h = r ? r->sizeDelta.y : 96;
    // A height of 110 or more gives full margins and 66 gives 0.6. A height of 40 would give 0.36
    // and is raised to 0.5, where a 24-pixel margin takes 12 canvas units.
    const float scale = std::clamp(h / 110.0f, 0.5f, 1.0f);
    const bool red = isKitRed(color);
    const char* normal = red ? "ui_button" : "ui_button_plain";
    slice(*image, normal, kButtonBorder, scale);
    // The tint is kept opaque because the requested transparency goes on the image itself, below.
    states(b, normal, red ? "ui_button_pressed" : "ui_button_plain_pressed", "ui_button_disabled",
           red ? Color::white() : Color{color.r, color.g, color.b, 1});
    // Must follow slice(), which resets the image to opaque white.
    image->color.a = color.a;
    b.targetGraphic = image;
}

// Sets every part of the look each time, so it can be called again on the same tab when the choice
// moves.
void tabLook(engine::Button& b, bool chosen) {
    auto* image = b.gameObject().getComponent<engine::Image>();
    if (!image) return;
    const char* look = chosen ? "ui_tab_active" : "ui_tab";
    slice(*image, look, kTabBorder, 0.8f);
    states(b, look, look, "", Color::white());
    // Must follow states(), which sets this to white. Both states use the same picture, so this
    // darker colour is what shows the press.
    b.colors.pressedColor = {0.8f, 0.8f, 0.8f, 1};
    b.targetGraphic = image;
}

engine::Image& panel(GameObject& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size) {
    auto& i = element(parent, name, anchor, position, size).addComponent<engine::Image>();
    slice(i, "ui_panel", kPanelBorder, 1.0f);
    i.raycastTarget = true;  // a window takes the presses that miss its buttons
    return i;
}

engine::Button& button(GameObject& parent, const char* name, Vec2 position, const std::string& label) {
    GameObject& o = element(parent, name, {0.5f, 0}, position, {150, 110});
    o.addComponent<engine::Image>();
    auto& b = o.addComponent<engine::Button>();
    // Needs the Image and the UIRect added above: without the Image it returns early, and the
    // button gets neither pictures nor a target graphic.
    buttonLook(b, kKitRed);
    text(o, "Label", {0.5f, 0.5f}, {0, 18}, {150, 40}, 26, label);
    return b;
}

engine::Button& labelledButton(GameObject& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size,
                               Color color, const std::string& label, int fontSize) {
    GameObject& o = element(parent, name, anchor, position, size);
    o.addComponent<engine::Image>();
    auto& b = o.addComponent<engine::Button>();
    // Reads the height that element() has just stored. For a height of 88 the margins are scaled
    // by 0.8, and the label below is raised by 88 * 0.04 = 3.52 units.
    buttonLook(b, color);
    // The label sits on the raised face, clear of the base under it.
    text(o, "Label", {0.5f, 0.5f}, {0, size.y * 0.04f}, size, fontSize, label);
    return b;
}

}  // namespace app::kit
