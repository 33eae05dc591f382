/*
 * Reads the worn costume once at Awake, derives the kick bonus from it and shows or hides the
 * bonus label. Bonus and code are cleared first, so a missing key leaves no bonus.
 */
#include "progression/CosPowerManager.h"

#include <charconv>

#include "platform/scene/GameObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Text.h"

namespace miru {

void CosPowerManager::Awake() {
    kickPowPlus = 0;
    nowCostume.clear();
    if (prefs && prefs->HasKey(kCostumeKey)) {
        nowCostume = prefs->GetString(kCostumeKey);
        if (nowCostume == kWhiteChina) kickPowPlus += kWhiteChinaKick;
    }
    if (!kickPowerEnchant) return;
    if (kickPowPlus > 0) {
        char buf[32];
        // Gives the shortest text that reads back as the same float, so 0.3f prints as 0.3, not
        // 0.300000.
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, kickPowPlus);
        engine::Text* t = kickPowerEnchant->getComponent<engine::Text>();
        if (!t) t = kickPowerEnchant->getComponentInChildren<engine::Text>(true);
        if (t && ec == std::errc()) t->setText("+" + std::string(buf, end));
        kickPowerEnchant->setActive(true);
    } else {
        kickPowerEnchant->setActive(false);
    }
}

}  // namespace miru
