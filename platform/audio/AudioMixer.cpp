/*
 * Keeps the group tree and turns its decibel volumes into linear gains for the mixing thread. A
 * change to a volume, whether by group index or by parameter name, is clamped, stored in groups_
 * and followed by updateGains(), which recomputes each group's product up to the master.
 * effectiveGain() then reads the finished values from effective_ without touching the tree.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Logger.h"

namespace engine {

AudioMixer::AudioMixer() {
    for (auto& gain : effective_) gain.store(0.0f, std::memory_order_relaxed);
    // Room for the maximum at once means groups_ never reallocates, so references returned by
    // groupName() survive later additions.
    groups_.reserve(kMaxGroups);
    // Added directly because addGroup() demands an existing parent; parent -1 marks the root. The
    // three groups after it must keep this order to match the Channel indices.
    groups_.push_back({"Master", -1, 0.0f});
    addGroup("Voice", Master);
    addGroup("SE", Master);
    addGroup("BGM", Master);
    exposeParameter("MasterVolume", Master);
    exposeParameter("VoiceVolume", Voice);
    exposeParameter("SEVolume", Effects);
    exposeParameter("BGMVolume", Music);
    updateGains();
}

float AudioMixer::DecibelToGain(float dB) {
    if (!(dB > kSilentDb)) return 0.0f;  // also catches NaN
    // -6 dB gives about 0.5, and anything above +20 dB is held to a gain of 10.
    return std::pow(10.0f, std::min(dB, kMaxDb) / 20.0f);
}

float AudioMixer::GainToDecibel(float gain) {
    // Written as a negation so that NaN also counts as silence.
    if (!(gain > 0.0f)) return kSilentDb;
    return std::clamp(20.0f * std::log10(gain), kSilentDb, kMaxDb);
}

int AudioMixer::addGroup(std::string name, int parent) {
    // Requiring an existing parent gives each child a higher index than its parent, which
    // updateGains() relies on.
    if (parent < 0 || parent >= groupCount()) {
        LOG_ERROR("AudioMixer: group '", name, "' has an unknown parent ", parent);
        return -1;
    }
    if (findGroup(name) >= 0 || groupCount() >= kMaxGroups) {
        LOG_ERROR("AudioMixer: cannot add group '", name, "'");
        return -1;
    }
    groups_.push_back({std::move(name), parent, 0.0f});
    updateGains();
    return groupCount() - 1;
}

int AudioMixer::findGroup(std::string_view name) const {
    for (int i = 0; i < groupCount(); ++i)
        if (groups_[static_cast<std::size_t>(i)].name == name) return i;
    return -1;
}

const std::string& AudioMixer::groupName(int group) const {
    static const std::string none;
    return group >= 0 && group < groupCount() ? groups_[static_cast<std::size_t>(group)].name : none;
}

int AudioMixer::groupParent(int group) const {
    return group >= 0 && group < groupCount() ? groups_[static_cast<std::size_t>(group)].parent : -1;
}

bool AudioMixer::exposeParameter(std::string parameter, int group) {
    if (group < 0 || group >= groupCount()) return false;
    for (const auto& p : parameters_)
        if (p.name == parameter) return false;
    parameters_.push_back({std::move(parameter), group});
    return true;
}

bool AudioMixer::SetFloat(std::string_view parameter, float dB) {
    for (const auto& p : parameters_) {
        if (p.name != parameter) continue;
        setGroupVolumeDb(p.group, dB);
        return true;
    }
    LOG_WARN("AudioMixer: no exposed parameter '", parameter, "'");
    return false;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& out) const {
    for (const auto& p : parameters_) {
        if (p.name != parameter) continue;
        // The group's own volume as stored, after clamping and without its ancestors.
        out = groups_[static_cast<std::size_t>(p.group)].volumeDb;
        return true;
    }
    return false;
}

void AudioMixer::setGroupVolumeDb(int group, float dB) {
    if (group < 0 || group >= groupCount()) return;
    // std::clamp would let NaN through, since its comparisons with NaN are false.
    if (std::isnan(dB)) dB = kSilentDb;
    groups_[static_cast<std::size_t>(group)].volumeDb = std::clamp(dB, kSilentDb, kMaxDb);
    updateGains();
}

float AudioMixer::groupVolumeDb(int group) const {
    return group >= 0 && group < groupCount() ? groups_[static_cast<std::size_t>(group)].volumeDb : kSilentDb;
}

float AudioMixer::effectiveGain(int group) const {
    // Checked against the fixed array size rather than groupCount(), because groups_ belongs to
    // the main thread; slots without a group hold 0.
    if (group < 0 || group >= kMaxGroups) return 0.0f;
    return effective_[static_cast<std::size_t>(group)].load(std::memory_order_relaxed);
}

void AudioMixer::updateGains() {
    // Parents are always added before their children, so one pass in index order suffices.
    std::array<float, kMaxGroups> gains{};
    for (int i = 0; i < groupCount(); ++i) {
        const auto& g = groups_[static_cast<std::size_t>(i)];
        const float own = DecibelToGain(g.volumeDb);
        // With Master at -6 dB and Voice at -6 dB, Voice ends up near 0.25.
        gains[static_cast<std::size_t>(i)] = g.parent < 0 ? own : own * gains[static_cast<std::size_t>(g.parent)];
    }
    // Stores only finished products, so a reader never sees a half-computed gain, though it may
    // briefly see new values for some groups and old ones for others.
    for (int i = 0; i < kMaxGroups; ++i)
        effective_[static_cast<std::size_t>(i)].store(gains[static_cast<std::size_t>(i)], std::memory_order_relaxed);
}

}  // namespace engine
