#pragma once
// Tests the trophies of a kind when a status value changes and announces the ones newly won.

#include "platform/scene/Component.h"
#include "progression/Trophy.h"

namespace miru {

class TrophyManager : public engine::Component {
public:
    /// Tests the trophies of `kof`, then announces the next one won.
    virtual void TrophyCheck(Trophy::KindOfValue kof);
};

}  // namespace miru
