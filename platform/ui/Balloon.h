#pragma once
// A speech balloon that sizes itself to its text and points its tail at the
// speaker. Every late update it lays its text out in the largest box it may
// take (`maxSize` less `padding`), takes the text's size plus the padding,
// kept between `minSize` and `maxSize`, and, with a speaker, stands beside the
// speaker's point on screen (its pivot at `offset` from there, in its
// parent's units) with the tail
// parts on the edge that faces the speaker, a corner towards her.
//
// The text fills the balloon less the padding; the pictures of the panel and
// the tail are the scene's, so a balloon's look can change without this.

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/TextLayout.h"

namespace engine {

class GameObject;
class Text;
class Transform;
class UIRect;

class Balloon : public Cloneable<Balloon> {
public:
    Text* text = nullptr;
    Vec2 minSize{120, 64};
    Vec2 maxSize{420, 200};
    /// Room around the text: the full width and the full height it adds.
    Vec2 padding{32, 20};

    /// The speaker, whose point `speakerPoint` (in her local space) the tail points at.
    const Transform* speaker = nullptr;
    Vec3 speakerPoint{0, 0, 0};
    /// Where the balloon's pivot stands from the speaker's point, in the parent's units.
    Vec2 offset{0, 0};
    /// Square pictures that make the tail: each is centred on the edge and turned
    /// so that a corner points at the speaker.
    std::vector<GameObject*> tailParts;

    /// Sizes the balloon and places it and its tail; run every late update.
    void Fit();
    void LateUpdate() override { Fit(); }

    /// The balloon's size for its text as it stands.
    Vec2 fittedSize() const;
    /// Where the tail sits, in the balloon's local units, and the speaker's point there.
    Vec2 tailBase() const { return tailBase_; }
    Vec2 speakerLocal() const { return speakerLocal_; }

private:
    // Its own measure in the largest box, so the text's layout in its own
    // rectangle (what is drawn) stays cached; kept until the text changes.
    mutable TextLayout measure_;
    mutable std::string measuredText_;
    mutable const FontMetrics* measuredWith_ = nullptr;
    mutable int measuredSize_ = -1, measuredMin_ = -1;
    mutable bool measuredWrap_ = false;
    mutable Vec2 measuredBox_{-1, -1};
    Vec2 tailBase_{0, 0};
    Vec2 speakerLocal_{0, 0};
};

}  // namespace engine
