#pragma once
// A touch on the large Miru model (bound to the touch control over her):
// counts the touch, shows a random line of the day's set in her balloon and
// plays the line's animation. The set depends on the date, the language and
// the player's coins, and is chosen when the scene starts.

#include <string>
#include <vector>

#include "companion/TouchLineTable.h"
#include "platform/scene/Component.h"

namespace engine {
class Animator;
struct DateTime;
class GameObject;
class PreferenceStore;
class Text;
}  // namespace engine

namespace miru {

class NekoAnimationManager;
class TrophyManager;
struct Status;

class NekoHitTest : public engine::Component {
public:
    using Line = TouchLineTable::Line;
    using Set = TouchLineTable::Set;

    static constexpr int englishFontSize = 45;

    // Set when the scene is built.
    engine::Text* miruText = nullptr;
    /// The balloon; its state machine has the trigger "MessageUpdate".
    engine::GameObject* fukidashi = nullptr;
    NekoAnimationManager* nekoAniMa = nullptr;
    /// The player's status; the playing record when none is set.
    Status* status = nullptr;
    TrophyManager* tm = nullptr;
    engine::PreferenceStore* prefs = nullptr;

    Set messages, messagesEn, messages2, messages3, messages4, messages5;
    Set messages_xmas, messages_nenmatsu, messages_oomisoka, messages_shogatsu;
    /// The set in use, chosen when the scene starts.
    const Set* useMessages = nullptr;

    /// The lines of the game's data folder.
    NekoHitTest();
    explicit NekoHitTest(const TouchLineTable& table);

    /// The names of the sets in the line table.
    static std::vector<std::string> setNames();

    /// The set for a language, a local date and a coin count.
    const Set& SelectMessages(bool japanese, const engine::DateTime& today, int coins) const;

    /// One touch.
    void Talk();

    void requiredReferences(std::vector<RequiredReference>& out) const override;
    void Awake() override;
    void Start() override;

private:
    void ChooseMessages();

    const TouchLineTable* table_;
    engine::Animator* balloonAnimator_ = nullptr;
};

}  // namespace miru
