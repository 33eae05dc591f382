#pragma once
// The slot machine in the middle of the table. A coin in the slot pocket
// starts a spin or becomes one unit of stock (the lanterns). Each spin draws
// in advance whether it shows a reach and whether the reach becomes a hit;
// the reels stop one after another to show that outcome, and the slot pays:
// bonus coins dropped onto the table, capsules or stones thrown from the
// gates, or for three sevens the timed big-win mode, after which the roulette
// may follow.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"
#include "table/ItemFromGate.h"

namespace engine {
class AudioSource;
class ClipLibrary;
class GameObject;
class Graphic;
class Material;
class ParticleSystem;
class SpawnPool;
class Text;
class AnimatorComponent;
}  // namespace engine

namespace miru {

class MusicButton;
class SEManager;

class CoinMachineAnimationManager;
class MiruVoiceController;
class NekoAnimationManager;
class PlayMiruTalk;
class PlayTableSettings;
class ReelController;
class RouletteManager;
class UseStatus;
class CosPowerManager;

class SlotController : public engine::Component {
public:
    enum class State : int {
        Start = 0,         ///< no spin yet since the scene started
        Playing = 1,       ///< reels spinning
        PlayingReach = 2,  ///< reels spinning, a reach of sevens announced
        Stay = 3,          ///< idle, no stock
        Wait = 4,          ///< result shown; a restart from stock may be pending
        Atari = 5,
        Atari_Wait = 6,
        Atari_Music_Wait = 7,
        ROULETTE_WAIT = 8,
    };
    /// A result forced by an item or by the big-win mode.
    enum class SpecialReelEffect : int {
        NONE = 0,
        REACH_ALWAYS = 1,
        HIT_ALWAYS = 2,
        ALL_SEVEN_ALWAYS = 3,
        ALL_CAPSULE_ALWAYS = 4,
        ALL_COIN_ALWAYS = 5,
        ALL_STONE_ALWAYS = 6,
    };
    /// The most spins the pockets put in stock.
    static constexpr int maxStock = 10;
    /// The scene object other components find the slot under.
    static constexpr const char* objectName = "SlotController";
    /// Reel symbols.
    static constexpr int symbolCoin = 0, symbolCapsule = 1, symbolSeven = 2, symbolStone = 3;
    static constexpr int bonusCoins = 15;
    /// The reel delay after a pair of sevens, and in the big-win mode.
    static constexpr float reachStopTime = 10.0f;
    static constexpr float atariFirstStopTime = 2.0f;
    static constexpr float atariStopTime = 1.0f;
    /// Spins forced while the big-win mode holds.
    static constexpr int atariEffectSpins = 100;
    static constexpr int chanceLampCount = 6;

    // --- set at scene build. Every reference is required (the slot turns itself
    // off at start, with a report, when one is missing) except these real
    // options: `coinHolder` (red balls go to `spawnPool` without it), the
    // gates' animators `gateL`/`gateR` (a table may have fixed gates), the glow
    // materials `bonusGlowMaterial`, `reachMaterial`, `reachTextMaterial` (a
    // caption may be drawn without a glow), the lanterns `tyotin` (a slot may
    // have fewer or none), `removeHitItemEffects` (no item panel), and the
    // drop sound `seSource`/`clips`, which a silent engine leaves unset.
    PlayTableSettings* pts = nullptr;
    std::array<ReelController*, 3> rc{};
    UseStatus* useStatus = nullptr;
    NekoAnimationManager* nekoAni = nullptr;
    PlayMiruTalk* pmt = nullptr;
    MiruVoiceController* mvc = nullptr;
    CosPowerManager* cpm = nullptr;
    CoinMachineAnimationManager* cmam = nullptr;
    RouletteManager* rouletteManager = nullptr;
    ItemFromGate* itemFromGate = nullptr;
    /// The pool "CoinPool"; found by name when the slot starts if not set.
    engine::SpawnPool* pool = nullptr;
    /// Where bonus coins go (the table's pieces), and the red ball's holder.
    engine::GameObject* spawnPool = nullptr;
    engine::GameObject* coinHolder = nullptr;
    engine::GameObject* coinBonusPoint = nullptr;
    engine::GameObject* coinBonus = nullptr;   ///< value 1
    engine::GameObject* coinBonus2 = nullptr;  ///< value 2
    engine::GameObject* akadamaObj = nullptr;
    /// The slot's effects (reach, big win, coin and capsule wins, the total)
    /// and the table music.
    SEManager* seManager = nullptr;
    MusicButton* musicButton = nullptr;
    /// The bonus coins' drop sound: one source, clips by name from the library.
    engine::AudioSource* seSource = nullptr;
    engine::ClipLibrary* clips = nullptr;
    /// Removes the running item effects that force hits and answers how many
    /// it removed (the item effects own that panel).
    std::function<int()> removeHitItemEffects;

    /// The slot's background; the big win of a high-rate table dims it to
    /// 0.4 of its colour at the start of the table (white: to 0.4 grey).
    engine::Graphic* bg = nullptr;
    engine::Color bgRestColor = engine::Color::white();
    engine::GameObject* whiteBG = nullptr;
    engine::GameObject* slotBonusTextObj = nullptr;
    engine::Text* slotBonusText = nullptr;
    engine::Material* bonusGlowMaterial = nullptr;
    engine::GameObject* reachTextObj = nullptr;
    engine::Material* reachMaterial = nullptr;
    engine::Material* reachTextMaterial = nullptr;
    /// Found by name when the slot starts if not set.
    engine::ParticleSystem* oatariCharacter = nullptr;  ///< "OatariCharacter"
    engine::ParticleSystem* sakura = nullptr;           ///< "sakura_alpha"
    engine::ParticleSystem* reachEffect = nullptr;      ///< "ReachEffect"
    engine::AnimatorComponent* gateL = nullptr;         ///< "HidarimonPoint"
    engine::AnimatorComponent* gateR = nullptr;         ///< "MigimonPoint"
    engine::GameObject* atarityu = nullptr;
    engine::Text* atarityuText = nullptr;
    engine::GameObject* AtariAfterCanvas = nullptr;
    engine::Text* atariAfterTotalText = nullptr;
    engine::Text* atariNowTotalCountText = nullptr;
    engine::GameObject* rouletteCanvas = nullptr;
    engine::GameObject* rouletteKakuteiMarker = nullptr;
    engine::GameObject* rouletteKakuteiCountObj = nullptr;
    engine::Text* rouletteKakuteiCount = nullptr;
    /// The stock lanterns' materials, lamp i lit while i < stock.
    std::vector<engine::Material*> tyotin;

    // --- state
    /// Coins put into the table this visit (the shooter adds the rate per shot).
    int insert = 0;
    /// Coins won this visit (the pockets and the count-up add).
    int benefit = 0;
    int lineL = -1, lineC = -1, lineR = -1;
    int stopline_len = 3;
    int stopping_line_len = 0;
    State state = State::Start;
    int stock = 0;
    /// The big-win mode runs.
    bool isOoAtari = false;
    SpecialReelEffect specialReelEffect = SpecialReelEffect::NONE;
    int specialReelEffectRemaining = 0;
    float nowReachRate = 0.5f;
    float nowHitRate = 0.35f;
    bool reachGet = false;
    bool hitGet = false;
    bool nowItemUsing = false;
    bool isCoin2 = false;
    int bonusCoinRemain = 0;
    float shotTimeDuration = 0.1f;
    float shotTimeProgress = 0;
    float shotTorque = 5.0f;
    float atarityuTimeRemaining = 0;
    int stockBuf = 0;
    /// Coins won during the current big-win mode.
    int atariTotalCount = 0;

    /// What this slot did since the scene started, for reports and tests.
    struct Stats {
        int spins = 0;
        int reaches = 0;
        std::array<int, 4> hitsBySymbol{};  ///< by symbol id: coin, capsule, seven, stone
        int bigWins = 0;
        int bonusCoinsDropped = 0;
        int redBalls = 0;
    };
    Stats stats;
    bool nowPause = false;
    float reelStopTime = 2.0f;
    bool isRouletteKakutei = false;
    int rouletteKakuteiRemain = 0;
    bool isRouletteGarapon = false;
    bool slotWaitByRoulette = false;
    bool isLampUpdate = false;
    bool isChanceNow = false;
    int chanceTyotinIdx = -1;
    bool bonusAnimation = false;
    float bonusGlowOffset = -1;
    bool bonusGlowUp = false;
    float bonusGlowOffsetUnit = 0.1f;
    float maxBonusGlowOffset = 1;
    float minBonusGlowOffset = 0;
    bool reachAnimation = false;
    float reachAnimationAngle = 0;

    SlotController();

    void Start() override;
    void requiredReferences(std::vector<RequiredReference>& out) const override;
    void Update() override;
    void FixedUpdate() override;
    void OnApplicationPause(bool paused) override { nowPause = paused; }

    /// Starts a spin.
    void Play();
    /// Starts the next spin from stock, or notes it while the roulette runs.
    void ReStart();
    /// Refreshes the stock lamps and the chance lamp after a change of `stock`.
    void UpdateStock();
    void SetLineL(int line);
    void SetLineC(int line);
    void SetLineR(int line);
    /// The symbol shared by at least two stopped reels, or −1.
    int ReachCheck() const;
    /// The symbol of three equal reels, or −1; ends a used-up effect.
    int Check();
    void RouletteKakuteiAdd(int add);
    void StopOoatari();
    /// Fires OnItemFromGate(type) `time` seconds into the gate opening.
    void GateAddEvent(ItemFromGate::ItemType type, float time);
    engine::Routine AddBonusCoin(float delay, int coins);
    /// A red ball dropped onto the table.
    void Akadama();
    void SlotBonusTextRemove();
    void ReachTextRemove();
    void DelayEffect();

    /// The big-win timer's text for `seconds` left ("01:40").
    static std::string TimerText(float seconds);
    /// The gate events added since the last clear: type and time.
    const std::vector<std::pair<ItemFromGate::ItemType, float>>& gateEvents() const { return gateEvents_; }

private:
    void requestStops();
    void payResult(int result);
    void followUp(int n);
    void showCaption(const std::string& text);
    void talk(int idx);
    void voice(int name);
    void playSE(const char* name);
    void dropBonusCoin();
    void fadeBackground(float grey);
    void colourLamp(int index, float r, float g, float b);
    void openGates();
    engine::Routine OpenRoulette();
    engine::Routine HideAfterPanel();

    std::vector<std::pair<ItemFromGate::ItemType, float>> gateEvents_;
    std::vector<engine::RoutineId> gateRoutines_;
    engine::Routine GateEvent(ItemFromGate::ItemType type, float time);
};

}  // namespace miru
