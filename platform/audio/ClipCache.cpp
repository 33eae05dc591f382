/*
 * Keeps a clip's samples in a file laid out as header, samples, checksum. store() fills a
 * temporary file and renames it to the name fileFor() gives; load() opens that name and checks
 * header, size and checksum in turn. Any mismatch counts as a miss, so the caller simply renders
 * the clip again. Numbers are written as they lie in memory, in the machine's own byte order.
 */
#include "platform/audio/ClipCache.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <thread>

#include <unistd.h>

namespace engine {

namespace {

constexpr char kMagic[8] = {'M', 'I', 'R', 'U', 'C', 'L', 'I', 'P'};
// load() accepts just this number, so raising it turns all files written before into misses.
constexpr uint32_t kFormat = 1;

// Written to disk as raw bytes. The order of the fields leaves no padding between them: 8 + 4 + 4
// + 8 + 8 = 32 bytes.
struct Header {
    char magic[8];
    uint32_t format;
    uint32_t sampleRate;
    uint64_t key;
    uint64_t count;
};

uint64_t checksum(std::span<const float> samples) {
    return ClipCache::Hash(std::string_view(reinterpret_cast<const char*>(samples.data()), samples.size_bytes()));
}

}  // namespace

std::filesystem::path ClipCache::DefaultFolder() {
    // A relative path is passed over, as the XDG base directory specification asks, and HOME is
    // tried next.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / "miru-pusher";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".cache" / "miru-pusher";
    return {};
}

uint64_t ClipCache::Hash(std::string_view text, uint64_t h) {
    for (const char c : text) {
        // Without the cast a byte above 127 would be sign-extended where char is signed, and the
        // same text would hash differently from one platform to another.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

std::filesystem::path ClipCache::fileFor(uint64_t key) const {
    char name[32];
    // Zero-padded to 16 digits: key 255 gives 00000000000000ff.clip.
    std::snprintf(name, sizeof name, "%016llx.clip", static_cast<unsigned long long>(key));
    return folder_ / name;
}

std::optional<std::vector<float>> ClipCache::load(uint64_t key, int sampleRate) const {
    std::ifstream in(fileFor(key), std::ios::binary);
    if (!in) return std::nullopt;
    Header h{};
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return std::nullopt;
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.format != kFormat || h.key != key ||
        h.sampleRate != static_cast<uint32_t>(sampleRate))
        return std::nullopt;
    // For 1000 samples the file must have 32 + 4000 + 8 = 4040 bytes. The count is compared with
    // the quotient first, so the product after it cannot overflow, and the vector below is never
    // sized from a false count.
    std::error_code ec;
    const auto size = std::filesystem::file_size(fileFor(key), ec);
    // The size must match exactly: a count read from a damaged header could be anything.
    if (ec || size < sizeof h + sizeof(uint64_t) || h.count != (size - sizeof h - sizeof(uint64_t)) / sizeof(float) ||
        size != sizeof h + h.count * sizeof(float) + sizeof(uint64_t))
        return std::nullopt;
    std::vector<float> samples(h.count);
    uint64_t sum = 0;
    if (!in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(h.count * sizeof(float))) ||
        !in.read(reinterpret_cast<char*>(&sum), sizeof sum) || sum != checksum(samples))
        return std::nullopt;
    return samples;
}

bool ClipCache::store(uint64_t key, int sampleRate, std::span<const float> samples) const {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) return false;
    const std::filesystem::path target = fileFor(key);
    // A name of its own per process and thread, so two writers never share a temporary file.
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".%ld-%zx.tmp", static_cast<long>(::getpid()),
                  std::hash<std::thread::id>{}(std::this_thread::get_id()));
    std::filesystem::path temp = target;
    temp += suffix;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        Header h{};
        std::memcpy(h.magic, kMagic, sizeof kMagic);
        h.format = kFormat;
        h.sampleRate = static_cast<uint32_t>(sampleRate);
        h.key = key;
        h.count = samples.size();
        const uint64_t sum = checksum(samples);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size_bytes()));
        out.write(reinterpret_cast<const char*>(&sum), sizeof sum);
        // A failed write above leaves the stream in a failed state, so this one test covers all
        // three writes as well as the flush, before the file can take the final name.
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    // The temporary file lies in the same folder, so this is a rename within one file system,
    // which on POSIX replaces an existing target in one step.
    std::filesystem::rename(temp, target, ec);
    if (!ec) return true;
    std::filesystem::remove(temp, ec);
    return false;
}

}  // namespace engine
