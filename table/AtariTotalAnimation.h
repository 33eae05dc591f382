#pragma once
// Makes the characters of a caption bob in a wave: each visible character
// dips by up to `distanceMove` canvas units as a sine runs along the text.

#include "platform/scene/Component.h"

namespace engine {
class Text;
}

namespace miru {

class AtariTotalAnimation : public engine::Component {
public:
    float distanceMove = 1.0f;
    float animationSpeed = 1.0f;
    /// Phase step from one character to the next.
    float skip = 1.0f;
    /// The caption; taken from this object when the scene starts if not set.
    engine::Text* text = nullptr;

    void Start() override;
    void Update() override;
};

}  // namespace miru
