#pragma once
// The slot's face on the table: "SlotMask", a panel over the machine's slot
// window with the three reels, each a strip of symbol pictures scrolling
// inside a clipped window with the pay line across it; and the row of stock
// lanterns on the machine. The indicators grow the panel in when Miru's
// entry ends.

#include <array>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace miru {
class ReelController;
class SlotController;
}  // namespace miru

namespace app {

class SoundSources;

struct SlotDisplay {
    engine::GameObject* slotMask = nullptr;
    std::array<miru::ReelController*, 3> reels{};
};

/// Builds the panel under `canvas` and the reels for `slot` (their stop
/// sounds from `sounds`), and hands the slot its reels.
SlotDisplay buildSlotDisplay(engine::Scene& s, engine::GameObject& canvas, miru::SlotController& slot,
                             SoundSources& sounds);

/// Lays `count` stock lanterns in a row centred at `centre` (world space)
/// and hands the slot their materials.
void buildStockLanterns(engine::Scene& s, miru::SlotController& slot, float centreX, float centreY, float centreZ,
                        int count);

}  // namespace app
