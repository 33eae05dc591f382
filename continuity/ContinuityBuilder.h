#pragma once
// Builds the welcome screens and the apology gift panel of a table scene on
// a canvas of their own above the table's interface: the daily bonus screen
// with its row of day tiles, the elapsed-time screen, and the gift panel,
// each with its close or receive button bound to its operation.

#include <functional>
#include <string>

#include "platform/scene/Scene.h"

namespace engine {
class AudioSource;
class ClipLibrary;
class PreferenceStore;
}  // namespace engine

namespace miru {

class ItemManager;
class NekoAnimationManager;
class ResumeProcess;
class SorrySetting;
class UseStatus;

struct ResumeParts {
    UseStatus* useStatus = nullptr;
    NekoAnimationManager* nam = nullptr;
    ItemManager* itemManager = nullptr;
    engine::PreferenceStore* prefs = nullptr;
    /// Plays the screens' sounds; none: silent.
    engine::AudioSource* aSource = nullptr;
    /// The clips "ResumeProcess.se" and "seCoin"; none: silent.
    engine::ClipLibrary* clips = nullptr;
    /// The shooter's switch (Shooter::canShoot).
    std::function<void(bool)> setCanShoot;
};

struct SorryParts {
    UseStatus* us = nullptr;
    engine::PreferenceStore* prefs = nullptr;
    engine::AudioSource* pushSource = nullptr;
    /// The clip "SorrySetting.pushSE"; none: silent.
    engine::ClipLibrary* clips = nullptr;
    int stoneNum = 0;
    std::string sorrySaveString;
};

class ContinuityBuilder {
public:
    static constexpr const char* canvasName = "BonusCanvas";
    static constexpr const char* dailyBonusName = "DailyBonusCanvas";
    static constexpr const char* elapsedBonusName = "ElapsedTimeBonusCanvas";
    static constexpr const char* sorryName = "SorryCanvas";
    static constexpr const char* closeButtonName = "CloseButton";
    static constexpr const char* receiveButtonName = "ReceiveButton";
    /// Above the table's own interface.
    static constexpr int sortingOrder = 50;

    /// The object "ResumeProcess" and its two screens (both hidden).
    static ResumeProcess& BuildResume(engine::Scene& scene, const ResumeParts& parts);
    /// The object "SorrySetting" and its panel (shown when the scene starts, if due).
    static SorrySetting& BuildSorry(engine::Scene& scene, const SorryParts& parts);
};

}  // namespace miru
