#pragma once
// The welcome check of a table scene. When the table has settled (StartCheck)
// and again after every return from the background, shooting is held and two
// steps run in turn: the daily login bonus (once per calendar day, a 30-day
// cycle of rewards) and the elapsed-time bonus (a coin per full ten minutes
// away, at most 30). Each step that shows a screen freezes the table until
// the screen's close button is pressed; then shooting is allowed again and,
// on the scene's first pass, Miru starts her opening motion.
//
// Its references (the store, both screens, Miru, the status and the shooting
// switch) are checked at Start: one left unset is named once and turns it
// off, and every welcome call is then refused with a report. The sounds are
// optional: a scene built without sound has none.

#include <functional>
#include <memory>

#include "platform/core/DateTime.h"
#include "platform/scene/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
class PreferenceStore;
class Text;
}  // namespace engine

namespace miru {

class NekoAnimationManager;
class UseStatus;

// Preference keys of the daily bonus. Changing one breaks existing saves.
namespace BonusKeys {
/// The moment of the last daily-bonus check, in the packed date form.
inline constexpr const char* lastLoginDateTime = "BONUS_LastLoginDateTime";
/// The last rewarded day of the current 30-day cycle.
inline constexpr const char* loginCount = "BONUS_LoginCount";
}  // namespace BonusKeys

class ResumeProcess : public engine::Component {
public:
    /// Seconds away per coin of the elapsed-time bonus, and its cap.
    static constexpr double secondsPerBonusCoin = 600.0;
    static constexpr int maxBonusCoins = 30;
    static constexpr int cycleDays = 30;

    // Set at scene build.
    UseStatus* useStatus = nullptr;
    NekoAnimationManager* nam = nullptr;
    engine::PreferenceStore* prefs = nullptr;
    engine::GameObject* elapsedTimeBonusCanvas = nullptr;
    engine::Text* elapsedTimeTitle = nullptr;
    engine::Text* addCoinText = nullptr;
    /// Carries SetDailyBonusItems; showing it grants the day.
    engine::GameObject* dailyBonusCanvas = nullptr;
    engine::AudioSource* aSource = nullptr;
    std::shared_ptr<const engine::AudioClip> se;      ///< a bonus screen opens
    std::shared_ptr<const engine::AudioClip> seCoin;  ///< a bonus screen closes
    /// Holds (false) and allows (true) shooting: the table wires it to the
    /// shooter's process-wide switch.
    std::function<void(bool)> setCanShoot;

    /// A check was asked for and runs in the next frame.
    bool isBonusCheck = false;
    /// From the scene's start until the application first goes to the background.
    bool isStart = false;
    /// The last save of the status before this check: what the elapsed time counts from.
    engine::DateTime savedTimeAtStart;

    /// Binds "StartCheck", "CloseDailyBonusCanvas" and "CloseElapsedBonusCoinCanvas".
    ResumeProcess();

    /// Reads the last save time before the status bar's first save of this scene.
    void requiredReferences(std::vector<RequiredReference>& out) const override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

    /// Asks for the welcome check; the table calls it once its opening has settled.
    void StartCheck();
    /// Grants today's login reward, or goes straight on to the elapsed-time bonus.
    void DailyBonusCheck();
    /// The elapsed-time bonus for the time since `pastTime`.
    void ElapsedTime(engine::DateTime pastTime);
    /// Ends the welcome: shooting allowed, Miru's opening motion on the first pass.
    void resumeProcess();
    void CloseDailyBonusCanvas();
    void CloseElapsedBonusCoinCanvas();

    /// The time scale when the last check began, which closing its screens restores.
    float timeScaleAtCheck = 1;

private:
    engine::DateTime readSavedTime() const;
    void play(const std::shared_ptr<const engine::AudioClip>& clip);
    void showDailyBonus();
};

}  // namespace miru
