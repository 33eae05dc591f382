#include "player/ShowStatus.h"

#include <cstdio>
#include <string>

#include "platform/core/Check.h"
#include "platform/core/Logger.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/UnsetReferences.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/SaveFlusher.h"
#include "player/StatusStore.h"

namespace miru {

namespace {

constexpr int kFullEnergy = 100;
constexpr engine::Color kKickButtonCharging{0.4f, 0.4f, 0.4f, 1.0f};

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
    CHECK_OR_REPORT(requiredReferencesSet(), "ShowStatus left unset at " + engine::unsetReferenceReport(*this));
    if (indicatorsWired()) {
        redHP->setFillAmount(0);
        kickEnergy->setActive(status->kickEnergy < kFullEnergy);
    }
    UpdateStatus();
}

bool ShowStatus::indicatorsWired() const {
    return coinCount && stoneCount && HP && kickEnergy && kickEnergyText && kickPower && kickPowerText &&
           bridgeStock && pushStock && kickButton && redHP && greenHP;
}

void ShowStatus::UpdateStatus() {
    // A bar missing an indicator was reported at start; it still saves, so
    // that no change of the record is lost.
    if (indicatorsWired()) showIndicators();
    // 6. Stamp and save.
    status->nowTime = engine().device().now();
    write();
}

void ShowStatus::showIndicators() {
    Status& s = *status;
    // 1. Numbers.
    coinCount->setText(std::to_string(s.coinCount));
    stoneCount->setText(std::to_string(s.stoneCount));
    HP->setText(std::to_string(s.HP));
    kickEnergyText->setText(std::to_string(s.kickEnergy) + "%");

    // 2. Kick button and energy label.
    kickButton->color = kKickButtonCharging;
    if (s.kickEnergy < kFullEnergy) {
        kickEnergy->setActive(true);
        kickEnergyText->color = engine::Color::white();
    } else {
        kickButton->color = engine::Color::white();
        // The full label stays up a moment before it goes.
        Invoke("EnergyCheck", kEnergyLabelSeconds);
    }

    // 3. Kick power.
    if (s.kickPower > 1.0f) {
        char factor[32];
        std::snprintf(factor, sizeof factor, "×%.1f", static_cast<double>(s.kickPower));
        kickPower->setActive(true);
        kickPowerText->setText(factor);
    } else {
        kickPower->setActive(false);
    }

    // 4. Stocks.
    bridgeStock->setText(std::to_string(s.bridgeStock));
    pushStock->setText(std::to_string(s.pushStock));

    // 5. Gauges: a loss shows on both at once; a gain fills the red one slowly.
    greenHP->setFillAmount(static_cast<float>(s.HP) / 100.0f);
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

void ShowStatus::Save() {
    write();
    // Called by the item operations: an item change reaches the disk at once.
    SaveFlusher::flushNow(engine());
}

void ShowStatus::write() {
    CHECK_OR_RETURN(prefs != nullptr, "ShowStatus on " + gameObject().path() + ": no preference store wired, status not saved");
    StatusStore::Save(*status, *prefs, engine().device().now());
}

void ShowStatus::EnergyCheck() {
    if (status->kickEnergy >= kFullEnergy && indicatorsWired()) kickEnergy->setActive(false);
}

engine::Routine ShowStatus::RaiseRedGauge(float step) {
    for (int i = 0; i < kRedGaugeFrames; ++i) {
        co_await engine::NextFrame{};
        redHP->setFillAmount(redHP->fillAmount() + step);
    }
    redGaugeRoutine_ = 0;
}

void ShowStatus::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_REF(prefs), REQUIRED_REF(coinCount), REQUIRED_REF(stoneCount), REQUIRED_REF(HP), REQUIRED_REF(kickEnergy), REQUIRED_REF(kickEnergyText), REQUIRED_REF(kickPower), REQUIRED_REF(kickPowerText), REQUIRED_REF(bridgeStock), REQUIRED_REF(pushStock), REQUIRED_REF(kickButton), REQUIRED_REF(redHP), REQUIRED_REF(greenHP)});
}

}  // namespace miru
