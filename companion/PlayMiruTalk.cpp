#include "companion/PlayMiruTalk.h"

namespace miru {

void PlayMiruTalk::MessageUpdate(TalkIndex /*idx*/) {}

}  // namespace miru
