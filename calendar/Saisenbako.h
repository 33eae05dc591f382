#pragma once
// The offering box at the back of the table: it sways sideways about the
// place the scene put it in. Its width belongs to the calendar (RokuyoSystem).

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace miru {

class Saisenbako : public engine::Component {
public:
    /// Half the width of the sway, in local units.
    float amplitude = 0.5f;
    /// Angular speed of the sway, radians per second of game time.
    float speed = 1.0f;
    /// The local position taken when the scene starts.
    engine::Vec3 startPosition{};

    void Start() override;
    void Update() override;
};

}  // namespace miru
