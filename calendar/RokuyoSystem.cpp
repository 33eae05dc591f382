#include "calendar/RokuyoSystem.h"

#include "platform/anim/AnimatorComponent.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundReference.h"
#include "platform/core/Check.h"
#include "platform/core/Logger.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"

namespace miru {
namespace {

// What a day does to the offering box when it takes full effect. A day that
// does not resize the box leaves its scale and colour as the last resize left
// them; a day without a collider width keeps the previous width.
struct DayEffect {
    bool resize;
    float toScaleX;
    engine::Color color;
    float colliderX;  // < 0: unchanged
    bool boxFanfare;  // change sound and particle burst
    bool marks;       // the cross marks over the refused skills
};

constexpr engine::Color kWhite = engine::Color::white();

constexpr DayEffect kDayEffects[RokuyoSystem::dayCount] = {
    /* sensyo     */ {true, RokuyoSystem::smallScaleX, kWhite, RokuyoSystem::sensyoColliderX, false, false},
    /* tomobiki   */ {true, RokuyoSystem::smallScaleX, kWhite, -1.0f, false, false},
    /* sakimake   */ {false, 0.0f, kWhite, -1.0f, false, false},
    /* butsumetsu */ {false, 0.0f, kWhite, -1.0f, false, true},
    /* taian      */ {true, RokuyoSystem::largeScaleX, RokuyoSystem::taianColor, RokuyoSystem::taianColliderX, true, false},
    /* syakko     */ {true, RokuyoSystem::tinyScaleX, RokuyoSystem::syakkoColor, RokuyoSystem::syakkoColliderX, true, false},
};

// Texture indices are taken modulo the cycle, so a page picture is always found.
int wrapDay(int day) { return ((day % RokuyoSystem::dayCount) + RokuyoSystem::dayCount) % RokuyoSystem::dayCount; }

void popMark(engine::GameObject& mark) {
    mark.setActive(true);
    if (auto* ani = mark.getComponent<engine::AnimatorComponent>()) ani->Play("BatsuPop");
}

}  // namespace

// The pages are references; what the flips draw on is their materials, taken
// at start from each page's renderer, so a page without one stops the
// calendar though the scene check finds the page set.
bool RokuyoSystem::wired() const { return requiredReferencesSet() && calendarMat && calendarUnderMat; }

void RokuyoSystem::Start() {
    rokuyo = engine::Random::Range(0, dayCount);
    if (calendar)
        if (auto* r = calendar->getComponent<engine::MeshRenderer>()) calendarMat = &r->material();
    if (calendarUnder)
        if (auto* r = calendarUnder->getComponent<engine::MeshRenderer>()) calendarUnderMat = &r->material();
    // The day's rules (the offering box's width) would silently not apply.
    CHECK_OR_DISABLE(wired(), "RokuyoSystem needs its pages, the offering box and the kick button");
    kickBatsu->setActive(false);
    kickButton->interactable = true;
    saisenbakoMaterial->setColor(kWhite);
    LOG_DEBUG("六曜: ", rokuyo);
    RokuyoChange(false);
}

void RokuyoSystem::CalendarChange(bool isContinued) {
    // The value moves first, so the rules that read it switch at once; the
    // page and the box catch up when the flip ends.
    CHECK_OR_RETURN(wired(), "RokuyoSystem is not wired");
    rokuyo = rokuyo + 1;
    if (rokuyo == dayCount) rokuyo = 0;
    StartCoroutine(Flip(isContinued));
    playOnce(pageSE);
}

engine::Routine RokuyoSystem::Flip(bool isContinued) {
    ++flipsRunning_;
    for (int i = 0; i < flipFrames; ++i) {
        calendarMat->SetFloat("_Flip", 1.0f - 0.1f * static_cast<float>(i));
        co_await engine::NextFrame{};
    }
    --flipsRunning_;
    RokuyoChange(isContinued);
}

void RokuyoSystem::RokuyoChange(bool isContinued) {
    // 1. The top page shows the day; the page beneath already shows the next
    //    one, which the next flip uncovers.
    calendarMat->SetTexture("_MainTex", rokuyoTex[static_cast<size_t>(wrapDay(rokuyo))]);
    calendarMat->SetFloat("_Flip", 1.0f);
    calendarUnderMat->SetTexture("_MainTex", rokuyoTex[static_cast<size_t>(wrapDay(rokuyo + 1))]);
    // 2. Pages turned on the way to an item's target day show only.
    if (isContinued) return;

    // 3. The day's offering box and marks.
    const DayEffect& e = kDayEffects[wrapDay(rokuyo)];
    if (e.resize) startResize(e.toScaleX, e.color);
    if (e.colliderX >= 0) setColliderWidth(e.colliderX);
    if (e.boxFanfare) {
        playOnce(saisenChangeSE);
        saisenEffect->Play();
    }
    if (rokuyo == taian) kickButton->interactable = true;
    if (e.marks) playOnce(batsuSE);
    showMarks(e.marks);
}

void RokuyoSystem::startResize(float toScaleX, engine::Color color) {
    const float now = saisenbakoTransform->localScale().x;
    StartCoroutine(SaisenScale(now, toScaleX, color));
}

engine::Routine RokuyoSystem::SaisenScale(float nowScaleX, float toScaleX, engine::Color color) {
    ++resizesRunning_;
    co_await engine::WaitForSeconds{resizeDelay};
    // Each step adds to the scale as it is then, so two resizes at once both
    // count; the box ends where their steps sum to.
    const float step = (toScaleX - nowScaleX) / static_cast<float>(resizeFrames);
    for (int i = 0; i < resizeFrames; ++i) {
        co_await engine::EndOfFrame{};
        saisenbakoTransform->setLocalScale({saisenbakoTransform->localScale().x + step, 1, 1});
    }
    saisenbakoMaterial->setColor(color);
    --resizesRunning_;
}

void RokuyoSystem::setColliderWidth(float x) {
    engine::Vec3 size = saisenCollider->size;
    size.x = x;
    saisenCollider->size = size;
    saisenCollider->markShapeChanged();
    // A collider reads its size when it enters the world: re-enter it.
    if (saisenCollider->enabled()) {
        saisenCollider->setEnabled(false);
        saisenCollider->setEnabled(true);
    }
}

void RokuyoSystem::showMarks(bool show) {
    // The bridge, push and item marks exist on the high-rate table only.
    const bool allSkills = pushBatsu && bridgeBatsu && itemBatsu;
    if (show) {
        popMark(*kickBatsu);
        if (allSkills) {
            popMark(*pushBatsu);
            popMark(*bridgeBatsu);
            popMark(*itemBatsu);
        }
        return;
    }
    kickBatsu->setActive(false);
    if (allSkills) {
        pushBatsu->setActive(false);
        bridgeBatsu->setActive(false);
        itemBatsu->setActive(false);
    }
}

void RokuyoSystem::playOnce(const std::shared_ptr<const engine::AudioClip>& clip) {
    if (aSource && clip) aSource->PlayOneShot(clip);
}

void RokuyoSystem::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_REF(calendar), REQUIRED_REF(calendarUnder), REQUIRED_REF(saisenbakoTransform),
                           REQUIRED_REF(saisenCollider), REQUIRED_REF(saisenbakoMaterial), REQUIRED_REF(saisenEffect),
                           REQUIRED_REF(kickButton), REQUIRED_REF(kickBatsu), REQUIRED_SOUND(pageSE), REQUIRED_SOUND(saisenChangeSE), REQUIRED_SOUND(batsuSE), REQUIRED_SOUND(aSource)});
}

}  // namespace miru
