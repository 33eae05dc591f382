#include "continuity/SorrySetting.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Logger.h"
#include "platform/data/DataNode.h"
#include "platform/scene/GameObject.h"
#include "platform/store/PreferenceStore.h"
#include "player/UseStatus.h"

namespace miru {

SorrySetting::SorrySetting() { bindOperation("GetSorry", [this] { GetSorry(); }); }

void SorrySetting::LoadSettings(const engine::DataNode& settings) {
    stoneNum = settings.getInt("stoneNum", stoneNum);
    sorrySaveString = settings.getString("sorrySaveString", sorrySaveString);
}

bool SorrySetting::isGiftPending() const {
    return prefs && stoneNum > 0 && !sorrySaveString.empty() && !prefs->HasKey(sorrySaveString);
}

void SorrySetting::Start() {
    if (sorryCanvas) sorryCanvas->setActive(isGiftPending());
}

void SorrySetting::GetSorry() {
    // Once per key, also if the button is reached twice before the panel hides.
    if (!isGiftPending()) return;
    if (us) us->StoneChange(stoneNum);
    if (pushSource && pushSE) pushSource->PlayOneShot(pushSE);
    prefs->SetInt(sorrySaveString, 1);
    if (engine::StoreResult r = prefs->Save(); !r.ok()) LOG_ERROR("apology gift marker not written: ", r.message);
    LOG_DEBUG("お詫び: 石を", stoneNum, "個受け取った (", sorrySaveString, ")");
    if (sorryCanvas) sorryCanvas->setActive(false);
}

}  // namespace miru
