#pragma once
// The material of one renderer: a shared material that several renderers may
// hold, or the renderer's own copy of it. instance() makes the copy on first
// use, so changing one renderer's material leaves the others that share the
// template untouched; sharedMaterial() changes reach every holder.

#include <memory>

#include "platform/render/Material.h"

namespace engine {

class MaterialSlot {
public:
    MaterialSlot() = default;
    explicit MaterialSlot(std::shared_ptr<Material> shared) : material_(std::move(shared)) {}
    /// A copy of a slot shares the same material, unless the source holds its
    /// own instance: then the copy gets an instance of its own as well.
    MaterialSlot(const MaterialSlot& other);
    MaterialSlot& operator=(const MaterialSlot& other);
    MaterialSlot(MaterialSlot&&) noexcept = default;
    MaterialSlot& operator=(MaterialSlot&&) noexcept = default;

    /// Replaces the material (dropping an instance); nullptr empties the slot.
    void setShared(std::shared_ptr<Material> material);
    /// The material drawn now (the instance once there is one); may be null.
    const std::shared_ptr<Material>& shared() const { return material_; }
    /// This holder's own material: a copy of the shared one made on the first
    /// call (a default material when the slot is empty), the same one afterwards.
    Material& instance();
    bool instanced() const { return own_; }
    /// What a renderer draws with: the instance, the shared one, or null.
    const Material* current() const { return material_.get(); }

private:
    std::shared_ptr<Material> material_;
    bool own_ = false;
};

}  // namespace engine
