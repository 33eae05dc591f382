#pragma once
// Rendered clips kept on disk between runs, one file per clip, named by a key
// that hashes the clip's recipe (and the synthesizer's version): a changed
// recipe gets a new key and renders again. A file that is short, foreign or
// fails its checksum is ignored, and the next store rewrites it. Every
// operation is const and touches only its own file, so worker threads share
// one cache.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

class ClipCache {
public:
    explicit ClipCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

    /// The user's cache folder for the game: $XDG_CACHE_HOME/miru-pusher,
    /// else ~/.cache/miru-pusher; empty when neither variable is set.
    static std::filesystem::path DefaultFolder();
    /// FNV-1a over `text`, continuing from `h`.
    static uint64_t Hash(std::string_view text, uint64_t h = 14695981039346656037ull);

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path fileFor(uint64_t key) const;
    /// The samples stored under `key` at `sampleRate`; none when absent or damaged.
    std::optional<std::vector<float>> load(uint64_t key, int sampleRate) const;
    /// Writes the samples under `key` (through a temporary file, so a reader
    /// never sees half a file); false when the folder cannot be written.
    bool store(uint64_t key, int sampleRate, std::span<const float> samples) const;

private:
    std::filesystem::path folder_;
};

}  // namespace engine
