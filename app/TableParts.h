#pragma once
// What a table scene is built of, handed from the scene's main builder to the
// builders of its further parts (the controls and dialogs, Miru, the slot's
// display). Every pointer is set and lives as long as the scene.

#include "app/TableScenes.h"

namespace engine {
class Button;
class Camera;
class GameObject;
class SpawnPool;
}  // namespace engine

namespace miru {
class CandyHolder;
class CoinCountUpManager;
class CoinMachineAnimationManager;
class CosPowerManager;
class IndicatorAnimation;
class ItemCatalogue;
class ItemManager;
class LuckyChance;
class MiruVoiceController;
class NekoAnimationManager;
class PlayMiruTalk;
class PlayTableSettings;
class ResumeProcess;
class RokuyoSystem;
class RouletteManager;
class Shooter;
class ShowStatus;
class StoneGetManager;
class SlotController;
class TrophyManager;
class UseStatus;
class MusicButton;
}  // namespace miru

namespace app {

class SoundSources;

struct TableParts {
    const GameContext* context = nullptr;
    const char* sceneName = nullptr;
    int coinRate = 1;
    bool highRate = false;

    SoundSources* sounds = nullptr;
    engine::Camera* camera = nullptr;
    /// The interface canvas "IndicatorCanvas".
    engine::GameObject* canvas = nullptr;
    const miru::ItemCatalogue* catalogue = nullptr;

    miru::UseStatus* use = nullptr;
    miru::ShowStatus* show = nullptr;
    miru::ItemManager* items = nullptr;
    miru::TrophyManager* trophies = nullptr;
    miru::CosPowerManager* cpm = nullptr;

    /// Miru's reaction controller on "nekoパーツ", her talk and her voice.
    miru::NekoAnimationManager* neko = nullptr;
    miru::PlayMiruTalk* talk = nullptr;
    miru::MiruVoiceController* voice = nullptr;

    miru::PlayTableSettings* pts = nullptr;
    miru::SlotController* slot = nullptr;
    miru::Shooter* shooter = nullptr;
    miru::CoinMachineAnimationManager* cmam = nullptr;
    miru::RokuyoSystem* rokuyo = nullptr;
    miru::LuckyChance* lucky = nullptr;
    miru::RouletteManager* roulette = nullptr;
    miru::CandyHolder* purse = nullptr;
    miru::CoinCountUpManager* countUp = nullptr;
    miru::StoneGetManager* stones = nullptr;
    miru::ResumeProcess* resume = nullptr;
    miru::IndicatorAnimation* indicators = nullptr;
    miru::MusicButton* music = nullptr;

    /// "CoinPool" and the parent the pooled pieces are spawned under ("spawnPool").
    engine::SpawnPool* pool = nullptr;
    engine::GameObject* spawnPool = nullptr;
    /// Where Miru sits: the top of the machine's back, in world space.
    engine::GameObject* seat = nullptr;

    /// The kick controls' group "KickBase", dimmed during the lucky chance.
    engine::GameObject* kickBase = nullptr;
    engine::Button* kickButton = nullptr;
    engine::Button* bridgeButton = nullptr;
    engine::Button* pushButton = nullptr;
    engine::Button* itemButton = nullptr;
    engine::Button* homeButton = nullptr;
    /// The music selector "MusicButton" with its track buttons.
    engine::GameObject* musicPanel = nullptr;
    engine::Button* shopButton = nullptr;
    /// The calendar plate's press area on the canvas, made early so that the
    /// table's own panels (the item-get screen, the roulette) lie over it.
    engine::GameObject* calendarPlate = nullptr;
};

}  // namespace app
