/*
 * Offers a one-time gift of stones and records in the preferences that it was taken. LoadSettings
 * supplies the count and the marker key, Start sets the caption and decides whether the panel
 * shows, and GetSorry pays out and hides it. Start and GetSorry both rely on isGiftPending, so the
 * stored marker alone decides whether the gift is still open.
 */
#include "continuity/SorrySetting.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundReference.h"
#include "platform/core/Check.h"
#include "platform/core/Logger.h"
#include "platform/data/DataNode.h"
#include "platform/core/Device.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/UnsetReferences.h"
#include "platform/ui/Text.h"
#include "platform/store/PreferenceStore.h"
#include "player/UseStatus.h"

namespace miru {

SorrySetting::SorrySetting() { bindOperation("GetSorry", [this] { GetSorry(); }); }

// Has to run before Start, which builds the caption and the panel's visibility once; a later load
// would change the amount paid but not the text.
void SorrySetting::LoadSettings(const engine::DataNode& settings) {
    stoneNum = settings.getInt("stoneNum", stoneNum);
    sorrySaveString = settings.getString("sorrySaveString", sorrySaveString);
}

bool SorrySetting::isGiftPending() const {
    // The reference check must stay first, because the last term dereferences prefs.
    return requiredReferencesSet() && stoneNum > 0 && !sorrySaveString.empty() && !prefs->HasKey(sorrySaveString);
}

void SorrySetting::Start() {
    CHECK_OR_DISABLE(requiredReferencesSet(), "SorrySetting left unset at " + engine::unsetReferenceReport(*this));
    caption->setText(CaptionText(engine().device().isJapanese(), stoneNum));
    sorryCanvas->setActive(isGiftPending());
}

std::string SorrySetting::CaptionText(bool japanese, int stones) {
    const std::string n = std::to_string(stones);
    return japanese ? "ご迷惑をおかけしました。\nお詫びに紫魂石" + n + "個をお届けします"
                    : "Sorry for the trouble.\nPlease accept " + n + (stones == 1 ? " soul stone" : " soul stones");
}

void SorrySetting::GetSorry() {
    // Once per key, also if the button is reached twice before the panel hides.
    CHECK_OR_RETURN(requiredReferencesSet(), "SorrySetting is not wired: the gift is not given");
    // The marker set below makes this test fail on a second call, so the stones are added once.
    if (!isGiftPending()) return;
    us->StoneChange(stoneNum);
    // A silent scene has no source; a scene with sound sets both.
    if (pushSource && pushSE) pushSource->PlayOneShot(pushSE);
    // Only the presence of the key is tested, so the value 1 carries no meaning.
    prefs->SetInt(sorrySaveString, 1);
    if (engine::StoreResult r = prefs->Save(); !r.ok()) LOG_ERROR("apology gift marker not written: ", r.message);
    LOG_DEBUG("お詫び: 石を", stoneNum, "個受け取った (", sorrySaveString, ")");
    sorryCanvas->setActive(false);
}

void SorrySetting::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_REF(sorryCanvas), REQUIRED_REF(caption), REQUIRED_REF(us), REQUIRED_REF(prefs),
                           REQUIRED_SOUND(pushSource), REQUIRED_SOUND(pushSE)});
}

}  // namespace miru
