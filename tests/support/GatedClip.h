#pragma once
// A clip made when first needed whose samples are made only once the test
// opens its gate: it stands for a long clip still being synthesized. A
// thread that makes it blocks until then (at most ten seconds, so a fault
// shows as a failed expectation rather than a hung test).

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace testing_support {

class GatedClip {
public:
    GatedClip(std::string name, std::size_t frames, float level = 0.5f) {
        clip_ = std::make_shared<engine::AudioClip>(
            std::move(name), [entered = entered_, opened = opened_.get_future().share(), frames, level] {
                entered->set_value();
                opened.wait_for(std::chrono::seconds(10));
                return std::vector<float>(frames, level);
            });
    }

    const std::shared_ptr<const engine::AudioClip>& clip() const { return clip_; }
    void open() { opened_.set_value(); }
    /// Waits until a thread has begun making the clip (and is blocked on the gate).
    bool waitUntilEntered() { return enteredFuture_.wait_for(std::chrono::seconds(10)) == std::future_status::ready; }
    /// Waits until the samples are made.
    bool waitUntilMade() const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!clip_->settled() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return clip_->settled();
    }

private:
    std::shared_ptr<std::promise<void>> entered_ = std::make_shared<std::promise<void>>();
    std::future<void> enteredFuture_ = entered_->get_future();
    std::promise<void> opened_;
    std::shared_ptr<const engine::AudioClip> clip_;
};

}  // namespace testing_support
