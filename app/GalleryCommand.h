#pragma once
// `miru-pusher gallery --out DIR [--sounds]`: everything a reviewer looks at
// or listens to, side by side. Every picture under the data folder's art/ is
// written as DIR/pictures/<name>.png at its own size; the tables and the home
// screen in both languages, with each of the tables' panels open, as
// DIR/screens/<scene>_<panel>_<lang>.png; with --sounds every sound clip as
// DIR/sounds/<kind>/<name>.wav, and DIR/sounds/loudness.txt lists each clip's
// peak and loudness.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace engine {
class AudioClip;
class GameObject;
class Scene;
class Text;
}  // namespace engine

namespace app {

/// The kinds of sound, one recipe file each, and the loudness each must sit
/// within (dBFS of its loudest 400 ms, see clipLoudness).
struct SoundKind {
    const char* name;  ///< "effects", "voices", "music": data/sounds/<name>.json
    double quietest, loudest;
};
const std::vector<SoundKind>& soundKinds();

/// A clip's loudness: the root mean square of its loudest 400 ms (the whole
/// clip when shorter), in dB below full scale. Silence is -120.
double clipLoudness(const engine::AudioClip& clip);

/// Writes a clip as 16-bit mono PCM WAV; false with the reason.
bool writeWav(const engine::AudioClip& clip, const std::filesystem::path& file, std::string& error);

/// Writes every picture of `artFolder` as PNG files in `outFolder`; the names
/// of the pictures that could not be rendered or written go to `failed`.
int writePictures(const std::filesystem::path& artFolder, const std::filesystem::path& outFolder,
                  std::vector<std::string>& failed);

/// The panels and dialogs of a scene: canvases built hidden, and the hidden
/// direct children of the shown ones.
std::vector<engine::GameObject*> hiddenPanels(engine::Scene& scene);

/// Puts Miru's first touch line of the set her touch draws from in `panel`
/// when it is her touch balloon and shows no line (it fills only when she is
/// touched). Returns the text it filled, else null. The balloon then shows
/// as a player sees it.
engine::Text* sayFirstTouchLine(engine::Scene& scene, const engine::GameObject& panel);

int runGallery(const ParsedCommandLine& cl, std::ostream& out, std::ostream& err);

}  // namespace app
