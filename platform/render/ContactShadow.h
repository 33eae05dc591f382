#pragma once
// A soft shadow that stays level under a body that turns as it rolls: each
// late update puts its object `drop` below its parent's centre, unturned.
// The shadow's picture is its mesh's; a body that only slides and flips
// (a coin) needs none of this: a shadow fixed in its middle plane serves
// whichever face lies down.

#include "platform/scene/Component.h"

namespace engine {

class ContactShadow : public Cloneable<ContactShadow> {
public:
    float drop = 0;  ///< world units below the parent's centre

    void LateUpdate() override;
};

}  // namespace engine
