#pragma once
// The end of the item-get panel's animation. The panel is shown while the
// game stands still (time scale 0), so its animator runs on real time; when
// the animation ends the game runs again and the panel's dimming and item
// name fade away.

#include "platform/scene/Component.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace miru {

class GetItemMotion : public engine::Component {
public:
    /// The scene object whose texts become transparent at the end.
    static constexpr const char* itemTextName = "ItemText";

    // Set at scene build.
    engine::Image* grayPanel = nullptr;

    /// Binds "OnAnimationEnd" and "OnEffectStart" for the animation's events.
    GetItemMotion();

    void Start() override;

    void OnAnimationEnd();
    void OnEffectStart() {}

private:
    engine::GameObject* itemText_ = nullptr;
};

}  // namespace miru
