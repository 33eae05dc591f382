#pragma once
// A headless table scene with the real status components: UseStatus, the
// status bar ShowStatus with its texts and gauges, and the ItemManager, wired
// as a table scene wires them. Miru's reactions and the trophy checks go to
// recording stand-ins, so tests can see which ones a change asked for.

#include <string>
#include <vector>

#include "companion/NekoAnimationManager.h"
#include "items/ItemManager.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/ShowStatus.h"
#include "player/Status.h"
#include "player/UseStatus.h"
#include "progression/TrophyManager.h"
#include "tests/player/StatusBar.h"
#include "tests/support/MiruStandIn.h"
#include "tests/support/TestGame.h"

namespace player_test {

/// Records the sweat and HP reactions by name, with their voice argument.
class RecordingNeko : public testing_support::MiruStandIn {
public:
    std::vector<std::string> calls;
    void AseStart() override { calls.push_back("AseStart"); }
    void AseStop() override { calls.push_back("AseStop"); }
    void Genkai() override { calls.push_back("Genkai"); }
    void Onakasuita(bool voice) override { calls.push_back(voice ? "Onakasuita(true)" : "Onakasuita(false)"); }
};

/// Records each trophy check with the kick power the record held at that moment.
class RecordingTrophies : public miru::TrophyManager {
public:
    struct Check {
        miru::Trophy::KindOfValue kind;
        float kickPower;
    };
    std::vector<Check> checks;
    // A recorder, wired to nothing: the manager's own check stays out.
    void Start() override {}
    void TrophyCheck(miru::Trophy::KindOfValue kof) override {
        checks.push_back({kof, miru::Status::playing().kickPower});
    }
    std::vector<miru::Trophy::KindOfValue> kinds() const {
        std::vector<miru::Trophy::KindOfValue> out;
        for (const Check& c : checks) out.push_back(c.kind);
        return out;
    }
};

// The table with its status bar: the bar's indicators are its own fields.
class TableStatusScene : public StatusBar {
public:
    testing_support::TestGame game;

    miru::UseStatus* use = nullptr;
    miru::ShowStatus* show = nullptr;
    miru::ItemManager* itemManager = nullptr;
    RecordingNeko* neko = nullptr;
    RecordingTrophies* trophies = nullptr;

    TableStatusScene() {
        miru::Status::resetForTests();
        game.registerScene("GameMain", [this](engine::Scene& scene) { build(scene); });
    }
    ~TableStatusScene() { miru::Status::resetForTests(); }

    engine::PreferenceStore& store() { return game.store(); }
    miru::Status& status() { return miru::Status::playing(); }

    /// Builds the scene (UseStatus loads in its Awake) and runs its first
    /// frame, in which the status bar starts and saves.
    void open() {
        game.load("GameMain");
        game.step();
    }

private:
    void build(engine::Scene& scene) {
        engine::GameObject& canvas = scene.createObject("IndicatorCanvas");
        engine::GameObject& system = scene.createObject("StatusSystem");
        neko = &scene.createObject("nekoパーツ").addComponent<RecordingNeko>();
        trophies = &system.addComponent<RecordingTrophies>();
        use = &system.addComponent<miru::UseStatus>();
        show = &canvas.addComponent<miru::ShowStatus>();
        itemManager = &system.addComponent<miru::ItemManager>();

        use->prefs = &game.store();
        use->sStatus = show;
        use->tm = trophies;
        use->nekoAni = neko;

        show->prefs = &game.store();
        static_cast<StatusBar&>(*this) = StatusBar::build(canvas, *show);

        itemManager->sStatus = show;
        itemManager->useStatus = use;
        itemManager->tm = trophies;
    }
};

}  // namespace player_test
