#pragma once
// The speech balloon of the room's mini-character: keeps it beside her on
// screen, lets her chatter every 10 s, shows her touch and level-up lines and
// moves her mouth while a line is up.

#include <string>

#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

namespace engine {
class AudioMouthInput;
class AutoMouthInput;
class CanvasGroup;
class Image;
class MouthController;
class Text;
class UIRect;
}  // namespace engine

namespace miru {

class MiruSDMessage;

class FukidashiManager : public engine::Component {
public:
    /// Inner spacing of the balloon: the text sits this far inside its picture,
    /// away from the tail.
    struct Padding {
        int left = 0, right = 0, top = 0, bottom = 0;
        bool operator==(const Padding&) const = default;
    };

    static constexpr float chatterSeconds = 10.0f;
    static constexpr float hideDelaySeconds = 5.0f;
    static constexpr float showFadeSeconds = 0.2f;
    static constexpr float hideFadeSeconds = 0.4f;
    /// The smallest size a long line shrinks to in the balloon, which keeps its picture's size.
    static constexpr int minFontSize = 14;
    /// Seconds of automatic mouth per character of a line.
    static constexpr float mouthSecondsPerCharacter = 0.1f;
    /// The scene object of the mini-character model, where the mouth is found.
    static constexpr const char* modelName = "Miru";

    // Set when the room is built; all required but the sprites' names and the
    // offsets (the balloon turns off at start, with a report, and refuses its
    // lines). The mouth below is taken from the model when it is there.
    engine::UIRect* fukidashiRectTransform = nullptr;
    engine::Image* fukidashi = nullptr;
    /// Sprites: the balloon left of her, and its mirror image right of her.
    std::string fukidashiImage;
    std::string fukidashiRImage;
    MiruSDMessage* csdm = nullptr;
    engine::Text* fukidashiText = nullptr;
    /// Offset of the balloon from her, in screen pixels.
    float diffX = 10;
    float diffY = 10;
    engine::CanvasGroup* fukidashiGroup = nullptr;

    /// Time left until the next chatter line; 0 lets her speak as soon as she is there.
    float randomMessageWait = 0;
    // The model's mouth, taken from the object `modelName` while there is none.
    engine::MouthController* cmc = nullptr;
    engine::AudioMouthInput* caudiomi = nullptr;
    engine::AutoMouthInput* cautomi = nullptr;
    /// Time left for the automatic mouth; afterwards the mouth follows the voice.
    float mouthTime = 0;
    /// The running hide routine; 0 when none.
    engine::RoutineId co = 0;

    /// The spacing applied last (by the placement).
    Padding padding;

    FukidashiManager() = default;
    ~FukidashiManager() override;

    void RandomMessage();
    void AngerMessage();
    void NikkoriMessage();
    void MimiMessage();
    void HPLevelUpMessage(int lv);
    void LoveLevelUpMessage(int lv);
    /// Shows whatever `fukidashiText` holds.
    void Message();
    /// Restarts the wait for the next chatter line.
    void RandamMessageReset();
    engine::Routine MessageHide(float delay);

    /// The line of a new HP level / love level.
    static const char* HPLevelUpLine(int lv);
    static const char* LoveLevelUpLine(int lv);

    void Awake() override;
    void requiredReferences(std::vector<RequiredReference>& out) const override;
    void Update() override;
    void OnDestroy() override;

private:
    class ModelWatch;
    friend class ModelWatch;

    void Show(const char* line);
    void TakeMouth();
    void PlaceBalloon();
    void ApplyPadding(const Padding& p);
    void FadeGroup(float to, float seconds);
    void SetVoiceMouth(bool followVoice);

    ModelWatch* watch_ = nullptr;
    engine::Tween fade_;
    bool missingModelLogged_ = false;
};

}  // namespace miru
