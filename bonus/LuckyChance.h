#pragma once
// The lucky chance, played with the red balls collected from the table. When
// the gauge is full and the slot idle, the camera turns to the ball board,
// eight bonus labels shuffle like a reel and settle, and the player drops the
// gauge's balls one by one from the sweeping pitcher. A ball in a pocket wins
// its label's bonus; a ball through the chomping gate multiplies every bonus.
// The mode ends when every ball has landed or the time limit runs out.
//
// Its state is one for the process: any state but STOP halts the slot, the
// collectors' payouts and the kick.
//
// Every reference but the sounds is checked at Start (with the eight labels
// and the tween system): one left unset is named once and turns the mode off,
// and its calls are then refused with a report. The gauge still fills. The
// sounds are optional: a scene built without sound has none.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

namespace engine {
class AnimatorComponent;
class AudioClip;
class AudioSource;
class Button;
class Camera;
class CanvasGroup;
class GameObject;
class Image;
class ParticleSystem;
class Text;
class TweenManager;
}  // namespace engine

namespace miru {

class BallGageManager;
class CoinCountUpManager;
class MiruVoiceController;
class NekoAnimationManager;
class PlayTableSettings;
class SlotController;
class StoneGetManager;
class UseStatus;

class LuckyChance : public engine::Component {
public:
    enum class LuckyState : int {
        STOP = 0,
        READY = 1,
        SHUFFLE = 2,
        PLAY = 3,
        RESULT = 4,
        FINISH = 5,
        FINISHING = 6,
    };
    enum class BonusType : int { COIN = 0, HP = 1, ROULETTE = 2, EN = 3, POWER = 4, STONE = 5 };

    static constexpr int labelCount = 8;
    static constexpr int grades = 6;
    static constexpr int iconsPerAward = 10;
    /// A stone label stays one with a roll of 0..9 at or above this.
    static constexpr int stoneKeepFrom = 7;
    static constexpr const char* challengeBallTag = "ChallengeBall";

    /// The state of the lucky chance, one for the process.
    static inline LuckyState ls = LuckyState::STOP;
    /// Tests: back to normal play.
    static void resetForTests() { ls = LuckyState::STOP; }

    /// A label's bonus: the type and the grade index into its table.
    struct Bonus {
        BonusType type = BonusType::COIN;
        int grade = 0;
    };
    /// The bonus a shuffle draws from its rolls: `typeRoll` and `gradeRoll`
    /// uniform in 0..5, `stoneRoll` in 0..9 (a stone turns into coins below 7).
    static Bonus DrawBonus(int typeRoll, int gradeRoll, int stoneRoll);

    // --- grade tables (tunable)
    std::array<int, grades> coinGrade{10, 20, 30, 40, 50, 60};
    std::array<int, grades> hpGrade{2, 2, 3, 3, 3, 4};
    std::array<int, grades> kickENGrade{2, 2, 3, 3, 3, 4};
    std::array<int, grades> kickPowGrade{1, 1, 1, 1, 1, 2};
    std::array<int, grades> stoneGrade{1, 1, 1, 1, 1, 1};

    // --- set at scene build
    engine::Camera* mainCamera = nullptr;
    /// The camera's place looking at the board (world space).
    engine::Vec3 boardCameraPosition{};
    engine::Vec3 boardCameraEuler{};
    engine::GameObject* luckyBoard = nullptr;
    /// The board's face, which swings open over the board.
    engine::GameObject* luckyBoardFace = nullptr;
    /// The interface over the board (its labels), shown with it.
    engine::GameObject* luckyBoardLayer = nullptr;
    BallGageManager* bgm = nullptr;
    engine::GameObject* challengeBall = nullptr;  ///< the ball template
    engine::GameObject* challengeBallParent = nullptr;
    std::array<engine::Text*, labelCount> bonusText{};
    engine::AudioSource* se = nullptr;
    /// The table music, muted during the mode.
    engine::AudioSource* mainBGMSource = nullptr;
    engine::AudioSource* luckyBGMSource = nullptr;
    std::shared_ptr<const engine::AudioClip> luckyBGM;
    std::shared_ptr<const engine::AudioClip> shuffleSE, donSE, resultSE, energySE, weaponSE;
    SlotController* sc = nullptr;
    engine::GameObject* pushButtonObj = nullptr;
    engine::Button* pushButton = nullptr;
    engine::Image* pushButtonImg = nullptr;
    std::string upButtonSpr, downButtonSpr;
    MiruVoiceController* cvc = nullptr;
    engine::GameObject* ballPitcher = nullptr;
    engine::GameObject* otoshidamaObj = nullptr;  ///< first title
    engine::GameObject* chanceObj = nullptr;      ///< second title
    engine::GameObject* totalBonusGetObj = nullptr;
    engine::Text* totalBonusGetText = nullptr;
    engine::GameObject* waitObj = nullptr;
    engine::CanvasGroup* kickBase = nullptr;
    engine::GameObject* timeLimitObj = nullptr;
    engine::Text* timeLimitText = nullptr;
    engine::GameObject* resultDispObj = nullptr;
    engine::Text* resultDispText = nullptr;
    engine::GameObject* syuryoObj = nullptr;
    engine::GameObject* ballGageCanvas = nullptr;
    engine::GameObject* coinIcon = nullptr;
    engine::GameObject* stoneIcon = nullptr;
    engine::GameObject* powerIcon = nullptr;
    engine::GameObject* coinCountObj = nullptr;
    engine::GameObject* stoneCountObj = nullptr;
    engine::GameObject* hpPosObj = nullptr;
    engine::GameObject* kickPosObj = nullptr;
    engine::GameObject* roulettePosObj = nullptr;
    CoinCountUpManager* ccum = nullptr;
    StoneGetManager* sgm = nullptr;
    NekoAnimationManager* nam = nullptr;
    UseStatus* useStatus = nullptr;
    engine::ParticleSystem* kickEnergyEffect = nullptr;
    engine::ParticleSystem* kickPowerEffect = nullptr;
    PlayTableSettings* pts = nullptr;

    // --- state
    /// One row per label: the bonus type and the grade.
    std::array<std::array<int, 2>, labelCount> bonusTypeAlign{};
    float timerCount = 0;
    float timerCountDiff = 0;
    int insertBallNum = 0;
    float timeLimit = 0;
    float timeLimitMax = 100;
    int nowMultiplier = 1;

    /// What the lucky chances gave since the scene started, for reports.
    struct Stats {
        int modes = 0;
        int awards = 0;
    };
    Stats stats;

    LuckyChance();

    void requiredReferences(std::vector<RequiredReference>& out) const override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// A red ball was collected: one more place of the gauge.
    void BallSet();
    void OnButtonDown();
    void OnButtonUp();
    /// A ball has landed: the push button works again.
    void BallOut();
    /// Awards label `i`.
    void TotalBonusText(int i);
    /// Multiplies every label's bonus by `multi`.
    void MultiplyBonus(int multi);
    void ModeStart();
    void ModeFinish();
    void HideBoard();
    void MoveCamera(bool isMode);
    void MoveBoard(bool isMode);
    engine::Routine ShuffleBonus();

    /// Label `i`'s bonus as it stands.
    Bonus bonusAt(int i) const;
    /// Puts a bonus on label `i` and shows its text (tests, the shuffle).
    void setBonus(int i, Bonus b);
    /// The text of a bonus at the current multiplier.
    std::string LabelText(Bonus b) const;
    /// Shuffles every label once.
    void ShuffleLabels();
    /// Drops a ball from the pitcher when the gauge has one.
    void BallIn();
    /// Balls in play now.
    int ballsInPlay() const;

private:
    /// Each of the eight labels is set.
    bool labelsSet() const;
    bool tweensPresent() const;
    engine::TweenManager& tweens() const;
    void updateTimeLimit();
    void endMode();
    void award(Bonus b);
    void flyIcons(int i, BonusType type);
    void showResult(const std::string& text);
    void speak(int voice);
    void miruTrigger(const char* name);
    int coinRate() const;

    engine::Vec3 cameraHomePosition_{};
    engine::Quat cameraHomeRotation_{};
    std::string wonList_;
    float mainVolume_ = 1;
};

}  // namespace miru
