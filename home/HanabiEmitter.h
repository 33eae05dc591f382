#pragma once
// The fireworks emitter of the home screen and of celebrations. Until the
// launches are built it only holds its switch.

#include "platform/scene/Component.h"

namespace miru {

class HanabiEmitter : public engine::Component {
public:
    /// While set, fireworks go up.
    bool hanabiPlay = false;
    void HanabiOn(bool isPlay) { hanabiPlay = isPlay; }
};

}  // namespace miru
