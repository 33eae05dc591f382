#pragma once
// Items on the table: the item list with its slots, sort buttons and use
// button, the item user with its throw picture, effect badges and particles,
// and the gourd pickup; wired into the table's controller and slot.

#include "app/TableParts.h"

namespace engine {
class Scene;
}
namespace miru {
class PlayEvents;
class ItemUseManager;
}  // namespace miru

namespace app {

miru::ItemUseManager& buildItemUse(engine::Scene& s, TableParts& parts, miru::PlayEvents& pe);

}  // namespace app
