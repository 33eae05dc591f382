#include "companion/MiruVoiceController.h"

namespace miru {

void MiruVoiceController::MiruSpeach(MiRuVoiceName /*voiceKey*/) {}

}  // namespace miru
