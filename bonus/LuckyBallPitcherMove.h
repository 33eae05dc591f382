#pragma once
// The lucky-chance pitcher: sweeps to and fro along its local z axis between
// −2.8 and 2.8, a fixed distance per physics step, starting towards −z.

#include "platform/scene/Component.h"

namespace miru {

class LuckyBallPitcherMove : public engine::Component {
public:
    static constexpr float reach = 2.8f;

    float movDIff = 0.03f;
    /// Moving towards −z.
    bool isRight = true;

    void FixedUpdate() override;
};

}  // namespace miru
