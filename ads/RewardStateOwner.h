#pragma once
// The state of the rewarded advertisement, shared by the advertisement
// component (which writes it when the advertisement opens and closes) and the
// table controller (which takes every consequence in its frame and moves it
// back to NotShowing). The table controller derives from this, so the state
// reads as PlayEvents::RewardState and its field as nowReward.

namespace miru {

class RewardStateOwner {
public:
    enum class RewardState : int {
        NotShowing = 0,
        JustStart = 1,
        NowShowing = 2,
        NotFinished = 3,
        JustFinished = 4,
    };

    RewardState nowReward = RewardState::NotShowing;

protected:
    RewardStateOwner() = default;
    RewardStateOwner(const RewardStateOwner&) = default;
    RewardStateOwner& operator=(const RewardStateOwner&) = default;
    ~RewardStateOwner() = default;
};

}  // namespace miru
