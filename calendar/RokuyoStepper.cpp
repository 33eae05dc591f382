#include "calendar/RokuyoStepper.h"

#include "calendar/RokuyoSystem.h"
#include "platform/core/Logger.h"
#include "platform/scene/Scene.h"

namespace miru {

engine::Routine RokuyoStepper::RokuyoChange(engine::Scene& scene, float delay, int destIdx,
                                            std::function<void()> onSettled) {
    // A target outside the cycle would never be reached.
    destIdx = ((destIdx % RokuyoSystem::dayCount) + RokuyoSystem::dayCount) % RokuyoSystem::dayCount;
    RokuyoSystem* rokuyoSystem = nullptr;
    if (engine::GameObject* o = scene.find(RokuyoSystem::objectName)) rokuyoSystem = o->getComponent<RokuyoSystem>();
    if (!rokuyoSystem) {
        LOG_ERROR("no calendar on the scene object ", RokuyoSystem::objectName, " in ", scene.name());
        if (onSettled) onSettled();
        co_return;
    }
    while (RokuyoSystem::rokuyo != destIdx) {
        co_await engine::WaitForSeconds{delay};
        // Only the last page applies the day's box size and marks.
        const bool isLast = destIdx == (RokuyoSystem::rokuyo + 1) % RokuyoSystem::dayCount;
        rokuyoSystem->CalendarChange(!isLast);
    }
    if (onSettled) onSettled();
}

}  // namespace miru
