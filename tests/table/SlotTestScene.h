/*
 * Builds a slot rig in code and gives tests direct pointers into it. The constructor prepares
 * tweens, optional sound and the lantern materials, then registers and loads "SlotRig", whose
 * callback runs build() to create the objects and wire them to one another. The scene holds the
 * objects, while the fixture owns the materials and sound sources and passes out their addresses.
 * Tests step the game and read results from the slot, the pool's counts, the recorded reactions
 * and the backend's list of started clips.
 */
#pragma once
// A slot without a table: the controller, its three reels, the lanterns, the
// captions and a roulette on a bare screen (it runs its phases and pays
// nothing: its pockets have no labels), run headlessly with a fixed seed. Everything else the slot relies
// on is there as on the table (status, Miru's talk and voice, the machine's
// lanterns, the sound players, the background), silent unless asked for
// sound. Nothing falls: bonus coins and thrown pieces are bare objects from
// the pool, counted by the test.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "audio/SEManager.h"
#include "bonus/LuckyChance.h"
#include "home/MusicButton.h"
#include "bonus/RouletteManager.h"
#include "calendar/RokuyoSystem.h"
#include "companion/MiruVoiceController.h"
#include "companion/NekoAnimationManager.h"
#include "companion/PlayMiruTalk.h"
#include "platform/anim/AnimatorComponent.h"
#include "platform/anim/AnimatorControllerLoader.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/data/DataLoader.h"
#include "platform/physics/SpawnPool.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/UseStatus.h"
#include "progression/CosPowerManager.h"
#include "progression/MissionManager.h"
#include "table/CoinMachineAnimationManager.h"
#include "table/ItemFromGate.h"
#include "table/PlayTableSettings.h"
#include "table/ReelController.h"
#include "table/SlotController.h"
#include "tests/support/GameSounds.h"
#include "tests/support/MiruStandIn.h"
#include "tests/support/TestGame.h"

namespace slot_test {

/// Records the reactions the slot asks of Miru.
class RecordingNeko : public testing_support::MiruStandIn {
public:
    // Names in the order of the calls, repeats included. Nothing here empties the list, so a test
    // that looks at one spin alone has to clear it first.
    std::vector<std::string> calls;
    void Yatta() override { calls.push_back("Yatta"); }
    void SayuPyon() override { calls.push_back("SayuPyon"); }
    void Richi() override { calls.push_back("Richi"); }
    void Nakanaka() override { calls.push_back("Nakanaka"); }
    void Chance() override { calls.push_back("Chance"); }
    void OatariNextTrigger() override { calls.push_back("OatariNextTrigger"); }
    void ReachReset() override { calls.push_back("ReachReset"); }
    // Tells whether a reaction was asked for at least once since the list was last cleared; to
    // check order or number, read calls itself.
    bool saw(const std::string& name) const {
        for (const std::string& c : calls)
            if (c == name) return true;
        return false;
    }
};

// The order of the members is part of the design: they are constructed from top to bottom and
// destroyed from bottom to top, and the constructor body relies on them all being ready.
struct SlotTestScene {
    // Process-wide values back to normal play, before and after.
    struct Reset {
        // As resetState is the first member, this runs before the game exists, and the destructor
        // runs after the game is gone. A test therefore neither inherits static values nor leaves
        // its own behind.
        Reset() { reset(); }
        ~Reset() { reset(); }
        static void reset() {
            miru::MusicButton::resetForTests();
            miru::LuckyChance::resetForTests();
            miru::RokuyoSystem::resetForTests();
            miru::MissionManager::resetForTests();
        }
    } resetState;

    // Before the game, so that it outlives the engine's audio system.
    engine::NullAudioBackend backend;
    testing_support::TestGame game;
    // After the game, so that they go before its audio system.
    std::unique_ptr<engine::AudioSource> slotSound;
    // This source and the others stay null in a silent rig, so code that uses them has to check
    // first, as music_playing() does.
    std::unique_ptr<engine::AudioSource> effectSound;
    std::unique_ptr<engine::AudioSource> musicSound;
    std::array<std::unique_ptr<engine::AudioSource>, 3> reelSounds;
    std::unique_ptr<engine::AudioSource> machineSound;
    // This and the raw pointers below own nothing. They are filled while the scene is loaded and
    // point to objects that belong to it.
    engine::Scene* scene = nullptr;
    miru::PlayTableSettings* pts = nullptr;
    miru::SlotController* slot = nullptr;
    std::array<miru::ReelController*, 3> reels{};
    miru::RouletteManager* roulette = nullptr;
    miru::ItemFromGate* gate = nullptr;
    engine::SpawnPool* pool = nullptr;
    engine::ParticleSystem* fanfare = nullptr;
    // Materials live in the fixture and the components get their addresses, so a test can look at
    // a glow directly without searching the scene.
    engine::Material bonusGlow{"BonusGlow", "UI/Glow"};
    engine::Material rouletteCaptionGlow{"RouletteCaption", "UI/Glow"};
    engine::Material rouletteWinGlow{"RouletteWin", "UI/Glow"};
    engine::Material chochinGlowL{"ChochinL", "Standard"};
    engine::Material chochinGlowR{"ChochinR", "Standard"};
    // Each lantern is allocated on its own, so the addresses copied into the slot's tyotin list do
    // not change when this vector grows.
    std::vector<std::unique_ptr<engine::Material>> lanterns;
    engine::GameObject* coin1 = nullptr;
    engine::GameObject* coin2 = nullptr;
    engine::GameObject* capsules[3] = {};
    engine::GameObject* stone = nullptr;
    engine::GameObject* akadama = nullptr;
    RecordingNeko* neko = nullptr;
    miru::MusicButton* music = nullptr;
    miru::UseStatus* use = nullptr;
    miru::PlayMiruTalk* talk = nullptr;
    miru::CoinMachineAnimationManager* machine = nullptr;
    // Null means a silent rig. The build functions branch on it, so it has to be set before the
    // scene is loaded.
    engine::AudioSystem* audio = nullptr;

    // The seed goes to the game, so a run with the same seed and the same steps can be repeated;
    // reelSpeed is handed on to all three reels.
    explicit SlotTestScene(uint64_t seed = 4242, int reelSpeed = 10, bool withSound = false) : game(seed) {
        // Added before the scene loads, so that tweens are available to its components from the
        // start.
        game.engine().addSubsystem<engine::TweenManager>(game.engine());
        if (withSound) {
            audio = &testing_support::addGameSounds(game.engine(), backend);
            slotSound = std::make_unique<engine::AudioSource>(audio->audio());
            effectSound = std::make_unique<engine::AudioSource>(audio->audio());
            musicSound = std::make_unique<engine::AudioSource>(audio->audio());
            // Just this source is moved to the music group; the others keep the group they were
            // created with.
            musicSound->setOutputGroup(engine::AudioMixer::Music);
            for (auto& r : reelSounds) r = std::make_unique<engine::AudioSource>(audio->audio());
            machineSound = std::make_unique<engine::AudioSource>(audio->audio());
        }
        // Has to come before the load, because build() copies these pointers into the slot. Made
        // later, the slot's lantern list would be empty. One lantern is made for each unit of
        // stock up to maxStock.
        for (int i = 0; i < miru::SlotController::maxStock; ++i)
            lanterns.push_back(std::make_unique<engine::Material>("Lantern", "Standard"));
        // The callback captures this and writes to the members, so the fixture must stay at the
        // same address. reelSpeed is captured by value, since the parameter ends with the
        // constructor.
        game.registerScene("SlotRig", [this, reelSpeed](engine::Scene& s) { build(s, reelSpeed); });
        scene = &game.load("SlotRig");
    }

    void build(engine::Scene& s, int reelSpeed) {
        pts = &s.createObject("PlayTableSettings").addComponent<miru::PlayTableSettings>();
        pool = &s.createObject("CoinPool").addComponent<engine::SpawnPool>("CoinPool");
        engine::GameObject& templates = s.createObject("Templates");
        // Makes an inactive child to serve as a template: it takes no part in the scene itself and
        // is only the source for spawned pieces. The name matters, as tests ask the pool for
        // counts by it, such as spawnedCount("CapsuleRare").
        auto piece = [&](const char* name) {
            engine::GameObject& o = templates.createChild(name);
            o.setActive(false);
            return &o;
        };
        coin1 = piece("Coin");
        coin2 = piece("Coin2");
        capsules[0] = piece("Capsule");
        capsules[1] = piece("CapsuleRare");
        capsules[2] = piece("CapsuleSuperRare");
        stone = piece("Stone");
        akadama = piece("Akadama");
        // A plain object handed to the gate and the slot as their spawnPool. It is not the
        // SpawnPool component, which sits on "CoinPool" and does the counting.
        engine::GameObject& pieces = s.createObject("spawnPool");
        // No pointer to this object is kept, so its name is the only way to reach it. The two gate
        // points below are the same.
        s.createObject("BonusPoint");
        engine::GameObject& dropPoint = s.createObject("CoinBonusPoint");

        fanfare = &s.createObject("OatariCharacter").addComponent<engine::ParticleSystem>();
        // With play on awake off and no looping, the fanfare runs only when something starts it,
        // and then for 2 s.
        fanfare->playOnAwake = false;
        fanfare->looping = false;
        fanfare->duration = 2.0f;
        for (const char* name : {"sakura_alpha", "ReachEffect"})
            s.createObject(name).addComponent<engine::ParticleSystem>().playOnAwake = false;

        // The gates carry no animation here.
        s.createObject("HidarimonPoint");
        s.createObject("MigimonPoint");
        roulette = &s.createObject("RouletteManager").addComponent<miru::RouletteManager>();
        gate = &s.createObject("ItemFromGate").addComponent<miru::ItemFromGate>();
        gate->capsuleTemplate_Normal = capsules[0];
        gate->capsuleTemplate_Rare = capsules[1];
        gate->capsuleTemplate_SuperRare = capsules[2];
        gate->stoneTemplate = stone;
        gate->spawnPool = &pieces;

        // The name comes from the class's own constant, so the rig follows if that name changes.
        auto& sc = s.createObject(miru::SlotController::objectName).addComponent<miru::SlotController>();
        slot = &sc;
        sc.pts = pts;
        sc.rouletteManager = roulette;
        sc.itemFromGate = gate;
        sc.spawnPool = &pieces;
        sc.coinBonusPoint = &dropPoint;
        sc.coinBonus = coin1;
        sc.coinBonus2 = coin2;
        sc.akadamaObj = akadama;
        // The slot and the roulette share this one recorder, so the reactions asked for by both
        // end up in a single list in the order they came.
        neko = &s.createObject("nekoパーツ").addComponent<RecordingNeko>();
        sc.nekoAni = neko;
        roulette->pts = pts;
        roulette->nam = neko;
        roulette->sc = &sc;
        use = &s.createObject("UseStatus").addComponent<miru::UseStatus>();
        // Status and costume use the game's own store, so a test can prepare or inspect saved
        // values through game.store().
        use->prefs = &game.store();
        sc.useStatus = use;
        auto& costume = s.createObject("CosPowerManager").addComponent<miru::CosPowerManager>();
        costume.prefs = &game.store();
        sc.cpm = &costume;
        // Sets the talk member, which the next line passes to the slot. Swapping the two would
        // hand over a null pointer; buildMachine() and cmam depend on each other in the same way.
        buildTalk(s);
        sc.pmt = talk;
        sc.mvc = &s.createObject("MiruVoice").addComponent<miru::MiruVoiceController>();
        buildMachine(s);
        sc.cmam = machine;
        auto& se = s.createObject("SEManager").addComponent<miru::SEManager>();
        auto& mb = s.createObject("MusicButton").addComponent<miru::MusicButton>();
        music = &mb;
        sc.seManager = &se;
        sc.musicButton = &mb;
        // The slot, the effects player and the music button each get their own source but take
        // clips from one shared library. Without sound these fields keep their defaults.
        if (audio) {
            sc.seSource = slotSound.get();
            sc.clips = &audio->clips();
            se.aSource = effectSound.get();
            se.TakeClips(audio->clips());
            mb.audioSource = musicSound.get();
            mb.music = {audio->clips().get("music0"), audio->clips().get("music1")};
            mb.reachBGM = audio->clips().get("reachBGM");
            mb.atariBGM = audio->clips().get("atariBGM");
        }
        sc.bg = &s.createObject("SlotMask").addComponent<engine::Image>();
        sc.whiteBG = &s.createObject("WhiteBG");
        sc.bonusGlowMaterial = &bonusGlow;
        for (auto& m : lanterns) sc.tyotin.push_back(m.get());
        // Returns the object and writes its Text through the reference, so one call fills a pair
        // of fields such as atarityu and atarityuText.
        auto textObject = [&](const char* name, engine::Text*& out) {
            engine::GameObject& o = s.createObject(name);
            out = &o.addComponent<engine::Text>();
            return &o;
        };
        sc.slotBonusTextObj = textObject("SlotBonusText", sc.slotBonusText);
        sc.atarityu = textObject("Atarityu", sc.atarityuText);
        sc.atarityu->setActive(false);
        sc.AtariAfterCanvas = textObject("AtariAfterCanvas", sc.atariAfterTotalText);
        sc.AtariAfterCanvas->setActive(false);
        // The returned object is dropped because the slot is given just the text here; the object
        // can still be reached with gameObject().
        textObject("AtariNowTotalCount", sc.atariNowTotalCountText);
        sc.rouletteKakuteiCountObj = textObject("RouletteKakuteiCount", sc.rouletteKakuteiCount);
        sc.rouletteKakuteiMarker = &s.createObject("RouletteKakutei");
        sc.reachTextObj = &s.createObject("ReachText");
        sc.rouletteCanvas = &s.createObject("RouletteCanvas");
        sc.rouletteCanvas->setActive(false);
        // Needs roulette and the screen object to exist already, so it comes after both. The
        // screen is hidden by then, and its children stay hidden with it until it is shown.
        buildRouletteScreen(*sc.rouletteCanvas);

        for (int i = 0; i < 3; ++i) {
            static constexpr const char* names[] = {"ReelL", "ReelC", "ReelR"};
            auto& reel = s.createObject(names[i]).addComponent<miru::ReelController>();
            reel.sc = &sc;
            // The index ties three things together: i = 0 gives "ReelL", line_ID 0 and entry 0 of
            // the slot's rc. They have to agree, or a stopped symbol would be credited to the
            // wrong reel.
            reel.line_ID = i;
            reel.speed = reelSpeed;
            if (audio) {
                reel.aSource = reelSounds[static_cast<size_t>(i)].get();
                reel.stopSE = audio->clips().get("reelStopSE");
            }
            // The fixture's array and the slot's rc hold the same pointers; this one merely saves
            // tests the way through the slot.
            reels[static_cast<size_t>(i)] = &reel;
            sc.rc[static_cast<size_t>(i)] = &reel;
        }
    }

    // The roulette's screen as plain objects: the manager sits beside it, so
    // showing the screen does not open a roulette; the slot's calls do.
    void buildRouletteScreen(engine::GameObject& screen) {
        roulette->rouletteCanvas = &screen;
        // Groups the caption and the mat, so that both can be hidden in one go. The win text and
        // the kick button hang directly under the screen and are not affected by it.
        roulette->rouletteWrapperObj = &screen.createChild("RouletteWrapper");
        roulette->rouletteCaption = &roulette->rouletteWrapperObj->createChild("RouletteCaption").addComponent<engine::Text>();
        roulette->rouletteCaptionMaterial = &rouletteCaptionGlow;
        roulette->rouletteMatObj = &roulette->rouletteWrapperObj->createChild("RouletteMat");
        roulette->rouletteMatImage = &roulette->rouletteMatObj->addComponent<engine::Image>();
        roulette->rouletteWinObj = &screen.createChild("RouletteWin");
        roulette->rouletteWin = &roulette->rouletteWinObj->addComponent<engine::Text>();
        roulette->rouletteWinMaterial = &rouletteWinGlow;
        roulette->kickButton = &screen.createChild("KickButton").addComponent<engine::Button>();
    }

    // Miru's talk balloon: a line and a box that fades.
    void buildTalk(engine::Scene& s) {
        talk = &s.createObject("MiruTalk").addComponent<miru::PlayMiruTalk>();
        // A separate object from the one that carries PlayMiruTalk, so hiding the balloon does not
        // deactivate the component that controls it.
        engine::GameObject& balloon = s.createObject("Fukidashi");
        balloon.addComponent<engine::CanvasGroup>();
        talk->miruText = &balloon.createChild("Text").addComponent<engine::Text>();
        talk->fukidashi = &balloon;
    }

    // The machine's lanterns, bridge and push plate with the game's own state machines.
    void buildMachine(engine::Scene& s) {
        // Loads a state machine from the game's built-in table data. A load that fails is reported
        // with the file name and the loader's error; EXPECT is used because ASSERT cannot return
        // from a function that gives back a value.
        auto controller = [](const char* file) {
            std::string error;
            auto c = engine::AnimatorControllerLoader::fromFile(
                (engine::DataLoader::builtInRoot() / "table" / file).string(), error);
            EXPECT_TRUE(c) << file << ": " << error;
            return c;
        };
        machine = &s.createObject("CoinMachineAnimationManager").addComponent<miru::CoinMachineAnimationManager>();
        // Loaded once and given to both lanterns. Each side still has its own AnimatorComponent
        // and its own material.
        const auto chochin = controller("Chochin.json");
        machine->chochinFlushL = &s.createObject("ChochinL").addComponent<engine::AnimatorComponent>(chochin);
        machine->chochinFlushR = &s.createObject("ChochinR").addComponent<engine::AnimatorComponent>(chochin);
        machine->chochinMatL = &chochinGlowL;
        machine->chochinMatR = &chochinGlowR;
        machine->rankan = &s.createObject("Rankan").addComponent<engine::AnimatorComponent>(controller("Rankan.json"));
        engine::GameObject& bar = s.createObject("PushBar");
        // The animator and the transform stored below belong to the same object, so movement
        // played by one can be read from the other.
        machine->pusher = &bar.addComponent<engine::AnimatorComponent>(controller("PushPlate.json"));
        machine->pushBar = &bar.transform();
        if (audio) {
            machine->aSource = machineSound.get();
            machine->bridgeSE = audio->clips().get("bridgeSE");
            machine->pushSE = audio->clips().get("pushSE");
        }
    }

    /// Runs frames until the slot is idle again (Stay, or Wait with no restart due), at most `seconds`.
    bool runUntilIdle(double seconds = 60) {
        // Counts game time in frames, not real time. The step comes before the check, so a slot
        // that is idle already still advances one frame, and a limit of 0 returns false without
        // stepping.
        for (double t = 0; t < seconds; t += testing_support::TestGame::kFrame) {
            game.step();
            if (idle()) return true;
        }
        return false;
    }
    bool idle() const {
        using S = miru::SlotController::State;
        // Wait with a ReStart pending counts as busy, because that call will go on to the next
        // spin by itself.
        return slot->state == S::Stay || (slot->state == S::Wait && !slot->IsInvoking("ReStart"));
    }
    // Total over all templates. After 2200 capsules of mixed kinds it gives 2200, while the count
    // by name gives each kind's share.
    size_t spawned() const { return pool->spawnedCount(); }
    /// Clips started since the last call.
    /// The music playing now; empty when none.
    std::string music_playing() const {
        // The source, its playing state and its clip are tested in this order, so a silent rig
        // with no source gives an empty string instead of reading through null.
        return musicSound && musicSound->isPlaying() && musicSound->clip() ? musicSound->clip()->name() : "";
    }

    // Copies the list and then clears it, so each start is returned once. Call it before the
    // action under test to drop what was started earlier.
    std::vector<std::string> takeSounds() {
        std::vector<std::string> out = backend.startedClips();
        backend.clearStarts();
        return out;
    }
};

}  // namespace slot_test
