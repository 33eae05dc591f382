#include "calendar/RokuyoEffect.h"

#include "platform/core/Logger.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace miru {
namespace {

engine::GameObject* findById(engine::GameObject& o, uint64_t id) {
    if (o.id() == id) return &o;
    for (auto& ch : o.children())
        if (engine::GameObject* f = findById(*ch, id)) return f;
    return nullptr;
}

}  // namespace

RokuyoEffect::RokuyoEffect() {
    bindOperation("TomobikiEffect", [this](const engine::OperationArg& arg) {
        if (engine::GameObject* obj = scene().findIncludingInactive(arg.text)) TomobikiEffect(*obj);
        else LOG_DEBUG("TomobikiEffect: no object ", arg.text);
    });
}

void RokuyoEffect::TomobikiEffect(engine::GameObject& obj) { StartCoroutine(CopyLater(obj.id())); }

engine::Routine RokuyoEffect::CopyLater(uint64_t id) {
    co_await engine::WaitForSeconds{copyDelay};
    // The object may have been destroyed meanwhile: find it again by its id
    // rather than hold a pointer across the wait (pooled pieces share names).
    engine::GameObject* obj = nullptr;
    for (auto& root : scene().roots())
        if ((obj = findById(*root, id))) break;
    if (!obj || obj->destroyPending()) co_return;
    engine().instantiate(*obj, obj->parent());
}

}  // namespace miru
