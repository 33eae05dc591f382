#pragma once
// Touch on the large Miru model found with the model's own hit test: when the
// pointer goes down on her while she idles, a random line of the set chosen
// at the scene's start shows in her balloon and its animation plays. Touches
// are not counted here.
//
// Its references are checked at Start: one left unset is named once and
// turns it off, so touches go unanswered.

#include <string>
#include <vector>

#include "companion/TouchLineTable.h"
#include "platform/scene/Component.h"

namespace engine {
class Animator;
class GameObject;
class Model2DRenderer;
class Text;
}  // namespace engine

namespace miru {

class NekoAnimationManager;
struct Status;

class RigHitTest : public engine::Component {
public:
    using Line = TouchLineTable::Line;
    using Set = TouchLineTable::Set;

    static constexpr int englishFontSize = 45;
    /// Hits asked of the model's hit test.
    static constexpr int maxHits = 4;
    /// The idle state of the model's layer 0, the only one that takes a touch.
    static constexpr const char* idleState = "Scene1";

    // Set when the scene is built.
    engine::Text* miruText = nullptr;
    /// The balloon. Its state machine, with the trigger "MessageUpdate", is
    /// optional: a balloon that pops in by itself has none.
    engine::GameObject* fukidashi = nullptr;
    NekoAnimationManager* nekoAniMa = nullptr;
    /// The player's status; the playing record when none is set.
    Status* status = nullptr;
    /// The model's render controller, whose hit test finds the touch; the
    /// reaction controller's `renNeko` when none is set.
    engine::Model2DRenderer* miruModel = nullptr;

    Set messages, messagesEn, messages2, messages3, messages4;
    /// The set in use, chosen when the scene starts.
    const Set* useMessages = nullptr;

    /// The lines of the game's data folder.
    RigHitTest();
    explicit RigHitTest(const TouchLineTable& table);

    /// The names of the sets in the line table.
    static std::vector<std::string> setNames();

    /// The set for a language and a coin count.
    const Set& SelectMessages(bool japanese, int coins) const;

    void requiredReferences(std::vector<RequiredReference>& out) const override;
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void ChooseMessages();
    void Say();

    const TouchLineTable* table_;
    engine::Animator* balloonAnimator_ = nullptr;
};

}  // namespace miru
