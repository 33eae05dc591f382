#pragma once
// Initializes the advertisement provider once, when the application's first
// scene starts, so the tables find it ready.

#include "platform/scene/Component.h"

namespace miru {

class AdProvider;

class InitAds : public engine::Component {
public:
    /// Set at scene build; none: nothing to initialize.
    AdProvider* provider = nullptr;

    void Start() override;
    void requiredReferences(std::vector<RequiredReference>& out) const override;
};

}  // namespace miru
