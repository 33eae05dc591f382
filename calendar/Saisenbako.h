#pragma once
// The offering box at the back of the table: it sways sideways about the
// place the scene put it in. Its width and colour belong to the calendar
// (RokuyoSystem); its lettered front, when it has one, wears that colour too.

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine {
class MeshRenderer;
}

namespace miru {

class Saisenbako : public engine::Component {
public:
    /// Half the width of the sway, in local units.
    float amplitude = 0.5f;
    /// Angular speed of the sway, radians per second of game time.
    float speed = 1.0f;
    /// The local position taken when the scene starts.
    engine::Vec3 startPosition{};
    /// The lettered front, drawn unlit so it reads whatever the light; null
    /// for none. It takes the colour of the box's own renderer blended
    /// `frontTint` of the way from white, so the day's colour shows on it and
    /// its dark letters keep their contrast.
    engine::MeshRenderer* front = nullptr;
    float frontTint = 0.35f;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    const engine::MeshRenderer* body_ = nullptr;
};

}  // namespace miru
