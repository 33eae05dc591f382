#pragma once
// The controller of a table scene: the three skills (kick, bridge, push) with
// the bridge's cool time, the item list, the home dialog with the visit's
// result and the way back home, the help dialog that opens when Miru's HP
// runs out, the volume and shop panels, and the consequences of the rewarded
// advertisement, which AdInterstitial only reports through `nowReward`.
//
// Dialogs and panels pause the table through the global time scale (0 while
// one is up). Play time and the bridge's cool time follow the scaled frame
// time, so neither counts while the table is paused.

#include <memory>
#include <string>
#include <vector>

#include "ads/RewardStateOwner.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine {
class AnimatorComponent;
class AudioClip;
class AudioSource;
class Button;
class GameObject;
class Image;
class PreferenceStore;
class Text;
struct SceneLoadOperation;
}  // namespace engine

namespace miru {

class AdInterstitial;
class CoinMachineAnimationManager;
class MiruVoiceController;
class NekoAnimationManager;
class PlayMiruTalk;
class SlotController;
class UseStatus;

class PlayEvents : public engine::Component, public RewardStateOwner {
public:
    static constexpr const char* homeSceneName = "HomeScene";
    /// The scene object of Miru's model, whose eye blink stops on the way home.
    static constexpr const char* modelName = "nekoパーツ";
    static constexpr const char* homeButtonName = "HomeButton";

    /// Seconds from a bridge until the next one: 60 up, then 60 of cooling.
    static constexpr float bridgeCoolSeconds = 120.0f;
    static constexpr float bridgeUpSeconds = 60.0f;
    /// The kick needs full kick energy and more HP than it costs.
    static constexpr int kickEnergyFull = 100;
    static constexpr int kickMinHP = 6;
    static constexpr int kickHPCost = 5;
    /// HP a completed advertisement feeds Miru, a second after it closed.
    static constexpr int feedHP = 30;
    static constexpr float feedDelay = 1.0f;
    /// Play time is counted in steps of this many seconds.
    static constexpr int playTimeStep = 10;
    /// The way home: the wait before the fade, the wait before the indicators
    /// slide out, the length of the slide and of the fade.
    static constexpr double leaveDelay = 3.0;
    static constexpr double slideDelay = 2.0;
    static constexpr float slideSeconds = 1.0f;
    static constexpr float fadeSeconds = 1.0f;

    // The cool-time label's colours while the bridge is up and while it cools.
    static constexpr engine::Color bridgeUpColor{1.0f, 0.35f, 0.35f, 1};
    static constexpr engine::Color bridgeUpOutline{0.44f, 0.01f, 0.028f, 1};
    static constexpr engine::Color bridgeCoolColor{0.44f, 0.78f, 1.0f, 1};
    static constexpr engine::Color bridgeCoolOutline{0.01f, 0.2f, 0.44f, 1};
    /// The dimming behind the stone the advertisement earned.
    static constexpr engine::Color grayPanelColor{0, 0, 0, 0.5f};

    /// Seconds until the bridge can be used again; 0 when a table starts. The
    /// bridge item sets it to 0.1 to end a cool time.
    static inline float bridgeCoolTime = 0;
    /// Tests: as at program start.
    static void resetForTests() { bridgeCoolTime = 0; }

    // Set at scene build. All are required (the table's controls turn off at
    // start, with a report naming the unset ones, and refuse their presses)
    // but the sounds, which a silent engine leaves unset, and the lists
    // `stars` and `otherPanels`, which may be empty.
    engine::AudioSource* audioSource = nullptr;
    std::shared_ptr<const engine::AudioClip> audioHomeSE, stoneGetSE, eatSE, energySE;
    /// The colour the screen fades to on the way home, and the full-screen
    /// picture that performs the fade (hidden until then).
    engine::Color fadeEffectToHome = engine::Color::black();
    engine::Image* fadePostProcess = nullptr;
    UseStatus* useStatus = nullptr;
    MiruVoiceController* miruVoiceController = nullptr;
    PlayMiruTalk* pct = nullptr;
    engine::GameObject* itemListCanvas = nullptr;
    engine::GameObject* loadingUi = nullptr;
    /// The home dialog (a dimming screen) and its window.
    engine::GameObject* homeDialog = nullptr;
    engine::GameObject* homeDialog2 = nullptr;
    engine::GameObject* helpDialog = nullptr;
    engine::GameObject* stoneVendorCanvas = nullptr;
    engine::GameObject* volumeCanvas = nullptr;
    /// The other modal panels that hold the table while open (the coin and
    /// skill vendors).
    std::vector<engine::GameObject*> otherPanels;
    CoinMachineAnimationManager* cmam = nullptr;
    NekoAnimationManager* nam = nullptr;
    /// The state machine of Miru's model.
    engine::AnimatorComponent* nekoAni = nullptr;
    engine::AnimatorComponent* kickButtonAni = nullptr;
    engine::AnimatorComponent* bridgeButtonAni = nullptr;
    engine::AnimatorComponent* pushButtonAni = nullptr;
    engine::AnimatorComponent* musicButtonAni = nullptr;
    SlotController* sc = nullptr;
    /// The scene's rewarded advertisement.
    AdInterstitial* adInterstitial = nullptr;
    /// The item-get popup: the dimming panel, the picture (with its animator),
    /// the caption, and the sprite of the stone picture.
    engine::Image* grayPanel = nullptr;
    engine::GameObject* getItem = nullptr;
    engine::Text* itemText = nullptr;
    std::string stoneImage = "stone";
    /// The popup's rarity stars, which a stone does not have.
    std::vector<engine::GameObject*> stars;
    engine::GameObject* bridgeCoolTimeText = nullptr;
    /// Taken from `bridgeCoolTimeText` when the scene starts if left null.
    engine::Text* bridgeCoolTimeTMP = nullptr;
    engine::Text* insert = nullptr;
    engine::Text* benefit = nullptr;
    engine::Text* total = nullptr;
    engine::Text* insertHelp = nullptr;
    engine::Text* benefitHelp = nullptr;
    engine::Text* totalHelp = nullptr;
    engine::Button* helpViewAdButton = nullptr;
    /// Flushed on the way home.
    engine::PreferenceStore* prefs = nullptr;

    /// The help dialog is open because HP ran out.
    bool nowGoHome = false;
    /// Scaled seconds toward the next play-time step.
    float timeBuf = 0;

    /// Binds every operation below by its name.
    PlayEvents();

    void Start() override;
    void requiredReferences(std::vector<RequiredReference>& out) const override;
    void Update() override;

    /// What a press on the kick button does now, in the order the kick
    /// checks it: the lucky chance's free kick, a refusal while the slot
    /// shows a reach or a win or on a butsumetsu day, the energy still
    /// charging, Miru too weak, or a kick.
    enum class KickReadiness { Free, SlotBusy, RestDay, Charging, TooWeak, Ready };
    KickReadiness kickReadiness() const;
    void Kick();
    /// `isItem`: an item triggers the skill, free of stock and cool time.
    void Bridge(bool isItem);
    void Push(bool isItem);
    void ItemListShow();
    void HomeDialog();
    void HomeDialogCancel();
    void GoHomeScene();
    void HelpDialog();
    void HelpDialogViewAd();
    /// Shows `panel` and pauses the table; ShopOut hides it and resumes.
    void ShopIn(engine::GameObject* panel);
    void ShopOut(engine::GameObject* panel);
    void VolumePanelOpen();
    /// Waits `delay` scaled seconds, then gives Miru `power` HP, ends the
    /// help state and plays the refill sound.
    engine::Routine PlayEnergySE(float delay, int power);

    /// "m:ss" of the floor of `seconds` (1:00, 0:07).
    static std::string CoolTimeLabel(float seconds);
    /// The way home has begun.
    bool leaving() const { return leaving_; }
    /// A modal panel or dialog is open over the table.
    bool PanelOpen() const;

private:
    /// True when every required reference is set and the use status has its record.
    bool wired() const;
    void updateBridgeCoolTime(float dt);
    void updateReward();
    int coinRate() const;
    /// The high-rate table on a butsumetsu day: no bridge, push or items.
    bool highRateRestDay() const;
    void fillResult(engine::Text* insertText, engine::Text* benefitText, engine::Text* totalText,
                    engine::Color totalColor) const;
    void play(const std::shared_ptr<const engine::AudioClip>& clip) const;
    void setTimeScale(float scale);
    void setAudioPaused(bool paused);
    void setHelpAdLabel(const char* ja, const char* en);
    engine::Routine LeaveTable();
    void slideIndicators();
    void fadeOutToHome();
    void loadHome();
    engine::Routine WaitForHome(std::shared_ptr<engine::SceneLoadOperation> op);

    engine::AnimatorComponent* homeButtonAni_ = nullptr;
    engine::Color totalColor_ = engine::Color::white();
    engine::Color totalHelpColor_ = engine::Color::white();
    bool leaving_ = false;
};

}  // namespace miru
