#pragma once
// The missions in the scenes: the process-wide mission manager with its
// completion stamp (brought by every game scene; the first one is kept), and
// the mission screen of the home scene.

#include <memory>

#include "app/TableScenes.h"

namespace engine {
class Button;
class GameObject;
class Scene;
}  // namespace engine

namespace miru {
struct Mission;
struct TrophyTable;
class MissionListManager;
class StatusManager;
}  // namespace miru

namespace app {

class SoundSources;


/// Reads "progression/Missions.json" from the context's data folder.
std::shared_ptr<const miru::Mission> loadMissions(const GameContext& context);

/// The object "MissionManager" with its stamp panel ("Canvas/MissionCompPanel"
/// holding "CompImage" and "MissionCompText"), its top edge `bannerTop` below
/// the screen's top, where the scene has room for it. When a mission manager
/// already lives, the new object destroys itself as the scene starts, and the
/// living one's stamp moves to this scene's place.
void addMissionManager(engine::Scene& s, const GameContext& context, std::shared_ptr<const miru::Mission> missions,
                       float bannerTop);

/// The mission screen under `canvas`, hidden; `open` shows it.
miru::MissionListManager& buildMissionScreen(engine::GameObject& canvas, miru::StatusManager& status,
                                             SoundSources& sounds);
/// Shows the mission list and its background, the reward panel hidden.
void openMissionScreen(miru::MissionListManager& screen);

/// The home screen's missions and trophies: the mission manager (opening home
/// completes mission 5), a trophy manager, both screens and the buttons
/// "ミッション"/"Missions" and "トロフィー"/"Trophies" that open them.
void addHomeProgression(engine::Scene& s, engine::GameObject& canvas, const GameContext& context,
                        miru::StatusManager& status, SoundSources& sounds,
                        std::shared_ptr<const miru::Mission> missions,
                        std::shared_ptr<const miru::TrophyTable> trophies);

}  // namespace app
