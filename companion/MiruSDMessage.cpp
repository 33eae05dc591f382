/*
 * Hands out one stored line by random index.
 */
#include "companion/MiruSDMessage.h"

#include "platform/core/Random.h"

namespace miru {

std::string MiruSDMessage::RandomMessage() {
    // An empty list has no index to draw.
    if (randomMessage.empty()) return {};
    return randomMessage[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(randomMessage.size())))];
}

}  // namespace miru
