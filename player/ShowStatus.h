#pragma once
// The status bar of a table scene: coins, stones, HP with a two-layer gauge,
// kick energy and power, the bridge and push stocks and the kick button's
// colour. Every refresh stamps the record and saves it. Every reference is
// required: a bar missing one is reported at start and shows nothing, but
// still saves every refresh (without a store each refresh is reported).

#include "items/StatusDisplay.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"
#include "platform/store/PreferenceStore.h"
#include "player/Status.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace miru {

class ShowStatus : public engine::Component, public StatusDisplay {
public:
    /// Frames over which the red gauge catches up with a rising green one.
    static constexpr int kRedGaugeFrames = 120;
    /// Seconds a full kick energy label stays up.
    static constexpr float kEnergyLabelSeconds = 3.0f;

    // Set at scene build.
    Status* status;
    engine::PreferenceStore* prefs = nullptr;
    engine::Text* coinCount = nullptr;
    engine::Text* stoneCount = nullptr;
    engine::Text* HP = nullptr;
    /// The kick energy label, shown below 100 %; its text is `kickEnergyText`,
    /// taken from the label's children when the scene starts if not set.
    engine::GameObject* kickEnergy = nullptr;
    engine::Text* kickEnergyText = nullptr;
    /// The kick power label, shown while the power is above 1.
    engine::GameObject* kickPower = nullptr;
    engine::Text* kickPowerText = nullptr;
    engine::Text* bridgeStock = nullptr;
    engine::Text* pushStock = nullptr;
    /// The kick button's picture: grey while the kick charges, white when full.
    engine::Image* kickButton = nullptr;
    /// Gauges, fill 0 to 1: the green one shows HP at once, the red one trails it.
    engine::Image* redHP = nullptr;
    engine::Image* greenHP = nullptr;

    ShowStatus();

    void requiredReferences(std::vector<RequiredReference>& out) const override;
    void Start() override;

    /// Refreshes every indicator, stamps the record with the local time and saves it.
    void UpdateStatus() override;
    /// Writes the record to the preference store and flushes it to the disk
    /// (the item operations call it after every change of the inventory).
    void Save() override;
    /// Hides the kick energy label once the energy is full.
    void EnergyCheck();

private:
    bool indicatorsWired() const;
    void showIndicators();
    void write();
    engine::Routine RaiseRedGauge(float step);

    engine::RoutineId redGaugeRoutine_ = 0;
};

}  // namespace miru
