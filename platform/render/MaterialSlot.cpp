/*
 * Decides when renderers share one Material and when a slot owns a private copy, with own_
 * recording which case holds.
 */
#include "platform/render/MaterialSlot.h"

namespace engine {

MaterialSlot::MaterialSlot(const MaterialSlot& other)
    : material_(other.own_ && other.material_ ? std::make_shared<Material>(*other.material_) : other.material_),
      own_(other.own_ && other.material_) {}

MaterialSlot& MaterialSlot::operator=(const MaterialSlot& other) {
    if (this != &other) {
        // The copy constructor settles whether to clone, and moving its result in replaces both
        // members together.
        MaterialSlot copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void MaterialSlot::setShared(std::shared_ptr<Material> material) {
    material_ = std::move(material);
    own_ = false;
}

Material& MaterialSlot::instance() {
    if (!own_) {
        material_ = material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
        own_ = true;
    }
    return *material_;
}

}  // namespace engine
