#include "table/SlotController.h"

namespace miru {

// The reels, the draws and the payouts arrive with the slot itself.
void SlotController::Play() {}
void SlotController::UpdateStock() {}

}  // namespace miru
