#pragma once
// The room mini-character's actions. For now only the process-wide values the
// room balloon reads: whether a model exists and where it stands.

#include "platform/scene/Component.h"

namespace miru {

class MiruSDAction : public engine::Component {
public:
    /// False until a mini-character model is built; stays true afterwards.
    static inline bool isModel = false;
    /// The model's transform, for placing things beside her on screen.
    static inline engine::Transform* miruTransform = nullptr;

    /// Tests: both back to their initial values.
    static void ResetStatics();

    void Start() override;
    void OnDestroy() override;
};

}  // namespace miru
