/*
 * Assembles the calendar and the offering box from scene objects, then hands pointers to them to
 * the RokuyoSystem component on the root object. The pages, box and burst are made before that
 * component because it is wired from them at the end. From then on RokuyoSystem drives them: it
 * flips the page materials, resizes the box and pops the marks. What the caller leaves null in
 * CalendarParts decides which marks and sounds exist.
 */
#include "calendar/CalendarBuilder.h"

#include <memory>
#include <string>

#include "calendar/RokuyoSystem.h"
#include "calendar/Saisenbako.h"
#include "platform/anim/AnimatorComponent.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/Logger.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRect.h"

namespace miru {
namespace {

// Page pictures by day, drawn by the page shader.
constexpr const char* kPageTextures[RokuyoSystem::dayCount] = {
    "rokuyo_sensyo", "rokuyo_tomobiki", "rokuyo_sakimake", "rokuyo_butsumetsu", "rokuyo_taian", "rokuyo_syakko",
};

// The mark pops in and settles: one state to play, one to rest in.
std::shared_ptr<engine::AnimatorController> markController() {
    // Built on the first call and then shared by every mark. A failed build is logged once and its
    // null result is kept, so later calls neither retry nor log again.
    static std::shared_ptr<engine::AnimatorController> made = [] {
        engine::AnimatorControllerData data;
        engine::AnimatorLayer layer;
        layer.name = "Base";
        engine::AnimatorState idle;
        idle.name = "Idle";
        idle.loop = true;
        engine::AnimatorState pop;
        // RokuyoSystem starts this state by name when it shows a mark, so the two strings must
        // stay equal.
        pop.name = "BatsuPop";
        pop.length = 0.4f;
        engine::AnimatorTransition back;
        back.destination = "Idle";
        // The way back to Idle depends on playing time alone; no parameter has to be set to leave
        // the pop.
        back.hasExitTime = true;
        pop.transitions.push_back(back);
        layer.states = {idle, pop};
        data.layers.push_back(layer);
        std::string error;
        auto c = engine::AnimatorController::create(std::move(data), error);
        if (!c) LOG_ERROR("cross mark controller: ", error);
        return c;
    }();
    return made;
}

// Returns null for a null button, which the caller passes on as "no mark". The mark starts
// inactive, and RokuyoSystem activates it before playing the pop.
engine::GameObject* makeMark(engine::GameObject* button) {
    if (!button) return nullptr;
    engine::GameObject& mark = button->createChild(CalendarBuilder::markName);
    mark.addComponent<engine::UIRect>().stretchToParent();
    auto& image = mark.addComponent<engine::Image>();
    image.sprite = "batsu";
    image.raycastTarget = false;  // the button under it still takes the press
    mark.addComponent<engine::AnimatorComponent>(markController());
    mark.setActive(false);
    return &mark;
}

// Each page gets a material of its own, because the two show different days and only the top one
// flips. `_Flip` at 1 is the page at rest: a flip lowers it by 0.1 a frame and RokuyoChange sets
// it back to 1. The MeshRenderer is required, since RokuyoSystem takes the material from it at
// start.
engine::GameObject& makePage(engine::GameObject& parent, const char* name, float z) {
    engine::GameObject& page = parent.createChild(name);
    page.transform().setLocalPosition({0, 0, z});
    auto material = std::make_shared<engine::Material>(name, "CalendarPage");
    material->SetFloat("_Flip", 1.0f);
    page.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Quad, material);
    return page;
}

}  // namespace

RokuyoSystem& CalendarBuilder::Build(engine::Scene& scene, const CalendarParts& parts) {
    // RokuyoStepper looks the calendar up by this object name and expects the RokuyoSystem
    // component on the same object, so the component added below must stay on this root.
    engine::GameObject& root = scene.createObject(RokuyoSystem::objectName);
    root.transform().setLocalPosition({-2.6f, 3.2f, 4.2f});
    // The top page lies a little in front of the one beneath.
    engine::GameObject& under = makePage(root, calendarUnderName, 0.01f);
    engine::GameObject& top = makePage(root, calendarName, 0.0f);

    engine::GameObject& box = scene.createObject(boxName);
    box.transform().setLocalPosition({0, 0.4f, 3.6f});
    auto boxMaterial = std::make_shared<engine::Material>("SaisenbakoMaterial");
    boxMaterial->setMainTexture("offering_box");
    auto& boxRenderer = box.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Box, boxMaterial);
    auto& sway = box.addComponent<Saisenbako>();
    sway.amplitude = 1.2f;
    sway.speed = 0.8f;
    // The lettered front just before the box's own front face: unlit, as the
    // light comes from behind the machine and leaves that face in shadow.
    engine::GameObject& front = box.createChild(boxFrontName);
    // The box is a unit shape with its front face at z = -0.5, so the quad floats 0.005 before it
    // and the two surfaces don't fight for the same depth. As a child of the box it follows the
    // sway and the day's resize.
    front.transform().setLocalPosition({0, 0, -0.505f});
    auto frontMaterial = std::make_shared<engine::Material>("SaisenbakoFrontMaterial", "Unlit");
    frontMaterial->setMainTexture("offering_box_front");
    sway.front = &front.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Quad, frontMaterial);
    auto& collider = box.addComponent<engine::BoxCollider>();
    collider.isTrigger = true;
    // Only some days set a width. If the first day drawn is tomobiki, sakimake or butsumetsu, this
    // initial one stays in force until sensyo, taian or syakko takes full effect.
    collider.size = {initialColliderX, 0.6f, 0.6f};

    engine::GameObject& effectObject = box.createChild(effectName);
    auto& effect = effectObject.addComponent<engine::ParticleSystem>();
    effect.playOnAwake = false;
    effect.looping = false;
    effect.duration = 1.0f;
    // With no steady rate, each Play gives one burst of 40 particles at time 0. They live at most
    // 1 second, and the limit of 64 below leaves room for a whole burst.
    effect.rateOverTime = 0;
    effect.bursts = {{0.0f, 40}};
    effect.startLifetime = engine::MinMaxFloat(0.6f, 1.0f);
    effect.startSpeed = engine::MinMaxFloat(1.5f, 3.0f);
    effect.startSize = 0.12f;
    effect.startColor = engine::MinMaxColor(engine::Color{1.0f, 0.9f, 0.4f, 1.0f}, engine::Color::white());
    effect.shape = engine::ParticleShape::Sphere;
    effect.shapeRadius = 0.4f;
    effect.gravityModifier = 0.3f;
    effect.colorOverLifetimeEnd = engine::Color{1, 1, 1, 0};
    effect.setMaxParticles(64);

    auto& rs = root.addComponent<RokuyoSystem>();
    rs.calendar = &top;
    rs.calendarUnder = &under;
    // The index is the day's number, so kPageTextures must keep the order of the RokuyoSystem day
    // values.
    for (int i = 0; i < RokuyoSystem::dayCount; ++i) rs.rokuyoTex[static_cast<size_t>(i)] = kPageTextures[i];
    rs.saisenbakoTransform = &box.transform();
    rs.saisenCollider = &collider;
    rs.saisenbakoMaterial = &boxRenderer.material();
    rs.saisenEffect = &effect;
    rs.aSource = parts.aSource;
    // Without a library the clips stay null, and RokuyoSystem skips a sound whose clip or source
    // is null.
    if (parts.clips) {
        rs.pageSE = parts.clips->get("pageSE");
        rs.saisenChangeSE = parts.clips->get("saisenChangeSE");
        rs.batsuSE = parts.clips->get("batsuSE");
    }
    rs.kickButton = parts.kickButton;
    // Unlike the three marks below, this one is required: without a kick button both pointers stay
    // null and RokuyoSystem disables itself at start.
    rs.kickBatsu = makeMark(parts.kickButton ? &parts.kickButton->gameObject() : nullptr);
    // The other marks come as a set: the high-rate table refuses all three skills.
    if (parts.bridgeButton && parts.pushButton && parts.itemButton) {
        // RokuyoSystem::showMarks also tests for all three, so a partial set made here would never
        // be shown.
        rs.bridgeBatsu = makeMark(parts.bridgeButton);
        rs.pushBatsu = makeMark(parts.pushButton);
        rs.itemBatsu = makeMark(parts.itemButton);
    }
    return rs;
}

}  // namespace miru
