#pragma once
// One reel of the slot: a vertical strip of 17 symbols that scrolls down while
// it turns. Told to stop, it keeps turning until the symbol under the pay line
// fits the slot's draws (reach, hit, or a symbol forced by an item), then
// settles on that symbol and reports it to the slot.

#include <array>
#include <cstdint>
#include <memory>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
}  // namespace engine

namespace miru {

class SlotController;

class ReelController : public engine::Component {
public:
    static constexpr int egara_num = 17;
    /// Symbol ids: 0 coin, 1 capsule, 2 seven, 3 stone.
    static constexpr int symbolCount = 4;
    /// The strip, the same on every reel: 7 coins, 5 capsules, 4 stones and one seven.
    static constexpr std::array<int, egara_num> strip = {0, 1, 3, 1, 0, 1, 0, 3, 0, 1, 2, 3, 0, 1, 0, 3, 0};

    /// Reel states (`turn`).
    enum Turn : int { NeverStarted = 0, Turning = 1, Seeking = 2, Decided = 3, Settling = 4, Stopped = 5 };
    /// What CheckReel answers.
    static constexpr int keepSeeking = 2;
    static constexpr int stopHere = 3;

    // Set at scene build.
    SlotController* sc = nullptr;
    /// 0 left, 1 centre, 2 right.
    int line_ID = 0;
    /// The picture of each symbol id; a missing one makes no object.
    std::array<engine::GameObject*, symbolCount> imgobj{};
    engine::AudioSource* aSource = nullptr;
    std::shared_ptr<const engine::AudioClip> stopSE;
    /// Strip positions per second. One movement of a seeking reel must stay
    /// below a quarter of a position, so that the reported symbol is the
    /// decided one: 10 moves 0.2 per physics step and 0.17 per frame at 60 fps.
    int speed = 10;

    std::array<int, egara_num> current = strip;
    /// The symbol objects made from the strip when the reel starts.
    std::array<engine::GameObject*, egara_num> tmp_obj{};
    engine::Vec3 initpos{};
    int turn = NeverStarted;
    /// The candidate of the last stop decision (the symbol the reel must report).
    int decided = -1;
    /// The whole position the reel settles on: the one holding `decided`.
    float decidedY = 0;
    /// The low-memory listener while the reel is in a scene (0: none).
    uint64_t lowMemoryListener = 0;

    ReelController();

    /// Lays the strip, listens for the low-memory notice, starts the pulse.
    void Start() override;
    void requiredReferences(std::vector<RequiredReference>& out) const override;
    void FixedUpdate() override;
    void OnDestroy() override;

    /// Starts turning.
    void Reel_Move();
    /// Starts seeking a stop position in `n` seconds (scaled).
    void Reel_Stop(float n);
    void Turn_Off();

    /// The candidate symbol at the current position, or −1 at a whole
    /// position (rest included) and when the fractional part of y is −0.75
    /// or below.
    int PreLine() const;
    /// The symbol under the pay line.
    int Line() const;
    /// 3 to stop on the candidate `buf`, 2 to keep seeking, given the other
    /// reels' stop symbols (−1 while turning) and the slot's draws.
    static int CheckReel(int buf, int reel1, int reel2, bool reachGet, bool hitGet);
    int CheckReel(int buf, int reel1, int reel2) const;

    /// The strip's local height: 0 at rest, negative while it turns.
    float y() const;
    void setY(float y);

private:
    bool decide(int candidate);
    void otherLines(int& reel1, int& reel2) const;
};

}  // namespace miru
