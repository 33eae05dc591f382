#pragma once
// Every sound of the program by name. The recipes come from JSON files (see
// data/sounds/README.md); a clip is rendered the first time it is asked for
// and then kept. With a disk cache a clip rendered in an earlier run is read
// back instead. renderInBackground() hands out every clip not yet rendered
// as one made when first needed (see AudioClip) and renders them on worker
// threads while the game starts: a scene that takes its clips while it is
// built waits for none of them. While the workers run, a clip asked for
// later goes to them too, and a clip played before they reached it goes to
// the front of their queue (makeSoon), its voice waiting until it is made
// (see AudioEngine). Called from the main thread only; the workers see
// nothing but the clips of their queue, each of which carries copies of
// what it needs.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipCache.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/audio/SoundSynth.h"

namespace engine {

class ClipLibrary {
public:
    explicit ClipLibrary(int sampleRate = AudioClip::kDefaultSampleRate);
    ~ClipLibrary();
    ClipLibrary(const ClipLibrary&) = delete;
    ClipLibrary& operator=(const ClipLibrary&) = delete;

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
    /// The clip `name`, rendered on first use (by the workers while they run);
    /// null (logged) when unknown.
    std::shared_ptr<const AudioClip> get(std::string_view name);
    /// Keeps a clip the program made itself under its name, in place of the
    /// one its recipe would render; get() hands it out.
    void add(std::shared_ptr<const AudioClip> clip);
    /// A named list of clip names from the files' "lists" (for example the
    /// selectable music); empty when unknown.
    const std::vector<std::string>& list(std::string_view name) const;
    /// Names in lists that no recipe defines.
    std::vector<std::string> unresolvedListEntries() const;

    /// Renders every clip not yet cached (for a loading screen).
    void prerender();
    /// Keeps rendered clips in `folder` across runs (none when empty).
    void setDiskCache(const std::filesystem::path& folder);
    const ClipCache* diskCache() const { return disk_ ? &*disk_ : nullptr; }
    /// The key of the clip's recipe in the disk cache; 0 when unknown.
    uint64_t contentKey(std::string_view name) const;
    /// Hands out every clip not yet rendered as one made when first needed,
    /// and starts `threads` workers (none: each clip is made when first
    /// needed) making them, the shortest first; nothing when they already run.
    /// The workers then wait for more (see get and makeSoon) until waitForBackground().
    void renderInBackground(unsigned threads);
    /// Puts `clip` (of this library or not) first in the workers' queue, unless
    /// it is made already; false when no workers run: the caller makes it.
    bool makeSoon(const std::shared_ptr<const AudioClip>& clip);
    /// Whether workers run.
    bool inBackground() const { return !workers_.empty(); }
    /// Waits until the workers have made every clip of their queue, and ends them.
    void waitForBackground();
    void clearCache() { cache_.clear(); }
    /// Drops rendered clips that no source or holder shares; they render again when asked for.
    std::size_t releaseUnused();
    std::size_t cachedClips() const { return cache_.size(); }

private:
    /// The clip from the disk cache, else rendered (and stored there), made
    /// when first needed; it holds copies of what it needs, so it may outlive the library.
    std::shared_ptr<const AudioClip> produce(const std::string& name, const SoundRecipe& recipe) const;
    void work();

    SoundSynth synth_;
    std::optional<ClipCache> disk_;
    std::map<std::string, SoundRecipe, std::less<>> recipes_;
    std::map<std::string, uint64_t, std::less<>> keys_;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> cache_;
    std::map<std::string, std::vector<std::string>, std::less<>> lists_;

    // The workers' share, under mutex_: the clips to make, front first; whether
    // they end once the queue is empty (finish_) or at once (stop_).
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<const AudioClip>> queue_;
    bool finish_ = false;
    bool stop_ = false;
};

}  // namespace engine
