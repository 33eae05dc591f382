#pragma once
// Opacity and input settings for an object and everything below it. Alphas
// multiply down the hierarchy; a group that is not interactable makes every
// selectable below it non-interactable; a group that does not block raycasts
// lets the pointer through everything below it. A group that ignores parent
// groups starts the chain afresh.

#include "platform/scene/Component.h"

namespace engine {

class CanvasGroup : public Cloneable<CanvasGroup> {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    /// The product of the enabled groups' alphas from `object` up.
    static float alphaAt(const GameObject& object);
    /// No enabled group from `object` up forbids interaction.
    static bool interactableAt(const GameObject& object);
    /// No enabled group from `object` up lets raycasts through.
    static bool blocksRaycastsAt(const GameObject& object);
};

}  // namespace engine
