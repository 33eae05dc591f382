#pragma once
// One jaw of the lucky-chance gate. The jaws open and close about their z axis
// in physics steps, pausing at each end: the right jaw opens towards smaller
// angles (to −130°) and closes back to −80°, the left one mirrors it between
// −100° and −50°. They start closed, opening, after a first pause.

#include "platform/scene/Component.h"

namespace miru {

class LuckyPakkun : public engine::Component {
public:
    static constexpr float rightOpen = -130, rightClosed = -80;
    static constexpr float leftOpen = -50, leftClosed = -100;

    bool isRight = false;
    /// True while opening.
    bool isOpen = true;
    float movDiff = 2;
    /// The pause left now; the first one is 3 s.
    float stopTime = 3;
    float stopTimeMax = 2;
    float initAngleL = -100;
    float initAngleR = -80;
    float nowAngle = 0;

    void Start() override;
    void FixedUpdate() override;

private:
    void apply();
};

}  // namespace miru
