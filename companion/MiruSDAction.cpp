#include "companion/MiruSDAction.h"

namespace miru {

void MiruSDAction::ResetStatics() {
    isModel = false;
    miruTransform = nullptr;
}

void MiruSDAction::Start() { miruTransform = &transform(); }

void MiruSDAction::OnDestroy() {
    // The flag outlives the model; its transform does not.
    if (miruTransform == &transform()) miruTransform = nullptr;
}

}  // namespace miru
