#pragma once
// Mixer groups in a tree under "Master". Each group has a volume in decibels;
// a voice routed to a group is scaled by the product of the gains from that
// group up to the master. Some group volumes are exposed under parameter
// names so settings screens can drive them by name.
//
// The main thread owns the tree and the parameters. The mixing thread reads
// only the effective gains, which are kept in atomics.

#include <array>
#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioMixer {
public:
    static constexpr int kMaxGroups = 16;
    /// At or below this level a group is silent.
    static constexpr float kSilentDb = -80.0f;
    static constexpr float kMaxDb = 20.0f;

    /// The groups every mixer starts with: the master and one group per channel.
    enum Channel : int { Master = 0, Voice = 1, Effects = 2, Music = 3 };

    /// Builds "Master" with the children "Voice", "SE" and "BGM", exposed as
    /// "MasterVolume", "VoiceVolume", "SEVolume" and "BGMVolume", all at 0 dB.
    AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    /// 10^(dB/20), and exactly 0 at or below -80 dB.
    static float DecibelToGain(float dB);
    /// 20 log10(gain), and -80 dB for a gain of 0 or less.
    static float GainToDecibel(float gain);

    /// Adds a group under `parent`; returns its index, or -1 when the parent is
    /// unknown, the name is taken or the tree is full.
    int addGroup(std::string name, int parent = Master);
    /// Index of the group named `name`, or -1.
    int findGroup(std::string_view name) const;
    int groupCount() const { return static_cast<int>(groups_.size()); }
    const std::string& groupName(int group) const;
    int groupParent(int group) const;

    /// Exposes the volume of `group` as `parameter`; false when the group is
    /// unknown or the name is already exposed.
    bool exposeParameter(std::string parameter, int group);

    /// Sets an exposed parameter in decibels (clamped to [-80, +20]); false when
    /// no parameter has that name.
    bool SetFloat(std::string_view parameter, float dB);
    /// Reads an exposed parameter; false (and `out` untouched) when unknown.
    bool GetFloat(std::string_view parameter, float& out) const;

    void setGroupVolumeDb(int group, float dB);
    float groupVolumeDb(int group) const;
    /// Linear gain of `group` including its ancestors; 0 for an unknown group.
    /// Safe to call from the mixing thread.
    float effectiveGain(int group) const;

private:
    struct Group {
        std::string name;
        int parent = -1;
        float volumeDb = 0;
    };
    struct Parameter {
        std::string name;
        int group = 0;
    };

    void updateGains();

    std::vector<Group> groups_;
    std::vector<Parameter> parameters_;
    std::array<std::atomic<float>, kMaxGroups> effective_{};
};

}  // namespace engine
