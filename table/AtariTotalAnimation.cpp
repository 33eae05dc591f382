/*
 * Each frame a character's offset is computed afresh from the scene time and its index, so no
 * state is carried between frames.
 */
#include "table/AtariTotalAnimation.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"

namespace miru {

void AtariTotalAnimation::Start() {
    if (text == nullptr) text = gameObject().getComponent<engine::Text>();
}

void AtariTotalAnimation::Update() {
    if (text == nullptr) return;
    const float time = static_cast<float>(engine().time().time);
    for (size_t i = 0; i < text->characterCount(); ++i) {
        if (!text->characterVisible(i)) continue;
        // Negative sine values become 0, so a character rests on its line for half of each cycle.
        const float w = std::max(0.0f, std::sin(time * animationSpeed + skip * static_cast<float>(i)));
        // Canvas y points up: the wave moves the characters down.
        text->setCharacterOffset(i, {0, -distanceMove * w});
    }
}

}  // namespace miru
