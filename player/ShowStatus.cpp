#include "player/ShowStatus.h"

#include <cstdio>
#include <string>

#include "platform/core/Logger.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/SaveFlusher.h"
#include "player/StatusStore.h"

namespace miru {

namespace {

constexpr int kFullEnergy = 100;
constexpr engine::Color kKickButtonCharging{0.4f, 0.4f, 0.4f, 1.0f};

void setText(engine::Text* text, const std::string& value) {
    if (text) text->setText(value);
}

void setActive(engine::GameObject* object, bool active) {
    if (object) object->setActive(active);
}

engine::Text* labelText(engine::GameObject* label) {
    return label ? label->getComponentInChildren<engine::Text>(true) : nullptr;
}

}  // namespace

ShowStatus::ShowStatus() : status(&Status::playing()) {
    bindOperation("UpdateStatus", [this] { UpdateStatus(); });
    bindOperation("EnergyCheck", [this] { EnergyCheck(); });
}

void ShowStatus::Start() {
    if (kickEnergyText == nullptr) kickEnergyText = labelText(kickEnergy);
    if (kickPowerText == nullptr) kickPowerText = labelText(kickPower);
    if (redHP) redHP->setFillAmount(0);
    setActive(kickEnergy, status->kickEnergy < kFullEnergy);
    UpdateStatus();
}

void ShowStatus::UpdateStatus() {
    Status& s = *status;
    // 1. Numbers.
    setText(coinCount, std::to_string(s.coinCount));
    setText(stoneCount, std::to_string(s.stoneCount));
    setText(HP, std::to_string(s.HP));
    setText(kickEnergyText, std::to_string(s.kickEnergy) + "%");

    // 2. Kick button and energy label.
    if (kickButton) kickButton->color = kKickButtonCharging;
    if (s.kickEnergy < kFullEnergy) {
        setActive(kickEnergy, true);
        if (kickEnergyText) kickEnergyText->color = engine::Color::white();
    } else {
        if (kickButton) kickButton->color = engine::Color::white();
        // The full label stays up a moment before it goes.
        Invoke("EnergyCheck", kEnergyLabelSeconds);
    }

    // 3. Kick power.
    if (s.kickPower > 1.0f) {
        char factor[32];
        std::snprintf(factor, sizeof factor, "×%.1f", static_cast<double>(s.kickPower));
        setActive(kickPower, true);
        setText(kickPowerText, factor);
    } else {
        setActive(kickPower, false);
    }

    // 4. Stocks.
    setText(bridgeStock, std::to_string(s.bridgeStock));
    setText(pushStock, std::to_string(s.pushStock));

    // 5. Gauges: a loss shows on both at once; a gain fills the red one slowly.
    if (greenHP) {
        greenHP->setFillAmount(static_cast<float>(s.HP) / 100.0f);
        if (redHP) {
            const float green = greenHP->fillAmount();
            const float red = redHP->fillAmount();
            // One raise at a time: a new refresh restarts it from where the red gauge stands.
            if (redGaugeRoutine_ != 0) {
                StopCoroutine(redGaugeRoutine_);
                redGaugeRoutine_ = 0;
            }
            if (red > green) {
                redHP->setFillAmount(green);
            } else if (red < green) {
                redGaugeRoutine_ = StartCoroutine(RaiseRedGauge((green - red) / kRedGaugeFrames));
            }
        }
    }

    // 6. Stamp and save.
    s.nowTime = engine().device().now();
    write();
}

void ShowStatus::Save() {
    write();
    // Called by the item operations: an item change reaches the disk at once.
    SaveFlusher::flushNow(engine());
}

void ShowStatus::write() {
    if (prefs == nullptr) {
        LOG_ERROR("ShowStatus on ", gameObject().path(), ": no preference store wired, status not saved");
        return;
    }
    StatusStore::Save(*status, *prefs, engine().device().now());
}

void ShowStatus::EnergyCheck() {
    if (status->kickEnergy >= kFullEnergy) setActive(kickEnergy, false);
}

engine::Routine ShowStatus::RaiseRedGauge(float step) {
    for (int i = 0; i < kRedGaugeFrames; ++i) {
        co_await engine::NextFrame{};
        if (redHP) redHP->setFillAmount(redHP->fillAmount() + step);
    }
    redGaugeRoutine_ = 0;
}

void ShowStatus::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_REF(prefs), REQUIRED_REF(coinCount), REQUIRED_REF(stoneCount), REQUIRED_REF(HP), REQUIRED_REF(kickEnergy), REQUIRED_REF(kickEnergyText), REQUIRED_REF(kickPower), REQUIRED_REF(kickPowerText), REQUIRED_REF(bridgeStock), REQUIRED_REF(pushStock), REQUIRED_REF(kickButton), REQUIRED_REF(redHP), REQUIRED_REF(greenHP)});
}

}  // namespace miru
