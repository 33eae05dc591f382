#pragma once
// Miru's HP and love levels in the room: loads and stores them, shows the
// gauges and texts, adds experience at once or over 100 frames, and announces
// level-ups. The level curve is next(L) = 100 × 1.1^L in single precision,
// truncated; a gain is always counted against the level it starts from.

#include "platform/scene/Component.h"
#include <memory>
#include <string>

#include "platform/scene/Routine.h"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
class Image;
class ParticleSystem;
class PreferenceStore;
class Text;
}  // namespace engine

namespace miru {

class LevelManager : public engine::Component {
public:
    // Store keys. Changing one breaks existing saves.
    static constexpr const char* kHPExpKey = "STATUS_HP_EXP";
    static constexpr const char* kHPLevelKey = "STATUS_HP_LEVEL";
    static constexpr const char* kLoveExpKey = "STATUS_LOVE_EXP";
    static constexpr const char* kLoveLevelKey = "STATUS_LOVE_LEVEL";
    static constexpr int kGainFrames = 100;
    static constexpr double kNoticeSeconds = 3.0;

    // Set at scene build. The store, the two gauges, the particles, the
    // balloon and Miru are required: without the store the component turns
    // off at start; without the others it shows the stored levels, turns off
    // with a report and refuses every gain. The texts and the notice are
    // optional: a room may show the gauges alone.
    engine::PreferenceStore* prefs = nullptr;
    engine::Image* HPExpGageImage = nullptr;
    engine::Image* loveExpGageImage = nullptr;
    engine::Text* hpLvText = nullptr;
    engine::Text* loveLvText = nullptr;
    engine::Text* hpExpText = nullptr;
    engine::Text* loveExpText = nullptr;
    /// The level-up notice: an object holding a text.
    engine::GameObject* messageTextObj = nullptr;
    engine::ParticleSystem* psHP = nullptr;
    engine::AudioSource* seSource = nullptr;
    std::shared_ptr<const engine::AudioClip> levelUpSE;
    /// The balloon (FukidashiManager): its "HPLevelUpMessage" and "LoveLevelUpMessage" lines.
    engine::Component* fm = nullptr;
    /// The room's mini-character "Miru": its "Dance" and "Nikkori" operations.
    engine::GameObject* miru = nullptr;

    int hpExp = 0;
    int hpLevel = 0;
    int loveExp = 0;
    int loveLevel = 0;

    /// Experience needed to leave `level`.
    static int Next(int level);
    int NextHPLevel() const { return Next(hpLevel); }
    int NextLoveLevel() const { return Next(loveLevel); }

    void requiredReferences(std::vector<RequiredReference>& out) const override;

    void Awake() override;
    void Start() override;

    /// Adds `add` HP experience over 100 frames.
    void HPUp(int add);
    /// Adds `add` love experience over 100 frames.
    void LoveUp(int add);
    /// Adds HP experience at once (a stroke of the mini-character).
    void HPExpUp(int add);
    void UpdateStatusIndicator();
    void MessageClose();

private:
    /// True when everything a gain moves is set.
    bool gainWired() const;
    engine::Routine gain(bool love, int add);
    /// Applies the level-up rule; true when the level rose.
    static bool levelUp(int& exp, int& level);
    void showNotice(const std::string& text);
    void save(bool love);
    void redraw(bool love);
};

}  // namespace miru
