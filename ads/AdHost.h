#pragma once
// The process's one advertisement provider, owned beside the engine so that
// every scene shares it: the advertisement component's initialized flag is
// process-wide, and so is the provider it speaks of.

#include <memory>
#include <utility>

#include "ads/AdProvider.h"
#include "platform/scene/Subsystem.h"

namespace miru {

class AdHost : public engine::Subsystem {
public:
    explicit AdHost(std::unique_ptr<AdProvider> provider) : provider_(std::move(provider)) {}
    AdProvider& provider() const { return *provider_; }

private:
    std::unique_ptr<AdProvider> provider_;
};

}  // namespace miru
