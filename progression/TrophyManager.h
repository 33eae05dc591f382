#pragma once
// Tests the trophies of a kind when a status value changes and announces the
// ones newly won, one at a time (5 s each), with fireworks for the
// million-coin trophy. A trophy's state lives under its code name: absent =
// not won, 0 = won and not announced, 1 = announced.
//
// Its references are checked at Start: one left unset is named once and
// turns it off, and its calls are then refused with a report. The sound is
// optional: a scene built without sound has none.

#include <memory>
#include <vector>

#include "platform/scene/Component.h"
#include "progression/Trophy.h"

namespace engine {
class AudioSource;
class GameObject;
class PreferenceStore;
class Text;
}  // namespace engine

namespace miru {

class HanabiEmitter;
struct Status;

class TrophyManager : public engine::Component {
public:
    static constexpr double kShowSeconds = 5.0;
    static constexpr double kCelebrationSeconds = 20.0;
    static constexpr int kMillionCoins = 1000000;

    // Set at scene build.
    engine::PreferenceStore* prefs = nullptr;
    /// The status measured; the playing record when none is set.
    Status* status = nullptr;
    std::shared_ptr<const TrophyTable> table;
    engine::GameObject* trophyDisp = nullptr;
    engine::Text* tTitle = nullptr;
    engine::Text* tDesc = nullptr;
    engine::AudioSource* tAS = nullptr;
    HanabiEmitter* hEmitter = nullptr;
    engine::GameObject* congratulationPanel = nullptr;

    std::vector<const Trophy*> tList;
    std::vector<const Trophy*> tListTotalCoin, tListStone, tListPlayTime, tListKickPower, tListItemNum,
        tListMiruTouch, tListPlayCount, tListBuyCount;
    int allTrophyNum = 0;

    void requiredReferences(std::vector<RequiredReference>& out) const override;
    void Awake() override;
    void Start() override;

    /// Tests the trophies of `kof`, then announces the next one won.
    virtual void TrophyCheck(Trophy::KindOfValue kof);
    /// Announces the next won, unannounced trophy unless one is showing.
    void TrophyNotYetDisplayedCheck();
    void TrophyHide();
    void CongratulationStop();

    /// The trophies of one kind, sorted by order.
    const std::vector<const Trophy*>& listOf(Trophy::KindOfValue kind) const;
    bool isWon(const Trophy& t) const;
    /// The status value a kind is measured on.
    int measured(Trophy::KindOfValue kind) const;
    bool showing() const { return showing_; }

private:
    std::vector<const Trophy*>& kindList(Trophy::KindOfValue kind);
    bool showing_ = false;
};

}  // namespace miru
