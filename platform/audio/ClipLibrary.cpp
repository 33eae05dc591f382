/*
 * Turns JSON sound descriptions into recipes, and recipes into shared clips whose samples are made
 * when first needed. loadText() gathers a file in local maps and merges them once all checks have
 * passed. get() answers from cache_ or has produce() build a clip that carries its own
 * synthesizer, recipe and disk cache. While workers run, new clips reach them through queue_;
 * otherwise get() makes the clip before returning it. mutex_ guards the queue and the two end
 * flags, but not the maps, which the workers never touch.
 */
#include "platform/audio/ClipLibrary.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/audio/VoiceChirp.h"
#include "platform/core/Logger.h"

namespace engine {

using nlohmann::json;

namespace {

// An absent key is no error: lo and hi then keep the defaults they came with.
bool readRange(const json& ranges, const char* key, float& lo, float& hi, std::string& error) {
    const auto it = ranges.find(key);
    if (it == ranges.end()) return true;
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
        error = std::string("voices.ranges.") + key + " is not a pair of numbers";
        return false;
    }
    lo = (*it)[0].get<float>();
    hi = (*it)[1].get<float>();
    return true;
}

/// Turns the "voices" section into one recipe per chirp.
/// Bumped whenever the synthesizer renders a recipe differently: every cached clip renders again.
constexpr std::string_view kSynthVersion = "synth-1";

// Chains the hash through everything that shapes the samples, so a change to one part gives a new
// key. dump() writes the parsed value, not the file's text, so reformatting the JSON or reordering
// an object's fields keeps the key.
uint64_t contentKeyOf(int sampleRate, const std::string& name, const json& entry, std::string_view shared = {}) {
    uint64_t h = ClipCache::Hash(kSynthVersion);
    h = ClipCache::Hash(std::to_string(sampleRate), h);
    // The newline keeps rate and name apart: without it, rate 4800 with name "0a" would hash like
    // rate 48000 with name "a".
    h = ClipCache::Hash(name, ClipCache::Hash("\n", h));
    h = ClipCache::Hash(shared, h);
    h = ClipCache::Hash(entry.dump(), h);
    // 0 is kept free because contentKey() returns it for an unknown name.
    return h == 0 ? 1 : h;
}

bool readVoices(const json& section, std::map<std::string, SoundRecipe>& out, std::string& error) {
    if (!section.is_object()) {
        error = "voices is not an object";
        return false;
    }
    // Unknown fields are refused, so a misspelt "peak" is reported instead of quietly leaving the
    // default in force.
    for (auto it = section.begin(); it != section.end(); ++it) {
        if (it.key() != "ranges" && it.key() != "peak" && it.key() != "clips") {
            error = "voices: unknown field '" + it.key() + "'";
            return false;
        }
    }
    VoiceChirp::Ranges ranges;
    if (const auto r = section.find("ranges"); r != section.end()) {
        if (!r->is_object()) {
            error = "voices.ranges is not an object";
            return false;
        }
        if (!readRange(*r, "pitch", ranges.pitchMin, ranges.pitchMax, error) ||
            !readRange(*r, "syllable", ranges.syllableMin, ranges.syllableMax, error) ||
            !readRange(*r, "formantScale", ranges.formantMin, ranges.formantMax, error) ||
            !readRange(*r, "range", ranges.rangeMin, ranges.rangeMax, error))
            return false;
    }
    float peak = 0.75f;
    if (const auto p = section.find("peak"); p != section.end()) {
        if (!p->is_number() || p->get<float>() <= 0 || p->get<float>() > 1) {
            error = "voices.peak is not in (0, 1]";
            return false;
        }
        peak = p->get<float>();
    }
    const auto clips = section.find("clips");
    if (clips == section.end() || !clips->is_object()) {
        error = "voices.clips is missing";
        return false;
    }
    for (auto it = clips->begin(); it != clips->end(); ++it) {
        const std::string& name = it.key();
        // The prefix is dropped from the text but not from the name: "voiceHello" gives the text
        // "Hello", while "hello" is used whole.
        std::string text = name.rfind("voice", 0) == 0 ? name.substr(5) : name;
        SoundLayer layer;
        layer.kind = SoundLayer::Kind::Voice;
        layer.voice = VoiceChirp::ForName(name, text, ranges);
        if (!ParseVoiceParams(it.value(), layer.voice, error, "voices.clips." + name)) return false;
        SoundRecipe recipe;
        recipe.name = name;
        recipe.peak = peak;
        recipe.layers.push_back(std::move(layer));
        // loadText() passes the map it also fills from the "clips" section, so a name used in both
        // sections is caught here.
        if (!out.emplace(name, std::move(recipe)).second) {
            error = "voice '" + name + "' is defined twice";
            return false;
        }
    }
    return true;
}

}  // namespace

ClipLibrary::ClipLibrary(int sampleRate) : synth_(sampleRate) {}

ClipLibrary::~ClipLibrary() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;  // what the queue still holds is made by whoever needs it
    }
    // The join in here is required: destroying a std::thread that is still joinable terminates the
    // program. With stop_ set, a worker finishes just the clip it has in hand.
    waitForBackground();
}

bool ClipLibrary::loadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LOG_ERROR("ClipLibrary: cannot read ", path);
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return loadText(text.str(), path);
}

bool ClipLibrary::loadText(std::string_view text, std::string_view origin) {
    // Blocks until the queue is done and ends the workers. After a load, clips are made at once
    // inside get() until renderInBackground() is called again.
    waitForBackground();
    // The last argument turns exceptions off; a syntax error yields a discarded value, tested
    // next.
    const json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        LOG_ERROR("ClipLibrary: ", origin, " is not a JSON object");
        return false;
    }
    std::string error;
    std::map<std::string, SoundRecipe> found;
    std::map<std::string, std::vector<std::string>> lists;
    std::map<std::string, uint64_t> keys;
    // The inner breaks leave just their own loop; the test of error in this condition is what ends
    // the outer one.
    for (auto it = doc.begin(); it != doc.end() && error.empty(); ++it) {
        if (it.key() == "clips") {
            if (!it->is_object()) {
                error = "clips is not an object";
                break;
            }
            for (auto c = it->begin(); c != it->end(); ++c) {
                SoundRecipe recipe;
                if (!ParseSoundRecipe(c.key(), c.value(), recipe, error)) break;
                if (!found.emplace(c.key(), std::move(recipe)).second) error = "'" + c.key() + "' is defined twice";
                keys[c.key()] = contentKeyOf(synth_.sampleRate(), c.key(), c.value());
            }
        } else if (it.key() == "voices") {
            if (readVoices(it.value(), found, error)) {
                // A voice is made of its own entry and the section's shared ranges and peak.
                json shared = it.value();
                // With the clips taken out, editing one voice's entry renews that voice's key
                // alone, while editing the peak renews the keys of all voices in the section.
                shared.erase("clips");
                const std::string sharedText = shared.dump();
                for (const auto& [name, entry] : it.value()["clips"].items())
                    keys[name] = contentKeyOf(synth_.sampleRate(), name, entry, sharedText);
            }
        } else if (it.key() == "lists") {
            if (!it->is_object()) {
                error = "lists is not an object";
                break;
            }
            for (auto l = it->begin(); l != it->end(); ++l) {
                if (!l->is_array() || !std::all_of(l->begin(), l->end(), [](const json& e) { return e.is_string(); })) {
                    error = "list '" + l.key() + "' is not an array of names";
                    break;
                }
                lists[l.key()] = l->get<std::vector<std::string>>();
            }
        } else if (it.key() != "comment") {
            error = "unknown section '" + it.key() + "'";
        }
    }
    // Names are compared with those of earlier files before anything is merged. The emplace calls
    // further down therefore find no name taken, and a refused file leaves the library as it was.
    if (error.empty()) {
        for (const auto& [name, recipe] : found)
            if (recipes_.count(name) != 0) error = "'" + name + "' is already defined by another file";
        for (const auto& [name, entries] : lists)
            if (lists_.count(name) != 0) error = "list '" + name + "' is already defined by another file";
    }
    if (!error.empty()) {
        LOG_ERROR("ClipLibrary: ", origin, ": ", error);
        return false;
    }
    for (auto& [name, recipe] : found) recipes_.emplace(name, std::move(recipe));
    for (auto& [name, entries] : lists) lists_.emplace(name, std::move(entries));
    for (auto& [name, key] : keys) keys_.emplace(name, key);
    LOG_DEBUG("ClipLibrary: ", found.size(), " recipes from ", origin);
    return true;
}

bool ClipLibrary::loadFolder(const std::string& folder) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // When the folder cannot be opened, ec is set and the iterator equals the end, so the loop is
    // skipped and the error is reported below.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    if (ec) {
        LOG_ERROR("ClipLibrary: cannot list ", folder, ": ", ec.message());
        return false;
    }
    // Directory order is unspecified. Sorting makes the same file win on each run when two define
    // the same name.
    std::sort(files.begin(), files.end());
    // A folder without recipes counts as a failure too.
    bool ok = !files.empty();
    if (!ok) LOG_ERROR("ClipLibrary: no sound recipes in ", folder);
    // loadFile() stands before && so that it still runs after an earlier file has failed.
    for (const auto& file : files) ok = loadFile(file.string()) && ok;
    return ok;
}

bool ClipLibrary::contains(std::string_view name) const { return recipes_.find(name) != recipes_.end(); }

std::vector<std::string> ClipLibrary::names() const {
    std::vector<std::string> out;
    out.reserve(recipes_.size());
    for (const auto& [name, recipe] : recipes_) out.push_back(name);
    return out;
}

// The pointer stays valid while more files are loaded: recipes_ only grows, and a std::map does
// not move its elements.
const SoundRecipe* ClipLibrary::recipe(std::string_view name) const {
    const auto it = recipes_.find(name);
    return it == recipes_.end() ? nullptr : &it->second;
}

std::size_t ClipLibrary::releaseUnused() {
    // A count of 1 means that cache_ is the sole holder. A clip still in queue_ or in a worker's
    // hands has a higher count and stays.
    return std::erase_if(cache_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

std::shared_ptr<const AudioClip> ClipLibrary::get(std::string_view name) {
    if (const auto cached = cache_.find(name); cached != cache_.end()) return cached->second;
    const SoundRecipe* r = recipe(name);
    if (r == nullptr) {
        LOG_ERROR("ClipLibrary: no clip named '", name, "'");
        return nullptr;
    }
    const std::string key(name);
    std::shared_ptr<const AudioClip> clip = produce(key, *r);
    cache_.emplace(key, clip);
    if (!workers_.empty()) {
        std::lock_guard lock(mutex_);
        // Joins at the back, behind the clips already waiting; makeSoon() brings it forward if it
        // is needed earlier.
        queue_.push_back(clip);
        wake_.notify_one();
    } else {
        clip->settle();  // made now, as asked
    }
    return clip;
}

void ClipLibrary::add(std::shared_ptr<const AudioClip> clip) {
    if (!clip) return;
    // Copied before the call below moves clip away. Whoever holds a replaced clip keeps it through
    // its own pointer.
    const std::string name = clip->name();
    cache_.insert_or_assign(name, std::move(clip));
}

std::shared_ptr<const AudioClip> ClipLibrary::produce(const std::string& name, const SoundRecipe& recipe) const {
    const auto key = keys_.find(name);
    // A recipe without a key gets no disk cache, so the 0 captured below in its place is never
    // used to name a file.
    std::optional<ClipCache> disk;
    if (disk_ && key != keys_.end()) disk = disk_;
    return std::make_shared<AudioClip>(
        name,
        [synth = synth_, disk = std::move(disk), key = key != keys_.end() ? key->second : 0, recipe]() {
            if (!disk) return synth.renderSamples(recipe);
            if (auto samples = disk->load(key, synth.sampleRate())) return std::move(*samples);
            std::vector<float> samples = synth.renderSamples(recipe);
            // The result is ignored on purpose: if the write fails, the samples are still
            // returned, and a later run renders them again.
            disk->store(key, synth.sampleRate(), samples);
            return samples;
        },
        synth_.sampleRate());
}

// produce() copies disk_ into each clip it builds, so clips already handed out keep the former
// setting. Set the folder before renderInBackground() for it to apply to those clips.
void ClipLibrary::setDiskCache(const std::filesystem::path& folder) {
    waitForBackground();
    if (folder.empty())
        disk_.reset();
    else
        disk_.emplace(folder);
}

uint64_t ClipLibrary::contentKey(std::string_view name) const {
    const auto it = keys_.find(name);
    return it == keys_.end() ? 0 : it->second;
}

void ClipLibrary::renderInBackground(unsigned threads) {
    if (!workers_.empty()) return;
    // Pairs sort by length, then by name: (1.5, "win"), (0.2, "tap"), (0.2, "hit") become hit,
    // tap, win.
    std::vector<std::pair<float, std::string>> order;
    for (const auto& [name, recipe] : recipes_)
        if (cache_.find(name) == cache_.end()) order.emplace_back(synth_.length(recipe), name);
    std::sort(order.begin(), order.end());
    // Held to the end of the function, so the new workers wait at their first lock until queue and
    // flags are complete.
    std::lock_guard lock(mutex_);
    queue_.clear();
    for (const auto& [length, name] : order) {
        auto clip = produce(name, recipes_.find(name)->second);
        cache_.emplace(name, clip);
        queue_.push_back(std::move(clip));
    }
    finish_ = stop_ = false;
    for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
    LOG_DEBUG("ClipLibrary: ", queue_.size(), " clips made when first needed, ", threads, " threads making them");
    // With no threads nobody would empty the queue, and it would keep the clips alive. They remain
    // in cache_, still unmade, and get() hands them out like that.
    if (workers_.empty()) queue_.clear();
}

bool ClipLibrary::makeSoon(const std::shared_ptr<const AudioClip>& clip) {
    if (workers_.empty()) return false;
    // A null or finished clip needs no work, yet the answer is still true, since that tells just
    // whether workers run.
    if (clip && !clip->settled()) {
        // Its later place in the queue stays: a worker reaching it then finds it made.
        std::lock_guard lock(mutex_);
        queue_.push_front(clip);
        wake_.notify_one();
    }
    return true;
}

void ClipLibrary::work() {
    for (;;) {
        // Lives outside the locked block so that settle() runs without mutex_; the main thread can
        // go on queueing while a clip renders.
        std::shared_ptr<const AudioClip> clip;
        {
            std::unique_lock lock(mutex_);
            // The condition is tested before sleeping, so a clip queued while this worker was busy
            // is not missed.
            wake_.wait(lock, [this] { return stop_ || finish_ || !queue_.empty(); });
            // stop_ leaves clips behind in the queue; finish_ alone gets here with an empty queue,
            // after the last clip was taken.
            if (stop_ || queue_.empty()) return;
            clip = std::move(queue_.front());
            queue_.pop_front();
        }
        clip->settle();  // waits instead when another thread is making it
    }
}

void ClipLibrary::waitForBackground() {
    {
        // Without the lock, finish_ could change between a worker's test of the condition and its
        // going to sleep; the worker would miss the wake-up and join() would wait forever.
        std::lock_guard lock(mutex_);
        finish_ = true;
    }
    wake_.notify_all();
    for (auto& worker : workers_) worker.join();
    workers_.clear();
    // After a stop the queue may still hold clips. finish_ is reset so that workers started later
    // wait for clips instead of ending when the queue runs empty.
    std::lock_guard lock(mutex_);
    queue_.clear();
    finish_ = false;
}

const std::vector<std::string>& ClipLibrary::list(std::string_view name) const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::vector<std::string> empty;
    const auto it = lists_.find(name);
    return it == lists_.end() ? empty : it->second;
}

// Loading does not check list entries, so a list may name clips from a file loaded later; call
// this once all files are in. An unknown clip "theme" in the list "music" is reported as
// "music:theme".
std::vector<std::string> ClipLibrary::unresolvedListEntries() const {
    std::vector<std::string> out;
    for (const auto& [list, entries] : lists_)
        for (const auto& e : entries)
            if (!contains(e)) out.push_back(list + ":" + e);
    return out;
}

void ClipLibrary::prerender() {
    waitForBackground();
    // settle() is not redundant after get(): clips cached by renderInBackground(0) are handed out
    // unmade.
    for (const auto& [name, recipe] : recipes_) get(name)->settle();
}

}  // namespace engine
