#pragma once
// Every sound of the program by name. The recipes come from JSON files (see
// data/sounds/README.md); a clip is rendered the first time it is asked for
// and then kept. Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/audio/SoundSynth.h"

namespace engine {

class ClipLibrary {
public:
    explicit ClipLibrary(int sampleRate = AudioClip::kDefaultSampleRate);

    /// Adds the recipes of one file. A file is taken whole or not at all: on a
    /// read or format error, or a name already known, it logs and returns false.
    bool loadFile(const std::string& path);
    /// As loadFile, from text; `origin` names it in messages.
    bool loadText(std::string_view text, std::string_view origin);
    /// Loads every ".json" file of `folder` in name order; false if any failed.
    bool loadFolder(const std::string& folder);

    bool contains(std::string_view name) const;
    /// All clip names, sorted.
    std::vector<std::string> names() const;
    const SoundRecipe* recipe(std::string_view name) const;
    /// The clip `name`, rendered on first use; null (logged) when unknown.
    std::shared_ptr<const AudioClip> get(std::string_view name);
    /// A named list of clip names from the files' "lists" (for example the
    /// selectable music); empty when unknown.
    const std::vector<std::string>& list(std::string_view name) const;
    /// Names in lists that no recipe defines.
    std::vector<std::string> unresolvedListEntries() const;

    /// Renders every clip not yet cached (for a loading screen).
    void prerender();
    void clearCache() { cache_.clear(); }
    /// Drops rendered clips that no source or holder shares; they render again when asked for.
    std::size_t releaseUnused();
    std::size_t cachedClips() const { return cache_.size(); }

private:
    SoundSynth synth_;
    std::map<std::string, SoundRecipe, std::less<>> recipes_;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> cache_;
    std::map<std::string, std::vector<std::string>, std::less<>> lists_;
};

}  // namespace engine
