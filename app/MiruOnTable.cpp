#include "app/MiruOnTable.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "table/IndicatorAnimation.h"
#include "table/Shooter.h"

namespace app {
namespace {

// Until Miru's entry motion is drawn, the indicators come in as the welcome
// check lets the player shoot.
class IndicatorsAfterWelcome : public engine::Component {
public:
    miru::IndicatorAnimation* indicators = nullptr;
    void Update() override {
        if (done_ || !miru::Shooter::canShoot) return;
        done_ = true;
        indicators->OnMiruAnimationComplete();
    }

private:
    bool done_ = false;
};

}  // namespace

void buildMiruOnTable(engine::Scene& s, TableParts& parts) {
    s.createObject("IndicatorsAfterWelcome").addComponent<IndicatorsAfterWelcome>().indicators = parts.indicators;
}

}  // namespace app
