#pragma once
// Turns the costume Miru wears into table powers.

#include <string>

#include "platform/scene/Component.h"

namespace miru {

class CosPowerManager : public engine::Component {
public:
    /// The costume code worn; empty when none.
    std::string nowCostume;
    /// Added to the power of every kick.
    float kickPowPlus = 0;
};

}  // namespace miru
