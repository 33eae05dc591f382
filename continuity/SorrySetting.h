#pragma once
// The apology gift: a panel in the table scene with a receive button that
// gives every player a number of stones once, after a service problem.
//
// The gift is off unless both settings are given: a stone count above 0 and
// the preference key that marks this gift as received. A new gift is issued
// by shipping a new key (and count) in data/continuity/SorrySetting.json or
// in the scene's settings; a player who holds the key's marker never sees
// that gift again, while a gift under another key is received independently.

#include <memory>
#include <string>

#include "platform/scene/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
class DataNode;
class GameObject;
class PreferenceStore;
class Text;
}  // namespace engine

namespace miru {

class UseStatus;

class SorrySetting : public engine::Component {
public:
    /// The shipped settings of the gift, relative to the data folder.
    static constexpr const char* settingsFile = "continuity/SorrySetting.json";

    // Settings of the gift; the defaults give nothing.
    int stoneNum = 0;
    std::string sorrySaveString;

    // Set at scene build, all required (the sounds only where the engine has
    // sound): without one the panel stays hidden, with a report at start.
    engine::GameObject* sorryCanvas = nullptr;
    /// The panel's caption, which names the gift's stone count.
    engine::Text* caption = nullptr;
    UseStatus* us = nullptr;
    engine::PreferenceStore* prefs = nullptr;
    std::shared_ptr<const engine::AudioClip> pushSE;
    engine::AudioSource* pushSource = nullptr;

    /// Binds "GetSorry".
    SorrySetting();

    /// Takes "stoneNum" and "sorrySaveString" from a settings table; a missing
    /// field keeps its current value, a field of the wrong type fails with its place.
    void LoadSettings(const engine::DataNode& settings);

    /// Shows the panel only for a configured gift not yet received.
    void Start() override;
    void requiredReferences(std::vector<RequiredReference>& out) const override;
    /// The receive button: the stones, the sound, the marker (flushed at once).
    void GetSorry();

    /// A configured gift whose marker is not stored.
    bool isGiftPending() const;
    /// The caption for `stones` stones.
    static std::string CaptionText(bool japanese, int stones);
};

}  // namespace miru
