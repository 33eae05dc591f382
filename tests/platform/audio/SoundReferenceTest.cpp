/*
 * Checks how an unset sound reference is reported, by loading the same one-object scene once
 * without an audio system and once with one attached.
 */
#include "platform/audio/SoundReference.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/NullAudioBackend.h"
#include "platform/scene/Scene.h"
#include "tests/support/TestGame.h"

namespace {

// Declares its clip as a required sound but never sets it, which is the state under test.
class Chime : public engine::Component {
public:
    std::shared_ptr<const engine::AudioClip> chime;
    void requiredReferences(std::vector<RequiredReference>& out) const override {
        out.push_back(REQUIRED_SOUND(chime));
    }
};

// A clip left unset is a wiring fault only where the engine has sound, and
// never stops its component: it plays nothing instead.
TEST(SoundReference, AnUnsetClipIsNamedWhereThereIsSoundAndStopsNothing) {
    for (const bool withSound : {false, true}) {
        SCOPED_TRACE(withSound ? "with sound" : "silent");
        engine::NullAudioBackend backend;
        testing_support::TestGame game;
        if (withSound) {
            ASSERT_TRUE(game.engine().addSubsystem<engine::AudioSystem>().attach(backend));
        }
        Chime* chime = nullptr;
        // The builder runs during load, which fills the pointer, so chime may be used only after
        // that call.
        game.registerScene("S", [&](engine::Scene& s) { chime = &s.createObject("Bell").addComponent<Chime>(); });
        engine::Scene& scene = game.load("S");
        EXPECT_TRUE(chime->requiredReferencesSet());
        std::vector<std::string> named;
        // Entries read as object name, then field name; the silent run expects an empty list.
        if (withSound) named.push_back("Bell: chime");
        EXPECT_EQ(scene.unsetReferences(), named);
    }
}

}  // namespace
