#pragma once
// Finds a vendor's canvas for a shop component: the nearest object of that
// name above the component, else any object of that name in the scene
// (inactive ones too). Logs an error and answers null when there is none.

#include "platform/core/Logger.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace miru {

inline engine::GameObject* findVendorCanvas(engine::Component& shop, const char* canvasName) {
    for (engine::GameObject* o = &shop.gameObject(); o; o = o->parent())
        if (o->name() == canvasName) return o;
    if (engine::GameObject* o = shop.scene().findIncludingInactive(canvasName)) return o;
    LOG_ERROR(shop.gameObject().path(), ": no \"", canvasName, "\" in the scene");
    return nullptr;
}

}  // namespace miru
