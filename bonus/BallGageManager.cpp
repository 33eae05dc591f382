/*
 * Keeps the count of filled places, the sprites that show it and its saved copy in step. The
 * filled places are those below now_ball, so now_ball is also the index of the next free one.
 * BallSet and BallConsume redraw one place, change the count and save it; BallReset rebuilds the
 * display from the store, for which Awake must settle the key first.
 */
#include "bonus/BallGageManager.h"

#include <algorithm>

#include "platform/core/Logger.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Image.h"

namespace miru {
namespace {
constexpr int kBurstParticles = 16;
constexpr const char* kHighScene = "GameMainHigh";
}  // namespace

const char* BallGageKeys::forScene(const std::string& sceneName) {
    return sceneName == kHighScene ? high : normal;
}

void BallGageManager::Awake() {
    if (saveKey.empty()) saveKey = BallGageKeys::forScene(scene().name());
    BallReset();
}

void BallGageManager::show(int place, bool filled, bool burst) {
    const auto i = static_cast<size_t>(place);
    // A place without a picture or particles is skipped; the count does not depend on them.
    if (i < ballSlot.size() && ballSlot[i]) ballSlot[i]->sprite = filled ? greenBallSpr : emptyBallSpr;
    if (burst && i < ps.size() && ps[i]) ps[i]->Emit(kBurstParticles);
}

void BallGageManager::BallReset() {
    for (int i = 0; i < places; ++i) show(i, false, false);
    // A saved 9 becomes 5 and a saved -1 becomes 0; without a store the gauge opens empty.
    now_ball = prefs ? std::clamp(prefs->GetInt(saveKey, 0), 0, maxLoaded) : 0;
    for (int i = 0; i < now_ball; ++i) show(i, true, false);
}

void BallGageManager::BallSet() {
    if (now_ball >= places) return;
    show(now_ball, true, true);
    ++now_ball;
    BallSave();
}

void BallGageManager::BallConsume() {
    if (now_ball <= 0) return;
    show(now_ball - 1, false, true);
    --now_ball;
    BallSave();
}

void BallGageManager::BallSave() {
    if (prefs == nullptr) {
        LOG_WARN("BallGageManager: no preference store; the gauge is not saved");
        return;
    }
    prefs->SetInt(saveKey, now_ball);
}

}  // namespace miru
