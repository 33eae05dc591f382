#pragma once
// The table's two bonus games: the roulette screen with its wheel, and the
// lucky chance with its gauge, its ball board beside the machine and its
// interface. Both tables build them the same way; only the coin rate and the
// gauge's save key differ.

namespace engine {
class Engine;
class GameObject;
class Scene;
}  // namespace engine

namespace miru {
class CoinCountUpManager;
class NekoAnimationManager;
class PlayTableSettings;
class RouletteManager;
class SlotController;
}  // namespace miru

namespace app {

class SoundSources;
struct TableParts;

/// What the roulette is wired to when the slot is built.
struct RouletteSetup {
    engine::GameObject* canvas = nullptr;
    SoundSources* sounds = nullptr;
    miru::CoinCountUpManager* countUp = nullptr;
    miru::PlayTableSettings* pts = nullptr;
    miru::NekoAnimationManager* neko = nullptr;
    miru::SlotController* slot = nullptr;
};

/// Builds the roulette screen "RouletteCanvas" (hidden) under the canvas with
/// its manager on it, and hands the slot both.
miru::RouletteManager& buildRoulette(engine::Scene& s, const RouletteSetup& setup);

/// Builds the lucky chance around the scene's LuckyChance (`parts.lucky`):
/// the gauge, the board with its pockets, gate and pitcher, and the mode's
/// captions, and wires the collectors' red balls to it.
void buildLuckyChance(engine::Scene& s, const TableParts& parts);

/// For headless runs (`sim`, `screenshot`): `roulette` makes the loaded
/// table's next spin a big win that surely ends in the roulette; `lucky` fills
/// the gauge, so the lucky chance opens when the slot is next idle. Nothing
/// happens on a scene without a slot or gauge.
void forceBonusGames(engine::Engine& engine, bool roulette, bool lucky);

}  // namespace app
