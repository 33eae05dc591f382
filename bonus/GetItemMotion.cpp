/*
 * Ends the item panel when its animation calls back by name: time runs again and the texts and
 * gray panel turn transparent.
 */
#include "bonus/GetItemMotion.h"

#include <string>
#include <vector>

#include "platform/core/Check.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace miru {

GetItemMotion::GetItemMotion() {
    bindOperation("OnAnimationEnd", [this] { OnAnimationEnd(); });
    bindOperation("OnEffectStart", [this] { OnEffectStart(); });
}

void GetItemMotion::Start() {
    // The search covers inactive objects, so a text hidden at scene start is found.
    itemText_ = scene().findIncludingInactive(itemTextName);
    CHECK_OR_DISABLE(itemText_ != nullptr, "GetItemMotion on " + gameObject().path() +
                                               ": the scene has no object \"" + itemTextName + "\"");
}

void GetItemMotion::OnAnimationEnd() {
    // Time is restored before any lookup result is tested, so a missing text or panel can't leave
    // the game frozen.
    engine().time().timeScale = 1;
    if (itemText_) {
        std::vector<engine::Text*> texts;
        itemText_->getComponentsInChildren(texts, true);
        for (engine::Text* t : texts) t->color.a = 0;
    }
    if (grayPanel) {
        grayPanel->color.a = 0;
        grayPanel->gameObject().setActive(false);
    }
}

}  // namespace miru
