/*
 * Stores a clip's samples and works out its peak, its overall RMS and an RMS per block for
 * loudnessAt(). Both ways of making a clip end in take(), which once_ lets run to completion a
 * single time. Readers go through settle() first, and settled_ tells them when the results are
 * ready.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)), sampleRate_(std::max(1, sampleRate)) {
    std::call_once(once_, [&] { take(std::move(samples)); });
}

AudioClip::AudioClip(std::string name, Maker make, int sampleRate)
    : name_(std::move(name)), sampleRate_(std::max(1, sampleRate)), make_(std::move(make)) {}

const std::vector<float>& AudioClip::settle() const {
    // The flag check spares finished clips the call_once. If make_ throws, once_ stays open and
    // the next caller tries again.
    if (!settled()) std::call_once(once_, [this] {
            take(make_ ? make_() : std::vector<float>{});
            make_ = nullptr;
        });
    return samples_;
}

void AudioClip::take(std::vector<float> samples) const {
    samples_ = std::move(samples);
    double sum = 0;
    for (float s : samples_) {
        peak_ = std::max(peak_, std::fabs(s));
        sum += static_cast<double>(s) * s;
    }
    if (!samples_.empty()) rms_ = static_cast<float>(std::sqrt(sum / static_cast<double>(samples_.size())));

    // Rounds up: 1000 samples give 2 blocks, the second holding 488, so end - begin is never 0.
    const std::size_t blocks = (samples_.size() + kEnvelopeBlock - 1) / kEnvelopeBlock;
    envelope_.resize(blocks);
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t begin = b * kEnvelopeBlock;
        const std::size_t end = std::min(samples_.size(), begin + kEnvelopeBlock);
        double blockSum = 0;
        for (std::size_t i = begin; i < end; ++i) blockSum += static_cast<double>(samples_[i]) * samples_[i];
        envelope_[b] = static_cast<float>(std::sqrt(blockSum / static_cast<double>(end - begin)));
    }
    // Must stay last: the release store publishes everything written above to a thread that reads
    // true from settled().
    settled_.store(true, std::memory_order_release);
}

float AudioClip::loudnessAt(double frame) const {
    settle();
    if (frame < 0 || envelope_.empty()) return 0;
    const auto block = static_cast<std::size_t>(frame) / kEnvelopeBlock;
    return block < envelope_.size() ? envelope_[block] : 0.0f;
}

}  // namespace engine
