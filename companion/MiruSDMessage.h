#pragma once
// The mini-character's chatter lines of the day.

#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace miru {

class MiruSDMessage : public engine::Component {
public:
    std::vector<std::string> randomMessage;

    /// One chatter line, picked uniformly; empty when there are none.
    virtual std::string RandomMessage();
};

}  // namespace miru
