/*
 * Assembles the volume panel from small helpers that make a child object, give it a rectangle and
 * add what it needs on top. Build creates the VolumeSettings before the sliders and buttons,
 * because their listeners capture a reference to it. One table of rows drives the loop that makes
 * the sliders, stores each in its field and binds its operations. From then on control runs from a
 * widget's event to a VolumeSettings method, which reads the slider back through that field.
 */
#include "audio/VolumePanelBuilder.h"

#include <string>

#include "audio/VolumeSettings.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

namespace miru {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

constexpr Color kDim{0, 0, 0, 0.6f};
constexpr Color kPanel{0.98f, 0.94f, 0.86f, 1};
constexpr Color kBrown{0.35f, 0.2f, 0.1f, 1};
constexpr Color kTrack{0.75f, 0.65f, 0.55f, 1};
constexpr Color kFill{0.86f, 0.25f, 0.18f, 1};
constexpr Color kHandle{1, 1, 1, 1};
constexpr Color kButton{0.80f, 0.17f, 0.12f, 1};

GameObject& element(GameObject& parent, const char* name, Vec2 position, Vec2 size) {
    GameObject& o = parent.createChild(name);
    auto& r = o.addComponent<engine::UIRect>();
    r.sizeDelta = size;
    r.setAnchoredPosition(position);
    return o;
}

engine::Text& text(GameObject& parent, const char* name, Vec2 position, Vec2 size, int fontSize,
                   const std::string& value, Color color = kBrown) {
    auto& t = element(parent, name, position, size).addComponent<engine::Text>(value);
    t.fontSize = fontSize;
    t.alignment = engine::TextAnchor::MiddleCenter;
    t.color = color;
    return t;
}

engine::Button& button(GameObject& parent, const char* name, Vec2 position, Vec2 size, const std::string& label) {
    GameObject& o = element(parent, name, position, size);
    o.addComponent<engine::Image>().color = kButton;
    auto& b = o.addComponent<engine::Button>();
    text(o, "Label", {0, 0}, size, 26, label, Color::white());
    return b;
}

// A track, a fill that stretches to the value and a handle that sits at it.
engine::Slider& slider(GameObject& parent, const char* name, Vec2 position) {
    GameObject& o = element(parent, name, position, {340, 36});
    o.addComponent<engine::Image>().color = kTrack;
    auto& s = o.addComponent<engine::Slider>();
    GameObject& fill = o.createChild("Fill");
    auto& fillRect = fill.addComponent<engine::UIRect>();
    // No size of its own: the slider sets how far the fill reaches.
    fillRect.sizeDelta = {0, 0};
    auto& fillImage = fill.addComponent<engine::Image>();
    fillImage.color = kFill;
    // The fill and the handle let the pointer through, so a press on them reaches the track, whose
    // object holds the Slider.
    fillImage.raycastTarget = false;
    GameObject& handle = o.createChild("Handle");
    auto& handleRect = handle.addComponent<engine::UIRect>();
    handleRect.sizeDelta = {36, 20};
    auto& handleImage = handle.addComponent<engine::Image>();
    handleImage.color = kHandle;
    handleImage.raycastTarget = false;
    s.fillRect = &fillRect;
    s.handleRect = &handleRect;
    // VolumeSettings stores these slider values as they are. The top, 1, converts to 0 dB, so the
    // panel can lower a channel but not boost it.
    s.setMinValue(0);
    s.setMaxValue(1);
    return s;
}

}  // namespace

// The pointers in parts are copied into the VolumeSettings, so what they point to must outlive it;
// parts itself need not.
VolumeSettings& VolumePanelBuilder::Build(engine::Scene& scene, const VolumeParts& parts) {
    // Read once, so the labels keep the language the device had at scene build.
    const bool ja = scene.engine().device().isJapanese();

    GameObject& canvas = scene.createObject(canvasName);
    canvas.addComponent<engine::Canvas>().sortingOrder = sortingOrder;
    GameObject& dim = canvas.createChild("Dim");
    dim.addComponent<engine::UIRect>().stretchToParent();
    dim.addComponent<engine::Image>().color = kDim;  // keeps the table from the pointer
    GameObject& panel = element(canvas, "Panel", {0, 0}, {640, 620});
    panel.addComponent<engine::Image>().color = kPanel;
    text(panel, "Title", {0, 250}, {600, 60}, 40, ja ? "音量設定" : "Volume");

    auto& vs = scene.createObject(settingsName).addComponent<VolumeSettings>();
    vs.mixer = parts.mixer;
    vs.prefs = parts.prefs;
    vs.miruVoiceController = parts.miruVoiceController;
    vs.audioSource = parts.audioSource;
    if (parts.clips) vs.seClip = parts.clips->get("seClip");
    vs.onClosed = parts.onClosed;
    vs.volumePanel = &canvas;

    struct Row {
        const char* sliderName;
        const char* label;
        const char* testName;  // null: no test button
        engine::Slider** field;
        void (VolumeSettings::*changed)();
        void (VolumeSettings::*test)();
    };
    const Row rows[] = {
        {voiceSliderName, ja ? "ボイス" : "Voice", voiceTestName, &vs.voiceSlider, &VolumeSettings::OnVoiceChanged,
         &VolumeSettings::VoiceTest},
        {seSliderName, ja ? "効果音" : "Effects", seTestName, &vs.seSlider, &VolumeSettings::OnSEChanged,
         &VolumeSettings::SETest},
        {bgmSliderName, ja ? "BGM" : "Music", nullptr, &vs.bgmSlider, &VolumeSettings::OnBGMChanged, nullptr},
    };
    // Rows lie 110 apart, at 140, 30 and -80, which leaves the space around -230 to the return
    // button.
    float y = 140;
    for (const Row& row : rows) {
        text(panel, "Label", {-230, y}, {140, 50}, 28, row.label);
        engine::Slider& s = slider(panel, row.sliderName, {10, y});
        *row.field = &s;
        // Copied out because row refers to a local array that is gone once Build returns, while
        // the listener lives on.
        auto changed = row.changed;
        // The new value passed in is ignored, since the handler reads it from the slider itself.
        s.onValueChanged.AddListener([&vs, changed](float) { (vs.*changed)(); });
        if (row.testName) {
            auto test = row.test;
            button(panel, row.testName, {265, y}, {100, 56}, ja ? "テスト" : "Test").onClick.AddListener([&vs, test] {
                (vs.*test)();
            });
        }
        y -= 110;
    }
    button(panel, returnName, {0, -230}, {260, 80}, ja ? "戻る" : "Back").onClick.AddListener([&vs] { vs.ReturnButton(); });

    // Hides the canvas only: vs sits on another object, which stays active and so still gets its
    // Start.
    canvas.setActive(false);
    return vs;
}

}  // namespace miru
