#include "calendar/Saisenbako.h"

#include <cmath>

#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"

namespace miru {

void Saisenbako::Start() { startPosition = transform().localPosition(); }

void Saisenbako::Update() {
    // Game time: the box stands still while the table is paused.
    const float t = static_cast<float>(engine().time().time);
    transform().setLocalPosition(
        {startPosition.x + amplitude * std::sin(t * speed), startPosition.y, startPosition.z});
}

}  // namespace miru
