#pragma once
// The trophies in the scenes: the announcement panel that a scene's
// TrophyManager shows (with the celebration of the million-coin trophy), and
// the trophy list screen of the home scene.

#include <memory>

#include "app/TableScenes.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace miru {
struct TrophyTable;
class TrophyList;
class TrophyManager;
}  // namespace miru

namespace app {

class SoundSources;

/// Reads "progression/TrophyList.json" from the context's data folder.
std::shared_ptr<const miru::TrophyTable> loadTrophies(const GameContext& context);

/// Wires `tm` to the store, the playing status and the table, and builds its
/// announcement panel, celebration panel and fireworks on a canvas of their own.
void wireTrophyManager(engine::Scene& s, miru::TrophyManager& tm, const GameContext& context,
                       std::shared_ptr<const miru::TrophyTable> table, SoundSources& sounds);

/// The trophy list screen under `canvas`, hidden; showing it rebuilds the rows.
miru::TrophyList& buildTrophyScreen(engine::GameObject& canvas, miru::TrophyManager& tm);

}  // namespace app
