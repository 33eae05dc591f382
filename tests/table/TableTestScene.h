#pragma once
#include <algorithm>
// A table scene as the game builds it ("GameMain" or "GameMainHigh", from the
// app's scene builder), run headlessly: simulated clock, fixed seed, in-memory
// store, no sound. The daily bonus is marked as already received today, so
// the welcome check passes at once and shooting is allowed half a second
// after the table opens. Miru's reactions can be recorded by a stand-in that
// a test wires into the components it looks at. With sound, the clips go to
// a silent back end that records each one started.

#include <string>
#include <vector>

#include "app/TableScenes.h"
#include "bonus/CandyDestroer.h"
#include "bonus/CandyHolder.h"
#include "bonus/LuckyChance.h"
#include "calendar/RokuyoSystem.h"
#include "companion/NekoAnimationManager.h"
#include "continuity/ResumeProcess.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/PackedDate.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpawnPool.h"
#include "platform/scene/GameObject.h"
#include "player/Status.h"
#include "player/UseStatus.h"
#include "progression/CosPowerManager.h"
#include "progression/MissionManager.h"
#include "table/CoinMachineAnimationManager.h"
#include "table/PlayTableSettings.h"
#include "table/Pusher.h"
#include "table/Shooter.h"
#include "table/SlotController.h"
#include "table/TotalCoinGet.h"
#include "companion/PlayMiruTalk.h"
#include "platform/ui/Text.h"
#include "tests/support/GameSounds.h"
#include "tests/support/MiruStandIn.h"
#include "tests/support/TestGame.h"

namespace table_test {

/// Records Miru's reactions by name.
class RecordingNeko : public testing_support::MiruStandIn {
public:
    std::vector<std::string> calls;
    void Egao() override { calls.push_back("Egao"); }
    void OkoriEgao() override { calls.push_back("OkoriEgao"); }
    void Dondon() override { calls.push_back("Dondon"); }
    void Mottainai() override { calls.push_back("Mottainai"); }
    void Yatta() override { calls.push_back("Yatta"); }
    void Kakeyoru() override { calls.push_back("Kakeyoru"); }
    void Onakasuita(bool voice) override { calls.push_back(voice ? "Onakasuita(true)" : "Onakasuita(false)"); }
    int count(const std::string& name) const {
        int n = 0;
        for (const std::string& c : calls) n += c == name;
        return n;
    }
};

/// Resets the process-wide values a table touches, before and after a test.
struct ProcessState {
    ProcessState() { reset(); }
    ~ProcessState() { reset(); }
    static void reset() {
        miru::Status::resetForTests();
        miru::Shooter::resetForTests();
        miru::LuckyChance::resetForTests();
        miru::RokuyoSystem::resetForTests();
        miru::MissionManager::resetForTests();
    }
};

class TableTestScene {
    ProcessState state_;
    // Before the game, so that it outlives the engine's audio system.
    engine::NullAudioBackend backend_;

public:
    testing_support::TestGame game;
    engine::Scene* scene = nullptr;
    miru::Shooter* shooter = nullptr;
    miru::SlotController* slot = nullptr;
    miru::UseStatus* use = nullptr;
    miru::CandyHolder* purse = nullptr;
    miru::CosPowerManager* cpm = nullptr;
    miru::CoinMachineAnimationManager* machine = nullptr;
    miru::TotalCoinGet* total = nullptr;
    miru::ResumeProcess* resume = nullptr;
    engine::SpawnPool* pool = nullptr;
    RecordingNeko* neko = nullptr;

    explicit TableTestScene(bool highRate = false, uint64_t seed = 12345, bool withSound = false) : game(seed) {
        // Today's login reward is already taken.
        game.store().SetString(miru::BonusKeys::lastLoginDateTime, engine::PackedDate::toText(game.clock().nowLocal()));
        game.store().SetInt(miru::BonusKeys::loginCount, 1);
        app::addTableSubsystems(game.engine());
        app::GameContext context;
        context.store = &game.store();
        if (withSound) {
            auto& audio = testing_support::addGameSounds(game.engine(), backend_);
            context.audio = &audio;
        }
        app::registerTableScenes(game.engine(), context);
        sceneName_ = highRate ? app::kGameMainHighScene : app::kGameMainScene;
    }

    engine::PreferenceStore& store() { return game.store(); }
    miru::Status& status() { return miru::Status::playing(); }
    engine::Engine& engine() { return game.engine(); }

    /// Builds the scene (the status loads in Awake) without running a frame.
    void build() {
        scene = &game.load(sceneName_);
        shooter = find<miru::Shooter>();
        slot = find<miru::SlotController>();
        use = find<miru::UseStatus>();
        purse = find<miru::CandyHolder>();
        cpm = find<miru::CosPowerManager>();
        machine = find<miru::CoinMachineAnimationManager>();
        total = find<miru::TotalCoinGet>();
        resume = find<miru::ResumeProcess>();
        pool = scene->find("CoinPool")->getComponent<engine::SpawnPool>();
        neko = &scene->createObject("RecordingNeko").addComponent<RecordingNeko>();
    }

    /// Builds the scene and runs frames until the welcome check has allowed shooting.
    void open() {
        build();
        for (int i = 0; i < 120 && !miru::Shooter::canShoot; ++i) game.step();
    }

    template <typename T>
    T* find() const {
        return scene->findComponent<T>(true);
    }

    miru::CandyDestroer& collector(const char* objectName) const {
        return *scene->findIncludingInactive(objectName)->getComponent<miru::CandyDestroer>();
    }

    engine::GameObject& templateNamed(const char* name) const { return *scene->findIncludingInactive(name); }

    /// A piece from the coin pool, high above the table (hand it to a
    /// collector before the next frame lets it fall).
    engine::GameObject& spawn(const char* templateName, engine::Vec3 at = {0, 3, 5}) {
        return pool->Spawn(templateNamed(templateName), at, engine::Quat::euler({90, 0, 0}));
    }

    /// Hands a piece to a collector as if it had fallen into its area.
    void drop(engine::GameObject& piece, miru::CandyDestroer& into) {
        into.OnTriggerEnter(*piece.getComponent<engine::Collider>());
    }

    /// The screen point that the shooter reads as lane position `x`.
    engine::Vec2 laneScreen(float x) {
        const float w = static_cast<float>(engine().screenWidth());
        const float y = static_cast<float>(engine().screenHeight()) * 0.45f;
        float left = 0, right = 0;
        shooter->PointerX({0, y}, left);
        shooter->PointerX({w, y}, right);
        return {(x - left) / (right - left) * w, y};
    }

    /// Puts the pointer over lane position `x` without pressing.
    void pointAt(float x) { game.engine().input().pointerMove(laneScreen(x)); }

    /// Clips started since the last call.
    std::vector<std::string> takeSounds() {
        std::vector<std::string> s = backend_.startedClips();
        backend_.clearStarts();
        return s;
    }

    /// Pieces of the pool on the table now.
    size_t spawned() const { return pool->spawnedCount(); }

    /// The line in Miru's talk balloon is one of `idx`'s (the balloon is
    /// cleared for the next check); a line of no talk index is "".
    bool said(miru::PlayMiruTalk::TalkIndex idx) {
        auto* talk = find<miru::PlayMiruTalk>();
        if (talk == nullptr || talk->miruText == nullptr) return false;
        const auto& lines = talk->LinesOf(idx, engine().device().isJapanese());
        const bool found = std::find(lines.begin(), lines.end(), talk->miruText->text()) != lines.end();
        talk->miruText->setText("");
        return found;
    }
    bool saidNothing() {
        auto* talk = find<miru::PlayMiruTalk>();
        return talk && talk->miruText && talk->miruText->text().empty();
    }
    /// Miru is free to talk (her current line is down) and the balloon empty.
    void quiet() {
        auto* talk = find<miru::PlayMiruTalk>();
        talk->elapsedTime = 0;
        talk->miruText->setText("");
    }

private:
    std::string sceneName_;
};

}  // namespace table_test
