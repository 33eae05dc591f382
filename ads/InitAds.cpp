#include "ads/InitAds.h"

#include "ads/AdInterstitial.h"
#include "ads/AdProvider.h"

namespace miru {

void InitAds::Start() {
    if (!provider) return;
    // The outcome is not waited for: a provider that is not ready yet simply
    // fails its first loads, which the tables retry.
    provider->Initialize({});
    AdInterstitial::isInitialized = true;
}

void InitAds::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_REF(provider)});
}

}  // namespace miru
