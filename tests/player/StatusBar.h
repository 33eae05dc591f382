#pragma once
// The status bar's indicators as plain texts and pictures under a canvas,
// handed to a ShowStatus as the table builds them.

#include <string>

#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/ShowStatus.h"

namespace player_test {

struct StatusBar {
    engine::Text* coinText = nullptr;
    engine::Text* stoneText = nullptr;
    engine::Text* hpText = nullptr;
    engine::GameObject* energyLabel = nullptr;
    engine::Text* energyText = nullptr;
    engine::GameObject* powerLabel = nullptr;
    engine::Text* powerText = nullptr;
    engine::Text* bridgeText = nullptr;
    engine::Text* pushText = nullptr;
    engine::Image* kickButton = nullptr;
    engine::Image* redHP = nullptr;
    engine::Image* greenHP = nullptr;

    /// Builds the indicators under `canvas` and sets them on `show`; the
    /// labels' texts are left for the bar to find when it starts.
    static StatusBar build(engine::GameObject& canvas, miru::ShowStatus& show) {
        auto text = [](engine::GameObject& parent, const std::string& name) {
            return &parent.createChild(name).addComponent<engine::Text>();
        };
        StatusBar b;
        b.coinText = text(canvas, "CoinCount");
        b.stoneText = text(canvas, "StoneCount");
        b.hpText = text(canvas, "HP");
        b.energyLabel = &canvas.createChild("KickEnergy");
        b.energyText = text(*b.energyLabel, "Text");
        b.powerLabel = &canvas.createChild("KickPower");
        b.powerText = text(*b.powerLabel, "Text");
        b.bridgeText = text(canvas, "BridgeStock");
        b.pushText = text(canvas, "PushStock");
        b.kickButton = &canvas.createChild("KickButton").addComponent<engine::Image>();
        b.redHP = &canvas.createChild("RedHP").addComponent<engine::Image>();
        b.greenHP = &canvas.createChild("GreenHP").addComponent<engine::Image>();
        show.coinCount = b.coinText;
        show.stoneCount = b.stoneText;
        show.HP = b.hpText;
        show.kickEnergy = b.energyLabel;
        show.kickPower = b.powerLabel;
        show.bridgeStock = b.bridgeText;
        show.pushStock = b.pushText;
        show.kickButton = b.kickButton;
        show.redHP = b.redHP;
        show.greenHP = b.greenHP;
        return b;
    }
};

}  // namespace player_test
