#include "items/Item.h"

#include "platform/scene/Engine.h"

namespace miru {

const char* Item::kindName(KindOfItem kind) {
    switch (kind) {
        case KindOfItem::Normal: return "Normal";
        case KindOfItem::Food: return "Food";
        case KindOfItem::Drink: return "Drink";
        case KindOfItem::Weapon: return "Weapon";
        case KindOfItem::Gold: return "Gold";
    }
    return "?";
}

// Items are plain records outside any scene, so they ask the running engine;
// without one (a tool reading the catalogue) the texts are English.
bool Item::deviceIsJapanese() {
    engine::Engine* e = engine::Engine::current();
    return e && e->device().isJapanese();
}

}  // namespace miru
