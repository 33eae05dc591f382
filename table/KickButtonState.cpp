#include "table/KickButtonState.h"

#include "platform/core/Check.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/UnsetReferences.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace miru {

const char* KickButtonState::reason(PlayEvents::KickReadiness readiness, bool ja) {
    using R = PlayEvents::KickReadiness;
    switch (readiness) {
    case R::SlotBusy: return ja ? "スロット中はキック不可" : "Wait for the slot";
    case R::RestDay: return ja ? "仏滅はキック不可" : "No kick on Butsumetsu";
    case R::TooWeak: return ja ? "HPが足りない" : "Too little HP";
    case R::Free:
    case R::Charging:
    case R::Ready: return nullptr;
    }
    return nullptr;
}

void KickButtonState::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_REF(kickButton), REQUIRED_REF(refusal), REQUIRED_REF(refusalText), REQUIRED_REF(pe)});
}

void KickButtonState::Start() {
    CHECK_OR_DISABLE(requiredReferencesSet(),
                     "KickButtonState left unset at " + engine::unsetReferenceReport(*this) + ": no refusal is shown");
    refusal->setActive(false);
    show(pe->kickReadiness());
}

void KickButtonState::LateUpdate() {
    const PlayEvents::KickReadiness now = pe->kickReadiness();
    if (now != shown_) show(now);
    // The status display whitens the button when the energy fills; a refused
    // press keeps it grey whatever the energy.
    if (reason(shown_, japanese)) kickButton->color = refusedTint;
}

void KickButtonState::show(PlayEvents::KickReadiness readiness) {
    shown_ = readiness;
    const char* why = reason(readiness, japanese);
    refusal->setActive(why != nullptr);
    if (why) refusalText->setText(why);
    // Leaving a refusal: the button's colour is the status display's again
    // (white when full, grey while charging).
    if (!why && readiness != PlayEvents::KickReadiness::Charging)
        kickButton->color = engine::Color::white();
}

}  // namespace miru
