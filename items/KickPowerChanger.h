#pragma once
// The owner of the kick power, as the item operations see it: with `isReset`
// the power returns to its base (1.5 while a "mikoshi" is held, else 1.0),
// otherwise `value` is added. The table's status owner implements it.

namespace miru {

class KickPowerChanger {
public:
    virtual void KickPowerChange(float value, bool isReset) = 0;

protected:
    ~KickPowerChanger() = default;
};

}  // namespace miru
