#pragma once
// Draws a primitive shape with a material at its object's transform. The
// shape is a unit one (a box of side 1, a cylinder of diameter 1 and height 2,
// a sphere of diameter 1, a quad of side 1 facing -z); the transform's scale
// gives it its size.

#include <memory>

#include "platform/render/MaterialSlot.h"
#include "platform/scene/Component.h"

namespace engine {

enum class PrimitiveShape { Box, Cylinder, Sphere, Quad };

class MeshRenderer : public Cloneable<MeshRenderer> {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(PrimitiveShape s, std::shared_ptr<Material> material = nullptr)
        : shape(s), slot_(std::move(material)) {}

    PrimitiveShape shape = PrimitiveShape::Box;

    /// The material as shared with other renderers (may be null).
    const std::shared_ptr<Material>& sharedMaterial() const { return slot_.shared(); }
    void setSharedMaterial(std::shared_ptr<Material> material) { slot_.setShared(std::move(material)); }
    /// This renderer's own material, copied from the shared one on first use.
    Material& material() { return slot_.instance(); }
    bool hasInstancedMaterial() const { return slot_.instanced(); }

    /// The colour drawn: the material's colour, white without a material.
    Color color() const { return slot_.current() ? slot_.current()->color() : Color::white(); }
    /// Sets the colour of this renderer's own material.
    void setColor(Color c) { material().setColor(c); }

private:
    MaterialSlot slot_;
};

}  // namespace engine
