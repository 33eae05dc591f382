#pragma once
// A headless interface scene: an engine with the UISystem, a 720x1280 screen
// and one canvas at scale 1, so that canvas units are screen pixels. Elements
// are placed by their screen rectangle.

#include <string>

#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"
#include "tests/support/TestGame.h"

namespace ui_test {

class UITestScene {
public:
    UITestScene() {
        ui_ = &game.engine().addSubsystem<engine::UISystem>();
        game.registerScene("UI", [](engine::Scene&) {});
        scene_ = &game.load("UI");
        canvasObject_ = &scene_->createObject("Canvas");
        canvas_ = &canvasObject_->addComponent<engine::Canvas>();
    }

    engine::UISystem& ui() { return *ui_; }
    engine::Scene& scene() { return *scene_; }
    engine::Canvas& canvas() { return *canvas_; }
    engine::GameObject& root() { return *canvasObject_; }

    /// An element under `parent` covering `screen` while the parent is laid
    /// out from the screen's bottom left (the canvas, or such an element).
    engine::GameObject& element(engine::GameObject& parent, const std::string& name, engine::Rect screen) {
        engine::GameObject& o = parent.createChild(name);
        auto& r = o.addComponent<engine::UIRect>();
        r.anchorMin = r.anchorMax = {0, 0};
        r.pivot = {0, 0};
        r.sizeDelta = screen.size();
        engine::Vec2 origin{0, 0};
        if (&parent != canvasObject_) origin = parent.getComponent<engine::UIRect>()->screenRect().min();
        r.setAnchoredPosition(screen.min() - origin);
        return o;
    }
    engine::Image& image(engine::GameObject& parent, const std::string& name, engine::Rect screen) {
        return element(parent, name, screen).addComponent<engine::Image>();
    }
    /// A button whose clicks add to `clicks`.
    engine::Button& button(engine::GameObject& parent, const std::string& name, engine::Rect screen, int& clicks) {
        engine::GameObject& o = element(parent, name, screen);
        o.addComponent<engine::Image>();
        auto& b = o.addComponent<engine::Button>();
        b.onClick.AddListener([&clicks] { ++clicks; });
        return b;
    }

    void step(int frames = 1) { game.step(frames); }
    void tap(engine::Vec2 p) { game.tap(p); }
    void press(engine::Vec2 p) { game.press(p); }
    void move(engine::Vec2 p) { game.engine().input().pointerMove(p); }
    void release(engine::Vec2 p) { game.release(p); }

    testing_support::TestGame game;

private:
    engine::UISystem* ui_;
    engine::Scene* scene_;
    engine::GameObject* canvasObject_;
    engine::Canvas* canvas_;
};

}  // namespace ui_test
