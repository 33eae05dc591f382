#pragma once
// A headless table corner with the calendar: the kick button (and on the
// high-rate table the bridge, push and item buttons) on a canvas, a silent
// audio back end that records every clip started, and the calendar built as
// the table scene builds it. The starting day is chosen through the seed.

#include <memory>
#include <string>
#include <vector>

#include "calendar/CalendarBuilder.h"
#include "platform/anim/AnimatorComponent.h"
#include "calendar/RokuyoSystem.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRect.h"
#include "tests/support/GameSounds.h"
#include "tests/support/TestGame.h"

namespace calendar_test {

/// A seed whose first integer draw in [0, 6) is `day`.
inline uint64_t seedForDay(int day) {
    for (uint64_t s = 1;; ++s) {
        engine::Random::InitState(s);
        if (engine::Random::Range(0, miru::RokuyoSystem::dayCount) == day) return s;
    }
}

class CalendarTable {
    // First, so that it outlives the engine's audio system.
    engine::NullAudioBackend backend_;

public:
    /// The box's collider before the first day applies, so that "unchanged" shows.
    static constexpr float kPlacedColliderX = 1.1f;

    explicit CalendarTable(int startDay, bool highRate = false) : game(seedForDay(startDay)) {
        audio_ = &testing_support::addGameSounds(game.engine(), backend_);
        source_ = std::make_unique<engine::AudioSource>(audio_->audio());
        game.registerScene("GameMain", [this, highRate](engine::Scene& s) {
            engine::GameObject& canvas = s.createObject("IndicatorCanvas");
            canvas.addComponent<engine::Canvas>();
            kickButton = &button(canvas, "KickButton").addComponent<engine::Button>();
            miru::CalendarParts parts;
            parts.kickButton = kickButton;
            if (highRate) {
                parts.bridgeButton = &button(canvas, "BridgeButton");
                parts.pushButton = &button(canvas, "PushButton");
                parts.itemButton = &button(canvas, "ItemButton");
            }
            parts.aSource = source_.get();
            parts.clips = &audio_->clips();
            rs = &miru::CalendarBuilder::Build(s, parts);
            rs->saisenCollider->size.x = kPlacedColliderX;
        });
        scene = &game.load("GameMain");
    }

    /// Runs the first frame, in which the calendar starts.
    void start() { game.step(); }

    float boxScaleX() const { return rs->saisenbakoTransform->localScale().x; }
    engine::Color boxColor() const { return rs->saisenbakoMaterial->color(); }
    float colliderX() const { return rs->saisenCollider->size.x; }
    float flip() const { return rs->calendarMat->GetFloat("_Flip"); }
    const std::string& topTexture() const { return rs->calendarMat->GetTexture("_MainTex"); }
    const std::string& underTexture() const { return rs->calendarUnderMat->GetTexture("_MainTex"); }
    const std::string& dayTexture(int day) const { return rs->rokuyoTex[static_cast<size_t>(day % 6)]; }
    bool kickMarkShown() const { return rs->kickBatsu->activeSelf(); }
    /// Clips started since the last call.
    std::vector<std::string> takeSounds() {
        std::vector<std::string> s = backend_.startedClips();
        backend_.clearStarts();
        return s;
    }

    testing_support::TestGame game;
    engine::Scene* scene = nullptr;
    miru::RokuyoSystem* rs = nullptr;
    engine::Button* kickButton = nullptr;

private:
    static engine::GameObject& button(engine::GameObject& canvas, const char* name) {
        engine::GameObject& o = canvas.createChild(name);
        o.addComponent<engine::UIRect>();
        return o;
    }

    engine::AudioSystem* audio_ = nullptr;
    std::unique_ptr<engine::AudioSource> source_;
};

}  // namespace calendar_test
